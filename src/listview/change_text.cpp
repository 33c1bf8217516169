/*
 * Maps a comparison's record change to the text of its column, the size difference grouped by the
 * process's number formats.
 */
#include "listview/change_text.h"

#include "search/result_list.h"

QString changeText(const RecordChange& change, const platform::ProcessFormatSettings& formats)
{
    switch (change.kind) {
    case RecordChange::None:
        return QString();
    case RecordChange::Added:
        return QStringLiteral("Added");
    case RecordChange::Removed:
        return QStringLiteral("Removed");
    case RecordChange::Changed:
        break;
    }
    // Changed with no size change reads "Date"; a size change of 0 reads "Size"; only a positive
    // difference gets an added '+'.
    if (!change.sizeChanged || change.sizeDelta == 0)
        return change.sizeChanged ? QStringLiteral("Size") : QStringLiteral("Date");
    const QString digits = GroupedNumberText(change.sizeDelta, formats);
    return change.sizeDelta > 0 ? QLatin1Char('+') + digits : digits;
}

QString changeColumnCaption()
{
    return QStringLiteral("Change");
}
