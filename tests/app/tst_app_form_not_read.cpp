// What the window shows of entries a search could not read: the mark beside
// the size of a folder that misses some and the reason in its tooltip, the
// status panel with their count, the Entries Not Read dialog with its copy
// and export, and all of it gone at the next search. Access rights apply to
// root here through AccessRightsGuard (the search's threads start after it).

#include "access_rights_guard.h"
#include "app/app_form.h"
#include "app/not_read_dialog.h"
#include "app/result_list_model.h"
#include "app/save_dialog.h"
#include "app_fixture.h"
#include "temp_tree.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <cerrno>
#include <cstring>

namespace {

QString denied()
{
    return QString::fromLocal8Bit(std::strerror(EACCES));
}

// The row showing `path`, or -1.
int rowOf(const TAppForm& form, const QString& path)
{
    return int(shownNames(form).indexOf(path));
}

QVariant cell(const TAppForm& form, int row, int role)
{
    const ResultListModel* model = form.listModel();
    return model->data(model->index(row, ResultListModel::kSizeColumn), role);
}

// The folders whose size shows the mark, below `root` ("/" for the root).
QStringList markedBelow(const TAppForm& form, const QString& root)
{
    QStringList out;
    const QStringList names = shownNames(form);
    for (int r = 0; r < names.size(); ++r) {
        const bool marked = cell(form, r, ResultListModel::kNotReadRole).toBool();
        if (marked != !cell(form, r, Qt::DecorationRole).isNull())
            return {"mark and picture disagree at " + names[r]};
        if (marked)
            out << (names[r] == root + "/" ? QStringLiteral("/") : names[r].mid(root.size() + 1));
    }
    out.sort();
    return out;
}

NotReadDialog* openNotRead(TAppForm& form)
{
    form.action("EntriesNotRead1")->trigger();
    NotReadDialog* shown = nullptr;
    for (NotReadDialog* d : form.findChildren<NotReadDialog*>()) {
        if (d->isVisible())
            shown = d;
    }
    return shown;
}

QStringList rowTexts(const std::vector<NotReadRow>& rows)
{
    QStringList out;
    for (const NotReadRow& r : rows)
        out << r.path + ": " + r.reason;
    return out;
}

} // namespace

class TestAppFormNotRead : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void markedShownListedAndCleared();
    void exportFailureLosesNothing();
};

