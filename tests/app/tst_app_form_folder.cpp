// Choosing the folder: the folder dialog, AddMyFolder and drops on the window.

#include "app/app_form.h"
#include "app_fixture.h"
#include "session/dropped_names.h"
#include "temp_tree.h"

#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QUrl>
#include <functional>

namespace {

// Drops data on a widget of the window (the window itself by default), as
// a file manager would: the widget under the pointer gets the events.
void dropMime(QWidget& target, const QMimeData& data)
{
    // An enter, a move and a drop are sent in turn, each of which must be accepted, because a
    // target that refuses the enter would not get the drop.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&target, &enter);
    QVERIFY(enter.isAccepted());
    // After an accepted enter, the moves come accepted unless refused.
    QDragMoveEvent move(QPoint(12, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    move.setAccepted(true);
    QCoreApplication::sendEvent(&target, &move);
    QVERIFY(move.isAccepted());
    QDropEvent event(QPointF(12, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&target, &event);
    QVERIFY(event.isAccepted());
}

// Drops text/uri-list data on the window.
void drop(TAppForm& form, const QByteArray& uriList)
{
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), uriList);
    dropMime(form, data);
}

QByteArray uriOf(const std::string& bytes)
{
    // Every byte but "/" and the unreserved characters is percent-encoded, so a name that is not
    // UTF-8 survives. For example, byte 0xE9 in "caf\xe9" becomes "%E9".
    return "file://" + QByteArray(bytes.data(), qsizetype(bytes.size())).toPercentEncoding("/");
}

} // namespace

class TestAppFormFolder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void droppedNamesCases_data();
    void droppedNamesCases();
    void dialogChoice();
    void cancelledDialogChangesNothing();
    void blankPathChangesNothing();
    void dropFolderFileAndInvalidName();
    void dropOfNameThatIsNotUtf8();
    void dropOnChildWidgets_data();
    void dropOnChildWidgets();
};

void TestAppFormFolder::droppedNamesCases_data()
{
    QTest::addColumn<QByteArray>("uriList");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("one") << QByteArray("file:///srv/a%20b\r\n") << QStringList{"/srv/a b"};
    // The comment line is skipped, the host "localhost" is dropped, and both the single-slash form
    // "file:/srv/y" and a bare LF end are accepted.
    QTest::newRow("host and comment")
        << QByteArray("# from a file manager\r\nfile://localhost/srv/x\r\nfile:/srv/y\n")
        << QStringList{"/srv/x", "/srv/y"};
    // An address that is not a file is passed on unchanged as its text.
    QTest::newRow("not a file") << QByteArray("https://example.org/x\r\n")
                                << QStringList{"https://example.org/x"};
    QTest::newRow("UTF-8") << QByteArray("file:///srv/%C3%A9t%C3%A9") << QStringList{"/srv/été"};
}

void TestAppFormFolder::droppedNamesCases()
{
    QFETCH(QByteArray, uriList);
    QFETCH(QStringList, names);
    QCOMPARE(droppedNames(uriList), names);
}

void TestAppFormFolder::dialogChoice()
{
    TempTree tree;
    tree.folder("data");
    AppFixture fx;
    // Two answers are queued, one for each click of BitBtn1.
    fx.folderAnswers = {tree.text("data"), "/"};
    auto form = fx.newForm();
    form->BitBtn1->click();
    // Nothing was chosen before, so the first dialog starts on a null folder.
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
    // A new window reads the stored "/". Its label tooltip is empty, unlike after a choice made in
    // the window.
    auto next = fx.newForm();
    QCOMPARE(next->LabelDirectory->text(), QStringLiteral("/"));
    QCOMPARE(next->SelectedFolder, QStringLiteral("/"));
    QVERIFY(next->LabelDirectory->toolTip().isEmpty());
}

void TestAppFormFolder::cancelledDialogChangesNothing()
{
    AppFixture fx;
    // No answer is queued, and the test expects the dialog to come back without a choice.
    fx.writeSettings({"[Settings]", "LastFolder=/srv/old"});
    auto form = fx.newForm();
    const QByteArray before = fx.settingsBytes();
    form->BitBtn1->click();
    QCOMPARE(fx.folderDialogStarts, QStringList({"/srv/old"}));
    QCOMPARE(form->SelectedFolder, QStringLiteral("/srv/old"));
    QCOMPARE(form->LabelDirectory->text(), QStringLiteral("/srv/old"));
    // The settings stay the same byte for byte, so the cancel rewrote nothing.
    QCOMPARE(fx.settingsBytes(), before);
}

void TestAppFormFolder::blankPathChangesNothing()
{
    AppFixture fx;
    auto form = fx.newForm();
    // A path of spaces alone is ignored: the label keeps "[None]" and no settings file is created.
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
    // Captured after AddMyFolder stored its choice, so the later comparison shows that drops store
    // nothing.
    const QByteArray before = fx.settingsBytes();

    drop(*form, uriOf(tree.path("docs")));
    QCOMPARE(form->LabelDirectory->text(), tree.text("docs"));
    QCOMPARE(form->LabelDirectory->toolTip(), tree.text("docs"));
    QCOMPARE(form->SelectedFolder, tree.text("docs"));

    // Dropping a file chooses the folder it lies in, which here is "docs" again.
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
    // The byte 0xE9 makes the name not valid UTF-8. The search has to list the folder's own
    // record, ending in "/", and its file, without an error box.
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

using TargetOf = std::function<QWidget*(TAppForm&)>;
// Registering the function type lets each data row say which widget of the window receives the
// drop.
Q_DECLARE_METATYPE(TargetOf)

void TestAppFormFolder::dropOnChildWidgets_data()
{
    QTest::addColumn<TargetOf>("target");
    QTest::newRow("filter box") << TargetOf([](TAppForm& f) -> QWidget* { return f.EditFile; });
    // Drag and drop events of a table view arrive at its viewport, not at the view itself.
    QTest::newRow("list") << TargetOf([](TAppForm& f) { return f.ListView1->viewport(); });
}

void TestAppFormFolder::dropOnChildWidgets()
{
    // A file manager offers the addresses as text as well: the filter box
    // would take them as its text. The drop chooses the folder instead.
    QFETCH(TargetOf, target);
    TempTree tree;
    tree.file("docs/report.txt");
    AppFixture fx;
    auto form = fx.newForm();
    form->EditFile->setText(QStringLiteral("*.txt"));
    // Read after the mask is typed, so the last comparison shows that the drop did not store a new
    // mask.
    const QString maskBefore = fx.storedValue(QStringLiteral("FileMask"));

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(tree.text("docs/report.txt"))});
    QVERIFY(data.hasText());
    dropMime(*target(*form), data);
    QCOMPARE(form->LabelDirectory->text(), tree.text("docs"));
    QCOMPARE(form->SelectedFolder, tree.text("docs"));
    QCOMPARE(form->EditFile->text(), QStringLiteral("*.txt"));
    QCOMPARE(fx.storedValue(QStringLiteral("FileMask")), maskBefore);

    // Plain text still goes into the filter box.
    if (target(*form) == form->EditFile) {
        QMimeData text;
        text.setText(QStringLiteral("abc"));
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, {});
        QCoreApplication::sendEvent(form->EditFile, &enter);
        QVERIFY(enter.isAccepted());
    }
}

QTEST_MAIN(TestAppFormFolder)
#include "tst_app_form_folder.moc"
