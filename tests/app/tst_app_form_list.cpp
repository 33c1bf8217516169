// The result list of the window: row texts and pictures as the options are
// at the moment a row is produced, header clicks, and sorting during a
// search.

#include "app/app_form.h"
#include "app/busy_indicator.h"
#include "app/list_item_delegate.h"
#include "app/list_selection.h"
#include "app/result_list_model.h"
#include "app_fixture.h"
#include "list_commands_fixture.h"
#include "listview/row_texts.h"
#include "platform/local_time.h"
#include "session/sort_run.h"
#include "temp_tree.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <future>

namespace {

// Builds a form on folder, clicks RadioButton2 when filesOnly is set, starts the search and waits
// for it to end. qFatal aborts the whole run if the search does not end, because callers use the
// form without further checks.
std::unique_ptr<TAppForm> searchedForm(AppFixture& fx, const QString& folder, bool filesOnly)
{
    auto form = fx.newFormOn(folder);
    if (filesOnly)
        form->RadioButton2->click();
    form->Button1->click();
    if (!waitForSearchEnd(*form))
        qFatal("search did not end");
    return form;
}

// Clicks 5 pixels inside the left edge of the section, halfway down the header.
// sectionViewportPosition gives the section's position in the viewport, which accounts for
// horizontal scrolling.
void clickHeader(TAppForm& form, int column)
{
    QHeaderView* header = form.ListView1->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// Returns the names in resultList order, which is the order the last sort left.
QStringList recordNames(const TAppForm& form)
{
    QStringList names;
    for (qsizetype i = 0; i < form.resultList.count(); ++i)
        names.append(form.resultList.nameAt(i));
    return names;
}

// A small icon theme with pictures for two file types only, so that the
// pictures of the list do not depend on the desktop the tests run on.
class FixtureIconTheme {
public:
    // Writes an index.theme with one fixed 16-pixel directory and saves two solid 16x16 PNGs. It
    // then makes the temporary directory the only theme search path and selects the theme.
    FixtureIconTheme()
    {
        QDir root(dir_.path());
        root.mkpath(QStringLiteral("fixture/16x16/mimetypes"));
        QFile index(root.filePath(QStringLiteral("fixture/index.theme")));
        if (!index.open(QIODevice::WriteOnly))
            qFatal("cannot write the icon theme");
        index.write("[Icon Theme]\nName=fixture\nDirectories=16x16/mimetypes\n\n"
                    "[16x16/mimetypes]\nSize=16\nContext=MimeTypes\nType=Fixed\n");
        index.close();
        // Only text-plain and image-png have pictures. Any other type falls back to the document
        // picture, as picturesByName expects.
        for (const char* name : {"text-plain", "image-png"}) {
            QImage picture(16, 16, QImage::Format_ARGB32);
            picture.fill(Qt::darkCyan);
            picture.save(root.filePath(
                QStringLiteral("fixture/16x16/mimetypes/%1.png").arg(QLatin1String(name))));
        }
        QIcon::setThemeSearchPaths({dir_.path()});
        QIcon::setThemeName(QStringLiteral("fixture"));
    }

private:
    // Deleted when the object is destroyed, so the theme must outlive every icon lookup.
    QTemporaryDir dir_;
};

} // namespace

class TestAppFormList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void headerClicksInOrder();
    void selectionStaysByPosition();
    void initTestCase();
    void unknownDateSortsFirst();
    void namesFollowHideOptions();
    void optionChangesRedrawRows_data();
    void optionChangesRedrawRows();
    void pictures();
    void picturesByName_data();
    void picturesByName();
    void sortWhileSearching();
    void sortArrowShowsTheListsOrder();
    void longSortShowsBusyCursor();
    void messageBoxDuringLongSortShowsNormalPointer_data();
    void messageBoxDuringLongSortShowsNormalPointer();
    void visibleLineText_data();
    void visibleLineText();
    void controlCharactersShownVisibly();
};

void TestAppFormList::initTestCase()
{
    // Static, so the temporary theme directory lasts until the program exits, across all test
    // functions.
    static FixtureIconTheme theme;
    // Confirms Qt found the fixture theme before any test relies on it.
    QVERIFY(!QIcon::fromTheme(QStringLiteral("text-plain")).isNull());
}

