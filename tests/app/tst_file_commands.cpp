// The commands on the items behind the selected rows, on real files: open,
// show in the file manager, rename, send to the trash, delete for good.

#include "app/app_form.h"
#include "app/busy_indicator.h"
#include "app/rename_file_form.h"
#include "app/result_list_model.h"
#include "app_fixture.h"
#include "list_commands_fixture.h"
#include "platform/desktop/file_uri.h"
#include "platform/path_codec.h"
#include "temp_tree.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

#include <dirent.h>
#include <fstream>
#include <grp.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The trash of this test program: HOME and XDG_DATA_HOME lie in a temporary
// folder, set in main() before GIO is first used.
TempTree* home = nullptr;

// Decodes raw path bytes with platform::decodePath, so that the expected texts hold the same
// characters the form shows, the replacement for bytes that are not UTF-8 included.
QString text(const std::string& bytes)
{
    return platform::decodePath(bytes);
}

int answerYes(const MessageDialogRequest& request)
{
    // Yes where the box offers it, otherwise OK. Confirmations go ahead, and warning boxes that
    // only have OK are closed.
    return (request.buttons & mbYes) ? mrYes : mrOK;
}

// Moves the item trashed from `original` back, after checking its
// .trashinfo: a percent-encoded Path= and a DeletionDate.
void restoreFromTrash(const std::string& original)
{
    // The trash lies below XDG_DATA_HOME, which main() points at home's "data" folder.
    const std::string trash = home->path("data/Trash");
    // The original path is percent-encoded with "/" kept as it is. For example, "/tmp/x y" gives
    // "Path=/tmp/x%20y\n".
    const QByteArray wanted =
        "Path=" + QByteArray::fromStdString(original).toPercentEncoding("/") + "\n";
    DIR* dir = ::opendir((trash + "/info").c_str());
    QVERIFY(dir);
    std::string name;
    std::string info;
    // Every entry of info/ is read. "." and ".." read as empty text and never match. When several
    // files match, the last one read wins.
    while (const dirent* entry = ::readdir(dir)) {
        std::ifstream in(trash + "/info/" + entry->d_name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        if (s.str().find(wanted.toStdString()) != std::string::npos) {
            name = entry->d_name;
            info = s.str();
        }
    }
    ::closedir(dir);
    // On failure, the Path= line that was sought is printed.
    QVERIFY2(!name.empty(), wanted.constData());
    // The date must stand on its own line in the form YYYY-MM-DDThh:mm:ss.
    static const QRegularExpression date(
        QStringLiteral("\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n"));
    QVERIFY(date.match(QString::fromLatin1(info)).hasMatch());
    // The item in files/ has the info file's name without ".trashinfo", so "a.txt.trashinfo" gives
    // "a.txt".
    const std::string trashed = name.substr(0, name.size() - std::string(".trashinfo").size());
    // Moving the item back and removing its info file lets the caller check the content and leaves
    // the trash as it found it.
    QCOMPARE(::rename((trash + "/files/" + trashed).c_str(), original.c_str()), 0);
    QCOMPARE(::unlink((trash + "/info/" + name).c_str()), 0);
}

// Runs with the rights of an ordinary user while it lives, when the tests
// run as root: access rights do not stop root.
class ScopedUnprivileged {
public:
    // When not run as root, neither the constructor nor the destructor changes anything.
    ScopedUnprivileged() : root_(runningAsRoot())
    {
        if (!root_)
            return;
        // getgroups with a size of 0 returns only the count. The groups are saved so the
        // destructor can set them again.
        const int n = ::getgroups(0, nullptr);
        groups_.resize(size_t(n > 0 ? n : 0));
        if (n > 0)
            ::getgroups(n, groups_.data());
        // The order matters: setgroups and setegid need root rights, so the effective user changes
        // last. The && stops at the first failure, and active_ stays false.
        active_ = ::setgroups(0, nullptr) == 0 && ::setegid(65534) == 0 && ::seteuid(65534) == 0;
    }
    ~ScopedUnprivileged()
    {
        if (!root_)
            return;
        // seteuid(0) comes first, since the real user is still root and the other two calls need
        // root rights. Later tests would run without root, so a failure ends the program.
        if (::seteuid(0) != 0 || ::setegid(0) != 0 ||
            ::setgroups(groups_.size(), groups_.data()) != 0)
            qFatal("cannot regain root");
    }
    // True when nothing had to change, or when all three changes took effect.
    bool ok() const { return active_ || !root_; }

private:
    const bool root_;
    std::vector<gid_t> groups_;
    bool active_ = false;
};

// Members are built in the order they are declared: the fixture before the form it creates, and
// the launcher before the scope that installs it. They are destroyed in reverse, so the launcher
// is uninstalled before it is destroyed.
struct Window {
    AppFixture fx;
    std::unique_ptr<TAppForm> form = fx.newForm();
    RecordingLauncher launcher;
    platform::ScopedLauncherForTesting useLauncher{launcher};
};

QList<TFormRenameFile*> renameDialogs(const TAppForm& form)
{
    // Rename dialogs are children of the form, so they can be counted and reached without any
    // reference kept by the form.
    return form.findChildren<TFormRenameFile*>();
}

} // namespace

class TestFileCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void openThreeRowsOneVanished();
    void doubleClickOpens();
    void messageBoxOverBusyCursorShowsNormalPointer();
    void enterOpensSelected();
    void openingManyAsksFirst_data();
    void openingManyAsksFirst();
    void showInFileManager();
    void popupEnablesRenameByType();
    void rename_data();
    void rename();
    void renameUpdatesEveryRecordOfThePath();
    void severalRenameDialogsAtOnce();
    void recycleFolderThenFileInside();
    void recycleOddName();
    void deleteFolderHoldingReadOnlyFile();
    void deleteFolderHoldingLinkToOutside();
    void answerNo_data();
    void answerNo();
    void nothingSelectedAsksNothing();
};

void TestFileCommands::openThreeRowsOneVanished()
{
    TempTree tree;
    tree.file(kOddFileName);
    tree.folder("sub");
    tree.file("gone.txt");
    Window w;
    appendRecord(*w.form, tree.path(kOddFileName));
    appendRecord(*w.form, tree.path("gone.txt"));
    appendRecord(*w.form, tree.path("sub"), true);
    // The file is removed after its row was added, so the row remains while its item is gone.
    QCOMPARE(::unlink(tree.path("gone.txt").c_str()), 0);
    selectRows(*w.form, {0, 1, 2});

    w.form->action(QStringLiteral("Open1"))->trigger();

    // The vanished item is skipped; the other two open in row order.
    QCOMPARE(w.launcher.opened.size(), 2);
    QCOMPARE(w.launcher.opened[0].toEncoded(), platform::fileUri(tree.text(kOddFileName)));
    QCOMPARE(w.launcher.opened[1].toEncoded(), platform::fileUri(tree.text("sub")));
    QCOMPARE(w.fx.messages.size(), 1);
    const MessageDialogRequest& box = w.fx.messages[0];
    // "\r\r" separates the header from the missing path.
    QCOMPARE(box.text, QStringLiteral("Item not found!\r\r") + tree.text("gone.txt"));
    QCOMPARE(box.kind, MessageKind::Warning);
    QCOMPARE(box.buttons, MessageButtons(mbOK));
    QCOMPARE(box.caption, QStringLiteral("Warning"));
    QCOMPARE(box.buttonCaptions, QStringList{QStringLiteral("OK")});
}

