// Selecting rows, finding rows by their shown names, and removing rows from
// the list.

#include "app/app_form.h"
#include "app/find_dialog.h"
#include "app/result_list_model.h"
#include "app_fixture.h"
#include "list_commands_fixture.h"
#include "temp_tree.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using Rows = std::vector<int>;
// Registers the row list type so it can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Rows)

namespace {

// Four records below /data, rows 0 to 3.
void fourRecords(TAppForm& form)
{
    // Records are appended in this order and nothing sorts them, so a.txt is row 0, b.txt row 1,
    // c.txt row 2 and d.txt row 3.
    for (const char* path : {"/data/a.txt", "/data/b.txt", "/data/c.txt", "/data/d.txt"})
        appendRecord(form, path);
}

} // namespace

class TestSelection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bulkSelection_data();
    void bulkSelection();
    void ctrlAInFilterBoxSelectsItsText();
    void findFoldsOnlyAToZ_data();
    void findFoldsOnlyAToZ();
    void findDialogIsKept();
    void removeFromList_data();
    void removeFromList();
    void removeWhileSearchingAndSorting();
    void commandsOnFragmentedSelection();
    void findScrollsAndCountsOnFragmentedRows();
    void findDialogAfterCancel();
};

// Each row names a command by its action object name, the rows selected before it, whether the
// filter box or the list has focus, whether Show Icons is on, and the rows expected afterwards.
void TestSelection::bulkSelection_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<Rows>("before");
    QTest::addColumn<bool>("filterFocused");
    QTest::addColumn<bool>("showIcons");
    QTest::addColumn<Rows>("after");

    QTest::newRow("select all") << "SelectAll1" << Rows{1} << false << false << Rows{0, 1, 2, 3};
    QTest::newRow("select all, icons on")
        << "SelectAll1" << Rows{} << false << true << Rows{0, 1, 2, 3};
    // With the filter box focused, Select All selects the box's text instead of rows, so the
    // earlier selection of row 1 stays.
    QTest::newRow("select all, filter focused")
        << "SelectAll1" << Rows{1} << true << false << Rows{1};
    // Unlike Select All, Select None clears the rows even while the filter box has focus.
    QTest::newRow("select none") << "Selectnone1" << Rows{0, 2} << false << true << Rows{};
    QTest::newRow("select none, filter focused")
        << "Selectnone1" << Rows{0, 2} << true << false << Rows{};
    // Inverting rows 0 and 2 of four gives rows 1 and 3; inverting an empty selection gives all
    // four.
    QTest::newRow("invert") << "InvertSelection1" << Rows{0, 2} << false << false << Rows{1, 3};
    QTest::newRow("invert, icons on")
        << "InvertSelection1" << Rows{} << false << true << Rows{0, 1, 2, 3};
}

void TestSelection::bulkSelection()
{
    QFETCH(QString, command);
    QFETCH(Rows, before);
    QFETCH(bool, filterFocused);
    QFETCH(bool, showIcons);
    QFETCH(Rows, after);

    AppFixture fx;
    auto form = fx.newForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // Show Icons is set before the command runs, so the checks below can prove that the command
    // leaves it as it is.
    form->CheckBox4->setChecked(showIcons);
    fourRecords(*form);
    selectRows(*form, before);
    // Gives the filter box text that Select All can select when the box has focus; the check below
    // expects exactly "*.txt" selected in that case and nothing selected in every other case.
    form->EditFile->setText(QStringLiteral("*.txt"));
    if (filterFocused)
        form->EditFile->setFocus();
    else
        form->ListView1->setFocus();
    // Focus can arrive through the event loop, so the check waits instead of testing it once.
    QTRY_VERIFY(form->focusWidget() ==
                (filterFocused ? static_cast<QWidget*>(form->EditFile) : form->ListView1));

    // The settings bytes are taken just before the command so that any write by the command shows
    // up in the comparison at the end.
    const QByteArray storedBefore = fx.settingsBytes();
    // The spy is created after setChecked, so it counts only toggles caused by the command.
    QSignalSpy iconToggles(form->CheckBox4, &QCheckBox::toggled);
    form->action(command)->trigger();

    QCOMPARE(selectedRows(*form), after);
    QCOMPARE(form->EditFile->selectedText(),
             filterFocused && command == "SelectAll1" ? QStringLiteral("*.txt") : QString());
    // Show Icons is left as it is, and settings.ini is not written.
    QCOMPARE(form->CheckBox4->isChecked(), showIcons);
    QCOMPARE(iconToggles.count(), 0);
    QCOMPARE(fx.settingsBytes(), storedBefore);
}

