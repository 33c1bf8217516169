/*
 * Builds the inputs and reads back the outputs of the export tests. It makes records shaped like
 * those of a search under /data, and the options of a fresh export dialog. It runs exportToFile
 * over a vector, and reads the written file either as bytes or as lines split at CR LF. A python3
 * run reads workbooks back.
 */
#include "export_fixture.h"

#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

// A folder's name is taken after stripping one trailing "/", except for "/" itself; FLength counts
// the full name as given, so "/data/a" gives "7".
TMyRecord makeRecord(const QString& fullName, const QString& date, qint64 size, bool folder)
{
    TMyRecord r;
    QString trimmed = fullName;
    if (folder && trimmed.endsWith(QLatin1Char('/')) && trimmed.size() > 1)
        trimmed.chop(1);
    r.FName = trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
    r.FDate = date;
    r.FType = folder ? folderTypeText() : fileTypeText();
    r.FSize = size;
    // Folders get image index 0 and files -1.
    r.FImageIndex = folder ? 0 : -1;
    r.FFullName = fullName;
    r.FLength = QString::number(fullName.size());
    return r;
}

} // namespace

TMyRecord fileRecord(const QString& fullName, const QString& date, qint64 size)
{
    return makeRecord(fullName, date, size, false);
}

TMyRecord folderRecord(const QString& fullName, const QString& date, qint64 size)
{
    return makeRecord(fullName, date, size, true);
}

TMyRecord withProblem(TMyRecord record, const QString& problem)
{
    record.FProblem = problem;
    return record;
}

ExportOptions dialogOptions(ExportType type)
{
    ExportOptions o;
    o.type = type;
    // HideInitialPath strips this folder, as the layout rows show: "/data/c" is written as "c".
    o.nameOptions.SourceDirectory = QStringLiteral("/data");
    o.listSeparator = QLatin1Char(',');
    o.title = QStringLiteral("Kestrab - Tindrel");
    return o;
}

ExportResult exportRecords(const QString& path, const ExportOptions& options,
                           const std::vector<TMyRecord>& records, ExportProgress* progress)
{
    // The lambda fetches record i from the vector on demand, turning the qsizetype index into a
    // vector index.
    return exportToFile(
        path, options, qsizetype(records.size()),
        [&records](qsizetype i) { return records[size_t(i)]; }, progress);
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

QStringList fileLines(const QString& path)
{
    QByteArray bytes = fileBytes(path);
    // A file without the UTF-8 byte-order mark yields one marker line, so the comparison fails
    // with readable text.
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return {QStringLiteral("<no byte-order mark>")};
    bytes.remove(0, 3);
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    // A well-ended file leaves an empty last piece after the split; a missing final CR LF is
    // marked on the last line instead.
    if (lines.last().isEmpty())
        lines.removeLast();
    else
        lines.last() += QStringLiteral("<no CR LF at the end>");
    return lines;
}

PythonResult runPython(const QString& script, const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
    PythonResult r;
    // Waits up to two minutes; on a timeout r keeps ok false and empty output.
    if (!p.waitForFinished(120000))
        return r;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    r.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return r;
}
