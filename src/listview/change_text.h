#pragma once

#include "platform/format_settings.h"
#include "search/record_change.h"

#include <QString>

// The text of the "Change" column of a comparison: "Added", "Removed", the
// size difference with its sign and thousands separators ("+1,234,567",
// "-4,096") when the size changed, "Date" when only the time did; an empty
// text for a record that is not part of a comparison.
QString changeText(const RecordChange& change, const platform::ProcessFormatSettings& formats);

// The column's caption, "Change".
QString changeColumnCaption();
