/*
 * Turns the entries a search could not read into two-field lines and writes them to a UTF-8 text
 * file. notReadLines gives the lines for the clipboard and the file alike; exportNotReadList adds
 * the header and the optional note, encodes everything in memory and writes it in one call.
 */
#include "export/not_read_export.h"

#include "export/text_fields.h"
#include "platform/save_file.h"

QStringList notReadLines(const std::vector<NotReadRow>& rows, NotReadFormat format,
                         QChar listSeparator, bool header)
{
    const bool csv = format == NotReadFormat::Csv;
    const QChar separator = csv ? listSeparator : QChar(QLatin1Char('\t'));
    // CSV makes each field a CsvField; the tabbed form joins both fields as they are.
    const auto line = [csv, separator](const QString& a, const QString& b) {
        return csv ? CsvField(a, separator) + separator + CsvField(b, separator)
                   : a + separator + b;
    };
    QStringList lines;
    // One slot per row plus one for the header.
    lines.reserve(qsizetype(rows.size()) + 1);
    if (header)
        lines << line(QStringLiteral("Path"), QStringLiteral("Reason"));
    for (const NotReadRow& r : rows)
        lines << line(r.path, r.reason);
    return lines;
}

ExportResult exportNotReadList(const QString& path, const std::vector<NotReadRow>& rows,
                               NotReadFormat format, QChar listSeparator, const QString& note)
{
    QStringList lines = notReadLines(rows, format, listSeparator, true);
    // The note is a single field, made a CsvField in CSV.
    if (!note.isEmpty())
        lines << (format == NotReadFormat::Csv ? CsvField(note, listSeparator) : note);
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& l : lines) {
        bytes += l.toUtf8();
        bytes += "\r\n";
    }
    platform::SaveFile file;
    // open, write and commit run in turn and stop at the first failure; its reason is read before
    // the temporary file is discarded.
    if (!file.open(path) || !file.write(bytes.constData(), size_t(bytes.size())) ||
        !file.commit()) {
        const QString reason = file.errorText();
        file.discard();
        return ExportResult{ExportResult::Failed,
                            QStringLiteral("Cannot write file \"%1\". %2").arg(path, reason)};
    }
    return ExportResult{ExportResult::Written, QString()};
}
