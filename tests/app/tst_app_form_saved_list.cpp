// The list files of the main window: Save List, Open List and Compare with
// Saved List from the File menu, the list an opened file shows, the Change
// column of a comparison, and files that cannot be read.

#include "app/app_form.h"
#include "app/elided_label.h"
#include "app/form_export.h"
#include "app/list_file_run.h"
#include "app/name_check_dialog.h"
#include "app/open_dialog.h"
#include "app/result_list_model.h"
#include "app/save_dialog.h"
#include "app_fixture.h"
#include "list_commands_fixture.h"
#include "lists/saved_list.h"
#include "platform/path_codec.h"
#include "search/result_list.h"
#include "session/search_run.h"
#include "temp_tree.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>

Q_DECLARE_METATYPE(ExportResult)

namespace {

// Answers the save and open dialogs of the list files with the paths set.
struct ListDialogs {
    QString savePath;
    QString openPath;
    QList<SaveDialogRequest> saves;
    QList<OpenDialogRequest> opens;

    ListDialogs()
    {
        setSaveDialogHook([this](const SaveDialogRequest& r) {
            saves.append(r);
            return savePath;
        });
        setOpenDialogHook([this](const OpenDialogRequest& r) {
            opens.append(r);
            return openPath;
        });
    }
    ~ListDialogs()
    {
        setSaveDialogHook(nullptr);
        setOpenDialogHook(nullptr);
    }
};

bool waitForListFile(const TAppForm& form)
{
    return QTest::qWaitFor([&form] { return !form.listFileRun(); }, 30000);
}

// Every row as the list shows it, all columns.
QList<QStringList> allRows(const TAppForm& form)
{
    QList<QStringList> rows;
    for (int r = 0; r < form.listModel()->rowCount(); ++r)
        rows.append(shownRow(form, r));
    return rows;
}

// Each row of a comparison as "<path below root>: <change>".
QStringList changeRows(const TAppForm& form, const QString& root)
{
    QStringList rows;
    for (int r = 0; r < form.listModel()->rowCount(); ++r) {
        const QStringList texts = shownRow(form, r);
        rows << texts.at(0).mid(root.size()) + ": " + texts.at(kChangeColumn);
    }
    return rows;
}

bool columnShown(const TAppForm& form, int column)
{
    return !form.ListView1->horizontalHeader()->isSectionHidden(column);
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A small tree with a name that is not UTF-8, an empty folder and a file
// in a folder below another.
void makeTree(TempTree& tree)
{
    tree.file("a.txt", 10);
    tree.file("sub/b.bin", 2000);
    tree.file("sub/deep/c", 0);
    tree.folder("empty");
    tree.file(kOddFileName, 5);
    tree.setTime("a.txt", 1'700'000'000);
    tree.setTime(kOddFileName, 1'600'000'000);
}

} // namespace

class TestAppFormSavedList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<ExportResult>(); }
    void roundTripShowsTheSameList_data();
    void roundTripShowsTheSameList();
    void stoppedSearchIsMarked();
    void checkedListKeepsItsProblems();
    void openedListActsOnFiles();
    void badFilesLeaveTheList_data();
    void badFilesLeaveTheList();
    void compareShowsTheChanges();
    void compareWithAnotherFolderAsks();
    void progressAndCancel();
};

void TestAppFormSavedList::roundTripShowsTheSameList_data()
{
    QTest::addColumn<bool>("asFound");
    QTest::addColumn<bool>("diskUsage");
    QTest::newRow("grouped by folder level") << false << false;
    QTest::newRow("as found") << true << false;
    QTest::newRow("space on disk") << false << true;
}

void TestAppFormSavedList::roundTripShowsTheSameList()
{
    QFETCH(bool, asFound);
    QFETCH(bool, diskUsage);
    TempTree tree;
    makeTree(tree);
    AppFixture fx;
    ListDialogs dialogs;
    auto form = fx.newFormOn(tree.root());
    form->action(asFound ? "ShowResultsasFound1" : "GroupbyFolderLevel1")->trigger();
    if (diskUsage)
        form->action("DiskUsage1")->trigger();
    // Nothing to save before a search; nor while it runs.
    QVERIFY(!form->action("SaveList1")->isEnabled());
    form->Button1->click();
    QVERIFY(!form->action("SaveList1")->isEnabled());
    QVERIFY(!form->action("OpenList1")->isEnabled());
    QVERIFY(waitForSearchEnd(*form));
    QVERIFY(form->action("SaveList1")->isEnabled());
    QVERIFY(form->action("ComparewithSavedList1")->isEnabled());
    const QList<QStringList> searched = allRows(*form);
    QCOMPARE(searched.size(), 8);

    QTemporaryDir out;
    const QString path = out.filePath("tree.tindrel-list");
    dialogs.savePath = path;
    form->action("SaveList1")->trigger();
    QVERIFY(waitForListFile(*form));
    QCOMPARE(fx.messages.size(), 0);
    QCOMPARE(dialogs.saves.last().defaultExtension, QStringLiteral("tindrel-list"));
    // The file keeps what the search was.
    ResultList read(form->formats);
    SavedListInfo info;
    QVERIFY(!openList(platform::encodePath(path), read, info).isError());
    QCOMPARE(read.count(), searched.size());
    QCOMPARE(info.folder, tree.rootBytes());
    QCOMPARE(info.showAsFound, asFound);
    QCOMPARE(info.options.diskUsage, diskUsage);
    QCOMPARE(info.hostName, QSysInfo::machineHostName());
    QVERIFY(info.startedNs > 0 && info.startedNs <= info.endedNs);
    QVERIFY(!info.programVersion.isEmpty());
    QVERIFY(!info.stopped);
    QCOMPARE(info.notReadCount, 0);

    // Another window opens it as the search showed it.
    auto opened = fx.newForm();
    dialogs.openPath = path;
    opened->action("OpenList1")->trigger();
    QVERIFY(waitForListFile(*opened));
    QCOMPARE(fx.messages.size(), 0);
    QCOMPARE(dialogs.opens.last().title, QStringLiteral("Open List"));
    QCOMPARE(allRows(*opened), searched);
    QCOMPARE(opened->listOrigin(), TAppForm::ListOrigin::Opened);
    QCOMPARE(opened->LabelDirectory->text(), tree.root());
    QCOMPARE(opened->SelectedFolder, tree.root());
    const QString source = opened->listSourcePanel->text();
    QVERIFY2(source.startsWith("Saved list " + path + ", made ") &&
                 source.endsWith(" on " + QSysInfo::machineHostName()),
             qPrintable(source));
    QVERIFY(!opened->listSourceLabel->isHidden());
    QCOMPARE(opened->listSourceLabel->toolTip(), source);
    QCOMPARE(opened->listSourceLabel->text(),
             QString(source).replace(path, QStringLiteral("tree.tindrel-list")));
    QVERIFY(opened->StatusPanel1->text().startsWith("Opened (Elapsed Time: "));
    QCOMPARE(opened->StatusPanel2->text(), form->StatusPanel2->text());
    QCOMPARE(opened->listModel()->headerData(3, Qt::Horizontal, Qt::DisplayRole),
             form->listModel()->headerData(3, Qt::Horizontal, Qt::DisplayRole));
    QVERIFY(opened->Button2->isEnabled());
    QVERIFY(opened->action("SaveList1")->isEnabled());
    QVERIFY(!columnShown(*opened, kChangeColumn));

    // It sorts as the searched list does, also by what it hides.
    for (const int column : {3, 1, 0}) {
        form->ListView1ColumnClick(column);
        opened->ListView1ColumnClick(column);
        QVERIFY(waitForSortEnd(*form) && waitForSortEnd(*opened));
        QCOMPARE(allRows(*opened), allRows(*form));
    }
    opened->CheckBox2->click(); // "Hide Initial Path": the label is the folder
    form->CheckBox2->click();
    QCOMPARE(allRows(*opened), allRows(*form));

    // Start searches the folder of the list again.
    opened->Button1->click();
    QVERIFY(waitForSearchEnd(*opened));
    QCOMPARE(opened->listOrigin(), TAppForm::ListOrigin::Search);
    QVERIFY(opened->listSourceLabel->isHidden());
    QVERIFY(opened->listSourcePanel->isHidden());
    QVERIFY(opened->StatusPanel1->text().startsWith("Finished"));
    QVERIFY(opened->resultList.count() > 0);
}

void TestAppFormSavedList::stoppedSearchIsMarked()
{
    TempTree tree;
    for (int i = 0; i < 20; ++i)
        tree.file("f/" + std::to_string(i), i);
    AppFixture fx;
    ListDialogs dialogs;
    auto form = fx.newFormOn(tree.root());
    // The worker is held inside the walk until the window asks it to stop.
    TAppForm* window = form.get();
    bool held = false; // the worker's
    SearchRun::setWorkerHook([&held, window](SearchRun::WorkerPoint point) {
        if (point != SearchRun::WorkerPoint::TotalEntry || held)
            return;
        held = true;
        while (!window->StopRequested.load())
            std::this_thread::yield();
    });
    const auto noHook = qScopeGuard([&form] {
        form.reset();
        SearchRun::setWorkerHook({});
    });
    form->Button1->click();
    QTRY_VERIFY(form->searchRunning());
    form->Button1->click(); // STOP
    QVERIFY(waitForSearchEnd(*form));
    QVERIFY(form->StatusPanel1->text().startsWith("Interrupted by user"));

    QTemporaryDir out;
    dialogs.savePath = dialogs.openPath = out.filePath("stopped.tindrel-list");
    form->action("SaveList1")->trigger();
    QVERIFY(waitForListFile(*form));
    auto opened = fx.newForm();
    opened->action("OpenList1")->trigger();
    QVERIFY(waitForListFile(*opened));
    QCOMPARE(fx.messages.size(), 0);
    QVERIFY2(opened->listSourceLabel->text().endsWith(", search stopped"),
             qPrintable(opened->listSourceLabel->text()));
    QCOMPARE(allRows(*opened), allRows(*form));
}

void TestAppFormSavedList::checkedListKeepsItsProblems()
{
    TempTree tree;
    for (const char* name : {"con.txt", "a?b", "fine.txt"})
        tree.file(name, 1);
    AppFixture fx;
    ListDialogs dialogs;
    QTemporaryDir out;
    dialogs.savePath = dialogs.openPath = out.filePath("checked.tindrel-list");
    auto form = fx.newFormOn(tree.root());
    form->action("CheckNamesandPaths1")->trigger();
    NameCheckDialog* check = form->findChild<NameCheckDialog*>();
    QVERIFY(check);
    check->buttons->button(QDialogButtonBox::Ok)->click();
    QVERIFY(waitForSearchEnd(*form));
    form->action("SaveList1")->trigger();
    QVERIFY(waitForListFile(*form));
    auto opened = fx.newForm();
    opened->action("OpenList1")->trigger();
    QVERIFY(waitForListFile(*opened));
    QVERIFY(fx.messages.isEmpty());
    QVERIFY(columnShown(*opened, kProblemColumn));
    QCOMPARE(allRows(*opened), allRows(*form));
    QCOMPARE(opened->StatusPanel2->text(),
             QStringLiteral("Check for Windows: 2 entries with problems"));
}

void TestAppFormSavedList::openedListActsOnFiles()
{
    TempTree tree;
    makeTree(tree);
    AppFixture fx;
    ListDialogs dialogs;
    QTemporaryDir out;
    dialogs.savePath = dialogs.openPath = out.filePath("tree.tindrel-list");
    {
        auto form = fx.newFormOn(tree.root());
        form->Button1->click();
        QVERIFY(waitForSearchEnd(*form));
        form->action("SaveList1")->trigger();
        QVERIFY(waitForListFile(*form));
    }
    // As a search that could not read three entries saved it.
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(dialogs.savePath).constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, "UPDATE info SET not_read_count = 3", nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(db);
    QVERIFY(::unlink(tree.path("a.txt").c_str()) == 0);
    RecordingLauncher launcher;
    const platform::ScopedLauncherForTesting useLauncher(launcher);
    auto form = fx.newForm();
    form->action("OpenList1")->trigger();
    QVERIFY(waitForListFile(*form));
    const QStringList paths = listedPaths(*form);
    const int gone = int(paths.indexOf(tree.text("a.txt")));
    const int there = int(paths.indexOf(tree.text("sub/b.bin")));
    QVERIFY(gone >= 0 && there >= 0);
    // A path that still exists opens; one that went gives the usual warning.
    selectRows(*form, {there});
    form->action("Open1")->trigger();
    QCOMPARE(launcher.opened.size(), 1);
    QVERIFY(fx.messages.isEmpty());
    selectRows(*form, {gone});
    form->action("Open1")->trigger();
    QCOMPARE(fx.messages.size(), 1);
    QCOMPARE(fx.messages.first().text, "Item not found!\r\r" + tree.text("a.txt"));
    // Its entries not read are counted; their paths are not in the file.
    QVERIFY(!form->notReadPanel->isHidden());
    QCOMPARE(form->notReadPanel->text(), QStringLiteral("3 entries not read"));
    fx.messages.clear();
    form->action("EntriesNotRead1")->trigger();
    QCOMPARE(fx.messages.size(), 1);
    QCOMPARE(fx.messages.first().kind, MessageKind::Information);
    QVERIFY(fx.messages.first().text.contains("could not read 3 entries"));
    // Find and the clipboard work on it as on a searched list.
    selectRows(*form, {there});
    form->action("CopytoClipboardIncludePaths1")->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), tree.text("sub/b.bin") + "\n");
}

