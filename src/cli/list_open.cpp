// tindrel-list --open FILE: a saved list printed, sorted, exported or saved
// again as the list of a search would be.

#include "cli/list_host.h"
#include "cli/list_run.h"
#include "cli/list_save.h"
#include "cli/record_printer.h"
#include "export/export_writer.h"
#include "lists/saved_list.h"
#include "platform/path_codec.h"
#include "platform/signal_exit.h"
#include "platform/standard_output.h"
#include "search/result_list.h"

#include <csignal>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

void printError(const QString& message)
{
    // The message goes through toValidUtf8 so a path that is not valid UTF-8 still prints as valid
    // text; each message is one line after the program's name.
    std::fprintf(stderr, "tindrel-list: %s\n", platform::toValidUtf8(message).constData());
}

// What the list says of itself that the rows do not: a search stopped
// before its end, entries that could not be read.
void noteIncompleteSearch(const ListCommand& command, const SavedListInfo& info)
{
    const QString file = command.openFile;
    // Both notes describe the search that made the list, not this run, so neither of them changes
    // the exit status.
    if (info.stopped)
        printError(
            QStringLiteral("%1: the search of this list was stopped before its end").arg(file));
    if (info.notReadCount > 0)
        printError(QStringLiteral("%1: %2 entries could not be read when this list was made")
                       .arg(file, QString::number(info.notReadCount)));
}

} // namespace

// Handles --open in a fixed order: open, note the list's own gaps, refuse a problem column it
// cannot fill, save, then sort and export or print. Returns 0, 1 when a step fails, 2 for the
// refused column, or outputWriteFailed's status.
int runOpenedList(const ListCommand& command, const platform::ProcessFormatSettings& formats)
{
    ListExportRequest exportRequest = command.exportRequest;
    const bool exporting = !exportRequest.exportFile.isEmpty();
    const bool saving = !command.saveFile.isEmpty();
    // A temporary file never outlives the lister.
    if (exporting || saving)
        platform::exitOnSignals({SIGINT, SIGTERM, SIGHUP});

    ResultList results(formats);
    SavedListInfo info;
    std::vector<qsizetype> incomplete;
    const ListFileError opened = openList(platform::encodePath(command.openFile), results, info,
                                          nullptr, nullptr, &incomplete);
    if (opened.isError()) {
        printError(opened.message);
        return 1;
    }
    if (!command.quiet)
        noteIncompleteSearch(command, info);
    const SearchOptions& search = info.options;
    ListExportRequest& request = exportRequest;
    // The parser lets --columns problem through with --open, because only the opened file says
    // whether its search ran a check.
    if (!search.checkTarget && request.columnsGiven && request.options.columns[ColumnProblem]) {
        printError(QStringLiteral("--columns problem needs a list made with --check; %1 was not")
                       .arg(command.openFile));
        return 2;
    }
    if (saving && !saveListedRecords(command, info, results, incomplete, nullptr))
        return 1;

    // With --save, plain rows are not printed; --json or --null still print after the save.
    const bool printing = !saving || command.form != OutputForm::Rows;
    if (!printing && !exporting)
        return 0;
    // What JSON lines need beyond the records: their times, and the folders
    // cut short.
    const bool json = command.form == OutputForm::Json;
    CommandLineHost host(search, command.quiet, json);
    if (json) {
        // Times go in the list's stored order, so index i is row i before sorting; reorder() later
        // moves them with their records.
        qsizetype index = 0;
        results.forEachRaw([&](const ResultList::RawView& r) {
            host.recordAppended(index++, r.mtime == kNoFileTime ? std::nullopt
                                                                : std::optional<int64_t>(r.mtime));
        });
        for (const qsizetype place : incomplete)
            host.folderIncomplete(place);
    }
    // As after a search with a check, the export of a checked list gains the problem column unless
    // --columns was given.
    if (exporting) {
        completeExportOptions(request, platform::decodePath(info.folder), formats);
        if (search.checkTarget && !request.columnsGiven)
            request.options.columns[ColumnProblem] = true;
    }
    request.options.diskUsage = search.diskUsage;
    std::vector<qsizetype> order;
    std::string error;
    // order receives the sort's permutation, which is needed only to move the host's facts along
    // with the rows.
    if (!sortListedRecords(results, request, formats, error, &order)) {
        std::fprintf(stderr, "tindrel-list: %s\n", error.c_str());
        return 1;
    }
    if (exporting) {
        if (!writeListExport(results, request, error)) {
            std::fprintf(stderr, "tindrel-list: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    host.reorder(order);
    RecordPrinter printer(command.form, formats, results, host, search.checkTarget.has_value());
    printer.setDiskUsage(search.diskUsage);
    results.forEachRaw([&printer](const ResultList::RawView& r) { printer.print(r); });
    printer.flush();
    int writeError = printer.writeError();
    // Standard output is closed only after a clean write of at least one record, so a failure that
    // appears only on close is still reported.
    if (writeError == 0 && printer.wroteAny())
        writeError = platform::closeStandardOutput();
    return writeError == 0 ? 0 : outputWriteFailed(writeError);
}
