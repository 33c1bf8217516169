// A search from the window: Start, STOP, errors, and the texts of the end.

#include "app/app_form.h"
#include "app/result_list_model.h"
#include "app_fixture.h"
#include "session/search_run.h"
#include "temp_tree.h"
#include "worker_gate.h"

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <thread>

namespace {

const QRegularExpression
    finishedText(QStringLiteral(R"(^Finished \(Elapsed Time: \d+\.\d{3} s\)$)"));
// The same shape after STOP, e.g. "Interrupted by user (Elapsed Time: 1.250 s)".
const QRegularExpression
    interruptedText(QStringLiteral(R"(^Interrupted by user \(Elapsed Time: \d+\.\d{3} s\)$)"));

// A tree large enough that a search of it is still running when STOP comes.
void makeLargeTree(TempTree& tree, int folders, int filesPerFolder)
{
    // Each folder dN gets a subfolder sub that holds the files, and file()'s second argument, the
    // size, is the index f. A grouped search of the whole tree gives 1 + 2*folders +
    // folders*filesPerFolder records, e.g. 1 + 40 + 1000 = 1041 for 20 and 50.
    for (int d = 0; d < folders; ++d)
        for (int f = 0; f < filesPerFolder; ++f)
            tree.file("d" + std::to_string(d) + "/sub/f" + std::to_string(f) + ".dat", f);
}

// True only if all eleven option widgets are in the wanted enabled state; it returns false at the
// first one that differs. Button1 and Button2 are not in the list, so callers check them on their
// own.
bool optionsEnabled(const TAppForm& form, bool enabled)
{
    for (const QWidget* w : std::initializer_list<const QWidget*>{
             form.RadioButton1, form.RadioButton2, form.RadioButton3, form.EditFile, form.CheckBox1,
             form.CheckBox2, form.CheckBox3, form.CheckBox4, form.CheckBoxFile, form.CheckBox6,
             form.BitBtn1})
        if (w->isEnabled() != enabled)
            return false;
    return true;
}

} // namespace

// Each slot builds its own temporary tree and fixture, so no state passes from one slot to the
// next. fx.messages holds the message boxes the form asked for, and the slots count them.
class TestAppFormSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void smallTreeFromStart();
    void startStateWhileSearching();
    void itemCountTexts_data();
    void itemCountTexts();
    void emptyFilterAtStart();
    void startWithNoFolderAsksForOne();
    void startWithNoFolderAndCancelledDialog();
    void startWithMissingFolder();
    void invalidMaskEndsInErrorBox();
    void stopKeepsRecordsFound();
    void newSearchAfterStopClears();
    void closingDuringSearchStopsIt();
};

// Two files of sizes 10 and 20 give four grouped records. The root folder's size 30 sums its whole
// subtree, while sub's size is 20.
void TestAppFormSearch::smallTreeFromStart()
{
    TempTree tree;
    tree.file("a.txt", 10);
    tree.file("sub/b.txt", 20);
    AppFixture fx;
    auto form = fx.newFormOn(tree.root());
    form->Button1->click();
    QVERIFY(waitForSearchEnd(*form));
    // The busy cursor pushed at start must be gone once the end was handled.
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    QVERIFY(optionsEnabled(*form, true));
    QVERIFY(form->Button2->isEnabled());
    QVERIFY2(finishedText.match(form->StatusPanel1->text()).hasMatch(),
             qPrintable(form->StatusPanel1->text()));
    QCOMPARE(form->StatusPanel2->text(), QStringLiteral("4 items"));
    QCOMPARE(form->listModel()->rowCount(), 4);

    // Group by folder level: a folder's own record, its files, then its subfolders.
    const QString root = tree.root();
    // Each row holds the full path, the kind, the size and the character length of the path. For
    // "root/a.txt" the length is root.size() + 6, for "/a.txt". Folders end in a slash.
    const QList<QStringList> expected = {
        {root + "/", "Folder", "30", QString::number(root.size() + 1)},
        {root + "/a.txt", "File", "10", QString::number(root.size() + 6)},
        {root + "/sub/", "Folder", "20", QString::number(root.size() + 5)},
        {root + "/sub/b.txt", "File", "20", QString::number(root.size() + 10)},
    };
    // Column 1 is a timestamp that differs from run to run, so only its form is checked: two
    // digits, two digits, a four-digit year, then a 12-hour clock with AM or PM.
    const QRegularExpression date(QStringLiteral(R"(^\d\d/\d\d/\d{4} \d\d:\d\d (AM|PM)$)"));
    for (int r = 0; r < 4; ++r) {
        const QStringList row = shownRow(*form, r);
        QCOMPARE(row.at(0), expected.at(r).at(0));
        QVERIFY2(date.match(row.at(1)).hasMatch(), qPrintable(row.at(1)));
        QCOMPARE(row.at(2), expected.at(r).at(1));
        QCOMPARE(row.at(3), expected.at(r).at(2));
        QCOMPARE(row.at(4), expected.at(r).at(3));
    }

    // Show Results as Found from the menu gives the same records here.
    form->action("ShowResultsasFound1")->trigger();
    // Start again in the other strategy over the same tree. The count must not change, and no
    // message box may have been asked for.
    form->Button1->click();
    QVERIFY(waitForSearchEnd(*form));
    QCOMPARE(form->StatusPanel2->text(), QStringLiteral("4 items"));
    QVERIFY(fx.messages.isEmpty());
}

