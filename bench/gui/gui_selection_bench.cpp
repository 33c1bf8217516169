// Drives the selection commands of the real main window (offscreen) on a
// large list and reports, for each, the longest stall of the interface
// thread's event loop (a 10 ms timer, as gui_search_bench measures it) from
// the moment the command is posted until the window has settled (the
// command done and the list repainted), and the command's own time:
//   - Find of a text that every K-th row holds (scattered matches);
//   - opening the context menu, copying the selected paths to the clipboard,
//     Select All, Select None and Invert Selection, on the scattered
//     selection and on all rows selected;
//   - Remove from List of the scattered rows and of all rows.
//
// The rows are made up (no tree is walked): /bench/dNNNN/fNNNNNNN.dat, and
// every K-th a name holding "report".
//
// gui_selection_bench [--rows N] [--every K]

#include "app/app_form.h"
#include "app/list_selection.h"
#include "app/result_list_model.h"
#include "ui/message_dialog.h"

#include "bench_application.h"
#include "event_loop_meter.h"
#include <QAction>
#include <QApplication>
#include <QClipboard>

#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

namespace {

// Runs the event loop for ms milliseconds (repaints, deferred work).
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

qsizetype selectedRowCount(const TAppForm& form)
{
    return rowCountOf(selectedRanges(form.ListView1));
}

void fill(TAppForm& form, qsizetype rows, qsizetype every)
{
    form.listModel()->clearAll();
    std::string path;
    for (qsizetype i = 0; i < rows; ++i) {
        char name[64];
        if (i % every == every - 1)
            std::snprintf(name, sizeof name, "/bench/d%04lld/report_%07lld.txt",
                          (long long)(i / 1000), (long long)i);
        else
            std::snprintf(name, sizeof name, "/bench/d%04lld/f%07lld.dat", (long long)(i / 1000),
                          (long long)i);
        path = name;
        NewRecord record;
        record.fullPath = path;
        record.nameOffset = path.rfind('/') + 1;
        record.length16 = uint32_t(path.size());
        record.size = i;
        record.localMinute = 28000000 + i;
        form.resultList.append(record);
    }
    form.KacItemVarGuncelle();
    form.ListView1->scrollToTop();
    settle(200);
}

struct Result {
    double stallMs = 0;
    double seconds = 0; // until done() held
};

// Posts the command, waits until done() holds and the window has settled.
Result measure(const std::function<void()>& command, const std::function<bool()>& done)
{
    StallMeter meter;
    QElapsedTimer clock;
    meter.start();
    bool started = false;
    QTimer::singleShot(20, [&] {
        clock.start();
        started = true;
        command();
    });
    waitUntil([&] { return started && done(); });
    Result r;
    r.seconds = double(clock.nsecsElapsed()) / 1e9;
    settle(300);
    r.stallMs = meter.stop();
    return r;
}

void report(const char* what, const Result& r, qsizetype selected)
{
    std::printf("  %-44s stall %8.1f ms   done after %7.3f s   (%lld rows selected)\n", what,
                r.stallMs, r.seconds, (long long)selected);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);

    qsizetype rows = 1000000;
    qsizetype every = 10;
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (qsizetype i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--rows"))
            rows = args[++i].toLongLong();
        else if (args[i] == QLatin1String("--every"))
            every = std::max<qsizetype>(1, args[++i].toLongLong());
    }
    const qsizetype matches = rows / every;

    QTemporaryDir programDir;
    AppEnvironment env = benchEnvironment(programDir.path());
    TAppForm form(env);
    form.resize(1000, 700);
    form.show();
    form.AddMyFolder(QStringLiteral("/bench"));
    fill(form, rows, every);

    std::printf("%lld rows, every %lld-th a match (%lld)\n", (long long)rows, (long long)every,
                (long long)matches);
    const auto trigger = [&form](const char* name) {
        return [&form, name] { form.action(QLatin1String(name))->trigger(); };
    };
    const auto selectedIs = [&form](qsizetype n) {
        return [&form, n] { return selectedRowCount(form) == n; };
    };
    const auto always = [] { return true; };
    const auto run = [&form](const char* what, const std::function<void()>& command,
                             const std::function<bool()>& done) {
        const Result r = measure(command, done);
        report(what, r, selectedRowCount(form));
    };
    const auto find = [&form] {
        form.action(QStringLiteral("Find1"))->trigger();
        auto* dialog = form.findChild<QDialog*>(QStringLiteral("FindDialog1"));
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("EditFind"));
        edit->setText(QStringLiteral("report"));
        dialog->findChild<QPushButton*>(QStringLiteral("ButtonFindNext"))->click();
    };
    const auto contextMenu = [&form] {
        Q_EMIT form.ListView1->customContextMenuRequested(QPoint(20, 20));
    };
    const auto closeMenu = [&form] { form.PopupMenu1->hide(); };

    std::printf("scattered selection:\n");
    run("Find", find, selectedIs(matches));
    run("Find again (same rows selected)", find, selectedIs(matches));
    run("context menu", contextMenu, always);
    closeMenu();
    form.action(QStringLiteral("Find1"))->trigger(); // the dialog is not in the way
    form.findChild<QDialog*>(QStringLiteral("FindDialog1"))->hide();
    {
        QElapsedTimer t;
        t.start();
        form.action(QStringLiteral("CopytoClipboardIncludePaths1"))->trigger();
        const double s = double(t.nsecsElapsed()) / 1e9;
        std::printf("  %-44s %.3f s (%lld characters)\n", "copy paths to the clipboard", s,
                    (long long)QGuiApplication::clipboard()->text().size());
    }
    run("Invert Selection", trigger("InvertSelection1"), selectedIs(rows - matches));
    run("Invert Selection back", trigger("InvertSelection1"), selectedIs(matches));
    run("Select All", trigger("SelectAll1"), selectedIs(rows));
    measure(find, selectedIs(matches));
    run("Select None", trigger("Selectnone1"), selectedIs(0));

    std::printf("all rows selected:\n");
    measure(trigger("SelectAll1"), selectedIs(rows));
    run("context menu", contextMenu, always);
    closeMenu();
    run("Invert Selection", trigger("InvertSelection1"), selectedIs(0));
    measure(trigger("SelectAll1"), selectedIs(rows));
    run("Select None", trigger("Selectnone1"), selectedIs(0));

    std::printf("remove from list:\n");
    measure(find, selectedIs(matches));
    run("Remove from List, scattered rows", trigger("DeletefromList1"),
        [&form, rows, matches] { return form.resultList.count() == rows - matches; });
    fill(form, rows, every);
    measure(trigger("SelectAll1"), selectedIs(rows));
    run("Remove from List, all rows", trigger("DeletefromList1"),
        [&form] { return form.resultList.count() == 0; });
    return 0;
}