void TestFileCommands::messageBoxOverBusyCursorShowsNormalPointer()
{
    // The busy cursor shows at once; the box about the vanished item shows
    // the normal pointer, and the busy cursor comes back for the rest.
    struct CursorRecordingLauncher : RecordingLauncher {
        QList<Qt::CursorShape> cursors;
        // Records the override cursor each time an item is opened.
        bool openUrl(const QUrl& url) override
        {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            cursors.append(cursor ? cursor->shape() : Qt::ArrowCursor);
            return RecordingLauncher::openUrl(url);
        }
    };
    TempTree tree;
    tree.file("a.txt");
    tree.file("gone.txt");
    tree.file("c.txt");
    AppFixture fx;
    auto form = fx.newForm();
    CursorRecordingLauncher launcher;
    const platform::ScopedLauncherForTesting useLauncher(launcher);
    for (const char* name : {"a.txt", "gone.txt", "c.txt"})
        appendRecord(*form, tree.path(name));
    QCOMPARE(::unlink(tree.path("gone.txt").c_str()), 0);
    selectRows(*form, {0, 1, 2});
    QList<Qt::CursorShape> overBox;
    // Records the cursor while the box would show and answers as if Escape were pressed.
    fx.answer = [&overBox](const MessageDialogRequest& request) {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        overBox.append(cursor ? cursor->shape() : Qt::ArrowCursor);
        return request.escapeResult;
    };
    // A delay of 0 makes the busy cursor appear at once. The normal delay is restored afterwards
    // for the later tests.
    BusyIndicator::setDelayForTesting(0);
    form->action(QStringLiteral("Open1"))->trigger();
    BusyIndicator::setDelayForTesting(BusyIndicator::kDelayMs);
    QCOMPARE(overBox, QList<Qt::CursorShape>{Qt::ArrowCursor});
    // Both opens, the one before the box and the one after it, ran under the busy cursor.
    QCOMPARE(launcher.cursors, (QList<Qt::CursorShape>{Qt::BusyCursor, Qt::BusyCursor}));
    // The command leaves no override cursor behind.
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestFileCommands::doubleClickOpens()
{
    TempTree tree;
    tree.file("a.txt");
    Window w;
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    appendRecord(*w.form, tree.path("a.txt"));
    const QRect cell = w.form->ListView1->visualRect(w.form->listModel()->index(0, 0));
    QTest::mouseClick(w.form->ListView1->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(w.form->ListView1->viewport(), Qt::LeftButton, {}, cell.center());
    // QTRY_COMPARE keeps processing events until the open arrives or the timeout passes.
    QTRY_COMPARE(w.launcher.opened.size(), 1);
    QCOMPARE(w.launcher.opened[0].toEncoded(), platform::fileUri(tree.text("a.txt")));
}

void TestFileCommands::showInFileManager()
{
    TempTree tree;
    tree.file("sub/" + kOddFileName);
    Window w;
    // The folder row is written with a trailing slash, while its URI below has none.
    appendRecord(*w.form, tree.path("sub/"), true);
    appendRecord(*w.form, tree.path("sub/" + kOddFileName));
    selectRows(*w.form, {0, 1});

    w.form->action(QStringLiteral("OpenwithExplorer1"))->trigger();
    // Each item is passed to the file manager in a list of its own.
    QCOMPARE(w.launcher.shownItems,
             (QList<QStringList>{
                 {QString::fromLatin1(platform::fileUri(tree.text("sub")))},
                 {QString::fromLatin1(platform::fileUri(tree.text("sub/" + kOddFileName)))}}));
    QVERIFY(w.launcher.opened.isEmpty());

    // No file manager answers: the folders that hold the items open.
    w.launcher.fileManagerAnswers = false;
    selectRows(*w.form, {0, 1});
    w.form->action(QStringLiteral("OpenwithExplorer1"))->trigger();
    QCOMPARE(w.launcher.opened.size(), 2);
    QCOMPARE(w.launcher.opened[0].toEncoded(), platform::fileUri(tree.root()));
    QCOMPARE(w.launcher.opened[1].toEncoded(), platform::fileUri(tree.text("sub")));
}

void TestFileCommands::popupEnablesRenameByType()
{
    TempTree tree;
    tree.file("sub/a.txt");
    Window w;
    appendRecord(*w.form, tree.path("sub/"), true);
    appendRecord(*w.form, tree.path("sub/a.txt"));
    QAction* rename = w.form->action(QStringLiteral("Rename1"));
    // Rename is enabled before any popup is built.
    QVERIFY(rename->isEnabled());

    struct Step {
        std::vector<int> rows;
        bool enabled;
    };
    // With no row selected the entry keeps its state.
    for (const Step& step : {Step{{0, 1}, false}, Step{{}, false}, Step{{1}, true}, Step{{}, true},
                             Step{{0}, false}}) {
        selectRows(*w.form, step.rows);
        // The entry's state is set only when the popup is built.
        w.form->PopupMenu1Popup();
        QCOMPARE(rename->isEnabled(), step.enabled);
    }
    // F2 follows the state: no dialog for the folder.
    w.form->show();
    QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
    w.form->ListView1->setFocus();
    QTRY_VERIFY(w.form->ListView1->hasFocus());
    QTest::keyClick(w.form->ListView1, Qt::Key_F2);
    QVERIFY(renameDialogs(*w.form).isEmpty());
    // Nor when the menu was last opened on a file: F2 reaches the command
    // without the menu.
    selectRows(*w.form, {1});
    w.form->PopupMenu1Popup();
    QVERIFY(rename->isEnabled());
    selectRows(*w.form, {0});
    QTest::keyClick(w.form->ListView1, Qt::Key_F2);
    QVERIFY(renameDialogs(*w.form).isEmpty());
    // Both rows are still listed with their paths unchanged.
    QCOMPARE(listedPaths(*w.form), QStringList({tree.text("sub/"), tree.text("sub/a.txt")}));
}

void TestFileCommands::rename_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("typed");     // replaces the selected part
    QTest::addColumn<QByteArray>("other");  // an item that already exists
    QTest::addColumn<QByteArray>("result"); // the item's name afterwards
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("refusal"); // the message when the rename is refused

    QTest::newRow("notes to plan") << QByteArray("notes.txt") << "plan" << QByteArray()
                                   << QByteArray("plan.txt") << false << QString();
    // An existing item is not overwritten. It keeps its 7 bytes, and the message names the reason.
    QTest::newRow("onto an existing file")
        << QByteArray("notes.txt") << "other" << QByteArray("other.txt") << QByteArray("notes.txt")
        << false
        << "\"notes.txt\" could not be renamed to \"other.txt\".\r\rAn item with this name "
           "already exists.";
    // A "/" in the typed name is passed on, and the error text comes from the failing rename.
    QTest::newRow("into a missing folder")
        << QByteArray("notes.txt") << "none/plan" << QByteArray() << QByteArray("notes.txt")
        << false
        << "\"notes.txt\" could not be renamed to \"none/plan.txt\".\r\rNo such file or "
           "directory";
    // Keeping the same name shows no message.
    QTest::newRow("unchanged") << QByteArray("notes.txt") << "notes" << QByteArray()
                               << QByteArray("notes.txt") << false << QString();
    QTest::newRow("odd name") << QByteArray::fromStdString(kOddFileName) << "new #2 %"
                              << QByteArray() << QByteArray("new #2 %.txt") << false << QString();
    // Escape cancels the dialog and leaves the name as it was.
    QTest::newRow("cancelled") << QByteArray("notes.txt") << "plan" << QByteArray()
                               << QByteArray("notes.txt") << true << QString();
}

void TestFileCommands::rename()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, typed);
    QFETCH(QByteArray, other);
    QFETCH(QByteArray, result);
    QFETCH(bool, cancel);
    QFETCH(QString, refusal);

    TempTree tree;
    // Five bytes mark the renamed item; the other one has seven.
    tree.file(name.toStdString(), 5);
    if (!other.isEmpty())
        tree.file(other.toStdString(), 7);
    Window w;
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    // Row 0 is never selected. Its record must stay as it was.
    appendRecord(*w.form, tree.path("unrelated.txt"));
    appendRecord(*w.form, tree.path(name.toStdString()), false, 5);
    selectRows(*w.form, {1});
    // Saved so the check below can see FLength follow the length of the new path.
    const QString oldLength = w.form->resultList.at(1).FLength;

    w.form->action(QStringLiteral("Rename1"))->trigger();
    QCOMPARE(renameDialogs(*w.form).size(), 1);
    QPointer<TFormRenameFile> dialog = renameDialogs(*w.form).first();
    // The dialog is not modal and must be active before keys are sent to it.
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Rename File"));
    QVERIFY(!dialog->isModal());
    // The folder is shown with a trailing slash, both as text and as tooltip.
    QCOMPARE(dialog->LabelDir->text(), tree.root() + u'/');
    QCOMPARE(dialog->LabelDir->toolTip(), tree.root() + u'/');
    const QString shownName = text(name.toStdString());
    QCOMPARE(dialog->EditName->text(), shownName);
    // Only the part before the last dot is selected, so typing replaces it and keeps the
    // extension. "notes.txt" selects "notes", and typing "plan" gives "plan.txt".
    QCOMPARE(dialog->EditName->selectedText(), shownName.left(shownName.lastIndexOf(u'.')));

    QTest::keyClicks(dialog->EditName, typed);
    QTest::keyClick(dialog->EditName, cancel ? Qt::Key_Escape : Qt::Key_Return);
    if (!refusal.isEmpty()) {
        // The refusal says why; the dialog stays with the typed name.
        QCOMPARE(w.fx.messages.size(), 1);
        QCOMPARE(w.fx.messages.first().text, refusal);
        QCOMPARE(w.fx.messages.first().kind, MessageKind::Error);
        QVERIFY(!dialog.isNull());
        // After a refusal the field holds the typed part plus the old extension, such as
        // "other.txt".
        QCOMPARE(dialog->EditName->text(), typed + shownName.mid(shownName.lastIndexOf(u'.')));
        w.fx.messages.clear();
        QTest::keyClick(dialog->EditName, Qt::Key_Escape);
    }
    // The QPointer becomes null once the dialog is deleted, so the dialog deletes itself when it
    // closes.
    QTRY_VERIFY(dialog.isNull());

    const std::string resultPath = tree.path(result.toStdString());
    QCOMPARE(pathSize(resultPath), 5);
    // The old name is gone only where the name actually changed.
    if (result != name)
        QVERIFY(!pathExists(tree.path(name.toStdString())));
    if (!other.isEmpty())
        QCOMPARE(pathSize(tree.path(other.toStdString())), 7);
    const TMyRecord record = w.form->resultList.at(1);
    QCOMPARE(record.FFullName, text(resultPath));
    QCOMPARE(record.FName, text(result.toStdString()));
    // FLength is the number of characters in the decoded full path. "plan.txt" is one character
    // shorter than "notes.txt", so the value drops by 1.
    QCOMPARE(record.FLength, QString::number(text(resultPath).size()));
    if (result == "plan.txt")
        QCOMPARE(record.FLength.toInt(), oldLength.toInt() - 1);
    QCOMPARE(record.FSize, 5);
    QCOMPARE(shownNames(*w.form).at(1), text(resultPath));
    QCOMPARE(w.form->resultList.at(0).FFullName, tree.text("unrelated.txt"));
    QVERIFY(w.fx.messages.isEmpty());
}

