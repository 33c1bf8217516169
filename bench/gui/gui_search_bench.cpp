// Drives a search of a large tree through the real main window (offscreen),
// with sizes on, in both strategies (grouped by folder level and as found),
// and reports:
//   - the time from Start to the first rows shown (the view has more rows
//     than the start folder's own) and to "Finished", against the same
//     search through tindrel-list (the search core alone);
//   - the longest stall of the interface thread's event loop during the
//     search, measured by a 10 ms timer, without and with column sorts of
//     the rows found so far, and while all rows are sorted at the end;
//   - the resident memory of a window process (one of its own for each
//     strategy) with the whole list shown, against the peak of
//     tindrel-list's.
//
// Both read folders on the program's default number of threads
// (DefaultReadAheadThreads()).
//
// gui_search_bench ROOT [--runs N] [--list PATH-OF-tindrel-list]

#include "app/app_form.h"
#include "app/result_list_model.h"
#include "search/read_ahead.h"
#include "ui/message_dialog.h"

#include "bench_application.h"
#include "event_loop_meter.h"
#include <QApplication>

#include <QAbstractItemModel>
#include <QAction>
#include <QByteArray>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double coreSeconds(const QString& list, const QString& root)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(list, {root});
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        qFatal("tindrel-list failed");
    return double(t.nsecsElapsed()) / 1e9;
}

// The largest peak resident size of the child processes waited for so far,
// in KiB.
long childrenPeakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

long statusKiB(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').first().toLong();
    }
    return -1;
}

enum class Strategy { Grouped, AsFound };

const char* strategyName(Strategy strategy)
{
    return strategy == Strategy::Grouped ? "grouped" : "as-found";
}

// Notes the first paint of the list with more rows than the start folder's
// own record.
class FirstRowsPaint : public QObject {
public:
    FirstRowsPaint(const TAppForm& form, const QElapsedTimer& clock) : form_(form), clock_(clock) {}
    double ms = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (ms < 0 && event->type() == QEvent::Paint && form_.listModel()->rowCount() > 1)
            ms = double(clock_.nsecsElapsed()) / 1e6;
        return QObject::eventFilter(watched, event);
    }

private:
    const TAppForm& form_;
    const QElapsedTimer& clock_;
};

struct WindowRun {
    double firstRowMs = -1;   // the view's row count went past 1
    double firstPaintMs = -1; // ... and the list was painted with them
    double seconds = 0;
    double stallMs = 0;
    double finalSortStallMs = 0;
    double finalSortSeconds = 0;
    qsizetype records = 0;
    int sortsDuringSearch = 0;
    long residentKiB = 0; // after Finished, with the whole list
};

struct BenchForm {
    explicit BenchForm(const QString& root, Strategy strategy)
    {
        env = benchEnvironment(programDir.path());
        form = std::make_unique<TAppForm>(env);
        form->show();
        form->SelectedFolder = root;
        form->AddMyFolder(root);
        form->CheckBox1->setChecked(true); // Calculate Filesize
        if (strategy == Strategy::Grouped)
            form->action(QStringLiteral("GroupbyFolderLevel1"))->trigger();
        else
            form->action(QStringLiteral("ShowResultsasFound1"))->trigger();
        if (form->ShowAsFound != (strategy == Strategy::AsFound))
            qFatal("the %s strategy was not chosen", strategyName(strategy));
        QCoreApplication::processEvents();
    }
    QTemporaryDir programDir;
    AppEnvironment env;
    std::unique_ptr<TAppForm> form;
};

WindowRun windowSearch(const QString& root, Strategy strategy, bool sortWhileSearching)
{
    BenchForm bench(root, strategy);
    TAppForm& form = *bench.form;

    // Like a user who watches the newest rows arrive.
    QTimer follow;
    follow.setInterval(200);
    QObject::connect(&follow, &QTimer::timeout, [&form] { form.ListView1->scrollToBottom(); });

    WindowRun run;
    const qsizetype marks[] = {250000, 500000, 750000};
    const int columns[] = {0, 3, 4};
    size_t nextMark = 0;
    QTimer sorter;
    sorter.setInterval(20);
    QObject::connect(&sorter, &QTimer::timeout, [&] {
        if (nextMark < std::size(marks) && form.resultList.count() >= marks[nextMark] &&
            !form.sortRunning()) {
            form.ListView1ColumnClick(columns[nextMark]);
            ++nextMark;
            ++run.sortsDuringSearch;
        }
    });

    StallMeter meter;
    QElapsedTimer clock;
    const QMetaObject::Connection firstRows =
        QObject::connect(form.listModel(), &QAbstractItemModel::rowsInserted, [&] {
            if (run.firstRowMs < 0 && form.listModel()->rowCount() > 1)
                run.firstRowMs = double(clock.nsecsElapsed()) / 1e6;
        });
    FirstRowsPaint paint(form, clock);
    form.ListView1->viewport()->installEventFilter(&paint);
    meter.start();
    follow.start();
    if (sortWhileSearching)
        sorter.start();
    clock.start();
    form.Button1->click();
    waitUntil([&form] { return !form.searchRunning(); });
    run.seconds = double(clock.nsecsElapsed()) / 1e9;
    waitUntil([&form] { return !form.sortRunning(); });
    sorter.stop();
    follow.stop();
    run.stallMs = meter.stop();
    QObject::disconnect(firstRows);
    form.ListView1->viewport()->removeEventFilter(&paint);
    run.firstPaintMs = paint.ms;
    run.records = form.resultList.count();
    if (!form.StatusPanel1->text().startsWith(QLatin1String("Finished")))
        qFatal("the search did not finish: %s", qPrintable(form.StatusPanel1->text()));
    QCoreApplication::processEvents();
    run.residentKiB = statusKiB("VmRSS:");

    if (sortWhileSearching) {
        meter.start();
        clock.restart();
        form.ListView1ColumnClick(0);
        waitUntil([&form] { return !form.sortRunning(); });
        run.finalSortSeconds = double(clock.nsecsElapsed()) / 1e9;
        run.finalSortStallMs = meter.stop();
    }
    return run;
}