// The same Ctrl+A acts on whichever widget has focus: in the filter box it selects the text and no
// rows, and in the list it selects all four rows.
void TestSelection::ctrlAInFilterBoxSelectsItsText()
{
    AppFixture fx;
    auto form = fx.newForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    fourRecords(*form);
    form->EditFile->setText(QStringLiteral("*.txt"));
    form->EditFile->setFocus();
    QTRY_VERIFY(form->EditFile->hasFocus());

    QTest::keyClick(form->EditFile, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(form->EditFile->selectedText(), QStringLiteral("*.txt"));
    QVERIFY(selectedRows(*form).empty());

    form->ListView1->setFocus();
    QTRY_VERIFY(form->ListView1->hasFocus());
    QTest::keyClick(form->ListView1, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(selectedRows(*form), (Rows{0, 1, 2, 3}));
}

void TestSelection::findFoldsOnlyAToZ_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hideInitialPath");
    QTest::addColumn<bool>("hideExtension");
    QTest::addColumn<Rows>("found");

    // Rows: readme.txt, Read.md, READ, bread.c, other.txt, \u00e9t\u00e9.txt, \u00c9T\u00c9.txt
    QTest::newRow("READ") << "READ" << false << false << Rows{0, 1, 2, 3};
    QTest::newRow("read") << "read" << false << false << Rows{0, 1, 2, 3};
    // With extensions hidden, "txt" appears in no shown name, so nothing is found.
    QTest::newRow("only in the extension, extension hidden") << "txt" << false << true << Rows{};
    QTest::newRow("in the extension") << "TXT" << false << false << Rows{0, 4, 5, 6};
    // With the initial path hidden, "project" is not part of any shown name.
    QTest::newRow("only in the path, path hidden") << "project" << true << false << Rows{};
    QTest::newRow("in the path") << "PROJECT" << false << false << Rows{0, 1, 2, 3, 4, 5, 6};
    // Only the capitalised accented name is found: the lower-case accented name on row 5 does not
    // match, so case is folded only for A to Z.
    QTest::newRow("accented capital is not folded")
        << QString::fromUtf8("\u00c9T\u00c9") << false << false << Rows{6};
    QTest::newRow("no match") << "zzz" << false << false << Rows{};
    // Empty text selects no rows rather than all of them.
    QTest::newRow("empty text") << "" << false << false << Rows{};
}

void TestSelection::findFoldsOnlyAToZ()
{
    QFETCH(QString, text);
    QFETCH(bool, hideInitialPath);
    QFETCH(bool, hideExtension);
    QFETCH(Rows, found);

    AppFixture fx;
    auto form = fx.newForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // Every name is appended below /project, the folder that CheckBox2 hides in the "path hidden"
    // rows.
    form->AddMyFolder(QStringLiteral("/project"));
    form->CheckBox2->setChecked(hideInitialPath);
    form->CheckBox6->setChecked(hideExtension);
    for (const char* name : {"readme.txt", "Read.md", "READ", "bread.c", "other.txt",
                             "\xc3\xa9t\xc3\xa9.txt", "\xc3\x89T\xc3\x89.txt"})
        appendRecord(*form, std::string("/project/") + name);
    // No data row expects rows 4 and 5 unless the text matches them, so Find replaces this
    // selection rather than adding to it.
    selectRows(*form, {4, 5}); // an earlier selection goes

    form->action(QStringLiteral("Find1"))->trigger();
    auto* dialog = form->findChild<TFindDialog*>(QStringLiteral("FindDialog1"));
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    // The dialog is not modal, so the list can still be used while it stays open.
    QVERIFY(!dialog->isModal());
    dialog->EditFind->setText(text);
    dialog->ButtonFindNext->click();

    QCOMPARE(selectedRows(*form), found);
    // Find hands focus back to the list; the check also passes when the form is not the active
    // window.
    QVERIFY(form->ListView1->hasFocus() || !form->isActiveWindow());
    // No message is raised, even when nothing matches or the text is empty.
    QVERIFY(fx.messages.isEmpty());
}

void TestSelection::findDialogIsKept()
{
    AppFixture fx;
    auto form = fx.newForm();
    fourRecords(*form);
    form->action(QStringLiteral("Find1"))->trigger();
    auto* dialog = form->findChild<TFindDialog*>(QStringLiteral("FindDialog1"));
    QVERIFY(dialog);
    dialog->EditFind->setText(QStringLiteral("B.TXT"));
    // Return in the text box runs a find; "B.TXT" matches only b.txt, row 1.
    QTest::keyClick(dialog->EditFind, Qt::Key_Return);
    QCOMPARE(selectedRows(*form), Rows{1});
    // Cancel only hides the dialog; the same object is shown again further down.
    dialog->ButtonCancel->click();
    QVERIFY(!dialog->isVisible());

    // Another search changes the list; the dialog and its text stay.
    appendRecord(*form, "/data/b.txt.bak");
    form->action(QStringLiteral("Find1"))->trigger();
    // Triggering Find again shows the one existing dialog instead of creating a second one.
    QCOMPARE(form->findChildren<TFindDialog*>().size(), 1);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->findText(), QStringLiteral("B.TXT"));
    dialog->ButtonFindNext->click();
    // The kept text now finds rows 1 and 4.
    QCOMPARE(selectedRows(*form), (Rows{1, 4}));
}