void TestFileCommands::enterOpensSelected()
{
    TempTree tree;
    tree.file("a.txt");
    tree.file("b.txt");
    tree.file("c.txt");
    Window w;
    w.form->show();
    QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        appendRecord(*w.form, tree.path(name));
    selectRows(*w.form, {0, 2});
    w.form->ListView1->setFocus();
    // Return on the list opens both selected rows, c.txt second.
    QTest::keyClick(w.form->ListView1, Qt::Key_Return);
    QCOMPARE(w.launcher.opened.size(), 2);
    QCOMPARE(w.launcher.opened[1].toEncoded(), platform::fileUri(tree.text("c.txt")));
    // The keypad's Enter too; elsewhere in the window Enter keeps its own
    // meaning.
    QTest::keyClick(w.form->ListView1, Qt::Key_Enter);
    // Enter opens both rows again, so the count reaches 4.
    QCOMPARE(w.launcher.opened.size(), 4);
    w.form->EditFile->setFocus();
    QTest::keyClick(w.form->EditFile, Qt::Key_Return);
    // Return in EditFile opens nothing.
    QCOMPARE(w.launcher.opened.size(), 4);
}

void TestFileCommands::openingManyAsksFirst_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("opened");
    // At ten items no question is asked, so the answer is never consulted. Eleven items ask first.
    QTest::newRow("ten open without a question") << 10 << mrNo << 10;
    QTest::newRow("eleven, answered No") << 11 << mrNo << 0;
    QTest::newRow("eleven, answered Yes") << 11 << mrYes << 11;
}

