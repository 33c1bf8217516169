/*
 * Builds the text of each export line in the layout an ExportOptions names. headerLine and
 * recordLine both walk the enabled columns in ExportColumn order; value() gives one cell, escaped
 * for HTML, and recordLine appends the cells straight into one string while headerLine goes
 * through join(). The tree base comes from the first name value() formats and stays in treeBase_,
 * so one ExportLayout serves exactly one export, fed its records in export order.
 */
#include "export/export_layout.h"

#include "export/text_fields.h"
#include "export/tree_layout.h"
#include "listview/change_text.h"

// A function-local static: the note is built once, on first use, and every call returns that same
// string.
const QString& notReadSizeNote()
{
    static const QString note = QStringLiteral(" (not all read)");
    return note;
}

QString changeCellText(const RecordChange& change)
{
    static const platform::ProcessFormatSettings plainDigits; // no thousands separator
    return changeText(change, plainDigits);
}

// HTML collapses runs of spaces, so its tree indent is the &nbsp; entity; every other type indents
// with plain spaces.
ExportLayout::ExportLayout(const ExportOptions& options)
    : options_(options),
      indentUnit_(options.type == ExportType::Html ? QStringLiteral("&nbsp;") : QStringLiteral(" "))
{
}

QStringList ExportLayout::htmlOpening(bool hasRecords) const
{
    // The title is escaped; the style gives every table cell a single collapsed black border.
    QStringList lines{
        QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        QStringLiteral("<title>") + htmlEscaped(options_.title) + QStringLiteral("</title>"),
        QStringLiteral("<style>table, th, td {border-collapse: collapse; border: 1px solid "
                       "#000}</style>"),
        QStringLiteral("</head>"),
        QStringLiteral("<body>"),
    };
    // The table opens only with records and htmlClosing closes it on the same flag, so both calls
    // must get the same hasRecords.
    if (hasRecords)
        lines << QStringLiteral("<table>");
    return lines;
}

QStringList ExportLayout::htmlClosing(bool hasRecords) const
{
    QStringList lines;
    if (hasRecords)
        lines << QStringLiteral("</table>");
    lines << QStringLiteral("</body>") << QStringLiteral("</html>");
    return lines;
}

QString ExportLayout::join(const QStringList& values, bool quote) const
{
    // quote picks td cells for values and th cells for headers; values go in unchanged, so they
    // must arrive already escaped.
    if (options_.type == ExportType::Html) {
        const QString cell = quote ? QStringLiteral("td") : QStringLiteral("th");
        QString line = QStringLiteral("<tr>");
        for (const QString& v : values)
            line += QLatin1Char('<') + cell + QLatin1Char('>') + v + QStringLiteral("</") + cell +
                    QLatin1Char('>');
        line += QStringLiteral("</tr>");
        return line;
    }
    const QChar separator =
        options_.type == ExportType::Txt ? QChar(QLatin1Char('\t')) : options_.listSeparator;
    // With quote set, only CSV and spreadsheet values become CSV fields; TXT values never do.
    const bool csv = quote && options_.type != ExportType::Txt;
    QString line;
    for (const QString& v : values) {
        line += separator;
        line += csv ? CsvField(v, separator) : v;
    }
    // A separator goes before every value and only the first is cut, so an empty first value keeps
    // its separator: {"a","b"} gives ",a,b" then "a,b"; {"","b"} gives ",,b" then ",b". An empty
    // list gives an empty line.
    if (line.startsWith(separator))
        line.remove(0, 1);
    return line;
}

QString ExportLayout::headerLine() const
{
    QStringList headers;
    for (int c = 0; c < kExportColumnCount; ++c) {
        if (options_.columns[size_t(c)])
            headers << exportHeaderText(c, options_.diskUsage);
    }
    // quote=false: HTML th cells, and CSV header texts left unquoted.
    return join(headers, false);
}

QString ExportLayout::value(const TMyRecord& record, int column)
{
    switch (column) {
    case ColumnName: {
        const RowTextOptions& o = options_.nameOptions;
        QString name = Sutun1NeOlacak(o.HideInitialPath, o.HideFileExtension, o.SourceDirectory,
                                      record.FFullName, record.FName, record.FType);
        // Without the tree layout the name is only escaped.
        if (!options_.treeview)
            return escaped(name);
        // Set from the first name formatted and kept for every later row.
        if (!treeBase_)
            treeBase_ = KacTaneSlashVar(name);
        // The indent units are markup of their own and stay as they are.
        return TreeviewYap(escaped(name), indentUnit_, *treeBase_);
    }
    case ColumnDate:
        return escaped(record.FDate);
    case ColumnType:
        return escaped(record.FType);
    case ColumnSize: {
        // Any negative size prints as -1. The digits and the note hold nothing HTML escapes, so
        // this cell skips escaped(): size 4096 with FNotRead gives "4096 (not all read)".
        QString size = QString::number(record.FSize < 0 ? -1 : record.FSize);
        if (record.FNotRead)
            size += notReadSizeNote();
        return size;
    }
    case ColumnLength:
        return escaped(record.FLength);
    case ColumnProblem:
        return escaped(record.FProblem);
    case ColumnChange:
        return changeCellText(record.FChange);
    default:
        // A column number outside the enum gives an empty cell.
        return QString();
    }
}

QString ExportLayout::escaped(const QString& text) const
{
    if (options_.type != ExportType::Html)
        return text;
    // Scans first and calls htmlEscaped only when one of & < > " occurs, so most values come back
    // without a new string being built.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '&' || u == '<' || u == '>' || u == '"')
            return htmlEscaped(text);
    }
    return text; // nothing to escape: the text is shared, not copied
}

QString ExportLayout::recordLine(const TMyRecord& record)
{
    if (options_.type == ExportType::Html) {
        // The same as join(), appended in place.
        QString line = QStringLiteral("<tr>");
        for (int c = 0; c < kExportColumnCount; ++c) {
            if (!options_.columns[size_t(c)])
                continue;
            line += QLatin1String("<td>");
            line += value(record, c);
            line += QLatin1String("</td>");
        }
        line += QLatin1String("</tr>");
        return line;
    }
    // The delimited layouts, appended in place: the same as join().
    const QChar separator =
        options_.type == ExportType::Txt ? QChar(QLatin1Char('\t')) : options_.listSeparator;
    // Matches join(values, true): every record value is a CSV field unless the type is TXT.
    const bool csv = options_.type != ExportType::Txt;
    QString line;
    // The full name plus a margin for the other cells, to cut reallocation while cells are
    // appended.
    line.reserve(record.FFullName.size() + 48);
    bool first = true;
    for (int c = 0; c < kExportColumnCount; ++c) {
        if (!options_.columns[size_t(c)])
            continue;
        // The separator goes only between cells, with nothing to cut, which gives the same line as
        // join(), an empty first cell included.
        if (!first)
            line += separator;
        first = false;
        const QString v = value(record, c);
        line += csv ? CsvField(v, separator) : v;
    }
    return line;
}