void TestSelection::removeFromList_data()
{
    QTest::addColumn<Rows>("selected");
    QTest::addColumn<QStringList>("left");

    // Each row gives the rows selected among a.txt, b.txt and c.txt and the paths expected to
    // remain, in list order.
    QTest::newRow("first and last of three") << Rows{0, 2} << QStringList{"/data/b.txt"};
    QTest::newRow("middle") << Rows{1} << QStringList{"/data/a.txt", "/data/c.txt"};
    QTest::newRow("all") << Rows{0, 1, 2} << QStringList{};
    QTest::newRow("none") << Rows{} << QStringList{"/data/a.txt", "/data/b.txt", "/data/c.txt"};
}

void TestSelection::removeFromList()
{
    QFETCH(Rows, selected);
    QFETCH(QStringList, left);

    AppFixture fx;
    auto form = fx.newForm();
    for (const char* path : {"/data/a.txt", "/data/b.txt", "/data/c.txt"})
        appendRecord(*form, path);
    selectRows(*form, selected);
    // The status panel is set to a stale value so that the check below proves the delete rewrites
    // the count.
    form->StatusPanel2->setText(QStringLiteral("stale"));

    form->action(QStringLiteral("DeletefromList1"))->trigger();

    // The path list, the model's row count and the shown names must all agree after the removal.
    QCOMPARE(listedPaths(*form), left);
    QCOMPARE(form->listModel()->rowCount(), left.size());
    QCOMPARE(shownNames(*form), left);
    QVERIFY(selectedRows(*form).empty());
    // A count of one reads "1 item" and zero reads "0 item"; any other count uses "items", so with
    // no rows selected the panel reads "3 items".
    QCOMPARE(form->StatusPanel2->text(),
             left.size() == 1 ? QStringLiteral("1 item")
             : left.isEmpty() ? QStringLiteral("0 item")
                              : QString::number(left.size()) + QStringLiteral(" items"));
}