// The tree has 1000 files over 40 folders, so the checks right after the click see the running
// state that the click itself set up.
void TestAppFormSearch::startStateWhileSearching()
{
    TempTree tree;
    makeLargeTree(tree, 20, 50);
    AppFixture fx;
    auto form = fx.newFormOn(tree.root());
    form->Button1->click();
    // The start sequence has run before the worker could end.
    QCOMPARE(form->Button1->text(), QStringLiteral("STOP"));
    QVERIFY(!form->Button2->isEnabled());
    QVERIFY(optionsEnabled(*form, false));
    QCOMPARE(form->StatusPanel1->text(), QStringLiteral("Searching..."));
    // The count panel is emptied at start rather than left over from an earlier run.
    QCOMPARE(form->StatusPanel2->text(), QString());
    QVERIFY(QGuiApplication::overrideCursor() != nullptr);
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    // The result view stays enabled while the options are locked.
    QVERIFY(form->ListView1->isEnabled());
    QVERIFY(waitForSearchEnd(*form));
    // The root, 20 dN and 20 dN/sub folders, and 1000 files: 1 + 40 + 1000 = 1041.
    QCOMPARE(form->listModel()->rowCount(), 1 + 20 * 2 + 20 * 50);
    QVERIFY(form->listModel()->isConsistent());
}

// Every row uses the same tree: a.txt, sub/b.txt and d0/sub with 1099 files. "0 item" shows that
// zero takes the singular. "grouped" counts the root, a.txt, sub/, sub/b.txt, d0/, d0/sub/ and
// 1099 files, 1105 in all, printed with a thousands separator.
void TestAppFormSearch::itemCountTexts_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("filesOnly");
    QTest::addColumn<bool>("subfolders");
    QTest::addColumn<QString>("count");
    QTest::newRow("nothing") << "nomatch" << false << true << "0 item";
    QTest::newRow("one") << "a.txt" << true << true << "1 item";
    QTest::newRow("two") << "*.txt" << false << true << "2 items";
    // The 4 here matches the start folder, a.txt, and the subfolders sub and d0 listed as items
    // but not entered.
    QTest::newRow("subfolders as items") << "*" << false << false << "4 items";
    QTest::newRow("grouped") << "*" << false << true << "1,105 items";
}

// RadioButton2 limits the list to files, and CheckBox3 sets whether subfolders are entered; only
// the count panel is compared.
void TestAppFormSearch::itemCountTexts()
{
    QFETCH(QString, filter);
    QFETCH(bool, filesOnly);
    QFETCH(bool, subfolders);
    QFETCH(QString, count);
    TempTree tree;
    tree.file("a.txt");
    tree.file("sub/b.txt");
    makeLargeTree(tree, 1, 1099);
    AppFixture fx;
    auto form = fx.newFormOn(tree.root());
    form->EditFile->setText(filter);
    if (filesOnly)
        form->RadioButton2->click();
    form->CheckBox3->setChecked(subfolders);
    form->Button1->click();
    QVERIFY(waitForSearchEnd(*form));
    QCOMPARE(form->StatusPanel2->text(), count);
}

// An empty filter is replaced by "*" on the click itself, before the worker ends, and the
// replacement is stored as FileMask. Two records result: the root and a.txt.
void TestAppFormSearch::emptyFilterAtStart()
{
    TempTree tree;
    tree.file("a.txt");
    AppFixture fx;
    auto form = fx.newFormOn(tree.root());
    form->EditFile->clear();
    form->Button1->click();
    QCOMPARE(form->EditFile->text(), QStringLiteral("*"));
    QCOMPARE(fx.storedValue("FileMask"), QStringLiteral("*"));
    QVERIFY(waitForSearchEnd(*form));
    QCOMPARE(form->StatusPanel2->text(), QStringLiteral("2 items"));

    // Case-sensitive, the empty filter stays and accepts every name.
    form->CheckBoxFile->click();
    form->EditFile->clear();
    form->Button1->click();
    QCOMPARE(form->EditFile->text(), QString());
    QVERIFY(waitForSearchEnd(*form));
    QCOMPARE(form->StatusPanel2->text(), QStringLiteral("2 items"));
}

