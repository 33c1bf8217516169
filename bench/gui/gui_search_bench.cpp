// Drives a search of a large tree through the real main window (offscreen)
// and reports:
//   - the time from Start to "Finished" against the same search through
//     tindrel-list (the search core alone);
//   - the longest stall of the interface thread's event loop during the
//     search, measured by a 10 ms timer, without and with column sorts of
//     the rows found so far, and while all rows are sorted at the end.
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

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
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

struct WindowRun {
    double seconds = 0;
    double stallMs = 0;
    double finalSortStallMs = 0;
    double finalSortSeconds = 0;
    qsizetype records = 0;
    int sortsDuringSearch = 0;
};

WindowRun windowSearch(const QString& root, bool sortWhileSearching)
{
    QTemporaryDir programDir;
    AppEnvironment env;
    env.programFolder = programDir.path();
    env.configFolder = programDir.path();
    env.formats = platform::readProcessFormatSettings();
    env.chooseFolder = [](QWidget*, const QString&) { return QString(); };
    env.openUrl = [](const QUrl&) {};
    env.restartProgram = [] {};
    TAppForm form(env);
    form.show();
    form.SelectedFolder = root;
    form.AddMyFolder(root);
    QCoreApplication::processEvents();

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
    run.records = form.resultList.count();
    if (!form.StatusPanel1->text().startsWith(QLatin1String("Finished")))
        qFatal("the search did not finish: %s", qPrintable(form.StatusPanel1->text()));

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

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);

    QStringList args = QCoreApplication::arguments().mid(1);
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
    if (root.isEmpty()) {
        std::fprintf(stderr, "usage: gui_search_bench ROOT [--runs N] [--list tindrel-list]\n");
        return 2;
    }

    // Warm the cache once, then alternate the two so that drift hits both.
    coreSeconds(list, root);
    std::vector<double> core, window, stalls;
    WindowRun last;
    for (int r = 0; r < runs; ++r) {
        core.push_back(coreSeconds(list, root));
        last = windowSearch(root, false);
        window.push_back(last.seconds);
        stalls.push_back(last.stallMs);
    }
    const WindowRun sorted = windowSearch(root, true);

    std::printf("tree: %s (%lld records)\n", qPrintable(root), (long long)last.records);
    std::printf("median of %d runs, %d read-ahead threads\n", runs, DefaultReadAheadThreads());
    std::printf("  tindrel-list:                 %.3f s\n", median(core));
    std::printf("  window, Start to Finished:    %.3f s  (ratio %.2f, target <= 1.10)\n",
                median(window), median(window) / median(core));
    std::printf("  longest event-loop stall:     %.1f ms (worst run %.1f ms, target <= 100)\n",
                median(stalls), *std::max_element(stalls.begin(), stalls.end()));
    std::printf("with %d column sorts during the search:\n", sorted.sortsDuringSearch);
    std::printf("  window, Start to Finished:    %.3f s\n", sorted.seconds);
    std::printf("  longest event-loop stall:     %.1f ms\n", sorted.stallMs);
    std::printf("  sort of all rows afterwards:  %.3f s, longest stall %.1f ms\n",
                sorted.finalSortSeconds, sorted.finalSortStallMs);
    return 0;
}