void TestAppFormSavedList::badFilesLeaveTheList_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("truncated") << "truncated"
                               << "damaged or incomplete";
    QTest::newRow("not a list") << "text"
                                << "not a saved list of Tindrel";
    QTest::newRow("newer version") << "newer"
                                   << "made by a newer version of Tindrel";
    QTest::newRow("missing") << "missing"
                             << "No such file or directory";
    QTest::newRow("a folder") << "folder"
                              << "not a file";
    QTest::newRow("unreadable") << "unreadable"
                                << "Permission denied";
}

void TestAppFormSavedList::badFilesLeaveTheList()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    if (kind == "unreadable" && runningAsRoot())
        QSKIP("root reads every file");
    TempTree tree;
    makeTree(tree);
    AppFixture fx;
    ListDialogs dialogs;
    QTemporaryDir out;
    const QString good = out.filePath("good.tindrel-list");
    const QString bad = out.filePath("bad.tindrel-list");
    auto form = fx.newFormOn(tree.root());
    form->Button1->click();
    QVERIFY(waitForSearchEnd(*form));
    dialogs.savePath = good;
    form->action("SaveList1")->trigger();
    QVERIFY(waitForListFile(*form));
    const QByteArray list = fileBytes(good);
    if (kind == "truncated") {
        writeBytes(bad, list.left(list.size() / 2));
    } else if (kind == "text") {
        writeBytes(bad, "/data/a.txt\t03/14/2024 2:05 PM\tFile\t10\t11\r\n");
    } else if (kind == "newer") {
        QByteArray bytes = list;
        bytes[63] = 99; // the format version (SQLite's user_version)
        writeBytes(bad, bytes);
    } else if (kind == "folder") {
        QVERIFY(QDir().mkdir(bad));
    } else if (kind == "unreadable") {
        writeBytes(bad, list);
        QVERIFY(QFile::setPermissions(bad, {}));
    }
    const QList<QStringList> before = allRows(*form);
    const QString status = form->StatusPanel1->text();
    const qint64 badSize = QFileInfo(bad).size();
    const QDateTime badTime = QFileInfo(bad).lastModified();
    dialogs.openPath = bad;
    for (const char* command : {"OpenList1", "ComparewithSavedList1"}) {
        fx.messages.clear();
        form->action(command)->trigger();
        QVERIFY(waitForListFile(*form));
        QCOMPARE(fx.messages.size(), 1);
        QVERIFY2(fx.messages.first().text.contains(bad) &&
                     fx.messages.first().text.contains(message),
                 qPrintable(fx.messages.first().text));
        QCOMPARE(fx.messages.first().kind, MessageKind::Error);
        QCOMPARE(allRows(*form), before);
        QCOMPARE(form->StatusPanel1->text(), status);
        QCOMPARE(form->listOrigin(), TAppForm::ListOrigin::Search);
        QVERIFY(form->listSourceLabel->isHidden());
        QVERIFY(!columnShown(*form, kChangeColumn));
        QVERIFY(form->action("SaveList1")->isEnabled());
    }
    // The file was not changed by the attempts.
    QCOMPARE(QFileInfo(bad).size(), badSize);
    QCOMPARE(QFileInfo(bad).lastModified(), badTime);
}

