/*
 * Texts for the status note after a size sort while folder totals were pending, and the test for
 * which column sorts by size.
 */
#include "listview/pending_sort_note.h"

#include "search/result_list.h"

QString pendingSortNoteText(qsizetype pending, const platform::ProcessFormatSettings& formats)
{
    if (pending <= 0)
        return QStringLiteral("Sorted before every folder total was known: sort again to place "
                              "them");
    // The singular wording is used only for exactly 1 pending total.
    return QStringLiteral("Sorted by known sizes: ") + GroupedNumberText(pending, formats) +
           (pending == 1 ? QStringLiteral(" folder total still being summed")
                         : QStringLiteral(" folder totals still being summed"));
}

bool columnSortReadsSizes(int column)
{
    return column == 3;
}
