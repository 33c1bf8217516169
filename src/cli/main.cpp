// tindrel-list: the search core on the command line. Prints one line per
// record, the five column texts of the list separated by TAB, made by the
// same code as the window's rows; or JSON Lines, or NUL-terminated paths.

#include "cli/list_export.h"
#include "cli/list_host.h"
#include "cli/record_printer.h"
#include "export/export_writer.h"
#include "platform/file_system.h"
#include "platform/format_settings.h"
#include "platform/path_codec.h"
#include "platform/signal_exit.h"
#include "platform/standard_output.h"
#include "search/entry_facts.h"
#include "search/file_searcher.h"
#include "search/name_filter.h"
#include "search/read_ahead.h"
#include "search/result_list.h"
#include "search/search_error.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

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

const char kUsage[] = "usage: tindrel-list FOLDER [--list both|files|folders] [--filter TEXT]\n"
                      "                    [--case-sensitive] [--no-subfolders] [--no-sizes]\n"
                      "                    [--strategy grouped|as-found] [--exclude MASK]\n"
                      "                    [--max-depth N] [--json] [--null] [--quiet]\n"
                      "                    [--threads N]\n";

const char kHelp[] =
    "  --list KIND              list both (files and folders), only files or only folders\n"
    "  --filter TEXT            list only names that a mask of TEXT accepts (default *)\n"
    "  --case-sensitive         the filter's items are plain texts, matched with their case\n"
    "  --no-subfolders          list the folder's own entries only\n"
    "  --no-sizes               do not add up folder sizes (much faster)\n"
    "  --strategy ORDER         grouped: each folder's entries first; as-found: walk order\n"
    "  --exclude MASK           skip entries whose name matches MASK; repeatable\n"
    "  --max-depth N            list folders deeper than N levels below FOLDER, do not enter them\n"
    "  --json                   print one JSON object per record (JSON Lines)\n"
    "  -0, --null               print each path followed by a NUL byte\n"
    "  --quiet                  do not report unreadable folders (the exit status still does)\n"
    "  --threads N              read folders on N threads (default: enough for the disk)\n";

const char kHelpEnd[] = "  -h, --help               show this help and exit\n"
                        "  --                       end the options: FOLDER may begin with -\n";

// A write to standard output failed: as the core utilities do, the reason
// on standard error and status 1; a reader that has gone (SIGPIPE ignored)
// ends the output quietly, as SIGPIPE itself would.
int writeFailed(int error)
{
    if (error == EPIPE)
        return 128 + SIGPIPE;
    std::fprintf(stderr, "tindrel-list: write error: %s\n", std::strerror(error));
    return 1;
}

int usage(const char* message)
{
    std::fprintf(stderr, "tindrel-list: %s\n%s%s", message, kUsage, kExportUsage);
    return 2;
}

