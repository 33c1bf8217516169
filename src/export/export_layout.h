#pragma once

#include "export/export_options.h"
#include "search/my_record.h"

#include <QString>
#include <QStringList>
#include <optional>

// Follows the size of a folder whose total misses something that could not
// be read: " (not all read)". The size cell keeps its number first.
const QString& notReadSizeNote();

// The Change cell of a record: the text the list shows (changeText), with
// the size difference in plain digits as the size cell has its size
// ("+1234567", "-4096"); empty outside a comparison.
QString changeCellText(const RecordChange& change);

// The lines of one export in the layout of its type, without line ends.
// TXT joins fields with TAB and writes them as they are; CSV and spreadsheet
// lines join CsvField values with the list separator (the header texts
// unquoted); HTML writes a table row per line with escaped values.
//
// Joining keeps an empty first field: a line whose first column is empty
// begins with the separator. One layout serves one export: the tree base is
// taken from the first record's name text and kept.
class ExportLayout {
public:
    explicit ExportLayout(const ExportOptions& options);

    // HTML: the lines before the header row ("<html>" to "<body>", then
    // "<table>" when there are records) and after the last record.
    QStringList htmlOpening(bool hasRecords) const;
    QStringList htmlClosing(bool hasRecords) const;

    QString headerLine() const;
    QString recordLine(const TMyRecord& record);

    // The value of one column of a record before CSV quoting (HTML: escaped);
    // the name is indented when the tree layout is on.
    QString value(const TMyRecord& record, int column);

private:
    QString join(const QStringList& values, bool quote) const;
    QString escaped(const QString& text) const;

    ExportOptions options_;
    QString indentUnit_;
    std::optional<qint32> treeBase_;
};
