// Folder records whose totals are still being summed: the size column shows
// them as pending until the totals are filled in, and a sort by size places
// them apart and says so in the status bar.

#include "app/app_form.h"
#include "app/form_export.h"
#include "app/result_list_model.h"
#include "app/save_dialog.h"
#include "app_fixture.h"
#include "list_commands_fixture.h"
#include "listview/row_texts.h"
#include "platform/local_time.h"

#include <QAction>
#include <QByteArray>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>

namespace {

// Appends a folder's own record whose total is still being summed, as the
// walk does, and brings the view up to it.
ResultList::PendingTicket appendPendingFolder(TAppForm& form, const std::string& path)
{
    NewRecord record;
    record.fullPath = path;
    record.length16 = uint32_t(path.size());
    record.folder = true;
    record.localMinute = platform::kNoLocalMinute;
    const ResultList::PendingTicket ticket = form.resultList.appendPending(record);
    form.KacItemVarGuncelle();
    return ticket;
}

QString shownSize(const TAppForm& form, int row)
{
    return shownRow(form, row).at(ResultListModel::kSizeColumn);
}

QVariant sizeCell(const TAppForm& form, int row, int role)
{
    return form.listModel()->index(row, ResultListModel::kSizeColumn).data(role);
}

} // namespace

class TestAppFormPendingTotals : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shownUntilFilledIn();
    void sortBySizePlacesThemApart();
    void exportWritesThemAsUnknown();
};

void TestAppFormPendingTotals::shownUntilFilledIn()
{
    AppFixture fx;
    auto form = fx.newForm();
    form->show();
    const ResultList::PendingTicket whole = appendPendingFolder(*form, "/data/");
    appendRecord(*form, "/data/a.txt", false, 1234);
    const ResultList::PendingTicket partly = appendPendingFolder(*form, "/data/sub/");
    appendRecord(*form, "/data/sub/unknown", false, -1);

    QCOMPARE(shownSize(*form, 0), pendingSizeText());
    QCOMPARE(shownSize(*form, 1), QStringLiteral("1,234"));
    QCOMPARE(shownSize(*form, 2), pendingSizeText());
    QCOMPARE(shownSize(*form, 3), QStringLiteral("-"));
    QVERIFY(!sizeCell(*form, 2, ResultListModel::kNotReadRole).toBool());
    QVERIFY(sizeCell(*form, 2, Qt::ToolTipRole).isNull());

    // A tick without news repaints nothing.
    QSignalSpy changed(form->listModel(), &ResultListModel::dataChanged);
    form->followSearch();
    QCOMPARE(changed.count(), 0);

    // Totals filled in on the worker are shown on the next tick, in one
    // change of the size column, with the mark of a folder that misses
    // entries not read.
    form->resultList.setPendingTotal(partly, 77, true);
    form->resultList.setPendingTotal(whole, 1'000'000, false);
    form->folderTotalsFilled.store(true);
    form->followSearch();
    QCOMPARE(changed.count(), 1);
    const QModelIndex first = changed.at(0).at(0).toModelIndex();
    const QModelIndex last = changed.at(0).at(1).toModelIndex();
    QCOMPARE(first.column(), ResultListModel::kSizeColumn);
    QCOMPARE(last.column(), ResultListModel::kSizeColumn);
    QVERIFY(first.row() <= 0 && last.row() >= 3);
    QVERIFY(!form->folderTotalsFilled.load());

    QCOMPARE(shownSize(*form, 0), QStringLiteral("1,000,000"));
    QCOMPARE(shownSize(*form, 2), QStringLiteral("77"));
    QVERIFY(!sizeCell(*form, 0, ResultListModel::kNotReadRole).toBool());
    QVERIFY(sizeCell(*form, 2, ResultListModel::kNotReadRole).toBool());
    QVERIFY(!sizeCell(*form, 2, Qt::DecorationRole).isNull());
    QVERIFY(!sizeCell(*form, 2, Qt::ToolTipRole).toString().isEmpty());
}

// Ascending, the folders still summed come first in their list order; the
// note counts them down as their totals come in, and once all are known it
// asks for another sort. A sort that reads no size drops the note.
void TestAppFormPendingTotals::sortBySizePlacesThemApart()
{
    AppFixture fx;
    auto form = fx.newForm();
    form->show();
    QVERIFY(form->sortNotePanel->isHidden());
    appendRecord(*form, "/d/big", false, 9000);
    const ResultList::PendingTicket p1 = appendPendingFolder(*form, "/d/p1/");
    appendRecord(*form, "/d/small", false, 5);
    const ResultList::PendingTicket p2 = appendPendingFolder(*form, "/d/p2/");
    appendRecord(*form, "/d/unknown", false, -1);
    const ResultList::PendingTicket p3 = appendPendingFolder(*form, "/d/p3/");

    form->ListView1ColumnClick(ResultListModel::kSizeColumn);
    QVERIFY(waitForSortEnd(*form));
    QCOMPARE(shownNames(*form),
             (QStringList{"/d/p1/", "/d/p2/", "/d/p3/", "/d/unknown", "/d/small", "/d/big"}));
    QVERIFY(form->sortNotePanel->isVisible());
    QCOMPARE(form->sortNotePanel->text(),
             QStringLiteral("Sorted by known sizes: 3 folder totals still being summed"));

    form->resultList.setPendingTotal(p1, 1, false);
    form->resultList.setPendingTotal(p3, 3, false);
    form->folderTotalsFilled.store(true);
    form->followSearch();
    QCOMPARE(form->sortNotePanel->text(),
             QStringLiteral("Sorted by known sizes: 1 folder total still being summed"));
    // No re-sort of its own: the rows stay where the sort put them.
    QCOMPARE(shownNames(*form).mid(0, 3), (QStringList{"/d/p1/", "/d/p2/", "/d/p3/"}));

    form->resultList.setPendingTotal(p2, 2, false);
    form->folderTotalsFilled.store(true);
    form->followSearch();
    QCOMPARE(
        form->sortNotePanel->text(),
        QStringLiteral("Sorted before every folder total was known: sort again to place them"));

    form->ListView1ColumnClick(0);
    QVERIFY(waitForSortEnd(*form));
    QVERIFY(form->sortNotePanel->isHidden());
}

// An export made while totals are summed writes them as unknown sizes.
void TestAppFormPendingTotals::exportWritesThemAsUnknown()
{
    AppFixture fx;
    auto form = fx.newForm();
    appendPendingFolder(*form, "/data/");
    appendRecord(*form, "/data/a.txt", false, 1234);

    form->action("ExporttoFile1")->trigger();
    TFormExport* dialog = form->findChildren<TFormExport*>(Qt::FindDirectChildrenOnly).last();
    dialog->RadioButtonCSV->click();
    if (!dialog->CheckBox4->isChecked())
        dialog->CheckBox4->click();
    QTemporaryDir out;
    const QString path = out.filePath("list.csv");
    setSaveDialogHook([&path](const SaveDialogRequest&) { return path; });
    QSignalSpy done(dialog, &TFormExport::exportFinished);
    dialog->Button1->click();
    const bool finished = done.wait(20000);
    setSaveDialogHook(nullptr);
    QVERIFY(finished);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY2(!text.contains("-2"), text.constData());
    QVERIFY2(text.contains("-1"), text.constData());
    QVERIFY2(text.contains("1234"), text.constData());
}

QTEST_MAIN(TestAppFormPendingTotals)
#include "tst_app_form_pending_totals.moc"
