// ncdu_import_bench EXPORT [TREE]: opening an ncdu or gdu export (for
// example "ncdu -e -o m1.json /tmp/bt/m1") as a list: wall time, records,
// the rise of the peak resident memory; with TREE, also a search of TREE
// (sizes on, grouped) and the ratio of the two, in one run.

#include "lists/ncdu_import.h"
#include "platform/format_settings.h"
#include "search/file_searcher.h"
#include "search/result_list.h"
#include "search/search_host.h"

#include <QElapsedTimer>
#include <QString>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

long peakKiB()
{
    long peak = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "VmHWM:", 6) == 0)
                peak = std::atol(line + 6);
        std::fclose(f);
    }
    return peak;
}

class SilentHost : public SearchHost {
public:
    SearchOptions searchOptions() override { return SearchOptions(); }
    void rowCountChanged(qsizetype) override {}
    void showInterrupted(const QString&) override {}
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: ncdu_import_bench EXPORT [TREE]\n");
        return 2;
    }
    const auto formats = platform::ProcessFormatSettings::unitedStatesEnglish();
    ResultList list(formats);
    SavedListInfo info;
    const long before = peakKiB();
    QElapsedTimer timer;
    timer.start();
    const ListFileError error = openNcduExport(argv[1], list, info);
    const double openSeconds = double(timer.nsecsElapsed()) / 1e9;
    if (error.isError()) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message));
        return 1;
    }
    std::printf("opened %lld records in %.3f s (peak memory +%ld KiB)\n", (long long)list.count(),
                openSeconds, peakKiB() - before);
    if (argc > 2) {
        ResultList searched(formats);
        SilentHost host;
        std::atomic<bool> stop{false};
        timer.restart();
        FileSearcher searcher(searched, host, formats, stop, timer);
        searcher.FileSearchNow(QString::fromLocal8Bit(argv[2]), false);
        const double searchSeconds = double(timer.nsecsElapsed()) / 1e9;
        std::printf("searched %lld records in %.3f s; opening the export takes %.2f times a "
                    "search\n",
                    (long long)searched.count(), searchSeconds, openSeconds / searchSeconds);
    }
    return 0;
}
