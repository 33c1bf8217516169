#include "cli/compare_run.h"

#include "cli/list_export.h"
#include "cli/list_host.h"
#include "cli/list_run.h"
#include "cli/record_printer.h"
#include "lists/list_compare.h"
#include "lists/saved_list.h"
#include "platform/path_codec.h"
#include "platform/signal_exit.h"
#include "platform/standard_output.h"
#include "search/entry_facts.h"
#include "search/file_searcher.h"
#include "search/result_list.h"
#include "search/search_error.h"
#include "session/background_job.h"

#include <QElapsedTimer>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

namespace {

// Set by Ctrl+C: the searches and openings end, nothing is printed.
std::atomic<bool> stopRequested{false};

void onInterrupt(int)
{
    stopRequested.store(true);
}

void printError(const QString& message)
{
    std::fprintf(stderr, "tindrel-list: %s\n", platform::toValidUtf8(message).constData());
}

// One side of the comparison, read on a thread of its own.
struct Side {
    Side(const QString& given, const platform::ProcessFormatSettings& formats)
        : given(given), list(formats)
    {
    }

    QString given; // as the command line names it
    ResultList list;
    std::string folder;     // the folder it lists, as bytes
    bool diskUsage = false; // its sizes are the space on disk
    QString error;          // why it could not be read
    bool skippedAny = false;
    // Notes on a list file: a search stopped before its end, entries not read.
    QStringList notes;
};

// A folder is searched with the command's options; anything else is a list
// file.
void readSide(Side& side, const ListCommand& command,
              const platform::ProcessFormatSettings& formats)
{
    if (FolderExists(side.given)) {
        side.folder = platform::encodePathWithoutTrailingSlash(side.given);
        side.diskUsage = command.search.diskUsage;
        CommandLineHost host(command.search, command.quiet, false);
        QElapsedTimer stopwatch;
        stopwatch.start();
        FileSearcher searcher(side.list, host, formats, stopRequested, stopwatch);
        if (command.threads > 0)
            searcher.setThreads(command.threads);
        try {
            searcher.FileSearchNow(side.given, command.showAsFound);
        } catch (const SearchError& e) {
            side.error = e.message();
        }
        side.skippedAny = host.skippedAny();
        return;
    }
    SavedListInfo info;
    const ListFileError opened =
        openList(platform::encodePath(side.given), side.list, info, &stopRequested);
    if (opened.isError()) {
        side.error = opened.message;
        return;
    }
    side.folder = info.folder;
    side.diskUsage = info.options.diskUsage;
    if (info.stopped)
        side.notes << QStringLiteral("%1: the search of this list was stopped before its end")
                          .arg(side.given);
    if (info.notReadCount > 0)
        side.notes << QStringLiteral("%1: %2 entries could not be read when this list was made")
                          .arg(side.given, QString::number(info.notReadCount));
}

} // namespace

int runComparison(const ListCommand& command, const platform::ProcessFormatSettings& formats)
{
    platform::catchSignal(SIGINT, onInterrupt);
    Side older(command.compareFile, formats);
    Side newer(command.folder, formats);
    {
        // The two sides at once: two lists open in the time of one.
        BackgroundJob olderJob;
        if (!olderJob.start([&](std::stop_token) { readSide(older, command, formats); }))
            readSide(older, command, formats);
        readSide(newer, command, formats);
        olderJob.join();
    }
    if (stopRequested.load()) {
        std::fprintf(stderr, "Interrupted by user\n");
        return 130;
    }
    bool failed = false;
    for (const Side* side : {&older, &newer}) {
        if (!side->error.isEmpty()) {
            printError(side->error);
            failed = true;
        }
        if (!command.quiet)
            for (const QString& note : side->notes)
                printError(note);
    }
    if (failed)
        return 1;
    // Paths are compared as they are: lists of two folders differ in every
    // path.
    if (older.folder != newer.folder)
        printError(QStringLiteral("%1 lists %2 and %3 lists %4: every path differs")
                       .arg(older.given, platform::decodePath(older.folder), newer.given,
                            platform::decodePath(newer.folder)));
    if (older.diskUsage != newer.diskUsage)
        printError(QStringLiteral("the sizes of %1 are %2, those of %3 %4: every size differs")
                       .arg(older.given,
                            older.diskUsage ? QStringLiteral("the space on disk")
                                            : QStringLiteral("lengths in bytes"),
                            newer.given,
                            newer.diskUsage ? QStringLiteral("the space on disk")
                                            : QStringLiteral("lengths in bytes")));

    ResultList changes(formats);
    if (!compareLists(older.list, newer.list, changes, &stopRequested)) {
        std::fprintf(stderr, "Interrupted by user\n");
        return 130;
    }
    older.list.clear();
    newer.list.clear();

    std::string error;
    if (!sortListedRecords(changes, command.exportRequest, formats, error)) {
        std::fprintf(stderr, "tindrel-list: %s\n", error.c_str());
        return 1;
    }
    // JSON lines take each record's time from the host.
    const bool json = command.form == OutputForm::Json;
    CommandLineHost host(command.search, command.quiet, json);
    if (json) {
        qsizetype index = 0;
        changes.forEachRaw([&](const ResultList::RawView& r) {
            host.recordAppended(index++, r.mtime == kNoFileTime ? std::nullopt
                                                                : std::optional<int64_t>(r.mtime));
        });
    }
    RecordPrinter printer(command.form, formats, changes, host);
    printer.setDiskUsage(newer.diskUsage);
    changes.forEachRaw([&printer](const ResultList::RawView& r) { printer.print(r); });
    printer.flush();
    int writeError = printer.writeError();
    if (writeError == 0 && printer.wroteAny())
        writeError = platform::closeStandardOutput();
    if (writeError != 0)
        return outputWriteFailed(writeError);
    return older.skippedAny || newer.skippedAny ? 1 : 0;
}
