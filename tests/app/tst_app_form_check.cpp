// "Check Names and Paths" from the main window: the dialog and what it
// remembers, the list of entries with problems and its Problem column,
// sorting by it, its export, and a plain search afterwards.

#include "app/app_form.h"
#include "app/form_export.h"
#include "app/name_check_dialog.h"
#include "app/result_list_model.h"
#include "app/save_dialog.h"
#include "app_fixture.h"
#include "search/name_check.h"
#include "temp_tree.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

// Together with qRegisterMetaType in initTestCase, this lets the QSignalSpy on exportFinished
// record its ExportResult argument.
Q_DECLARE_METATYPE(ExportResult)

namespace {

// Earlier dialogs may still be children of the window, so only a visible one counts. The result is
// nullptr when the action showed none.
NameCheckDialog* openCheck(TAppForm& form)
{
    form.action("CheckNamesandPaths1")->trigger();
    for (NameCheckDialog* d : form.findChildren<NameCheckDialog*>()) {
        if (d->isVisible())
            return d;
    }
    return nullptr;
}

// The expected texts come from the same nameProblemText the window uses, so the tests do not fix
// the wording of a rule.
QString problemText(std::initializer_list<NameRule> rules)
{
    NameProblems problems;
    for (const NameRule rule : rules)
        problems.add(rule);
    return nameProblemText(problems);
}

// Each row as "<path below the root>: <problem>".
QStringList problemRows(const TAppForm& form, const QString& root)
{
    QStringList rows;
    for (int r = 0; r < form.listModel()->rowCount(); ++r) {
        const QStringList texts = shownRow(form, r);
        // mid drops the root and the slash after it: with root "/tmp/t", the shown name
        // "/tmp/t/sub/A" becomes "sub/A".
        rows << texts.at(0).mid(root.size() + 1) + ": " + texts.at(kProblemColumn);
    }
    return rows;
}

// The Problem column counts as shown when its header section is not hidden.
bool problemColumnShown(const TAppForm& form)
{
    return !form.ListView1->horizontalHeader()->isSectionHidden(kProblemColumn);
}

} // namespace

class TestAppFormCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<ExportResult>(); }
    void checkListsTheProblems();
    void choiceIsRemembered();
    void withoutAFolder();
};

void TestAppFormCheck::checkListsTheProblems()
{
    TempTree tree;
    // "fine.txt" and "sub/ok" break no Windows rule. "sub/A" and "sub/a" clash only by case, so
    // both rows carry the collision text. That leaves five rows with problems.
    for (const char* name : {"con.txt", "a?b", "x.", "fine.txt", "sub/A", "sub/a", "sub/ok"})
        tree.file(name, 1);
    AppFixture fx;
    auto form = fx.newFormOn(tree.root());
    QVERIFY(!problemColumnShown(*form));

    QPointer<NameCheckDialog> d = openCheck(*form);
    QVERIFY(d);
    QVERIFY(d->isModal());
    QCOMPARE(d->targetBox->currentText(), QStringLiteral("Windows"));
    QCOMPARE(d->folderEdit->text(), QString());
    d->folderEdit->setText("C:\\Backup");
    d->buttons->button(QDialogButtonBox::Ok)->click();
    QVERIFY(waitForSearchEnd(*form));
    QVERIFY(fx.messages.isEmpty());

    const QString collision = problemText({NameRule::CaseCollision});
    const QStringList expected{
        "a?b: " + problemText({NameRule::ForbiddenCharacter}),
        "con.txt: " + problemText({NameRule::ReservedDeviceName}),
        "sub/A: " + collision,
        "sub/a: " + collision,
        "x.: " + problemText({NameRule::EndsWithDot}),
    };
    QStringList rows = problemRows(*form, tree.root());
    // Sorting the rows before the comparison makes the order in which the search found the entries
    // irrelevant.
    std::sort(rows.begin(), rows.end());
    QCOMPARE(rows, expected);
    QVERIFY(problemColumnShown(*form));
    // Beside the names, so the reasons are seen without scrolling.
    const QHeaderView* header = form->ListView1->horizontalHeader();
    QCOMPARE(header->visualIndex(kProblemColumn), header->visualIndex(0) + 1);
    QCOMPARE(form->listModel()->headerData(kProblemColumn, Qt::Horizontal, Qt::DisplayRole),
             QVariant(QStringLiteral("Problem")));
    QCOMPARE(form->StatusPanel2->text(),
             QStringLiteral("Check for Windows: 5 entries with problems"));

    // Sorted by the problem text, then backwards.
    const auto shownProblems = [&form] {
        QStringList problems;
        for (int r = 0; r < form->listModel()->rowCount(); ++r)
            problems << shownRow(*form, r).at(kProblemColumn);
        return problems;
    };
    QStringList sorted = shownProblems();
    std::sort(sorted.begin(), sorted.end());
    // The first click is expected to sort ascending and the second to reverse it. Reversing the
    // copy works because the two collision rows have the same text.
    QCOMPARE(sorted.first(), collision);
    form->ListView1ColumnClick(kProblemColumn);
    QVERIFY(waitForSortEnd(*form));
    QCOMPARE(shownProblems(), sorted);
    QCOMPARE(form->ListView1->horizontalHeader()->sortIndicatorSection(), kProblemColumn);
    form->ListView1ColumnClick(kProblemColumn);
    QVERIFY(waitForSortEnd(*form));
    std::reverse(sorted.begin(), sorted.end());
    QCOMPARE(shownProblems(), sorted);

    // The export offers the Problem column, checked, and writes it.
    form->action("ExporttoFile1")->trigger();
    // last() takes the newest export dialog, since dialogs opened earlier can still be children of
    // the window.
    TFormExport* exportDialog = form->findChildren<TFormExport*>().last();
    QVERIFY(exportDialog->problemColumnBox->isEnabled());
    QVERIFY(exportDialog->problemColumnBox->isChecked());
    QTemporaryDir out;
    const QString csv = out.filePath("check.csv");
    // The hook answers the save dialog with the temporary CSV path. It is reset after the export
    // so later code sees the normal dialog again.
    setSaveDialogHook([csv](const SaveDialogRequest&) { return csv; });
    exportDialog->RadioButtonCSV->click();
    QSignalSpy exported(exportDialog, &TFormExport::exportFinished);
    exportDialog->Button1->click();
    // Waits up to 20 seconds for the export to report it finished, and only then reads the file.
    QVERIFY(exported.wait(20000));
    setSaveDialogHook(nullptr);
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    QVERIFY2(written.contains("Problem"), qPrintable(written));
    QVERIFY2(written.contains(problemText({NameRule::EndsWithDot})), qPrintable(written));
    exportDialog->Button2->click();

    // A plain search lists everything again, without the column.
    form->Button1->click();
    QVERIFY(waitForSearchEnd(*form));
    QVERIFY(!problemColumnShown(*form));
    // The nine items are the seven files, the "sub" folder and the chosen root itself, which a
    // search lists too.
    QCOMPARE(form->StatusPanel2->text(), QStringLiteral("9 items"));
    for (int r = 0; r < form->listModel()->rowCount(); ++r)
        QCOMPARE(shownRow(*form, r).at(kProblemColumn), QString());
    // With no Problem texts in the list, the export dialog offers the column neither enabled nor
    // checked.
    form->action("ExporttoFile1")->trigger();
    exportDialog = form->findChildren<TFormExport*>().last();
    QVERIFY(!exportDialog->problemColumnBox->isEnabled());
    QVERIFY(!exportDialog->problemColumnBox->isChecked());
}

