// compare_bench TREE [grouped|as-found [RUNS]]: the comparison of two lists alone.
// Searches TREE (sizes on) into list A, timing the search; makes list B from
// A with 1 % of the records changed: every 300th record left out (removed),
// every 300th grown by one byte (changed), and after every 300th a record
// that A does not hold (added); then times compareLists(A, B), the fastest
// of RUNS (default 3), and prints its ratio to the search and the changes found;
// then the same with B in the reverse order.

#include "lists/list_compare.h"
#include "platform/format_settings.h"
#include "search/file_searcher.h"
#include "search/result_list.h"
#include "search/search_host.h"

#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class SilentHost : public SearchHost {
public:
    SearchOptions searchOptions() override { return SearchOptions(); }
    void rowCountChanged(qsizetype) override {}
    void showInterrupted(const QString&) override {}
};

NewRecord recordOf(const ResultList::RawView& r)
{
    NewRecord n;
    n.fullPath = r.fullPath;
    if (!r.fullPath.empty() && r.fullPath.back() != '/')
        n.nameOffset = r.fullPath.rfind('/') + 1;
    n.length16 = r.length16;
    n.folder = r.folder;
    n.size = r.size;
    n.localMinute = r.localMinute;
    n.mtime = r.mtime;
    n.mtimeNanos = r.mtimeNanos;
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: compare_bench TREE [grouped|as-found [RUNS]]\n");
        return 2;
    }
    const bool asFound = argc > 2 && std::strcmp(argv[2], "as-found") == 0;
    const auto formats = platform::ProcessFormatSettings::unitedStatesEnglish();
    ResultList a(formats);
    ResultList b(formats);
    ResultList out(formats);

    SilentHost host;
    std::atomic<bool> stop{false};
    QElapsedTimer timer;
    timer.start();
    FileSearcher searcher(a, host, formats, stop, timer);
    searcher.FileSearchNow(QString::fromLocal8Bit(argv[1]), asFound);
    const double searchSeconds = double(timer.nsecsElapsed()) / 1e9;

    qsizetype index = 0;
    std::string added;
    a.forEachRaw([&](const ResultList::RawView& r) {
        const qsizetype i = index++;
        if (i % 300 == 1)
            return;
        NewRecord n = recordOf(r);
        if (i % 300 == 101 && !r.folder)
            ++n.size;
        b.append(n);
        if (i % 300 == 201) {
            added.assign(r.fullPath);
            if (!added.empty() && added.back() == '/')
                added.pop_back();
            added += ".added";
            NewRecord extra = recordOf(r);
            extra.fullPath = added;
            extra.nameOffset = added.rfind('/') + 1;
            extra.folder = false;
            b.append(extra);
        }
    });

    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    const auto measure = [&](const char* what, const ResultList& newer) {
        double best = 1e9;
        for (int run = 0; run < runs; ++run) {
            timer.restart();
            compareLists(a, newer, out);
            best = std::min(best, double(timer.nsecsElapsed()) / 1e9);
        }
        qsizetype kinds[4] = {};
        for (const RecordChange& c : out.changeKeys(out.count()))
            ++kinds[c.kind];
        std::printf("%s: compare %.3f s (%.3f of the search); changes: %lld added, %lld "
                    "removed, %lld changed\n",
                    what, best, best / searchSeconds, (long long)kinds[RecordChange::Added],
                    (long long)kinds[RecordChange::Removed],
                    (long long)kinds[RecordChange::Changed]);
    };
    std::printf("records: %lld and %lld; search %.3f s\n", (long long)a.count(),
                (long long)b.count(), searchSeconds);
    measure("same order", b);

    // The second list in the reverse order, as a list sorted by another
    // column would be: every record waits for its match.
    ResultList reversed(formats);
    for (qsizetype i = b.count(); i-- > 0;)
        b.forEachRaw(i, i + 1, [&](const ResultList::RawView& r) { reversed.append(recordOf(r)); });
    measure("reverse order", reversed);
    return 0;
}