void TestAppFormList::headerClicksInOrder()
{
    TempTree tree;
    tree.file("b", 3);
    tree.file("B", 1);
    tree.file("a", 4);
    tree.file("Ab", 2);
    AppFixture fx;
    auto form = searchedForm(fx, tree.root(), true);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));

    // One header click: the column clicked, the column and direction expected afterwards, and the
    // names in order.
    struct Step {
        int column;
        int sortedColumn;
        bool descending;
        QStringList names; // empty: order of equal keys not checked
    };
    // Sizes are b=3, B=1, a=4, Ab=2. Ascending by name puts uppercase first (Ab, B, a, b), and
    // ascending by size gives B, Ab, b, a. After a search, column 0 is already selected as
    // ascending, so the first click on it inverts to descending.
    const QList<Step> steps = {
        {0, 0, true, {"b", "a", "B", "Ab"}},  // first click on column 0 after start
        {0, 0, false, {"Ab", "B", "a", "b"}}, // second click: ascending
        {3, 3, false, {"B", "Ab", "b", "a"}}, // another column: ascending by size
        {2, 2, false, {}},                    // Type: all "File"
        {3, 3, false, {"B", "Ab", "b", "a"}}, // size again: column changed, ascending
        {3, 3, true, {"a", "b", "Ab", "B"}},
        {4, 4, false, {}},
    };
    for (const Step& step : steps) {
        clickHeader(*form, step.column);
        QVERIFY(waitForSortEnd(*form));
        QCOMPARE(form->sortState.SortedColumn, step.sortedColumn);
        QCOMPARE(form->sortState.Descending, step.descending);
        if (!step.names.isEmpty()) {
            QCOMPARE(recordNames(*form), step.names);
            // The first shown row holds the full path, the root plus "/" plus the name.
            QCOMPARE(shownRow(*form, 0).at(0), tree.root() + "/" + step.names.first());
        }
    }
    // Lengths sort as numbers.
    QVERIFY(form->resultList.at(0).FLength.toInt() <= form->resultList.at(3).FLength.toInt());

    // Clicks in quick succession are applied in turn.
    clickHeader(*form, 0);
    // Traced from column 4: the first click changes the column and sorts ascending, the second
    // descending, the third ascending again. The result is the ascending name order below.
    clickHeader(*form, 0);
    clickHeader(*form, 0);
    QVERIFY(waitForSortEnd(*form));
    QCOMPARE(recordNames(*form), QStringList({"Ab", "B", "a", "b"}));

    // A search start selects column 0 and keeps the direction, so the next
    // click on column 0 inverts it.
    form->Button1->click();
    // Checked right after the click, before the search has ended.
    QCOMPARE(form->sortState.SortedColumn, 0);
    QVERIFY(!form->sortState.Descending);
    QVERIFY(waitForSearchEnd(*form));
    clickHeader(*form, 0);
    QVERIFY(waitForSortEnd(*form));
    // The click inverted the kept ascending direction, giving descending by name.
    QCOMPARE(recordNames(*form), QStringList({"b", "a", "B", "Ab"}));
    // None of these clicks may raise a message.
    QVERIFY(fx.messages.isEmpty());
}

