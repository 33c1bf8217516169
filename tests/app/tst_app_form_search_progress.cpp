// The progress of a search in the status bar: the entries examined and the
// folder being read, shown beside the described texts while the worker
// reads, and gone once the search ends.

#include "app/app_form.h"
#include "app/elided_label.h"
#include "app_fixture.h"
#include "search/result_list.h"
#include "session/search_run.h"
#include "temp_tree.h"
#include "worker_gate.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <string>

class TestAppFormSearchProgress : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { SearchRun::setWorkerHook({}); }
    void shownWhileTheFirstTotalIsRead_data();
    void shownWhileTheFirstTotalIsRead();
};

void TestAppFormSearchProgress::shownWhileTheFirstTotalIsRead_data()
{
    QTest::addColumn<bool>("stop");
    QTest::newRow("to the end") << false;
    QTest::newRow("stopped") << true;
}

void TestAppFormSearchProgress::shownWhileTheFirstTotalIsRead()
{
    QFETCH(bool, stop);
    // Grouped with sizes: no row can be shown before the start folder's
    // total is known. A chain of folders, so that what was examined before
    // the innermost one does not depend on the order of the entries; a
    // long name, so that the folder does not fit the status bar.
    TempTree tree;
    constexpr int kFiles = 1234;
    std::string inner(150, 'd');
    inner += "/inner";
    for (int i = 0; i < kFiles; ++i)
        tree.file(inner + "/f" + std::to_string(i));
    AppFixture fx;
    auto form = fx.newForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->AddMyFolder(tree.root());
    form->SelectedFolder = tree.root();
    QVERIFY(!form->ShowAsFound);
    QVERIFY(form->CheckBox1->isChecked());

    // Held at the first entry of the innermost folder's total, which comes
    // after the start folder's ("." "..", "dd...d") and those of "dd...d".
    WorkerGate inInner;
    struct ReleaseOnExit {
        WorkerGate& gate;
        ~ReleaseOnExit() { gate.release(); }
    } releaseOnExit{inInner};
    int totalEntries = 0; // the worker's
    SearchRun::setWorkerHook([&](SearchRun::WorkerPoint point) {
        if (point == SearchRun::WorkerPoint::TotalEntry && ++totalEntries == 7)
            inInner.arriveAndWait();
    });
    form->Button1->click();
    QVERIFY(inInner.waitArrived());
    const QString examined = QStringLiteral("1,236 entries examined, reading ");
    QTRY_COMPARE(form->searchProgressPanel->text(), examined + tree.text(inner));
    // The folder loses its middle, the count nothing.
    const QString shown = form->searchProgressPanel->shownText();
    QVERIFY2(shown.startsWith(examined + tree.root().left(4)) && shown.endsWith("d/inner") &&
                 shown.contains(QChar(0x2026)),
             qPrintable(shown));
    // The described texts stay as they are.
    QCOMPARE(form->StatusPanel1->text(), QStringLiteral("Searching..."));
    QCOMPARE(form->StatusPanel2->text(), QString());
    if (stop)
        form->Button1->click();
    inInner.release();
    QVERIFY(waitForSearchEnd(*form));
    QCOMPARE(form->searchProgressPanel->text(), QString());
    const QString ended = stop ? QStringLiteral("Interrupted by user") : QStringLiteral("Finished");
    QVERIFY2(form->StatusPanel1->text().startsWith(ended), qPrintable(form->StatusPanel1->text()));
    if (!stop)
        QCOMPARE(form->StatusPanel2->text(), itemCountText(kFiles + 3, form->formats));
}

QTEST_MAIN(TestAppFormSearchProgress)
#include "tst_app_form_search_progress.moc"