void TestSelection::removeWhileSearchingAndSorting()
{
    // Rows removed while the search appends and a column sort is computed:
    // the list keeps every other record exactly once.
    TempTree tree;
    // The 20 folders hold 100 files each, and these 2000 files and 20 folders make up 2020 of the
    // 2021 rows counted below.
    for (int d = 0; d < 20; ++d)
        for (int f = 0; f < 100; ++f)
            tree.file("d" + std::to_string(d) + "/f" + std::to_string(f) + ".txt");
    AppFixture fx;
    auto form = fx.newForm();
    // The tree root is both the selected folder and the folder added to the search before
    // Button1Click starts the first search.
    form->SelectedFolder = tree.root();
    form->AddMyFolder(tree.root());

    form->Button1Click();
    QVERIFY(waitForSearchEnd(*form));
    const QStringList all = listedPaths(*form);
    QCOMPARE(all.size(), 2021);
    const QSet<QString> allSet(all.begin(), all.end());

    // A second search is started, and the loop removes rows while it is still appending; the final
    // count shows that the rerun lists all 2021 rows again, minus those removed.
    form->Button1Click();
    qsizetype removed = 0;
    for (int round = 0; round < 6; ++round) {
        // Waits until rows 0 and 2 exist, or the search has ended, before selecting them.
        QTRY_VERIFY(form->listModel()->rowCount() >= 3 || !form->searchRunning());
        // round % 5 cycles through columns 0 to 4, so each round starts a new sort while rows are
        // being removed.
        form->ListView1ColumnClick(round % 5);
        selectRows(*form, {0, 2});
        // The selection is read back rather than assumed to be two rows, so the count stays right
        // if fewer rows were present.
        removed += qsizetype(selectedRows(*form).size());
        form->action(QStringLiteral("DeletefromList1"))->trigger();
        // The model must stay consistent after every removal, not only once the search and sort
        // have finished.
        QVERIFY(form->listModel()->isConsistent());
    }
    QVERIFY(waitForSearchEnd(*form));
    QVERIFY(waitForSortEnd(*form));

    const QStringList listed = listedPaths(*form);
    QSet<QString> listedSet(listed.begin(), listed.end());
    // Three checks follow: the count drops by exactly the rows removed, the set being as large as
    // the list proves there are no duplicates, and the subtraction proves that no path appears
    // that the first search did not list.
    QCOMPARE(listed.size(), all.size() - removed);
    QCOMPARE(listedSet.size(), listed.size());
    QVERIFY(listedSet.subtract(allSet).isEmpty());
    QCOMPARE(form->listModel()->rowCount(), listed.size());
}