void TestAppFormNotRead::markedShownListedAndCleared()
{
    AppFixture fx;
    TempTree tree;
    tree.file("open/a.txt", 5);
    tree.file("closed/secret.txt", 3);
    tree.file("mid/ok.txt", 1);
    tree.file("mid/shut/x.txt", 7);
    tree.chmod("closed", 0);
    tree.chmod("mid/shut", 0);
    const QString root = tree.root();
    auto form = fx.newFormOn(root);
    QVERIFY(form->findChild<QMenu*>("File1")->actions().contains(form->action("EntriesNotRead1")));
    QVERIFY(form->notReadPanel->isHidden());
    {
        const AccessRightsGuard rights;
        QVERIFY2(rights.ok(), rights.failure().constData());
        form->Button1->click();
        QVERIFY(waitForSearchEnd(*form));
    }

    // The marks, and what they do not change: the size counts what was read.
    QCOMPARE(markedBelow(*form, root), (QStringList{"/", "mid/"}));
    QCOMPARE(shownRow(*form, rowOf(*form, tree.text("mid") + "/")).at(3), QStringLiteral("1"));
    const QString midTip =
        cell(*form, rowOf(*form, tree.text("mid") + "/"), Qt::ToolTipRole).toString();
    QVERIFY2(midTip.contains(tree.text("mid/shut") + ": " + denied()), qPrintable(midTip));
    QVERIFY2(!midTip.contains("more"), qPrintable(midTip));
    const QString rootTip = cell(*form, rowOf(*form, root + "/"), Qt::ToolTipRole).toString();
    QVERIFY2(rootTip.contains(tree.text("closed") + ": " + denied()), qPrintable(rootTip));
    QVERIFY2(rootTip.contains("and 1 more"), qPrintable(rootTip));
    QVERIFY(cell(*form, rowOf(*form, tree.text("open") + "/"), Qt::ToolTipRole).isNull());

    QVERIFY(!form->notReadPanel->isHidden());
    QVERIFY2(form->notReadPanel->text().contains(">2 entries not read<"),
             qPrintable(form->notReadPanel->text()));

    // The marks follow a sort.
    form->ListView1ColumnClick(ResultListModel::kSizeColumn);
    QVERIFY(waitForSortEnd(*form));
    QCOMPARE(markedBelow(*form, root), (QStringList{"/", "mid/"}));

    // The dialog lists both in walk order, sorts, copies and exports.
    NotReadDialog* dialog = openNotRead(*form);
    QVERIFY(dialog);
    const QStringList walked = rowTexts(dialog->shownRows(false));
    QCOMPARE(walked.size(), 2);
    QVERIFY(walked.contains(tree.text("closed") + ": " + denied()));
    QVERIFY(walked.contains(tree.text("mid/shut") + ": " + denied()));
    dialog->view->sortByColumn(0, Qt::DescendingOrder);
    QCOMPARE(rowTexts(dialog->shownRows(false)),
             (QStringList{tree.text("mid/shut") + ": " + denied(),
                          tree.text("closed") + ": " + denied()}));

    QGuiApplication::clipboard()->clear();
    dialog->copyButton->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), tree.text("mid/shut") + "\t" + denied() + "\n" +
                                                       tree.text("closed") + "\t" + denied() +
                                                       "\n");
    dialog->view->selectionModel()->select(dialog->view->model()->index(1, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    dialog->copyButton->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), tree.text("closed") + "\t" + denied() + "\n");

    QTemporaryDir out;
    const QString csv = out.filePath("not read.csv");
    setSaveDialogHook([csv](const SaveDialogRequest& request) {
        return request.filter.contains("*.csv") ? csv : QString();
    });
    dialog->exportButton->click();
    setSaveDialogHook(nullptr);
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBF") +
                                 ("Path,Reason\r\n" + tree.text("mid/shut") + "," + denied() +
                                  "\r\n" + tree.text("closed") + "," + denied() + "\r\n")
                                     .toUtf8());
    QVERIFY(fx.messages.isEmpty());
    dialog->close();

    // Clicking the panel opens the dialog as well.
    Q_EMIT form->notReadPanel->linkActivated("#");
    QVERIFY(openNotRead(*form));

    // The next search starts afresh: nothing marked, nothing listed.
    tree.chmod("closed", 0755);
    tree.chmod("mid/shut", 0755);
    form->Button1->click();
    QVERIFY(waitForSearchEnd(*form));
    QCOMPARE(markedBelow(*form, root), QStringList());
    QVERIFY(form->notReadPanel->isHidden());
    dialog = openNotRead(*form);
    QVERIFY(dialog);
    QVERIFY(dialog->shownRows(false).empty());
    QVERIFY(!dialog->copyButton->isEnabled());
    QVERIFY(!dialog->exportButton->isEnabled());
}

// An export that cannot be written says why and leaves no file behind.
void TestAppFormNotRead::exportFailureLosesNothing()
{
    AppFixture fx;
    TempTree tree;
    tree.file("closed/secret.txt", 3);
    tree.chmod("closed", 0);
    auto form = fx.newFormOn(tree.root());
    {
        const AccessRightsGuard rights;
        QVERIFY2(rights.ok(), rights.failure().constData());
        form->Button1->click();
        QVERIFY(waitForSearchEnd(*form));
    }
    NotReadDialog* dialog = openNotRead(*form);
    QVERIFY(dialog);
    QTemporaryDir out;
    const QString path = out.filePath("missing/list.txt");
    setSaveDialogHook([path](const SaveDialogRequest&) { return path; });
    dialog->exportButton->click();
    setSaveDialogHook(nullptr);
    QCOMPARE(fx.messages.size(), 1);
    QVERIFY2(fx.messages[0].text.contains(path), qPrintable(fx.messages[0].text));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(QDir(out.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

QTEST_MAIN(TestAppFormNotRead)
#include "tst_app_form_not_read.moc"