// A number of decimal digits only, from low to high.
bool readNumber(const std::string& text, int low, int high, int& number)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    long long value = 0;
    for (const char c : text) {
        value = value * 10 + (c - '0');
        if (value > high)
            return false;
    }
    if (value < low)
        return false;
    number = int(value);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const platform::ProcessFormatSettings formats = platform::readProcessFormatSettings();
    platform::raiseOpenFileLimit();

    ListExportRequest exportRequest;
    std::string exportError;
    if (!takeExportArguments(argc, argv, exportRequest, exportError))
        return usage(exportError.c_str());

    SearchOptions options;
    bool showAsFound = false;
    bool quiet = false;
    int threads = DefaultReadAheadThreads();
    OutputForm form = OutputForm::Rows;
    QString folder;
    bool optionsEnded = false;
    // Arguments are bytes: decode them like file names.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded) {
            if (!folder.isEmpty())
                return usage("only one folder can be listed");
            folder = platform::decodePath(arg);
            continue;
        }
        auto value = [&](const char* option) -> const char* {
            if (i + 1 >= argc)
                std::exit(usage((std::string(option) + " needs a value").c_str()));
            return argv[++i];
        };
        auto setForm = [&](OutputForm wanted) {
            if (form != OutputForm::Rows && form != wanted)
                std::exit(usage("--json and --null cannot be combined"));
            form = wanted;
        };
        if (arg == "--list") {
            const std::string kind = value("--list");
            if (kind == "both")
                options.listKind = ListKind::Both;
            else if (kind == "files")
                options.listKind = ListKind::Files;
            else if (kind == "folders")
                options.listKind = ListKind::Folders;
            else
                return usage("--list takes both, files or folders");
        } else if (arg == "--filter") {
            options.filterText = platform::decodePath(value("--filter"));
        } else if (arg == "--case-sensitive") {
            options.caseSensitive = true;
        } else if (arg == "--no-subfolders") {
            options.includeSubfolders = false;
        } else if (arg == "--no-sizes") {
            options.calculateSizes = false;
        } else if (arg == "--strategy") {
            const std::string strategy = value("--strategy");
            if (strategy == "grouped")
                showAsFound = false;
            else if (strategy == "as-found")
                showAsFound = true;
            else
                return usage("--strategy takes grouped or as-found");
        } else if (arg == "--exclude") {
            const QString mask = platform::decodePath(value("--exclude"));
            try {
                Mask check(mask);
            } catch (const SearchError& e) {
                return usage(platform::toValidUtf8(e.message()).constData());
            }
            options.excludeMasks << mask;
        } else if (arg == "--max-depth") {
            if (!readNumber(value("--max-depth"), 0, INT_MAX, options.maxDepth))
                return usage("--max-depth takes a number of levels from 0 to 2147483647");
        } else if (arg == "--json") {
            setForm(OutputForm::Json);
        } else if (arg == "-0" || arg == "--null") {
            setForm(OutputForm::Null);
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--threads") {
            if (!readNumber(value("--threads"), 1, 256, threads))
                return usage("--threads takes a number from 1 to 256");
        } else if (arg == "-h" || arg == "--help") {
            const std::string help = std::string(kUsage) + kExportUsage + "\noptions:\n" + kHelp +
                                     kExportHelp + kHelpEnd;
            int error = platform::writeStandardOutput(help.data(), help.size());
            if (error == 0)
                error = platform::closeStandardOutput();
            return error == 0 ? 0 : writeFailed(error);
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            return usage(("unknown option " + arg).c_str());
        } else if (folder.isEmpty()) {
            folder = platform::decodePath(arg);
        } else {
            return usage("only one folder can be listed");
        }
    }
    if (folder.isEmpty())
        return usage("no folder given");
    if (form != OutputForm::Rows && !exportRequest.exportFile.isEmpty())
        return usage("--json and --null print the list; they cannot be combined with --export");
    if (!resolveExportRequest(exportRequest, folder, formats, exportError))
        return usage(exportError.c_str());
    if (!FolderExists(folder)) {
        std::fprintf(stderr, "tindrel-list: Directory not found: %s\n",
                     platform::encodePath(folder).c_str());
        return 1;
    }

    platform::catchSignal(SIGINT, onInterrupt);
    // An export's temporary file never outlives the lister.
    if (!exportRequest.exportFile.isEmpty())
        platform::exitOnSignals({SIGTERM, SIGHUP});
    ResultList results(formats);
    CommandLineHost host(options, quiet, form == OutputForm::Json);
    QElapsedTimer stopwatch;
    stopwatch.start();
    FileSearcher searcher(results, host, formats, stopRequested, stopwatch);
    searcher.setThreads(threads);
    RecordPrinter printer(form, formats, results, host, &stopRequested);
    // Rows and paths in the order found are printed while the search goes on.
    const bool printWhileSearching =
        form != OutputForm::Json && !exportRequest.sortColumn && exportRequest.exportFile.isEmpty();
    std::optional<FollowingPrinter> following;
    if (printWhileSearching)
        following.emplace(printer, results);
    int status = 0;
    try {
        searcher.FileSearchNow(folder, showAsFound);
    } catch (const SearchError& e) {
        std::fprintf(stderr, "tindrel-list: %s\n", platform::toValidUtf8(e.message()).constData());
        status = 1;
    }
    if (following)
        following->finish();
    if (host.skippedAny())
        status = 1;
    std::vector<qsizetype> order;
    if (!sortListedRecords(results, exportRequest, formats, exportError, &order)) {
        std::fprintf(stderr, "tindrel-list: %s\n", exportError.c_str());
        status = 1;
    } else if (!exportRequest.exportFile.isEmpty()) {
        if (!interrupted.load() &&
            !writeListExport(results, exportRequest, exportError, &exportProgress) &&
            !interrupted.load()) {
            std::fprintf(stderr, "tindrel-list: %s\n", exportError.c_str());
            return 1;
        }
    } else if (!printWhileSearching) {
        host.reorder(order);
        results.forEachRaw([&printer](const ResultList::RawView& r) { printer.print(r); });
        printer.flush();
    }
    int writeError = printer.writeError();
    if (writeError == 0 && printer.wroteAny())
        writeError = platform::closeStandardOutput();
    if (writeError != 0)
        status = writeFailed(writeError);
    if (interrupted.load()) {
        std::fprintf(stderr, "Interrupted by user (Elapsed Time: %s s)\n",
                     host.interrupted().isEmpty() ? searcher.elapsedText().toUtf8().constData()
                                                  : host.interrupted().toUtf8().constData());
        status = 130;
    }
    return status;
}