void TestAppFormList::selectionStaysByPosition()
{
    TempTree tree;
    for (const char* name : {"c", "a", "d", "b"})
        tree.file(name);
    AppFixture fx;
    auto form = searchedForm(fx, tree.root(), true);
    QItemSelectionModel* selection = form->ListView1->selectionModel();
    // Selects whole rows 0 and 2 before two sorts. The selection is expected to stay on rows 0 and
    // 2 by position, whatever records moved there.
    selection->select(form->listModel()->index(0, 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(form->listModel()->index(2, 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    clickHeader(*form, 3);
    QVERIFY(waitForSortEnd(*form));
    clickHeader(*form, 0);
    QVERIFY(waitForSortEnd(*form));
    QCOMPARE(selectedRows(form->ListView1), (std::vector<qsizetype>{0, 2}));
}

void TestAppFormList::unknownDateSortsFirst()
{
    AppFixture fx;
    auto form = fx.newForm();
    const std::string paths[] = {"/t/b", "/t/c", "/t/a"};
    for (int i = 0; i < 3; ++i) {
        NewRecord r;
        r.fullPath = paths[i];
        // An offset of 3 skips "/t/", so the names are b, c and a.
        r.nameOffset = 3;
        r.length16 = 4;
        // Minutes are 0 for b and 2000 for a, while c has no known date.
        r.localMinute = i == 1 ? platform::kNoLocalMinute : 1000 * i;
        form->resultList.append(r);
    }
    // Records appended outside a search are not in the model until its row count is synced.
    form->listModel()->syncRowCount();
    form->ListView1ColumnClick(1);
    QVERIFY(waitForSortEnd(*form));
    QVERIFY(fx.messages.isEmpty());
    // Ascending by date gives c (unknown) first, then b (0), then a (2000).
    QCOMPARE(recordNames(*form), QStringList({"c", "b", "a"}));
    // The unknown date is shown as empty text.
    QCOMPARE(form->resultList.at(0).FDate, QString());
}

void TestAppFormList::namesFollowHideOptions()
{
    TempTree tree;
    tree.file("sub.old/report.txt");
    AppFixture fx;
    auto form = searchedForm(fx, tree.root(), false);
    const QString root = tree.root();
    QCOMPARE(shownNames(*form),
             QStringList({root + "/", root + "/sub.old/", root + "/sub.old/report.txt"}));
    form->CheckBox2->click(); // Hide Initial Path
    // With the initial path hidden, the folders keep a leading "/" and the file shows only its
    // name.
    QCOMPARE(shownNames(*form), QStringList({"/", "/sub.old/", "report.txt"}));
    form->CheckBox6->click(); // and Hide File Extension
    // Only the file loses its extension. The folder's ".old" stays.
    QCOMPARE(shownNames(*form), QStringList({"/", "/sub.old/", "report"}));
    form->CheckBox2->click();
    // A folder's own record ends in "/": no extension to cut.
    QCOMPARE(shownNames(*form),
             QStringList({root + "/", root + "/sub.old/", root + "/sub.old/report"}));
    // The label is read when a row is produced: a dropped folder changes the cut.
    form->CheckBox2->click();
    // Dropping sub.old makes it the initial path. Rows produced again cut it away, so the root
    // shows "" and sub.old shows "/".
    form->DropPaths({tree.text("sub.old")});
    QCOMPARE(shownNames(*form), QStringList({"", "/", "report"}));
}

void TestAppFormList::pictures()
{
    TempTree tree;
    tree.file("a.txt");
    tree.file("b.png");
    AppFixture fx;
    auto form = searchedForm(fx, tree.root(), false);
    ResultListModel* model = form->listModel();
    const auto cacheKey = [model](int row) {
        return model->index(row, 0).data(Qt::DecorationRole).value<QIcon>().cacheKey();
    };
    // Slots 0 and 1 of SearchIconList1 hold the folder and document pictures. The other cache keys
    // are compared against these.
    const qint64 folderKey = form->SearchIconList1.at(0).cacheKey();
    const qint64 documentKey = form->SearchIconList1.at(1).cacheKey();
    // Icons off: the folder and the document, nothing fetched.
    QCOMPARE(cacheKey(0), folderKey);
    QCOMPARE(cacheKey(1), documentKey);
    QCOMPARE(cacheKey(2), documentKey);
    // -1 means no picture has been fetched for that record.
    QCOMPARE(form->resultList.imageIndexAt(1), -1);
    QCOMPARE(form->SearchIconList1.count(), 2);
    // Only column 0 carries a picture.
    QVERIFY(model->index(1, 1).data(Qt::DecorationRole).isNull());

    // Icons on: one slot per file, fetched when its row is produced.
    form->CheckBox4->click();
    // Reading the decoration is what fetches the icon and assigns a slot.
    model->index(1, 0).data(Qt::DecorationRole);
    const qint32 slot = form->resultList.imageIndexAt(1);
    QCOMPARE(slot, 2);
    QCOMPARE(form->resultList.imageIndexAt(2), -1);
    // Row 2 gets the next slot, 3. Reading row 1 again reuses slot 2, so the list ends at four
    // entries.
    model->index(2, 0).data(Qt::DecorationRole);
    model->index(1, 0).data(Qt::DecorationRole);
    QCOMPARE(form->resultList.imageIndexAt(2), 3);
    QCOMPARE(form->SearchIconList1.count(), 4);
    QCOMPARE(cacheKey(0), folderKey);

    // The slot travels with its record.
    const QString first = form->resultList.nameAt(1);
    // The column is already 0 and ascending after the search, so this click sorts descending.
    form->ListView1ColumnClick(0); // descending by name
    QVERIFY(waitForSortEnd(*form));
    const qsizetype moved = recordNames(*form).indexOf(first);
    QCOMPARE(form->resultList.imageIndexAt(moved), 2);
    QCOMPARE(model->index(int(moved), 0).data(Qt::DecorationRole).value<QIcon>().cacheKey(),
             form->SearchIconList1.at(2).cacheKey());

    // A new search starts from the two pictures again.
    form->Button1->click();
    // The two fixed pictures are restored as the search starts, before it ends.
    QCOMPARE(form->SearchIconList1.count(), 2);
    QVERIFY(waitForSearchEnd(*form));
}

void TestAppFormList::optionChangesRedrawRows_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("Hide Initial Path") << "CheckBox2";
    QTest::newRow("Hide File Extension") << "CheckBox6";
    QTest::newRow("Show Icons") << "CheckBox4";
}

void TestAppFormList::optionChangesRedrawRows()
{
    // The rows on screen show the change at once: every row is announced
    // as changed, when the box goes on and when it goes off.
    QFETCH(QString, box);
    TempTree tree;
    tree.file("a.txt");
    tree.file("sub/b.txt");
    AppFixture fx;
    auto form = searchedForm(fx, tree.root(), false);
    // Four rows: the root, a.txt, sub and sub/b.txt.
    const int rows = form->listModel()->rowCount();
    QCOMPARE(rows, 4);
    auto* check = form->findChild<QCheckBox*>(box);
    QVERIFY(check);
    // In round 0 the box goes on, in round 1 it goes off.
    for (int round = 0; round < 2; ++round) {
        QSignalSpy changed(form->listModel(), &QAbstractItemModel::dataChanged);
        check->click();
        QCOMPARE(check->isChecked(), round == 0);
        // At least one dataChanged signal must run from row 0, column 0 to the last row.
        QVERIFY(std::any_of(changed.cbegin(), changed.cend(), [rows](const QList<QVariant>& args) {
            return args.at(0).toModelIndex().row() == 0 &&
                   args.at(1).toModelIndex().row() == rows - 1 &&
                   args.at(0).toModelIndex().column() == 0;
        }));
    }
}

void TestAppFormList::picturesByName_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("themeIcon"); // empty: the document picture

    QTest::newRow("text file") << QByteArray("notes.txt") << "text-plain";
    // Names are raw bytes, so some of them are not valid UTF-8. The type must still come from the
    // extension.
    QTest::newRow("text file, name not UTF-8") << QByteArray("caf\xe9.txt") << "text-plain";
    QTest::newRow("picture, name not UTF-8") << QByteArray("\xff\xfe.png") << "image-png";
    QTest::newRow("type without a picture") << QByteArray("\xff.unknowntype") << QString();
    QTest::newRow("no extension") << QByteArray("README") << QString();
}

void TestAppFormList::picturesByName()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, themeIcon);
    TempTree tree;
    tree.file(name.toStdString());
    AppFixture fx;
    auto form = fx.newForm();
    form->CheckBox4->click(); // Show Icons
    // appendRecord adds the file's record directly, without a search.
    appendRecord(*form, tree.path(name.toStdString()));
    ResultListModel* model = form->listModel();
    QCOMPARE(model->rowCount(), 1);

    const QIcon icon = model->index(0, 0).data(Qt::DecorationRole).value<QIcon>();
    QVERIFY(!icon.isNull());
    const qint32 slot = form->resultList.imageIndexAt(0);
    if (themeIcon.isEmpty()) {
        // A type without a theme picture uses the fixed document slot rather than taking a new
        // one.
        QCOMPARE(slot, qint32(kDocumentPictureSlot));
        QCOMPARE(icon.cacheKey(), form->SearchIconList1.at(kDocumentPictureSlot).cacheKey());
    } else {
        // A theme picture takes the first slot after the two fixed ones.
        QCOMPARE(slot, 2);
        QCOMPARE(icon.name(), themeIcon);
    }
    // Decided once: painting the row again looks nothing up.
    const qsizetype slots = form->SearchIconList1.count();
    for (int paint = 0; paint < 3; ++paint)
        QCOMPARE(model->index(0, 0).data(Qt::DecorationRole).value<QIcon>().cacheKey(),
                 icon.cacheKey());
    QCOMPARE(form->SearchIconList1.count(), slots);
    QCOMPARE(form->resultList.imageIndexAt(0), slot);
}

