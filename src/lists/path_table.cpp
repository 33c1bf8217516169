#include "lists/path_table.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

uint64_t PathTable::hashOf(std::string_view path, bool folder)
{
    return XXH3_64bits_withSeed(path.data(), path.size(), folder ? 1 : 0);
}