void TestFileCommands::openingManyAsksFirst()
{
    QFETCH(int, selected);
    QFETCH(int, answer);
    QFETCH(int, opened);
    TempTree tree;
    Window w;
    std::vector<int> rows;
    for (int i = 0; i < selected; ++i) {
        const std::string name = "f" + std::to_string(i);
        tree.file(name);
        appendRecord(*w.form, tree.path(name));
        rows.push_back(i);
    }
    selectRows(*w.form, rows);
    w.fx.answer = [answer](const MessageDialogRequest&) { return answer; };
    w.form->action(QStringLiteral("Open1"))->trigger();
    QCOMPARE(w.launcher.opened.size(), opened);
    if (selected <= 10) {
        QVERIFY(w.fx.messages.isEmpty());
        return;
    }
    QCOMPARE(w.fx.messages.size(), 1);
    const MessageDialogRequest& asked = w.fx.messages.first();
    // The question names the count of selected items.
    QCOMPARE(asked.text, QStringLiteral("Do you really want to open the 11 selected items?"));
    QCOMPARE(asked.caption, QStringLiteral("Confirmation"));
    QCOMPARE(asked.buttons, MessageButtons(mbYes | mbNo));
}

void TestFileCommands::renameUpdatesEveryRecordOfThePath()
{
    TempTree tree;
    tree.file("notes.txt");
    Window w;
    appendRecord(*w.form, tree.path("notes.txt"));
    appendRecord(*w.form, tree.path("other.txt"));
    // The same path is listed twice, at rows 0 and 2.
    appendRecord(*w.form, tree.path("notes.txt"));
    selectRows(*w.form, {2});
    w.form->action(QStringLiteral("Rename1"))->trigger();
    QPointer<TFormRenameFile> dialog = renameDialogs(*w.form).first();
    dialog->EditName->setText(QStringLiteral("plan.txt"));
    // Renaming from row 2 updates both records of the path. The row for other.txt, which has no
    // file, stays.
    dialog->ButtonOK->click();
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(listedPaths(*w.form),
             (QStringList{tree.text("plan.txt"), tree.text("other.txt"), tree.text("plan.txt")}));
    QVERIFY(pathExists(tree.path("plan.txt")));
}

