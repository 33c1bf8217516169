// Placeholder until the filter lands.
#include "search/name_filter.h"
