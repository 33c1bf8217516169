// tindrel-list: the search core on the command line. Prints one line per
// record, the five column texts of the list separated by TAB, made by the
// same code as the window's rows.

#include "cli/list_export.h"
#include "listview/row_texts.h"
#include "platform/file_system.h"
#include "platform/format_settings.h"
#include "platform/path_codec.h"
#include "search/entry_facts.h"
#include "search/file_searcher.h"
#include "search/read_ahead.h"
#include "search/result_list.h"
#include "search/search_error.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::atomic<bool> stopRequested{false};

void onInterrupt(int)
{
    stopRequested.store(true);
}

class CommandLineHost : public SearchHost {
public:
    explicit CommandLineHost(SearchOptions options) : options_(std::move(options)) {}
    SearchOptions searchOptions() override { return options_; }
    void rowCountChanged(qsizetype) override {}
    void showInterrupted(const QString& elapsedText) override { interrupted_ = elapsedText; }
    const QString& interrupted() const { return interrupted_; }

private:
    SearchOptions options_;
    QString interrupted_;
};

const char kUsage[] = "usage: tindrel-list FOLDER [--list both|files|folders] [--filter TEXT]\n"
                      "                    [--case-sensitive] [--no-subfolders] [--no-sizes]\n"
                      "                    [--strategy grouped|as-found] [--threads N]\n";

int usage(const char* message)
{
    std::fprintf(stderr, "tindrel-list: %s\n%s%s", message, kUsage, kExportUsage);
    return 2;
}

// Buffered output of the records: the list's row texts, one line each.
class Printer {
public:
    Printer(const platform::ProcessFormatSettings& formats, const ResultList& results)
        : row_(results.dateFormat(), formats)
    {
        buffer_.reserve(kFlushAt + 4096);
    }
    ~Printer() { flush(); }

    void print(const ResultList::RawView& r)
    {
        row_.append(buffer_, r);
        buffer_.push_back('\n');
        if (buffer_.size() >= kFlushAt)
            flush();
    }

    void flush()
    {
        std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
        buffer_.clear();
    }

private:
    static constexpr size_t kFlushAt = 1 << 20;
    RowTextBytes row_;
    std::string buffer_;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const platform::ProcessFormatSettings formats = platform::readProcessFormatSettings();
    platform::raiseOpenFileLimit();

    ListExportRequest exportRequest;
    std::string exportError;
    if (!TakeExportArguments(argc, argv, exportRequest, exportError))
        return usage(exportError.c_str());

    SearchOptions options;
    bool showAsFound = false;
    QString folder;
    int threads = DefaultReadAheadThreads();
    // Arguments are bytes: decode them like file names.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* option) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "tindrel-list: %s needs a value\n", option);
                std::exit(usage("missing value"));
            }
            return argv[++i];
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
        } else if (arg == "--threads") {
            const std::string count = value("--threads");
            char* end = nullptr;
            errno = 0;
            const long n = std::strtol(count.c_str(), &end, 10);
            if (count.empty() || *end != '\0' || errno != 0 || n < 1 || n > 256)
                return usage("--threads takes a number from 1 to 256");
            threads = int(n);
        } else if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            std::fputs(kExportUsage, stdout);
            return 0;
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
    if (!ResolveExportRequest(exportRequest, folder, formats, exportError))
        return usage(exportError.c_str());
    if (!FolderExists(folder)) {
        std::fprintf(stderr, "tindrel-list: Directory not found: %s\n",
                     platform::encodePath(folder).c_str());
        return 1;
    }

    std::signal(SIGINT, onInterrupt);
    ResultList results(formats);
    CommandLineHost host(options);
    QElapsedTimer stopwatch;
    stopwatch.start();
    FileSearcher searcher(results, host, formats, stopRequested, stopwatch);
    searcher.setThreads(threads);
    int status = 0;
    try {
        searcher.FileSearchNow(folder, showAsFound);
    } catch (const SearchError& e) {
        std::fprintf(stderr, "tindrel-list: %s\n", platform::toValidUtf8(e.message()).constData());
        status = 1;
    }
    if (!SortListedRecords(results, exportRequest, formats, exportError)) {
        std::fprintf(stderr, "tindrel-list: %s\n", exportError.c_str());
        status = 1;
    } else if (!exportRequest.exportFile.isEmpty()) {
        if (!WriteListExport(results, exportRequest, exportError)) {
            std::fprintf(stderr, "tindrel-list: %s\n", exportError.c_str());
            return 1;
        }
    } else {
        Printer printer(formats, results);
        results.forEachRaw([&printer](const ResultList::RawView& r) { printer.print(r); });
    }
    std::fflush(stdout);
    if (stopRequested.load()) {
        std::fprintf(stderr, "Interrupted by user (Elapsed Time: %s s)\n",
                     host.interrupted().isEmpty() ? searcher.elapsedText().toUtf8().constData()
                                                  : host.interrupted().toUtf8().constData());
        status = 130;
    }
    return status;
}