void TestFileCommands::severalRenameDialogsAtOnce()
{
    TempTree tree;
    tree.file("a.txt", 1);
    tree.file("b.txt", 2);
    Window w;
    appendRecord(*w.form, tree.path("a.txt"));
    appendRecord(*w.form, tree.path("b.txt"));
    selectRows(*w.form, {0});
    w.form->action(QStringLiteral("Rename1"))->trigger();
    selectRows(*w.form, {1});
    // The first dialog is not modal, so a second rename can start while it is open.
    w.form->action(QStringLiteral("Rename1"))->trigger();
    const QList<TFormRenameFile*> dialogs = renameDialogs(*w.form);
    QCOMPARE(dialogs.size(), 2);
    for (TFormRenameFile* d : dialogs)
        d->show();
    // The order of findChildren is not relied on. Each dialog is told apart by the bare name in
    // OldName.
    QPointer<TFormRenameFile> forA =
        dialogs[0]->OldName == QLatin1String("a.txt") ? dialogs[0] : dialogs[1];
    QPointer<TFormRenameFile> forB = dialogs[0] == forA ? dialogs[1] : dialogs[0];
    QCOMPARE(forB->OldName, QStringLiteral("b.txt"));

    // Each works with its own old path, in any order.
    forB->EditName->setText(QStringLiteral("b2.txt"));
    forB->ButtonOK->click();
    forA->EditName->setText(QStringLiteral("a2.txt"));
    forA->ButtonOK->click();
    QTRY_VERIFY(forA.isNull() && forB.isNull());
    // The sizes 1 and 2 show that each file kept its own content under its new name.
    QCOMPARE(pathSize(tree.path("a2.txt")), 1);
    QCOMPARE(pathSize(tree.path("b2.txt")), 2);
    QCOMPARE(listedPaths(*w.form), (QStringList{tree.text("a2.txt"), tree.text("b2.txt")}));
}