// --resident grouped|as-found ROOT: one search in a fresh window process;
// prints its resident memory in KiB after "Finished", with the list shown.
int printResident(const QString& strategy, const QString& root)
{
    const WindowRun run = windowSearch(
        root, strategy == QLatin1String("as-found") ? Strategy::AsFound : Strategy::Grouped, false);
    std::printf("%ld\n", run.residentKiB);
    return 0;
}

long residentOf(Strategy strategy, const QString& root)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--resident"), QString::fromLatin1(strategyName(strategy)), root});
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        qFatal("the --resident %s run failed", strategyName(strategy));
    return p.readAllStandardOutput().trimmed().toLong();
}

struct StrategyFigures {
    std::vector<double> firstRowMs, firstPaintMs, seconds, stalls;
    long residentKiB = 0;
};

void printFigures(Strategy strategy, const StrategyFigures& f, double core, long listerPeakKiB)
{
    std::printf("%s, sizes on:\n", strategyName(strategy));
    std::printf("  Start to first rows:          %.1f ms, painted %.1f ms (worst run %.1f ms, "
                "target <= 100)\n",
                median(f.firstRowMs), median(f.firstPaintMs),
                *std::max_element(f.firstPaintMs.begin(), f.firstPaintMs.end()));
    std::printf("  Start to Finished:            %.3f s  (ratio to tindrel-list %.2f, target "
                "<= 1.10)\n",
                median(f.seconds), median(f.seconds) / core);
    std::printf("  longest event-loop stall:     %.1f ms (worst run %.1f ms, target <= 100)\n",
                median(f.stalls), *std::max_element(f.stalls.begin(), f.stalls.end()));
    std::printf("  resident memory, list shown:  %ld KiB (ratio to tindrel-list's peak %.2f, "
                "target <= 1.30)\n",
                f.residentKiB, double(f.residentKiB) / double(listerPeakKiB));
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);

    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() == 3 && args[0] == QLatin1String("--resident"))
        return printResident(args[1], args[2]);
    int runs = 3;
    QString list = QDir(QCoreApplication::applicationDirPath())
                       .filePath(QStringLiteral("../src/cli/tindrel-list"));
    QString root;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = args[++i].toInt();
        else if (args[i] == QLatin1String("--list") && i + 1 < args.size())
            list = args[++i];
        else
            root = args[i];
    }
    if (root.isEmpty() || runs < 1) {
        std::fprintf(stderr, "usage: gui_search_bench ROOT [--runs N] [--list tindrel-list]\n");
        return 2;
    }

    // Warm the cache once, then alternate the three so that drift hits all.
    // The lister's peak is read after its first run, while this process is
    // still small: a child's peak counts what it shared with this process
    // before it started the lister.
    coreSeconds(list, root);
    const long listerPeakKiB = childrenPeakKiB();
    std::vector<double> core;
    StrategyFigures grouped, asFound;
    WindowRun last;
    for (int r = 0; r < runs; ++r) {
        core.push_back(coreSeconds(list, root));
        for (const Strategy strategy : {Strategy::Grouped, Strategy::AsFound}) {
            StrategyFigures& f = strategy == Strategy::Grouped ? grouped : asFound;
            last = windowSearch(root, strategy, false);
            f.firstRowMs.push_back(last.firstRowMs);
            f.firstPaintMs.push_back(last.firstPaintMs);
            f.seconds.push_back(last.seconds);
            f.stalls.push_back(last.stallMs);
        }
    }
    grouped.residentKiB = residentOf(Strategy::Grouped, root);
    asFound.residentKiB = residentOf(Strategy::AsFound, root);
    const WindowRun sorted = windowSearch(root, Strategy::Grouped, true);

    const double c = median(core);
    std::printf("tree: %s (%lld records)\n", qPrintable(root), (long long)last.records);
    std::printf("median of %d runs, %d read-ahead threads\n", runs, DefaultReadAheadThreads());
    std::printf("tindrel-list:                   %.3f s, peak resident memory %ld KiB\n", c,
                listerPeakKiB);
    printFigures(Strategy::Grouped, grouped, c, listerPeakKiB);
    printFigures(Strategy::AsFound, asFound, c, listerPeakKiB);
    std::printf("grouped, with %d column sorts during the search:\n", sorted.sortsDuringSearch);
    std::printf("  Start to Finished:            %.3f s\n", sorted.seconds);
    std::printf("  longest event-loop stall:     %.1f ms\n", sorted.stallMs);
    std::printf("  sort of all rows afterwards:  %.3f s, longest stall %.1f ms\n",
                sorted.finalSortSeconds, sorted.finalSortStallMs);
    return 0;
}
