#include "cli/list_run.h"

#include "cli/compare_run.h"
#include "cli/following_saver.h"
#include "cli/list_host.h"
#include "cli/list_options.h"
#include "cli/list_save.h"
#include "cli/record_printer.h"
#include "export/export_writer.h"
#include "platform/path_codec.h"
#include "platform/signal_exit.h"
#include "platform/standard_output.h"
#include "search/entry_facts.h"
#include "search/file_searcher.h"
#include "search/result_list.h"
#include "search/search_error.h"

#include <QElapsedTimer>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// Set by Ctrl+C, and by a failed write of the output.
std::atomic<bool> stopRequested{false};
std::atomic<bool> interrupted{false};
ExportProgress exportProgress;

// Ctrl+C ends the walk, and an export without writing it; a call that waits
// (opening a FIFO that no one reads) fails at once.
void onInterrupt(int)
{
    interrupted.store(true);
    stopRequested.store(true);
    exportProgress.cancelRequested.store(true);
}

} // namespace

// As the core utilities do: the reason on standard error and status 1; a
// reader that has gone (SIGPIPE ignored) ends the output quietly, as
// SIGPIPE itself would.
int outputWriteFailed(int error)
{
    if (error == EPIPE)
        return 128 + SIGPIPE;
    std::fprintf(stderr, "tindrel-list: write error: %s\n", std::strerror(error));
    return 1;
}

int printListHelp()
{
    const std::string help = listHelpText();
    int error = platform::writeStandardOutput(help.data(), help.size());
    if (error == 0)
        error = platform::closeStandardOutput();
    return error == 0 ? 0 : outputWriteFailed(error);
}

int reportCommandLineError(const ParsedListCommand& parsed)
{
    std::fprintf(stderr, "tindrel-list: %s\n%s", parsed.error.c_str(), listUsageText().c_str());
    return parsed.exitStatus;
}

int runListCommand(const ListCommand& command, const platform::ProcessFormatSettings& formats)
{
    if (!command.openFile.isEmpty())
        return runOpenedList(command, formats);
    if (!command.compareFile.isEmpty())
        return runComparison(command, formats);
    ListExportRequest exportRequest = command.exportRequest;
    const bool exporting = !exportRequest.exportFile.isEmpty();
    if (exporting)
        completeExportOptions(exportRequest, command.folder, formats);
    exportRequest.options.diskUsage = command.search.diskUsage;
    if (!FolderExists(command.folder)) {
        std::fprintf(stderr, "tindrel-list: Directory not found: %s\n",
                     platform::encodePath(command.folder).c_str());
        return 1;
    }

    platform::catchSignal(SIGINT, onInterrupt);
    // With --save the rows are printed only in a form asked for (a job
    // that saves lists wants the file alone).
    const bool saving = !command.saveFile.isEmpty();
    const bool printing = !saving || command.form != OutputForm::Rows;
    // A temporary file never outlives the lister.
    if (exporting || saving)
        platform::exitOnSignals({SIGTERM, SIGHUP});
    ResultList results(formats);
    CommandLineHost host(command.search, command.quiet, command.form == OutputForm::Json);
    QElapsedTimer stopwatch;
    stopwatch.start();
    FileSearcher searcher(results, host, formats, stopRequested, stopwatch);
    if (command.threads > 0)
        searcher.setThreads(command.threads);
    RecordPrinter printer(command.form, formats, results, host,
                          command.search.checkTarget.has_value(), &stopRequested);
    printer.setDiskUsage(command.search.diskUsage);
    // Rows and paths in the order found are printed while the search goes on.
    const bool printWhileSearching =
        printing && command.form != OutputForm::Json && !exportRequest.sortColumn && !exporting;
    std::optional<FollowingPrinter> following;
    if (printWhileSearching)
        following.emplace(printer, results);
    // The list is written while the search goes on (a failure to write
    // ends the search).
    std::optional<FollowingSaver> saver;
    if (saving) {
        saver.emplace(results, &stopRequested);
        if (const ListFileError error = saver->begin(platform::encodePath(command.saveFile));
            error.isError()) {
            std::fprintf(stderr, "tindrel-list: %s\n",
                         platform::toValidUtf8(error.message).constData());
            return 1;
        }
    }
    int status = 0;
    const int64_t startedNs = currentTimeNs();
    bool searched = true;
    try {
        searcher.FileSearchNow(command.folder, command.showAsFound);
    } catch (const SearchError& e) {
        std::fprintf(stderr, "tindrel-list: %s\n", platform::toValidUtf8(e.message()).constData());
        status = 1;
        searched = false;
    }
    if (following)
        following->finish();
    if (host.skippedAny())
        status = 1;
    // Put in place unless the search was interrupted or its output failed
    // (a cut list is not the folder's).
    if (saver) {
        if (!searched || interrupted.load() ||
            (stopRequested.load() && printer.writeError() != 0)) {
            saver->discard();
        } else {
            const SavedListInfo info =
                describeListedSearch(command, startedNs, currentTimeNs(), host.skippedCount());
            if (const ListFileError error = saver->finish(info, host.incompleteFolders());
                error.isError()) {
                std::fprintf(stderr, "tindrel-list: %s\n",
                             platform::toValidUtf8(error.message).constData());
                return 1;
            }
        }
    }
    std::vector<qsizetype> order;
    std::string exportError;
    if ((printing || exporting) &&
        !sortListedRecords(results, exportRequest, formats, exportError, &order)) {
        std::fprintf(stderr, "tindrel-list: %s\n", exportError.c_str());
        status = 1;
    } else if (exporting) {
        if (!interrupted.load() &&
            !writeListExport(results, exportRequest, exportError, &exportProgress) &&
            !interrupted.load()) {
            std::fprintf(stderr, "tindrel-list: %s\n", exportError.c_str());
            return 1;
        }
    } else if (printing && !printWhileSearching) {
        host.reorder(order);
        results.forEachRaw([&printer](const ResultList::RawView& r) { printer.print(r); });
        printer.flush();
    }
    int writeError = printer.writeError();
    if (writeError == 0 && printer.wroteAny())
        writeError = platform::closeStandardOutput();
    if (writeError != 0)
        status = outputWriteFailed(writeError);
    if (interrupted.load()) {
        std::fprintf(stderr, "Interrupted by user (Elapsed Time: %s s)\n",
                     host.interrupted().isEmpty() ? searcher.elapsedText().toUtf8().constData()
                                                  : host.interrupted().toUtf8().constData());
        status = 130;
    }
    return status;
}