void TestAppFormCheck::choiceIsRemembered()
{
    TempTree tree;
    // "fine" breaks no macOS rule, so exactly one entry is listed, with only the colon problem.
    tree.file("a:b", 1); // breaks a rule of every target
    tree.file("fine", 1);
    AppFixture fx;
    {
        auto form = fx.newFormOn(tree.root());
        QPointer<NameCheckDialog> d = openCheck(*form);
        d->targetBox->setCurrentIndex(d->targetBox->findText("macOS"));
        d->folderEdit->setText("/Volumes/Backup");
        d->buttons->button(QDialogButtonBox::Ok)->click();
        QVERIFY(waitForSearchEnd(*form));
        QCOMPARE(form->StatusPanel2->text(),
                 QStringLiteral("Check for macOS: 1 entry with problems"));
        QCOMPARE(shownRow(*form, 0).at(kProblemColumn), problemText({NameRule::Colon}));
        // The setting keeps a lowercase key for the target, while the box shows the text "macOS".
        QCOMPARE(fx.storedValue("CheckTarget"), QStringLiteral("macos"));
        QCOMPARE(fx.storedValue("CheckTargetFolder"), QStringLiteral("/Volumes/Backup"));
    }
    auto form = fx.newForm();
    QPointer<NameCheckDialog> d = openCheck(*form);
    QCOMPARE(d->targetBox->currentText(), QStringLiteral("macOS"));
    QCOMPARE(d->folderEdit->text(), QStringLiteral("/Volumes/Backup"));
}

void TestAppFormCheck::withoutAFolder()
{
    TempTree tree;
    tree.file("con", 1);
    AppFixture fx;
    // No folder is chosen in this window, so OK has to get one from the folder dialog first.
    auto form = fx.newForm();
    // Cancel runs nothing and stores nothing.
    QPointer<NameCheckDialog> d = openCheck(*form);
    d->targetBox->setCurrentIndex(d->targetBox->findText("OneDrive"));
    d->buttons->button(QDialogButtonBox::Cancel)->click();
    // QTRY_VERIFY polls until the closed dialog is deleted and the QPointer turns null.
    QTRY_VERIFY(d.isNull());
    QVERIFY(fx.folderDialogStarts.isEmpty());
    QVERIFY(fx.storedValue("CheckTarget").isNull());
    // OK asks for the folder first, as Start does, then checks it.
    d = openCheck(*form);
    // The cancelled choice of OneDrive was not stored, so the dialog opens on Windows again.
    QCOMPARE(d->targetBox->currentText(), QStringLiteral("Windows"));
    // The answer is queued before OK, so the folder dialog call made by OK takes the tree's root.
    fx.folderAnswers << tree.root();
    d->buttons->button(QDialogButtonBox::Ok)->click();
    QVERIFY(waitForSearchEnd(*form));
    QCOMPARE(fx.folderDialogStarts.size(), 1);
    QCOMPARE(problemRows(*form, tree.root()),
             QStringList{"con: " + problemText({NameRule::ReservedDeviceName})});
    QVERIFY(problemColumnShown(*form));
}

QTEST_MAIN(TestAppFormCheck)
#include "tst_app_form_check.moc"