// folderAnswers feeds the folder dialog. folderDialogStarts records the folder each dialog opened
// on, here once and empty, since no folder was set.
void TestAppFormSearch::startWithNoFolderAsksForOne()
{
    TempTree tree;
    tree.file("x/y.txt");
    AppFixture fx;
    fx.folderAnswers = {tree.text("x") + "/"};
    auto form = fx.newForm();
    form->Button1->click();
    QCOMPARE(fx.folderDialogStarts, QStringList({QString()}));
    // The label and the stored LastFolder drop the trailing slash the dialog returned, while
    // SelectedFolder keeps it.
    QCOMPARE(form->LabelDirectory->text(), tree.text("x"));
    QCOMPARE(form->LabelDirectory->toolTip(), tree.text("x"));
    QCOMPARE(form->SelectedFolder, tree.text("x") + "/");
    QCOMPARE(fx.storedValue("LastFolder"), tree.text("x"));
    // The search started at once.
    QCOMPARE(form->Button1->text(), QStringLiteral("STOP"));
    QVERIFY(waitForSearchEnd(*form));
    // Grouped output: the chosen folder's record with its slash, then its file.
    QCOMPARE(shownNames(*form), QStringList({tree.text("x") + "/", tree.text("x/y.txt")}));
}

// With no answer queued the dialog comes back without a folder. Nothing starts, the label stays
// "[None]" and no settings file is created.
void TestAppFormSearch::startWithNoFolderAndCancelledDialog()
{
    AppFixture fx;
    auto form = fx.newForm();
    form->Button1->click();
    QCOMPARE(fx.folderDialogStarts.size(), 1);
    QCOMPARE(form->LabelDirectory->text(), QStringLiteral("[None]"));
    QCOMPARE(form->Button1->text(), QStringLiteral("Start"));
    QVERIFY(!form->searchRunning());
    QCOMPARE(form->StatusPanel1->text(), QString());
    QVERIFY(!fx.settingsExist());
    QVERIFY(fx.messages.isEmpty());
}

