// The list files of the real main window (offscreen) on a large tree:
//   - a search (Start to "Finished"), Save List of it, Open List of that file
//     in a fresh window, and Compare with Saved List against a copy of the
//     file with 1 % of its entries changed (a third of them grown, a third
//     renamed: removed and added, a third touched): the seconds of each, the
//     ratios to the search, and the longest stall of the event loop while
//     each runs;
//   - the resident memory of the window process with the list searched
//     against the same list opened, each in a process of its own (the
//     program runs itself with --resident).
//
// gui_list_file_bench ROOT [--runs N]

#include "app/app_form.h"
#include "app/list_file_run.h"
#include "app/open_dialog.h"
#include "app/save_dialog.h"
#include "ui/message_dialog.h"

#include "bench_application.h"
#include "event_loop_meter.h"
#include <QApplication>

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Timed {
    double seconds = 0;
    double stallMs = 0;
};

// A window with its settings in a folder of its own, the list-file dialogs
// answered with `path`.
class BenchWindow {
public:
    BenchWindow()
    {
        AppEnvironment env = benchEnvironment(dir_.path());
        form = std::make_unique<TAppForm>(env);
        form->show();
        QCoreApplication::processEvents();
    }

    Timed search(const QString& root)
    {
        form->SelectedFolder = root;
        form->AddMyFolder(root);
        return timed([this] { form->Button1->click(); }, [this] { return !form->searchRunning(); });
    }

    // Runs a File menu command with the dialogs answered with path.
    Timed command(const char* name, const QString& path)
    {
        setSaveDialogHook([path](const SaveDialogRequest&) { return path; });
        setOpenDialogHook([path](const OpenDialogRequest&) { return path; });
        const Timed t = timed([this, name] { form->action(QLatin1String(name))->trigger(); },
                              [this] { return !form->listFileRun(); });
        setSaveDialogHook(nullptr);
        setOpenDialogHook(nullptr);
        return t;
    }

    std::unique_ptr<TAppForm> form;

private:
    template <typename Act, typename Done> Timed timed(Act act, Done done)
    {
        StallMeter meter;
        QElapsedTimer clock;
        meter.start();
        clock.start();
        act();
        waitUntil(done);
        Timed t;
        t.seconds = double(clock.nsecsElapsed()) / 1e9;
        t.stallMs = meter.stop();
        return t;
    }

    QTemporaryDir dir_;
};

// The file's copy with 1 % of its entries changed.
void writeChangedCopy(const QString& from, const QString& to)
{
    QFile::remove(to);
    if (!QFile::copy(from, to))
        qFatal("cannot copy %s", qPrintable(from));
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(to).constData(), &db) != SQLITE_OK)
        qFatal("cannot open %s", qPrintable(to));
    const char* sql =
        "UPDATE records SET size = size + 1000 WHERE position % 300 = 1 AND is_folder = 0;"
        "UPDATE records SET name = name || '.new', length = length + 4"
        " WHERE position % 300 = 2 AND is_folder = 0 AND typeof(name) = 'text';"
        "UPDATE records SET mtime = mtime + 60 WHERE position % 300 = 3;";
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK)
        qFatal("cannot change the copy: %s", error);
    sqlite3_close(db);
}

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// --resident search ROOT | --resident open FILE: shows the list in a fresh
// window and prints the process's resident memory in KiB.
int printResident(const QString& what, const QString& target)
{
    BenchWindow window;
    if (what == QLatin1String("search"))
        window.search(target);
    else
        window.command("OpenList1", target);
    QCoreApplication::processEvents();
    std::printf("%ld\n", residentKiB());
    return 0;
}

long residentOf(const QString& what, const QString& target)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--resident"), what, target});
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        qFatal("the --resident %s run failed", qPrintable(what));
    return p.readAllStandardOutput().trimmed().toLong();
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);

    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() == 3 && args[0] == QLatin1String("--resident"))
        return printResident(args[1], args[2]);
    int runs = 3;
    QString root;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = args[++i].toInt();
        else
            root = args[i];
    }
    if (root.isEmpty()) {
        std::fprintf(stderr, "usage: gui_list_file_bench ROOT [--runs N]\n");
        return 2;
    }

    QTemporaryDir out;
    const QString saved = out.filePath(QStringLiteral("searched.tindrel-list"));
    const QString changed = out.filePath(QStringLiteral("changed.tindrel-list"));
    // Warm the cache once, then alternate the steps so that drift hits all.
    BenchWindow().search(root);
    std::vector<double> search, save, open, compare;
    Timed lastSave, lastOpen, lastCompare;
    qsizetype records = 0, changes = 0;
    for (int r = 0; r < runs; ++r) {
        {
            BenchWindow window;
            search.push_back(window.search(root).seconds);
            records = window.form->resultList.count();
            lastSave = window.command("SaveList1", saved);
            save.push_back(lastSave.seconds);
        }
        writeChangedCopy(saved, changed);
        BenchWindow window;
        lastOpen = window.command("OpenList1", changed);
        open.push_back(lastOpen.seconds);
        lastCompare = window.command("ComparewithSavedList1", saved);
        compare.push_back(lastCompare.seconds);
        changes = window.form->resultList.count();
        if (!window.form->listIsComparison())
            qFatal("the comparison did not end: %s", qPrintable(window.form->StatusPanel1->text()));
    }
    const double s = median(search);
    const long searchedKiB = residentOf(QStringLiteral("search"), root);
    const long openedKiB = residentOf(QStringLiteral("open"), saved);

    std::printf("tree: %s (%lld records), median of %d runs\n", qPrintable(root),
                (long long)records, runs);
    std::printf("  search, Start to Finished:   %.3f s\n", s);
    std::printf("  Save List:                   %.3f s  (ratio %.2f), longest stall %.1f ms\n",
                median(save), median(save) / s, lastSave.stallMs);
    std::printf("  Open List:                   %.3f s  (ratio %.2f), longest stall %.1f ms\n",
                median(open), median(open) / s, lastOpen.stallMs);
    std::printf("  Compare with Saved List:     %.3f s  (ratio %.2f), longest stall %.1f ms, "
                "%lld changes\n",
                median(compare), median(compare) / s, lastCompare.stallMs, (long long)changes);
    std::printf("  file: %lld bytes, %.1f bytes per record\n", (long long)QFileInfo(saved).size(),
                double(QFileInfo(saved).size()) / records);
    std::printf("  resident memory, list searched: %ld KiB, opened: %ld KiB (ratio %.2f, target "
                "<= 1.00)\n",
                searchedKiB, openedKiB, double(openedKiB) / double(searchedKiB));
    return 0;
}
