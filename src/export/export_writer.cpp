/*
 * Writes an export file: exportToFile picks a sink, a text file or a workbook, and writeLines
 * feeds it the lines ExportLayout makes, in order: HTML opening, header, each record, HTML
 * closing. The sink then assembles the file under its temporary name, the test hook runs, a last
 * cancel check runs, and only then the file is committed. Failures and cancels travel as
 * ExportError and ExportCancelled and become an ExportResult in exportToFile alone. Progress goes
 * to a watching thread through relaxed atomics.
 */
#include "export/export_writer.h"

#include "export/export_error.h"
#include "export/export_layout.h"
#include "export/text_fields.h"
#include "export/workbook_writer.h"
#include "platform/path_codec.h"
#include "platform/save_file.h"
#include "search/result_list.h"

#include <memory>
#include <string>

namespace {

// One hook for every export, built on first use; a reference is returned so setExportFinishingHook
// can replace it.
std::function<void()>& finishingHook()
{
    static std::function<void()> hook;
    return hook;
}

// Receives the lines of an export in order. assemble() completes the file
// under its temporary name; commit() puts it in place.
class LineSink {
public:
    virtual ~LineSink() = default;
    virtual void line(const QString& text) = 0;
    virtual void assemble() = 0;
    virtual void commit() = 0;
};

// A UTF-8 text file with a byte-order mark; CR LF after every line.
class TextFileSink : public LineSink {
public:
    explicit TextFileSink(const QString& path) : path_(path)
    {
        if (!file_.open(path))
            throw ExportError(
                QStringLiteral("Cannot create file \"%1\". %2").arg(path, file_.errorText()));
        // Room for the flush threshold plus the overshoot of the line that crosses it; the
        // byte-order mark goes in first, so it comes before every line.
        buffer_.reserve(kFlushAt + 4096);
        buffer_.append("\xEF\xBB\xBF");
    }

    void line(const QString& text) override
    {
        // Most lines hold no surrogate at all: they take the fast encoder.
        bool plain = true;
        for (const QChar c : text) {
            if (c.isSurrogate()) {
                plain = false;
                break;
            }
        }
        // Only text with a surrogate can hold an unpaired one, so only that text takes
        // platform::toValidUtf8.
        const QByteArray bytes = plain ? text.toUtf8() : platform::toValidUtf8(text);
        buffer_.append(bytes.constData(), size_t(bytes.size()));
        buffer_.append("\r\n");
        // Lines gather in memory and go out in chunks of at least 64 KiB; assemble() writes
        // whatever is left.
        if (buffer_.size() >= kFlushAt)
            flush();
    }

    void assemble() override { flush(); }

    void commit() override
    {
        // A failed commit is handled like a failed write: the temporary file is discarded and an
        // ExportError thrown.
        if (!file_.commit())
            writeFailed();
    }

private:
    void flush()
    {
        if (!file_.write(buffer_.data(), buffer_.size()))
            writeFailed();
        buffer_.clear();
    }

    [[noreturn]] void writeFailed()
    {
        // The reason is read before discard(), and the temporary file is dropped before the throw.
        const QString reason = file_.errorText();
        file_.discard();
        throw ExportError(QStringLiteral("Cannot write file \"%1\". %2").arg(path_, reason));
    }

    static constexpr size_t kFlushAt = 64 * 1024;
    QString path_;
    platform::SaveFile file_;
    std::string buffer_;
};

// Each line split into its fields, one row of text cells per line; the
// columns are widened over the field count of the last line.
class WorkbookSink : public LineSink {
public:
    WorkbookSink(std::unique_ptr<WorkbookWriter> workbook, QChar separator)
        : workbook_(std::move(workbook)), separator_(separator)
    {
    }

    void line(const QString& text) override
    {
        // The line arrives joined by the separator and is split back into cells; the last line, a
        // record or the header, sets the count used for the column widths.
        const QStringList fields = SplitDelimitedLine(text, separator_);
        lastFieldCount_ = int(fields.size());
        workbook_->addRow(fields);
    }

    void assemble() override
    {
        workbook_->setColumnWidths(lastFieldCount_, 40);
        workbook_->assemble();
    }