void TestFileCommands::recycleFolderThenFileInside()
{
    TempTree tree;
    tree.file("docs/inner.txt", 7);
    tree.file("keep.txt");
    Window w;
    w.fx.answer = answerYes;
    appendRecord(*w.form, tree.path("docs/"), true);
    appendRecord(*w.form, tree.path("keep.txt"));
    appendRecord(*w.form, tree.path("docs/inner.txt"));
    selectRows(*w.form, {0, 2});

    w.form->action(QStringLiteral("SendtoRecycleBin1"))->trigger();

    // A single question covers both selected rows.
    QCOMPARE(w.fx.messages.size(), 1);
    const MessageDialogRequest& box = w.fx.messages[0];
    QCOMPARE(box.text,
             QStringLiteral("Do you really want to send the selected item(s) to Recycle Bin?"));
    QCOMPARE(box.kind, MessageKind::Confirmation);
    QCOMPARE(box.buttons, MessageButtons(mbYes | mbNo));
    QCOMPARE(box.caption, QStringLiteral("Confirmation"));
    QCOMPARE(box.buttonCaptions, (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
    // The folder's row goes; the file inside was gone when its turn came.
    QCOMPARE(listedPaths(*w.form),
             (QStringList{tree.text("keep.txt"), tree.text("docs/inner.txt")}));
    // The selection is cleared, and the status counts the rows that remain.
    QVERIFY(selectedRows(*w.form).empty());
    QCOMPARE(w.form->StatusPanel2->text(), QStringLiteral("2 items"));
    QVERIFY(!pathExists(tree.path("docs")));
    // Restoring the folder shows that the trash kept its content: inner.txt comes back with 7
    // bytes.
    restoreFromTrash(tree.path("docs"));
    QCOMPARE(pathSize(tree.path("docs/inner.txt")), 7);
}

void TestFileCommands::recycleOddName()
{
    TempTree tree;
    tree.file(kOddFileName, 3);
    Window w;
    w.fx.answer = answerYes;
    appendRecord(*w.form, tree.path(kOddFileName));
    selectRows(*w.form, {0});
    w.form->action(QStringLiteral("SendtoRecycleBin1"))->trigger();
    QVERIFY(listedPaths(*w.form).isEmpty());
    // Zero items are counted as "0 item".
    QCOMPARE(w.form->StatusPanel2->text(), QStringLiteral("0 item"));
    // The trash info holds the odd name percent-encoded in its Path= line.
    restoreFromTrash(tree.path(kOddFileName));
    QCOMPARE(pathSize(tree.path(kOddFileName)), 3);
}

void TestFileCommands::deleteFolderHoldingReadOnlyFile()
{
    // On Linux a file is guarded by its folder's rights: the read-only file
    // lies in a folder without write rights, and the deletion runs with the
    // rights of an ordinary user.
    TempTree tree;
    tree.openToEveryone();
    tree.file("home/victim/a.txt");
    tree.file("home/victim/locked/readonly.txt");
    tree.file("home/victim/z.txt");
    // The file can no longer be written, and once its folder is locked below, it cannot be removed
    // either.
    tree.chmod("home/victim/locked/readonly.txt", 0444);
    // As root, the whole tree is handed to user and group 65534, which the deletion below runs as.
    // This makes everything outside "locked" removable.
    if (runningAsRoot()) {
        for (const char* rel : {"home", "home/victim", "home/victim/a.txt", "home/victim/locked",
                                "home/victim/locked/readonly.txt", "home/victim/z.txt"})
            QCOMPARE(::lchown(tree.path(rel).c_str(), 65534, 65534), 0);
    }
    // The folder is locked only after its file exists. With 0555, no entry inside it can be
    // removed.
    tree.chmod("home/victim/locked", 0555);
    Window w;
    w.fx.answer = answerYes;
    appendRecord(*w.form, tree.path("home/victim/"), true);
    selectRows(*w.form, {0});
    {
        // The rights come back at the end of the block, before the checks.
        ScopedUnprivileged user;
        QVERIFY(user.ok());
        w.form->action(QStringLiteral("DeleteFile1"))->trigger();
    }

    // First the question, then one error for the folder that could not be removed.
    QCOMPARE(w.fx.messages.size(), 2);
    QCOMPARE(
        w.fx.messages[0].text,
        QStringLiteral("Do you really want to permanently delete the selected item(s) from disk?"));
    QCOMPARE(
        w.fx.messages[1].text,
        QStringLiteral("FileSystemError error raised, with message : Directory not empty\r\r") +
            tree.text("home/victim/"));
    // Partly emptied; the row stays.
    QVERIFY(pathExists(tree.path("home/victim/locked/readonly.txt")));
    // The deletion goes on past the failure: a.txt and z.txt both go.
    QVERIFY(!pathExists(tree.path("home/victim/a.txt")));
    QVERIFY(!pathExists(tree.path("home/victim/z.txt")));
    // The folder still exists, so its row stays. The selection is cleared anyway.
    QCOMPARE(listedPaths(*w.form), QStringList{tree.text("home/victim/")});
    QVERIFY(selectedRows(*w.form).empty());
    QCOMPARE(w.form->StatusPanel2->text(), QStringLiteral("1 item"));
}

void TestFileCommands::deleteFolderHoldingLinkToOutside()
{
    TempTree tree;
    tree.file("outside/keep.txt", 4);
    tree.file("victim/a.txt");
    tree.symlink("victim/to-outside", tree.path("outside"));
    tree.file(kOddFileName);
    tree.file("stays.txt");
    Window w;
    w.fx.answer = answerYes;
    appendRecord(*w.form, tree.path("victim/"), true);
    appendRecord(*w.form, tree.path("stays.txt"));
    appendRecord(*w.form, tree.path(kOddFileName));
    // A row for the link itself, added with the folder flag.
    appendRecord(*w.form, tree.path("victim/to-outside"), true);
    selectRows(*w.form, {0, 2, 3});

    w.form->action(QStringLiteral("DeleteFile1"))->trigger();

    // The link's row raises no error, although its item went with "victim".
    QCOMPARE(w.fx.messages.size(), 1); // the question only
    QVERIFY(!pathExists(tree.path("victim")));
    QVERIFY(!pathExists(tree.path(kOddFileName)));
    // The link was not followed: the folder outside keeps its file.
    QCOMPARE(pathSize(tree.path("outside/keep.txt")), 4);
    // The link's row stays, like the row of a file inside a recycled folder.
    QCOMPARE(listedPaths(*w.form),
             (QStringList{tree.text("stays.txt"), tree.text("victim/to-outside")}));
    QCOMPARE(w.form->StatusPanel2->text(), QStringLiteral("2 items"));
}

void TestFileCommands::answerNo_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("recycle") << "SendtoRecycleBin1";
    QTest::newRow("delete") << "DeleteFile1";
}

void TestFileCommands::answerNo()
{
    QFETCH(QString, command);
    TempTree tree;
    tree.file("a.txt");
    tree.file("sub/b.txt");
    Window w;
    w.fx.answer = [](const MessageDialogRequest&) { return mrNo; };
    appendRecord(*w.form, tree.path("a.txt"));
    appendRecord(*w.form, tree.path("sub/"), true);
    selectRows(*w.form, {0, 1});
    // A stale status, to show that it is written again even after a No.
    w.form->StatusPanel2->setText(QStringLiteral("stale"));

    w.form->action(command)->trigger();

    // Only the question is asked. Nothing is removed, yet the selection is cleared and the status
    // is counted anew.
    QCOMPARE(w.fx.messages.size(), 1);
    QVERIFY(pathExists(tree.path("a.txt")));
    QVERIFY(pathExists(tree.path("sub/b.txt")));
    QCOMPARE(listedPaths(*w.form), (QStringList{tree.text("a.txt"), tree.text("sub/")}));
    QVERIFY(selectedRows(*w.form).empty());
    QCOMPARE(w.form->StatusPanel2->text(), QStringLiteral("2 items"));
}

void TestFileCommands::nothingSelectedAsksNothing()
{
    TempTree tree;
    tree.file("a.txt");
    Window w;
    appendRecord(*w.form, tree.path("a.txt"));
    // With no row selected, none of these commands asks, launches or opens a dialog.
    for (const char* command :
         {"Open1", "Rename1", "OpenwithExplorer1", "SendtoRecycleBin1", "DeleteFile1"})
        w.form->action(QString::fromLatin1(command))->trigger();
    QVERIFY(w.fx.messages.isEmpty());
    QVERIFY(w.launcher.opened.isEmpty());
    QVERIFY(w.launcher.shownItems.isEmpty());
    QVERIFY(renameDialogs(*w.form).isEmpty());
    QVERIFY(pathExists(tree.path("a.txt")));
    QCOMPARE(listedPaths(*w.form).size(), 1);
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TempTree homeTree;
    // homeTree lives for the whole run, and restoreFromTrash reaches it through home.
    home = &homeTree;
    ::setenv("HOME", homeTree.rootBytes().c_str(), 1);
    ::setenv("XDG_DATA_HOME", homeTree.path("data").c_str(), 1);
    // A main of its own instead of QTEST_MAIN, so the environment is set before any test runs.
    TestFileCommands test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_file_commands.moc"
