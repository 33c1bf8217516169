/*
 * Links the lister's export and sort options to the export and sort code. checkExportRequest
 * rejects options that cannot go together, picks the format, and copies it into the options that
 * writeListExport passes on. completeExportOptions adds what comes from the run rather than the
 * command line. sortListedRecords reorders the list in place, and writeListExport writes the file.
 */
#include "cli/list_export.h"

#include "export/export_writer.h"
#include "listview/column_sort.h"
#include "platform/path_codec.h"
#include "platform/signal_exit.h"
#include "search/result_list.h"
#include "search/search_error.h"

#include <csignal>
#include <cstdlib>

namespace {

// The position of a name is its column number, which exportColumnByName returns.
const char* const kColumnNames[kExportColumnCount] = {"name",   "date",    "type",  "size",
                                                      "length", "problem", "change"};

} // namespace

int exportColumnByName(const QString& name)
{
    for (int i = 0; i < kExportColumnCount; ++i) {
        // Exact, case-sensitive match; any other text gives -1.
        if (name == QLatin1String(kColumnNames[i]))
            return i;
    }
    return -1;
}

const char* exportColumnName(int column)
{
    // Out of range gives an empty string rather than null, so callers can print it directly.
    return column >= 0 && column < kExportColumnCount ? kColumnNames[column] : "";
}

bool checkExportRequest(ListExportRequest& request, std::string& error)
{
    if (request.exportFile.isEmpty()) {
        if (request.exportOnlyOptionGiven) {
            error = "--format, --columns, --no-header, --tree, --hide-initial-path and "
                    "--hide-extension need --export";
            return false;
        }
        return true;
    }
    const QString& file = request.exportFile;
    const bool xlsxName = isXlsxFileName(file);
    if (!request.type) {
        // The extension counts only when the last dot follows the last slash, so "dir.v2/list" has
        // none; with neither dot nor slash both are -1, so there is none either. It is compared
        // lowercased, so ".HTML" also works.
        const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
        const QString ext =
            dot > file.lastIndexOf(QLatin1Char('/')) ? file.mid(dot + 1).toLower() : QString();
        if (ext == QLatin1String("html") || ext == QLatin1String("htm"))
            request.type = ExportType::Html;
        else if (ext == QLatin1String("txt"))
            request.type = ExportType::Txt;
        else if (ext == QLatin1String("csv"))
            request.type = ExportType::Csv;
        else if (ext == QLatin1String("xls") || ext == QLatin1String("xlsx"))
            request.type = ExportType::Spreadsheet;
        else {
            error = "cannot tell the format from the file name " +
                    std::string(platform::toValidUtf8(file).constData()) +
                    ": give --format html, txt, csv, xls or xlsx";
            return false;
        }
    } else if (*request.type == ExportType::Spreadsheet && request.xlsxFormat != xlsxName) {
        // The workbook kind follows the name, as in the window.
        error = request.xlsxFormat ? "--format xlsx needs a file name ending in .xlsx"
                                   : "--format xls cannot write a file whose name ends in .xlsx";
        return false;
    }
    request.options.type = *request.type;
    return true;
}

void completeExportOptions(ListExportRequest& request, const QString& folder,
                           const platform::ProcessFormatSettings& formats)
{
    QString label = folder;
    // Trailing slashes are dropped but a lone "/" stays: "/data//" becomes "/data", "/" stays "/".
    while (label.size() > 1 && label.endsWith(QLatin1Char('/')))
        label.chop(1);
    request.options.nameOptions.SourceDirectory = label;
    request.options.listSeparator =
        platform::AppFormatSettings::fromProcessFormats(formats).listSeparator;
    request.options.title = QStringLiteral(TINDREL_DISPLAY_NAME);
}

bool sortListedRecords(ResultList& list, const ListExportRequest& request,
                       const platform::ProcessFormatSettings& formats, std::string& error,
                       std::vector<qsizetype>* order)
{
    // Cleared first, so it is empty on every path that does not sort, failure included.
    if (order)
        order->clear();
    if (!request.sortColumn)
        return true;
    // When computeSortOrder throws, reorderPrefix has not run, so the list keeps its order.
    try {
        std::vector<qsizetype> sorted = computeSortOrder(
            list, *request.sortColumn, request.sortDescending, list.dateFormat(),
            platform::AppFormatSettings::fromProcessFormats(formats).thousandSeparator);
        list.reorderPrefix(sorted);
        if (order)
            *order = std::move(sorted);
    } catch (const SearchError& e) {
        error = platform::toValidUtf8(e.message()).toStdString();
        return false;
    }
    return true;
}

bool writeListExport(const ResultList& list, const ListExportRequest& request, std::string& error,
                     ExportProgress* progress)
{
    ExportRecordAt records = recordsOf(list);
    // A test hook: the export waits for a signal before this record, once
    // its file is open.
    if (const char* hold = std::getenv("TINDREL_LIST_TEST_HOLD_EXPORT_AT")) {
        // toLongLong gives 0 for text that is not a number, so such a value holds before record 0.
        const qsizetype at = QByteArray(hold).toLongLong();
        // The original accessor is moved into the wrapper and called after any hold.
        records = [at, inner = std::move(records)](qsizetype i) {
            if (i == at)
                platform::announceAndAwaitSignal("export held", {SIGINT, SIGTERM, SIGHUP});
            return inner(i);
        };
    }
    const ExportResult result =
        exportToFile(request.exportFile, request.options, list.count(), records, progress);
    if (!result.ok()) {
        error = platform::toValidUtf8(result.message).toStdString();
        return false;
    }
    return true;
}
