// The progress of a search in the status bar: the entries examined and the
// folder being read, shown beside the described texts while the worker
// reads, and gone once the search ends.

#include "app/app_form.h"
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
    // the innermost one does not depend on the order of the entries.
    TempTree tree;
    constexpr int kFiles = 1234;
    for (int i = 0; i < kFiles; ++i)
        tree.file("deep/inner/f" + std::to_string(i));
    AppFixture fx;
    auto form = fx.newForm();
    form->AddMyFolder(tree.root());
    form->SelectedFolder = tree.root();
    QVERIFY(!form->ShowAsFound);
    QVERIFY(form->CheckBox1->isChecked());

    // Held at the first entry of the innermost folder's total, which comes
    // after the start folder's ("." "..", "deep") and deep's.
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
    QTRY_COMPARE(form->searchProgressPanel->text(),
                 QStringLiteral("1,236 entries examined, reading ") + tree.text("deep/inner"));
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
