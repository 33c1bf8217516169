// The Settings menu's switches of the sizes, "Count Hard Links Once" and
// "Show Space on Disk": their first state, what they store and restore, and
// what they change in a search, the size column's caption and an export.

#include "app/app_form.h"
#include "app/form_export.h"
#include "app/result_list_model.h"
#include "app/save_dialog.h"
#include "app_fixture.h"
#include "temp_tree.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The size shown for the listed path `rel` below `root` ("" the root).
QString shownSize(const TAppForm& form, const QString& root, const QString& rel)
{
    const qsizetype r = shownNames(form).indexOf(root + QLatin1Char('/') + rel);
    return r < 0 ? QStringLiteral("(not listed)") : shownRow(form, int(r)).at(3);
}

QString sizeCaption(const TAppForm& form)
{
    return form.listModel()->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString();
}

} // namespace

class TestAppFormSizes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void storedAndRestored();
    void appliedToTheSearch();
};

void TestAppFormSizes::storedAndRestored()
{
    AppFixture fx;
    {
        auto form = fx.newForm();
        QAction* once = form->action("CountLinksOnce1");
        QAction* disk = form->action("DiskUsage1");
        const QList<QAction*> inMenu = form->findChild<QMenu*>("Settings1")->actions();
        QVERIFY(inMenu.contains(once));
        QVERIFY(inMenu.contains(disk));
        QVERIFY(once->isCheckable() && disk->isCheckable());
        QVERIFY(!once->isChecked());
        QVERIFY(!disk->isChecked());
        QVERIFY(!fx.settingsExist());
        once->trigger();
        disk->trigger();
        QCOMPARE(fx.storedValue("CountLinksOnce"), QStringLiteral("ON"));
        QCOMPARE(fx.storedValue("DiskUsage"), QStringLiteral("ON"));
    }
    {
        auto form = fx.newForm();
        QVERIFY(form->action("CountLinksOnce1")->isChecked());
        QVERIFY(form->action("DiskUsage1")->isChecked());
        form->action("DiskUsage1")->trigger();
        QCOMPARE(fx.storedValue("DiskUsage"), QStringLiteral("OFF"));
    }
    // Only exactly "ON" turns one on.
    fx.writeSettings({"[Settings]", "CountLinksOnce=on", "DiskUsage=yes"});
    auto form = fx.newForm();
    QVERIFY(!form->action("CountLinksOnce1")->isChecked());
    QVERIFY(!form->action("DiskUsage1")->isChecked());
}

// A file with names in two folders and a sparse file: the sizes and the
// caption follow the switches as they were when the search started, and an
// export captions its size column the same way.
void TestAppFormSizes::appliedToTheSearch()
{
    TempTree tree;
    tree.file("a/x", 3000);
    tree.folder("b");
    QCOMPARE(::link(tree.path("a/x").c_str(), tree.path("b/x2").c_str()), 0);
    const std::string sparse = tree.path("s");
    const int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::ftruncate(fd, 1 << 24), 0);
    QCOMPARE(::close(fd), 0);
    struct stat st;
    QCOMPARE(::stat(sparse.c_str(), &st), 0);
    QCOMPARE(qint64(st.st_blocks), qint64(0)); // nothing written: no block taken

    AppFixture fx;
    auto form = fx.newFormOn(tree.root());
    form->CheckBox2->setChecked(false); // full paths
    form->Button1->click();
    QVERIFY(waitForSearchEnd(*form));
    QCOMPARE(sizeCaption(*form), QStringLiteral("Size (bytes)"));
    QCOMPARE(shownSize(*form, tree.root(), ""), QStringLiteral("16,783,216"));
    QCOMPARE(shownSize(*form, tree.root(), "b/x2"), QStringLiteral("3,000"));

    form->action("CountLinksOnce1")->trigger();
    form->Button1->click();
    QVERIFY(waitForSearchEnd(*form));
    QCOMPARE(shownSize(*form, tree.root(), ""), QStringLiteral("16,780,216"));
    QCOMPARE(shownSize(*form, tree.root(), "a/x"), QStringLiteral("3,000"));
    QCOMPARE(shownSize(*form, tree.root(), "b/x2"), QStringLiteral("3,000"));

    form->action("DiskUsage1")->trigger();
    QCOMPARE(sizeCaption(*form), QStringLiteral("Size (bytes)")); // the list is as searched
    form->Button1->click();
    QVERIFY(waitForSearchEnd(*form));
    QCOMPARE(sizeCaption(*form), QStringLiteral("Space on Disk (bytes)"));
    const QHeaderView* header = form->ListView1->horizontalHeader();
    QVERIFY(header->sectionSize(3) >= header->sectionSizeHint(3));
    QCOMPARE(shownSize(*form, tree.root(), "s"), QStringLiteral("0"));

    form->action("ExporttoFile1")->trigger();
    TFormExport* exportDialog = form->findChildren<TFormExport*>().last();
    QTemporaryDir out;
    const QString csv = out.filePath("sizes.csv");
    setSaveDialogHook([csv](const SaveDialogRequest&) { return csv; });
    exportDialog->RadioButtonCSV->click();
    exportDialog->CheckBox4->setChecked(true);
    QSignalSpy exported(exportDialog, &TFormExport::exportFinished);
    exportDialog->Button1->click();
    QVERIFY(exported.wait(20000));
    setSaveDialogHook(nullptr);
    exportDialog->Button2->click();
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString firstLine = QString::fromUtf8(file.readLine());
    QVERIFY2(firstLine.contains(QStringLiteral("Space on Disk")), qPrintable(firstLine));
    QVERIFY(fx.messages.isEmpty());
}

QTEST_MAIN(TestAppFormSizes)
#include "tst_app_form_sizes.moc"
