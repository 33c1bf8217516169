#pragma once

#include "platform/format_settings.h"

#include <QString>
#include <QtGlobal>

// What the status bar says after the list was sorted by size while some
// folder totals were still being summed (those folders were placed apart
// from every size, in their list order).
//
// pending > 0: "Sorted by known sizes: 1,234 folder totals still being
// summed" ("1 folder total"); 0, once every total is known: the sort did not
// place them, and sorting again does.
QString pendingSortNoteText(qsizetype pending, const platform::ProcessFormatSettings& formats);

// True for the columns whose sort reads the sizes of the records.
bool columnSortReadsSizes(int column);