void TestAppFormSavedList::compareShowsTheChanges()
{
    TempTree tree;
    tree.file("keep/k", 50);
    tree.file("grow.txt", 100);
    tree.file("shrink.txt", 5000);
    tree.file("touch.txt", 7);
    tree.file("gone.txt", 3);
    tree.file("swap", 8);
    tree.setTime("touch.txt", 1'600'000'000);
    AppFixture fx;
    ListDialogs dialogs;
    QTemporaryDir out;
    const QString older = out.filePath("older.tindrel-list");
    auto form = fx.newFormOn(tree.root());
    form->Button1->click();
    QVERIFY(waitForSearchEnd(*form));
    dialogs.savePath = older;
    form->action("SaveList1")->trigger();
    QVERIFY(waitForListFile(*form));

    // A week later: a file added, one removed, one grown, one shrunk, one
    // touched, a folder added with its files, a file replaced by a folder.
    tree.file("new.txt", 20);
    QVERIFY(::unlink(tree.path("gone.txt").c_str()) == 0);
    tree.file("grow.txt", 1334);
    tree.file("shrink.txt", 904);
    tree.setTime("touch.txt", 1'600'000'060);
    tree.file("newdir/a", 1);
    tree.file("newdir/b", 2);
    QVERIFY(::unlink(tree.path("swap").c_str()) == 0);
    tree.file("swap/inner", 4);
    form->Button1->click();
    QVERIFY(waitForSearchEnd(*form));
    const qsizetype searched = form->resultList.count();

    dialogs.openPath = older;
    form->action("ComparewithSavedList1")->trigger();
    QVERIFY(waitForListFile(*form));
    QVERIFY2(fx.messages.isEmpty(), qPrintable(fx.messages.value(0).text));
    QVERIFY(form->listIsComparison());
    QStringList rows = changeRows(*form, tree.root());
    std::sort(rows.begin(), rows.end());
    // The start folder's total: 20 + 1 + 2 + 4 + 1234 - 3 - 4096 - 8.
    const QStringList expected{
        "/: -2,846",       "/gone.txt: Removed", "/grow.txt: +1,234", "/new.txt: Added",
        "/newdir/: Added", "/newdir/a: Added",   "/newdir/b: Added",  "/shrink.txt: -4,096",
        "/swap/: Added",   "/swap/inner: Added", "/swap: Removed",    "/touch.txt: Date",
    };
    QCOMPARE(rows, expected);
    QVERIFY(columnShown(*form, kChangeColumn));
    QVERIFY(!columnShown(*form, kProblemColumn));
    const QHeaderView* header = form->ListView1->horizontalHeader();
    // Beside the names, so the changes are seen without scrolling.
    QList<int> shownOrder;
    for (int place = 0; place < header->count(); ++place) {
        if (!header->isSectionHidden(header->logicalIndex(place)))
            shownOrder << header->logicalIndex(place);
    }
    QCOMPARE(shownOrder, (QList<int>{0, kChangeColumn, 1, 2, 3, 4}));
    QCOMPARE(form->listModel()->headerData(kChangeColumn, Qt::Horizontal, Qt::DisplayRole),
             QVariant(QStringLiteral("Change")));
    const QString summary = form->listSourcePanel->text();
    QVERIFY2(summary.startsWith("Compared with saved list " + older + ", made ") &&
                 summary.endsWith(": 6 added, 2 removed, 4 changed"),
             qPrintable(summary));
    QVERIFY(form->StatusPanel1->text().startsWith("Compared (Elapsed Time: "));
    QCOMPARE(form->StatusPanel2->text(), QStringLiteral("12 items"));

    // Sorted by the size difference: the largest loss first.
    form->ListView1ColumnClick(kChangeColumn);
    QVERIFY(waitForSortEnd(*form));
    QCOMPARE(changeRows(*form, tree.root()),
             (QStringList{"/shrink.txt: -4,096", "/: -2,846", "/swap: Removed",
                          "/gone.txt: Removed", "/touch.txt: Date", "/newdir/a: Added",
                          "/newdir/b: Added", "/newdir/: Added", "/swap/inner: Added",
                          "/swap/: Added", "/new.txt: Added", "/grow.txt: +1,234"}));
    QCOMPARE(header->sortIndicatorSection(), kChangeColumn);

    // The export offers the Change column, checked, and writes it.
    form->action("ExporttoFile1")->trigger();
    TFormExport* exportDialog = form->findChildren<TFormExport*>().last();
    QVERIFY(exportDialog->changeColumnBox->isEnabled());
    QVERIFY(exportDialog->changeColumnBox->isChecked());
    QVERIFY(!exportDialog->problemColumnBox->isChecked());
    const QString csv = out.filePath("changes.csv");
    dialogs.savePath = csv;
    exportDialog->RadioButtonCSV->click();
    exportDialog->CheckBox4->click(); // Size
    QSignalSpy exported(exportDialog, &TFormExport::exportFinished);
    exportDialog->Button1->click();
    QVERIFY(exported.wait(20000));
    QStringList lines = QString::fromUtf8(fileBytes(csv)).split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 13);
    QCOMPARE(lines.first(), QStringLiteral("Name,Size,Change"));
    QVERIFY(lines.contains(tree.text("shrink.txt") + ",904,-4096"));
    QVERIFY(lines.contains(tree.text("grow.txt") + ",1334,+1234"));
    QVERIFY(lines.contains(tree.text("gone.txt") + ",3,Removed"));
    QVERIFY(lines.contains(tree.text("touch.txt") + ",7,Date"));
    exportDialog->Button2->click();

    // Save List saves the list compared, not the changes: opened, it is the
    // whole search.
    const QString newer = out.filePath("newer.tindrel-list");
    dialogs.savePath = dialogs.openPath = newer;
    form->action("SaveList1")->trigger();
    QVERIFY(waitForListFile(*form));
    auto reopened = fx.newForm();
    reopened->action("OpenList1")->trigger();
    QVERIFY(waitForListFile(*reopened));
    QCOMPARE(reopened->resultList.count(), searched);
    QVERIFY(!reopened->listIsComparison());
    // A comparison again compares that list: the newer with itself differs
    // nowhere.
    form->action("ComparewithSavedList1")->trigger();
    QVERIFY(waitForListFile(*form));
    QVERIFY(fx.messages.isEmpty());
    QCOMPARE(form->resultList.count(), 0);
    QVERIFY(form->listSourcePanel->text().endsWith(": 0 added, 0 removed, 0 changed"));

    // A plain search shows a normal list again.
    form->Button1->click();
    QVERIFY(waitForSearchEnd(*form));
    QVERIFY(!form->listIsComparison());
    QVERIFY(!columnShown(*form, kChangeColumn));
    QVERIFY(form->listSourcePanel->isHidden());
    QCOMPARE(form->resultList.count(), searched);
    form->action("ExporttoFile1")->trigger();
    exportDialog = form->findChildren<TFormExport*>().last();
    QVERIFY(!exportDialog->changeColumnBox->isEnabled());
    QVERIFY(!exportDialog->changeColumnBox->isChecked());
}

void TestAppFormSavedList::compareWithAnotherFolderAsks()
{
    TempTree first;
    first.file("a", 1);
    TempTree second;
    second.file("a", 1);
    AppFixture fx;
    ListDialogs dialogs;
    QTemporaryDir out;
    dialogs.savePath = dialogs.openPath = out.filePath("first.tindrel-list");
    auto form = fx.newFormOn(first.root());
    form->Button1->click();
    QVERIFY(waitForSearchEnd(*form));
    form->action("SaveList1")->trigger();
    QVERIFY(waitForListFile(*form));
    form->AddMyFolder(second.root());
    form->SelectedFolder = second.root();
    form->Button1->click();
    QVERIFY(waitForSearchEnd(*form));
    const QList<QStringList> before = allRows(*form);
    // No: nothing is compared.
    fx.answer = [](const MessageDialogRequest&) { return mrNo; };
    form->action("ComparewithSavedList1")->trigger();
    QVERIFY(waitForListFile(*form));
    QCOMPARE(fx.messages.size(), 1);
    QCOMPARE(fx.messages.first().kind, MessageKind::Confirmation);
    QVERIFY(fx.messages.first().text.contains(first.root()));
    QVERIFY(fx.messages.first().text.contains(second.root()));
    QCOMPARE(allRows(*form), before);
    QVERIFY(!form->listIsComparison());
    // Yes: every entry of one is added or removed.
    fx.answer = [](const MessageDialogRequest&) { return mrYes; };
    form->action("ComparewithSavedList1")->trigger();
    QVERIFY(waitForListFile(*form));
    QVERIFY(form->listIsComparison());
    QCOMPARE(form->resultList.count(), 4); // both folders and both files
}

void TestAppFormSavedList::progressAndCancel()
{
    // A run that takes longer than its delay shows its dialog; Cancel asks
    // the work to stop, and the run reports the cancel.
    QWidget parent;
    std::atomic<bool> started{false};
    ListFileRun run(
        &parent, QStringLiteral("Open List"),
        [](int64_t done) { return QStringLiteral("%1 read").arg(done); }, -1,
        [&started](const std::atomic<bool>* cancel, std::atomic<int64_t>* progress) {
            progress->store(42);
            started.store(true);
            while (!cancel->load())
                std::this_thread::yield();
            return ListFileError{QStringLiteral("Opening was cancelled.")};
        },
        0);
    QSignalSpy finished(&run, &ListFileRun::finished);
    QVERIFY(run.start());
    QVERIFY(!run.start()); // one work per run
    QTRY_VERIFY(started.load());
    QTRY_VERIFY(run.progressDialog() && run.progressDialog()->labelText() == "42 read");
    QCOMPARE(run.progressDialog()->windowTitle(), QStringLiteral("Open List"));
    QCOMPARE(run.progressDialog()->maximum(), 0); // no total: a moving bar
    run.progressDialog()->findChild<QPushButton*>()->click();
    QVERIFY(finished.wait(10000));
    QVERIFY(run.cancelRequested());
    QVERIFY(run.error().isError());
    QVERIFY(!run.progressDialog());
    QVERIFY(!run.isRunning());
}

QTEST_MAIN(TestAppFormSavedList)
#include "tst_app_form_saved_list.moc"