    void commit() override { workbook_->commit(); }

private:
    std::unique_ptr<WorkbookWriter> workbook_;
    QChar separator_;
    int lastFieldCount_ = 0;
};

// A row count with "," between groups of three digits: 65,536.
QString groupedCount(qsizetype n)
{
    QString digits = QString::number(qlonglong(n));
    // Commas go in from the right every three digits: "1234567" gets one at 4 ("1234,567"), then
    // one at 1 ("1,234,567"); "65536" gets one at 2 only.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return digits;
}

void checkRowLimit(const QString& path, qsizetype rows)
{
    const bool xlsx = isXlsxFileName(path);
    // rows counts the header when there is one; this runs before any file is made, so a refused
    // list leaves nothing written.
    const qsizetype limit = xlsx ? kXlsxMaxRows : kXlsMaxRows;
    if (rows <= limit)
        return;
    throw ExportError(
        QStringLiteral("The list has %1 rows to export, but an %2 workbook holds at most %3 rows. "
                       "Nothing was written. Export to %4 instead.")
            .arg(groupedCount(rows), xlsx ? QStringLiteral("XLSX") : QStringLiteral("XLS"),
                 groupedCount(limit),
                 xlsx ? QStringLiteral("CSV, TXT or HTML")
                      : QStringLiteral("XLSX, CSV, TXT or HTML")));
}

void writeLines(LineSink& sink, const ExportOptions& options, qsizetype count,
                const ExportRecordAt& recordAt, ExportProgress* progress)
{
    ExportLayout layout(options);
    const bool html = options.type == ExportType::Html;
    if (html) {
        for (const QString& l : layout.htmlOpening(count > 0))
            sink.line(l);
    }
    if (options.includeHeaders)
        sink.line(layout.headerLine());
    for (qsizetype i = 0; i < count; ++i) {
        // The cancel flag is checked before every record; the count is published only at i = 0,
        // 1024, 2048 and so on, to keep atomic stores rare.
        if (progress) {
            if (progress->cancelRequested.load(std::memory_order_relaxed))
                throw ExportCancelled();
            if ((i & 1023) == 0)
                progress->recordsDone.store(i, std::memory_order_relaxed);
        }
        sink.line(layout.recordLine(recordAt(i)));
    }
    // After the loop the count is exact, and finishing tells the watcher the records are done
    // while closing and assembling still run.
    if (progress) {
        progress->recordsDone.store(count, std::memory_order_relaxed);
        progress->finishing.store(true, std::memory_order_relaxed);
    }
    if (html) {
        for (const QString& l : layout.htmlClosing(count > 0))
            sink.line(l);
    }
    // Assembling can take long for a large workbook; the cancel check after it still stops the
    // commit, which leaves any older file in place.
    sink.assemble();
    if (finishingHook())
        finishingHook()();
    // The last moment a cancel keeps the old file.
    if (progress && progress->cancelRequested.load(std::memory_order_relaxed))
        throw ExportCancelled();
    sink.commit();
}

} // namespace

ExportResult exportToFile(const QString& path, const ExportOptions& options, qsizetype count,
                          const ExportRecordAt& recordAt, ExportProgress* progress)
{
    try {
        std::unique_ptr<LineSink> sink;
        if (options.type == ExportType::Spreadsheet) {
            // The header line counts as a row for the limit.
            checkRowLimit(path, count + (options.includeHeaders ? 1 : 0));
            sink = std::make_unique<WorkbookSink>(isXlsxFileName(path) ? newXlsxWorkbook(path)
                                                                       : newXlsWorkbook(path),
                                                  options.listSeparator);
        } else {
            sink = std::make_unique<TextFileSink>(path);
        }
        writeLines(*sink, options, count, recordAt, progress);
        return ExportResult{ExportResult::Written, QString()};
    } catch (const ExportError& e) {
        return ExportResult{ExportResult::Failed, e.message()};
    } catch (const ExportCancelled&) {
        return ExportResult{ExportResult::Cancelled, QString()};
    }
}

void setExportFinishingHook(std::function<void()> hook)
{
    // An empty function turns the hook off, since writeLines calls it only when it is set.
    finishingHook() = std::move(hook);
}

ExportRecordAt recordsOf(const ResultList& list)
{
    // The list is captured by reference and must outlive the returned function; each call returns
    // a TMyRecord by value.
    return [&list](qsizetype i) { return list.at(i); };
}