void TestSelection::commandsOnFragmentedSelection()
{
    // Every other row picked with Ctrl+click, as a user does it.
    AppFixture fx;
    auto form = fx.newForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QStringList paths;
    for (int i = 0; i < 10; ++i) {
        paths << QStringLiteral("/data/f%1.txt").arg(i);
        appendRecord(*form, paths.last().toStdString());
    }
    QTableView* view = form->ListView1;
    // Ctrl+clicks the centre of column 0 on rows 1, 3, 5, 7 and 9.
    for (int row = 1; row < 10; row += 2) {
        const QRect cell = view->visualRect(form->listModel()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
    }
    QCOMPARE(selectedRows(*form), (Rows{1, 3, 5, 7, 9}));

    // Ctrl+C copies the paths of all selected rows, one per line.
    QGuiApplication::clipboard()->clear();
    view->setFocus();
    QTRY_VERIFY(view->hasFocus());
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(
        QGuiApplication::clipboard()->text(),
        QStringLiteral("/data/f1.txt\n/data/f3.txt\n/data/f5.txt\n/data/f7.txt\n/data/f9.txt\n"));

    // A Ctrl+click on a selected row unselects it; Invert then takes the rest.
    const QRect third = view->visualRect(form->listModel()->index(3, 0));
    // Ctrl+clicking row 3 again removes it from the selection.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, third.center());
    QCOMPARE(selectedRows(*form), (Rows{1, 5, 7, 9}));
    form->action(QStringLiteral("InvertSelection1"))->trigger();
    // Inverting rows 1, 5, 7 and 9 out of ten rows gives rows 0, 2, 3, 4, 6 and 8.
    QCOMPARE(selectedRows(*form), (Rows{0, 2, 3, 4, 6, 8}));

    // Removing those six rows leaves f1, f5, f7 and f9 in their old order.
    form->action(QStringLiteral("DeletefromList1"))->trigger();
    QCOMPARE(listedPaths(*form), (QStringList{paths[1], paths[5], paths[7], paths[9]}));
    QVERIFY(selectedRows(*form).empty());
}

void TestSelection::findScrollsAndCountsOnFragmentedRows()
{
    AppFixture fx;
    auto form = fx.newForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // 600 rows; every third from row 302 on holds "match".
    Rows expected;
    for (int i = 0; i < 600; ++i) {
        // The matching rows are 302, 305 and so on up to 599, which is (599 - 302) / 3 + 1 = 100
        // rows.
        const bool match = i >= 302 && (i - 302) % 3 == 0;
        if (match)
            expected.push_back(i);
        // Matching rows are named in capitals, so the lower-case search text below also proves
        // that case is folded.
        appendRecord(*form, "/data/" + std::string(match ? "MATCH" : "other") + std::to_string(i));
    }
    form->action(QStringLiteral("Find1"))->trigger();
    auto* dialog = form->findChild<TFindDialog*>(QStringLiteral("FindDialog1"));
    dialog->EditFind->setText(QStringLiteral("match"));
    dialog->ButtonFindNext->click();

    // QTRY waits because the result label may be set after the click returns.
    QTRY_COMPARE(dialog->LabelResult->text(), QStringLiteral("100 rows selected"));
    QCOMPARE(selectedRows(*form), expected);
    const QModelIndex first = form->listModel()->index(302, 0);
    // The first match becomes the current row, and the next check proves that it has been scrolled
    // into view.
    QCOMPARE(form->ListView1->currentIndex().row(), 302);
    QVERIFY(form->ListView1->viewport()->rect().intersects(form->ListView1->visualRect(first)));

    dialog->EditFind->setText(QStringLiteral("nothing"));
    dialog->ButtonFindNext->click();
    // A search that finds nothing also clears the earlier 100-row selection.
    QTRY_COMPARE(dialog->LabelResult->text(), QStringLiteral("No row matches"));
    QVERIFY(selectedRows(*form).empty());
}

void TestSelection::findDialogAfterCancel()
{
    AppFixture fx;
    auto form = fx.newForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    fourRecords(*form);
    form->action(QStringLiteral("Find1"))->trigger();
    auto* dialog = form->findChild<TFindDialog*>(QStringLiteral("FindDialog1"));
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    // The label's ampersand marks its shortcut; it is not shown.
    auto* label = dialog->findChild<QLabel*>();
    // The label's buddy is the text box, so the label's shortcut moves focus to EditFind.
    QCOMPARE(label->buddy(), dialog->EditFind);
    // Text is typed and then cancelled, so no find runs with "b.txt".
    QTest::keyClicks(dialog->EditFind, QStringLiteral("b.txt"));
    QTest::mouseClick(dialog->ButtonCancel, Qt::LeftButton);
    QVERIFY(!dialog->isVisible());

    // Reopened: typing goes to the text box, Enter finds.
    form->action(QStringLiteral("Find1"))->trigger();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    // When reopened, the dialog puts focus straight into its text box.
    QTRY_COMPARE(QApplication::focusWidget(), dialog->EditFind);
    // Find Next is the default button, which is why Return below runs a find.
    QVERIFY(dialog->ButtonFindNext->isDefault());
    QVERIFY(!dialog->ButtonCancel->isDefault());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("C.TXT"));
    // Typing after the reopen leaves only the new text, with none of the cancelled "b.txt" left in
    // front of it.
    QCOMPARE(dialog->findText(), QStringLiteral("C.TXT"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(dialog->isVisible());
    // "C.TXT" matches only c.txt, row 2, the count label uses the singular "row", and the dialog
    // stays open after the find.
    QCOMPARE(selectedRows(*form), Rows{2});
    QCOMPARE(dialog->LabelResult->text(), QStringLiteral("1 row selected"));
}

// QTEST_MAIN creates a QApplication, which the shown windows and the clipboard need; the moc
// include is needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestSelection)
#include "tst_selection.moc"