// Two sorts are requested while a search of 3000 files in 30 folders runs. Afterwards every record
// must be present exactly once.
void TestAppFormList::sortWhileSearching()
{
    TempTree tree;
    for (int d = 0; d < 30; ++d)
        for (int f = 0; f < 100; ++f)
            tree.file("d" + std::to_string(d) + "/f" + std::to_string(f), f);
    AppFixture fx;
    auto form = fx.newForm();
    // Sets the start folder by hand instead of using newFormOn.
    form->SelectedFolder = tree.root();
    form->AddMyFolder(tree.root());
    form->Button1->click();
    form->ListView1ColumnClick(3);
    form->ListView1ColumnClick(0);
    QVERIFY(waitForSearchEnd(*form));
    QVERIFY(waitForSortEnd(*form));
    // Records appended after the last sync are brought into the model before its consistency is
    // checked.
    form->listModel()->syncRowCount();
    QVERIFY(form->listModel()->isConsistent());
    QCOMPARE(form->resultList.count(), 1 + 30 + 30 * 100);
    QCOMPARE(form->listModel()->rowCount(), 1 + 30 + 30 * 100);
    QSet<QString> paths;
    for (qsizetype i = 0; i < form->resultList.count(); ++i)
        paths.insert(form->resultList.fullNameAt(i));
    // 3031 distinct paths, so no record was lost or duplicated by the sorts.
    QCOMPARE(paths.size(), 1 + 30 + 30 * 100);
    QVERIFY(fx.messages.isEmpty());
}

