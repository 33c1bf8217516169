/*
 * Gives each export column its header text and decides from a file name whether a workbook is
 * written as XLSX.
 */
#include "export/export_options.h"

#include "listview/change_text.h"

QString exportHeaderText(int column, bool diskUsage)
{
    switch (column) {
    case ColumnName:
        return QStringLiteral("Name");
    case ColumnDate:
        return QStringLiteral("Date");
    case ColumnType:
        return QStringLiteral("Type");
    case ColumnSize:
        // The header follows what the size cells hold.
        return diskUsage ? QStringLiteral("Space on Disk") : QStringLiteral("Size");
    case ColumnLength:
        return QStringLiteral("Length");
    case ColumnProblem:
        return QStringLiteral("Problem");
    case ColumnChange:
        return changeColumnCaption();
    default:
        return QString();
    }
}

bool isXlsxFileName(const QString& fileName)
{
    // The extension is the text from the last "." when that dot lies after
    // the last delimiter.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // Only '/' counts as a delimiter: in "a.b/file" the dot lies before it, so there is no
    // extension.
    if (dot < 0 || dot < fileName.lastIndexOf(QLatin1Char('/')))
        return false;
    // Case-insensitive, so "Book.XLSX" passes.
    return fileName.mid(dot).compare(QLatin1String(".xlsx"), Qt::CaseInsensitive) == 0;
}