// The stored folder is shown at startup without checking that it exists. The check comes on Start,
// which asks for one Warning box with two carriage returns before the path and a single OK button,
// and starts nothing.
void TestAppFormSearch::startWithMissingFolder()
{
    TempTree tree;
    AppFixture fx;
    const QString missing = tree.root() + "/gone";
    fx.writeSettings({"[Settings]", "LastFolder=" + missing});
    auto form = fx.newForm();
    QCOMPARE(form->LabelDirectory->text(), missing);
    form->Button1->click();
    QCOMPARE(fx.messages.size(), 1);
    const MessageDialogRequest& box = fx.messages.first();
    QCOMPARE(box.text, "Directory not found!\r\r" + missing);
    QCOMPARE(box.caption, QStringLiteral("Warning"));
    QCOMPARE(box.kind, MessageKind::Warning);
    QCOMPARE(box.buttons, MessageButtons(mbOK));
    QCOMPARE(box.buttonCaptions, QStringList({"OK"}));
    QVERIFY(!form->searchRunning());
    QCOMPARE(form->Button1->text(), QStringLiteral("Start"));
    QCOMPARE(form->StatusPanel1->text(), QString());
    // No busy cursor was pushed, since no search began.
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

void TestAppFormSearch::invalidMaskEndsInErrorBox()
{
    TempTree tree;
    tree.file("a.txt");
    AppFixture fx;
    auto form = fx.newFormOn(tree.root());
    form->Button1->click();
    QVERIFY(waitForSearchEnd(*form));
    QCOMPARE(form->StatusPanel2->text(), QStringLiteral("2 items"));
    // Every item is checked before a search starts: the box comes at once,
    // although "*.txt" would accept a.txt, and the list stays as it was.
    form->EditFile->setText("*.TXT;[a");
    form->Button1->click();
    QCOMPARE(fx.messages.size(), 1);
    const MessageDialogRequest& box = fx.messages.first();
    QCOMPARE(box.caption, QStringLiteral("ERROR"));
    QCOMPARE(box.kind, MessageKind::Error);
    QCOMPARE(box.text, QStringLiteral("'[a' is an invalid mask at (3)"));
    QVERIFY(!form->searchRunning());
    QCOMPARE(form->Button1->text(), QStringLiteral("Start"));
    // resultList still holds the two records of the previous run.
    QCOMPARE(form->resultList.count(), 2);
    QVERIFY(optionsEnabled(*form, true));
    QVERIFY(form->Button2->isEnabled());
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    // With a valid filter the search runs, and no second box is asked for.
    form->EditFile->setText("*");
    form->Button1->click();
    QVERIFY(waitForSearchEnd(*form));
    QCOMPARE(form->StatusPanel2->text(), QStringLiteral("2 items"));
    QCOMPARE(fx.messages.size(), 1);
}

void TestAppFormSearch::stopKeepsRecordsFound()
{
    TempTree tree;
    makeLargeTree(tree, 40, 100);
    AppFixture fx;
    auto form = fx.newFormOn(tree.root());
    form->Button1->click();
    // STOP before the interface thread ran anything of the worker's: whether
    // a level of the walk or the end of the run sees it, it is reported.
    form->Button1->click();
    // The second click only sets StopRequested; the button reads STOP until the worker has ended.
    QVERIFY(form->StopRequested.load());
    QCOMPARE(form->Button1->text(), QStringLiteral("STOP"));
    QVERIFY(waitForSearchEnd(*form));
    QVERIFY2(interruptedText.match(form->StatusPanel1->text()).hasMatch(),
             qPrintable(form->StatusPanel1->text()));
    // How much was found depends on when the worker saw the request, so only the upper bound 1 +
    // 80 + 4000 is checked. The count text must equal itemCountText of that same number.
    const qsizetype found = form->resultList.count();
    QVERIFY(found <= 1 + 40 * 2 + 40 * 100);
    QCOMPARE(form->StatusPanel2->text(), itemCountText(found, form->formats));
    QCOMPARE(form->listModel()->rowCount(), int(found));
    // Options and cursor come back as after a full run.
    QVERIFY(optionsEnabled(*form, true));
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

// Start, STOP, then Start again once the first run has ended.
void TestAppFormSearch::newSearchAfterStopClears()
{
    TempTree tree;
    makeLargeTree(tree, 10, 100);
    AppFixture fx;
    auto form = fx.newFormOn(tree.root());
    form->Button1->click();
    form->Button1->click();
    QVERIFY(waitForSearchEnd(*form));
    form->Button1->click();
    // The new start clears the stop request and the count panel, and this run completes with all 1
    // + 20 + 1000 = 1021 records.
    QVERIFY(!form->StopRequested.load());
    QCOMPARE(form->StatusPanel2->text(), QString());
    QVERIFY(waitForSearchEnd(*form));
    QVERIFY(finishedText.match(form->StatusPanel1->text()).hasMatch());
    QCOMPARE(form->resultList.count(), 1 + 10 * 2 + 10 * 100);
}

void TestAppFormSearch::closingDuringSearchStopsIt()
{
    TempTree tree;
    makeLargeTree(tree, 40, 100);
    AppFixture fx;
    auto form = fx.newFormOn(tree.root());
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // The worker is held inside the walk, at the first entry of a folder
    // total, until the window asks it to stop: the search is still running
    // when the window closes.
    WorkerGate inWalk;
    TAppForm* window = form.get();
    bool held = false; // the worker's
    SearchRun::setWorkerHook([&inWalk, &held, window](SearchRun::WorkerPoint point) {
        // Only the first TotalEntry point holds the worker; later calls return at once.
        if (point != SearchRun::WorkerPoint::TotalEntry || held)
            return;
        held = true;
        inWalk.arrive();
        // The worker spins until the window sets StopRequested, so the hook cannot let it go
        // before close() asks.
        while (!window->StopRequested.load())
            std::this_thread::yield();
    });
    // Whatever happens below, the worker ends before the hook goes.
    const auto noHook = qScopeGuard([&form] {
        // When form is reset first, inWalk, held and window, which the hook captures by reference,
        // outlive every worker call. After the explicit reset below, this reset has nothing left
        // to destroy.
        form.reset();
        SearchRun::setWorkerHook({});
    });
    form->Button1->click();
    // Once the worker has reached the hook, the search is surely still running when close() is
    // called.
    QVERIFY(inWalk.waitArrived());
    QVERIFY(form->searchRunning());
    // close() must accept, set StopRequested and return only after the worker has ended, since
    // searchRunning() is false right after it.
    QVERIFY(form->close());
    QVERIFY(!form->searchRunning());
    QVERIFY(form->StopRequested.load());
    form.reset();
    QVERIFY(fx.messages.isEmpty());
}

// QTEST_MAIN supplies main and the application object for this class's slots.
QTEST_MAIN(TestAppFormSearch)
#include "tst_app_form_search.moc"