void TestAppFormList::sortArrowShowsTheListsOrder()
{
    TempTree tree;
    tree.file("a", 2);
    tree.file("b", 1);
    AppFixture fx;
    auto form = searchedForm(fx, tree.root(), true);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    const QHeaderView* header = form->ListView1->horizontalHeader();
    QVERIFY(header->isSortIndicatorShown());
    // -1 means no arrow, because the list is in the order found.
    QCOMPARE(header->sortIndicatorSection(), -1);
    // A new column sorts ascending and a repeat click inverts it. Moving to column 0 changes the
    // column again, so it sorts ascending.
    const QList<std::pair<int, Qt::SortOrder>> clicks = {
        {3, Qt::AscendingOrder}, {3, Qt::DescendingOrder}, {0, Qt::AscendingOrder}};
    for (const auto& [column, order] : clicks) {
        clickHeader(*form, column);
        QVERIFY(waitForSortEnd(*form));
        QCOMPARE(header->sortIndicatorSection(), column);
        QCOMPARE(header->sortIndicatorOrder(), order);
    }
    // A new search lists in the order found.
    form->Button1->click();
    QVERIFY(waitForSearchEnd(*form));
    QCOMPARE(header->sortIndicatorSection(), -1);
}

void TestAppFormList::longSortShowsBusyCursor()
{
    TempTree tree;
    tree.file("a", 2);
    tree.file("b", 1);
    AppFixture fx;
    auto form = searchedForm(fx, tree.root(), true);
    const QString finished = form->StatusPanel1->text();
    QVERIFY(finished.startsWith(QStringLiteral("Finished")));
    // The sort is held until released, and shows at once (no delay).
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The hook blocks the sort worker before it sorts until release is set. The lambda captures a
    // shared_future because a copy is kept in the hook.
    SortRun::setWorkerHook([released](SortRun::WorkerPoint point) {
        if (point == SortRun::WorkerPoint::BeforeSort)
            released.wait();
    });
    // A delay of zero makes the busy cursor appear as soon as the sort starts.
    BusyIndicator::setDelayForTesting(0);
    form->ListView1ColumnClick(3);
    // QTRY_VERIFY keeps processing events until the override cursor appears or its timeout passes.
    QTRY_VERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    QCOMPARE(form->StatusPanel1->text(), QStringLiteral("Sorting..."));
    release.set_value();
    QVERIFY(waitForSortEnd(*form));
    QTRY_VERIFY(!QGuiApplication::overrideCursor());
    // Once the sort ends, the status text goes back to the finished text.
    QCOMPARE(form->StatusPanel1->text(), finished);
    // The hook and the delay are global, so they are reset here to keep them from affecting later
    // tests.
    SortRun::setWorkerHook({});
    BusyIndicator::setDelayForTesting(BusyIndicator::kDelayMs);
}

namespace {

Qt::CursorShape shownCursor()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    // With no override cursor set, the normal arrow is what shows.
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

} // namespace

void TestAppFormList::messageBoxDuringLongSortShowsNormalPointer_data()
{
    // The busy cursor of the sort starts before the box opens or while it
    // is open; the sort ends while the box is open.
    QTest::addColumn<bool>("busyBeforeBox");
    QTest::newRow("busy before the box") << true;
    QTest::newRow("busy while the box is open") << false;
}

