// Choosing the folder: the folder dialog, AddMyFolder and drops on the window.

#include "app/app_form.h"
#include "app/dropped_names.h"
#include "app_fixture.h"
#include "temp_tree.h"

#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

namespace {

// Drops text/uri-list data on the window, as a file manager would.
void drop(TAppForm& form, const QByteArray& uriList)
{
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), uriList);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&form, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&form, &event);
}

QByteArray uriOf(const std::string& bytes)
{
    return "file://" + QByteArray(bytes.data(), qsizetype(bytes.size())).toPercentEncoding("/");
}

} // namespace

class TestAppFormFolder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void droppedNames_data();
    void droppedNames();
    void dialogChoice();
    void cancelledDialogChangesNothing();
    void blankPathChangesNothing();
    void dropFolderFileAndInvalidName();
    void dropOfNameThatIsNotUtf8();
};

void TestAppFormFolder::droppedNames_data()
{
    QTest::addColumn<QByteArray>("uriList");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("one") << QByteArray("file:///srv/a%20b\r\n") << QStringList{"/srv/a b"};
    QTest::newRow("host and comment")
        << QByteArray("# from a file manager\r\nfile://localhost/srv/x\r\nfile:/srv/y\n")
        << QStringList{"/srv/x", "/srv/y"};
    QTest::newRow("not a file") << QByteArray("https://example.org/x\r\n")
                                << QStringList{"https://example.org/x"};
    QTest::newRow("UTF-8") << QByteArray("file:///srv/%C3%A9t%C3%A9") << QStringList{"/srv/été"};
}

void TestAppFormFolder::droppedNames()
{
    QFETCH(QByteArray, uriList);
    QFETCH(QStringList, names);
    QCOMPARE(DroppedNames(uriList), names);
}

void TestAppFormFolder::dialogChoice()
{
    TempTree tree;
    tree.folder("data");
    AppFixture fx;
    fx.folderAnswers = {tree.text("data"), "/"};
    auto form = fx.newForm();
    form->BitBtn1->click();
    QCOMPARE(fx.folderDialogStarts, QStringList({QString()}));
    QCOMPARE(form->SelectedFolder, tree.text("data"));
    QCOMPARE(form->LabelDirectory->text(), tree.text("data"));
    QCOMPARE(form->LabelDirectory->toolTip(), tree.text("data"));
    QCOMPARE(fx.storedValue("LastFolder"), tree.text("data"));
    // The dialog opens on the folder chosen before; the root keeps its "/".
    form->BitBtn1->click();
    QCOMPARE(fx.folderDialogStarts.last(), tree.text("data"));
    QCOMPARE(form->LabelDirectory->text(), QStringLiteral("/"));
    QCOMPARE(fx.storedValue("LastFolder"), QStringLiteral("/"));
    auto next = fx.newForm();
    QCOMPARE(next->LabelDirectory->text(), QStringLiteral("/"));
    QCOMPARE(next->SelectedFolder, QStringLiteral("/"));
    QVERIFY(next->LabelDirectory->toolTip().isEmpty());
}

void TestAppFormFolder::cancelledDialogChangesNothing()
{
    AppFixture fx;
    fx.writeSettings({"[Settings]", "LastFolder=/srv/old"});
    auto form = fx.newForm();
    const QByteArray before = fx.settingsBytes();
    form->BitBtn1->click();
    QCOMPARE(fx.folderDialogStarts, QStringList({"/srv/old"}));
    QCOMPARE(form->SelectedFolder, QStringLiteral("/srv/old"));
    QCOMPARE(form->LabelDirectory->text(), QStringLiteral("/srv/old"));
    QCOMPARE(fx.settingsBytes(), before);
}

void TestAppFormFolder::blankPathChangesNothing()
{
    AppFixture fx;
    auto form = fx.newForm();
    form->AddMyFolder("   ");
    QCOMPARE(form->LabelDirectory->text(), QStringLiteral("[None]"));
    QVERIFY(!fx.settingsExist());
}

void TestAppFormFolder::dropFolderFileAndInvalidName()
{
    TempTree tree;
    tree.file("docs/report.txt");
    tree.folder("other");
    AppFixture fx;
    auto form = fx.newForm();
    form->AddMyFolder(tree.text("other"));
    const QByteArray before = fx.settingsBytes();

    drop(*form, uriOf(tree.path("docs")));
    QCOMPARE(form->LabelDirectory->text(), tree.text("docs"));
    QCOMPARE(form->LabelDirectory->toolTip(), tree.text("docs"));
    QCOMPARE(form->SelectedFolder, tree.text("docs"));

    drop(*form, uriOf(tree.path("docs/report.txt")) + "\r\n");
    QCOMPARE(form->LabelDirectory->text(), tree.text("docs"));

    // An invalid name, then a valid one: one box, the valid one wins.
    drop(*form, uriOf(tree.path("missing")) + "\r\n" + uriOf(tree.path("other")) + "\r\n");
    QCOMPARE(fx.messages.size(), 1);
    QCOMPARE(fx.messages.first().text, "Not a valid file: " + tree.text("missing"));
    QCOMPARE(fx.messages.first().caption, QStringLiteral("Error"));
    QCOMPARE(fx.messages.first().kind, MessageKind::Error);
    QCOMPARE(fx.messages.first().buttons, MessageButtons(mbOK));
    QCOMPARE(form->LabelDirectory->text(), tree.text("other"));
    QCOMPARE(form->LabelDirectory->toolTip(), tree.text("other"));
    QCOMPARE(form->SelectedFolder, tree.text("other"));

    // The root keeps its "/".
    form->DropPaths({"/"});
    QCOMPARE(form->LabelDirectory->text(), QStringLiteral("/"));

    // Drops store nothing; the tooltip names the folder chosen last.
    QCOMPARE(fx.settingsBytes(), before);
    QCOMPARE(form->LabelDirectory->toolTip(), QStringLiteral("/"));
    QVERIFY(!form->searchRunning());
}

void TestAppFormFolder::dropOfNameThatIsNotUtf8()
{
    TempTree tree;
    tree.file("caf\xe9/menu.txt");
    AppFixture fx;
    auto form = fx.newForm();
    drop(*form, uriOf(tree.path("caf\xe9")));
    QCOMPARE(form->SelectedFolder, tree.text("caf\xe9"));
    form->Button1->click();
    QVERIFY(waitForSearchEnd(*form));
    QCOMPARE(shownNames(*form),
             QStringList({tree.text("caf\xe9") + "/", tree.text("caf\xe9/menu.txt")}));
    QVERIFY(fx.messages.isEmpty());
}

QTEST_MAIN(TestAppFormFolder)
#include "tst_app_form_folder.moc"