void TestAppFormList::messageBoxDuringLongSortShowsNormalPointer()
{
    QFETCH(bool, busyBeforeBox);
    TempTree tree;
    tree.file("a", 2);
    tree.file("b", 1);
    AppFixture fx;
    auto form = searchedForm(fx, tree.root(), true);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    SortRun::setWorkerHook([released](SortRun::WorkerPoint point) {
        if (point == SortRun::WorkerPoint::BeforeSort)
            released.wait();
    });
    BusyIndicator::setDelayForTesting(0);
    // Requests a sort by size and waits until the status shows "Sorting...", returning whether it
    // did.
    const auto startSort = [&form] {
        form->ListView1ColumnClick(3);
        return QTest::qWaitFor(
            [&form] { return form->StatusPanel1->text() == QLatin1String("Sorting..."); });
    };
    if (busyBeforeBox) {
        QVERIFY(startSort());
        QCOMPARE(shownCursor(), Qt::BusyCursor);
    }
    QList<Qt::CursorShape> overBox;
    bool sorted = false;
    // This answers in place of the message box, so it runs while the box is open. It records the
    // cursor on opening, after the sort started (second case only) and after the sort ended.
    fx.answer = [&](const MessageDialogRequest& request) {
        overBox.append(shownCursor());
        if (!busyBeforeBox && startSort())
            overBox.append(shownCursor());
        release.set_value();
        sorted = waitForSortEnd(*form);
        overBox.append(shownCursor());
        // Answers as if the box were closed with Escape.
        return request.escapeResult;
    };
    ShowMessageDialog(QStringLiteral("Something failed."), MessageKind::Error, mbOK,
                      QStringLiteral("Error"));
    SortRun::setWorkerHook({});
    BusyIndicator::setDelayForTesting(BusyIndicator::kDelayMs);
    QVERIFY(sorted);
    // Every recorded shape must be the arrow: two entries when the sort started first, three
    // otherwise.
    QCOMPARE(overBox, QList<Qt::CursorShape>(busyBeforeBox ? 2 : 3, Qt::ArrowCursor));
    // Nothing is left over once the box closed.
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestAppFormList::visibleLineText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "report.txt"
                           << "report.txt";
    QTest::newRow("newline") << "two\nlines"
                             << "two\\nlines";
    QTest::newRow("tab, CR, escape, DEL")
        << QStringLiteral("a\tb\rc\u001bd\u007f") << "a\\tb\\rc\\x1bd\\x7f";
    QTest::newRow("C1 controls and line separators")
        << QStringLiteral("a\u0085b\u0090c\u2028d\u2029") << "a\\u0085b\\u0090c\\u2028d\\u2029";
    QTest::newRow("letters beyond ASCII stay")
        << QStringLiteral("caf\u00e9 \u65e5\u672c") << QStringLiteral("caf\u00e9 \u65e5\u672c");
}

void TestAppFormList::visibleLineText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    // The leading :: picks the free function, not the test slot of the same name.
    QCOMPARE(::visibleLineText(text), shown);
}

void TestAppFormList::controlCharactersShownVisibly()
{
    // The list draws the name on one line with the newline visible; the
    // model, the clipboard and the commands keep the real name.
    TempTree tree;
    tree.file("two\nlines.txt", 1);
    AppFixture fx;
    auto form = searchedForm(fx, tree.root(), true);
    QCOMPARE(form->resultList.count(), 1);
    const QModelIndex index = form->listModel()->index(0, 0);
    const QString real = tree.text("two\nlines.txt");
    // The model returns the real name, with its newline.
    QCOMPARE(index.data().toString(), real);
    const QAbstractItemDelegate* delegate = form->ListView1->itemDelegateForIndex(index);
    const auto* drawn = qobject_cast<const QStyledItemDelegate*>(delegate);
    QVERIFY(drawn);
    // Only the delegate's display text escapes the newline.
    QCOMPARE(drawn->displayText(index.data(), QLocale()),
             tree.root() + QStringLiteral("/two\\nlines.txt"));
    form->ListView1->selectAll();
    form->CopytoClipboard2Click();
    // The clipboard gets the real name, not the escaped form.
    QVERIFY(QGuiApplication::clipboard()->text().contains(real));
}

// QTEST_MAIN creates the application and runs each private slot. Slots with a _data twin run once
// per data row.
QTEST_MAIN(TestAppFormList)
#include "tst_app_form_list.moc"
