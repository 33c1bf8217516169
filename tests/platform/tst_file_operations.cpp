/*
 * Tests renaming without replacing, deleting single files and deleting whole folder trees, each
 * checked by its FileResult code, class name and message and by what is left on disk afterwards.
 * Each case builds a TempTree, passes its paths as text through tree.text, then checks the tree
 * with pathExists and pathSize. main doubles as a helper program: given "--delete-tree" and a
 * path, it deletes that tree, prints the error text and exits without running the tests. The
 * undeletable-file case starts a copy of this program that way, through runUnprivileged.
 */
#include "platform/file_operations.h"
#include "platform/path_codec.h"
#include "temp_tree.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using platform::DeleteFolderTree;
using platform::deleteSingleFile;
using platform::FileResult;
using platform::renameNoReplace;

namespace {

// Run by the test as an unprivileged user: deletes the tree and prints the
// error text; exit code 0 when the folder was removed.
int deleteTreeHelper(const char* path)
{
    // decodePath turns the raw argument bytes into the text the API takes, so names that are not
    // UTF-8 reach it intact.
    const FileResult result = DeleteFolderTree(platform::decodePath(path));
    std::fputs(result.errorText().toUtf8().constData(), stdout);
    // The parent test compares both the printed text and this exit code.
    return result.ok() ? 0 : 1;
}

} // namespace

class TestFileOperations : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rename_data();
    void rename();
    void errorText();
    void deleteSingleFileCases_data();
    void deleteSingleFileCases();
    void deleteFolderTree();
    void deleteFolderTreeUnlinksLinks();
    void deleteFolderTreeOnALink();
    void deleteFolderTreeNotAFolder_data();
    void deleteFolderTreeNotAFolder();
    void deletePathsLongerThanPathMax();
    void deleteFolderTreeKeepsGoingPastUndeletable();
};

void TestFileOperations::rename_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<int>("expectedErrno");

    // Each row gives the source and target names, whether the target exists beforehand, and the
    // errno expected, where 0 means success.
    QTest::newRow("new name") << QByteArray("notes.txt") << QByteArray("plan.txt") << false << 0;
    QTest::newRow("onto an existing file")
        << QByteArray("notes.txt") << QByteArray("plan.txt") << true << EEXIST;
    // A rename onto its own name still fails with EEXIST, because the target is there.
    QTest::newRow("onto itself") << QByteArray("notes.txt") << QByteArray("notes.txt") << false
                                 << EEXIST;
    QTest::newRow("odd names") << QByteArray::fromStdString(kOddFileName)
                               << QByteArray("plan %20 #2 \xfe.txt") << false << 0;
    QTest::newRow("onto an existing odd name")
        << QByteArray("notes.txt") << QByteArray::fromStdString(kOddFileName) << true << EEXIST;
    QTest::newRow("into a missing folder")
        << QByteArray("notes.txt") << QByteArray("missing/plan.txt") << false << ENOENT;
}

void TestFileOperations::rename()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(bool, targetExists);
    QFETCH(int, expectedErrno);

    TempTree tree;
    // The source holds 5 bytes and any existing target 7, so the sizes show which file ended up
    // under which name.
    tree.file(from.toStdString(), 5);
    if (targetExists)
        tree.file(to.toStdString(), 7);

    const FileResult result =
        renameNoReplace(tree.text(from.toStdString()), tree.text(to.toStdString()));

    QCOMPARE(result.code(), expectedErrno);
    QCOMPARE(result.ok(), expectedErrno == 0);
    if (result.ok()) {
        QVERIFY(!pathExists(tree.path(from.toStdString())));
        QCOMPARE(pathSize(tree.path(to.toStdString())), 5);
    } else {
        QCOMPARE(result.className(), QStringLiteral("FileSystemError"));
        // The message is the strerror text for the code, decoded with the local 8-bit codec.
        QCOMPARE(result.message(), QString::fromLocal8Bit(std::strerror(expectedErrno)));
        QCOMPARE(pathSize(tree.path(from.toStdString())), 5);
        if (targetExists)
            QCOMPARE(pathSize(tree.path(to.toStdString())), 7);
    }
}

void TestFileOperations::errorText()
{
    TempTree tree;
    tree.file("notes.txt");
    tree.file("plan.txt");
    const FileResult failed = renameNoReplace(tree.text("notes.txt"), tree.text("plan.txt"));
    // The error text reads "<class> error raised, with message : <message>", and a success gives
    // empty text.
    QCOMPARE(failed.errorText(),
             QStringLiteral("FileSystemError error raised, with message : File exists"));
    QVERIFY(FileResult::success().errorText().isEmpty());
    QCOMPARE(FileResult::failure("GIOError", "No such file").errorText(),
             QStringLiteral("GIOError error raised, with message : No such file"));
}

void TestFileOperations::deleteSingleFileCases_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("expectedErrno");
    QTest::newRow("file") << QByteArray("notes.txt") << 0;
    QTest::newRow("odd name") << QByteArray::fromStdString(kOddFileName) << 0;
    QTest::newRow("link to a file") << QByteArray("link-to-file") << 0;
    QTest::newRow("link to a folder") << QByteArray("link-to-folder") << 0;
    // A folder is refused with EISDIR, while a link to a folder is removed like a file.
    QTest::newRow("folder") << QByteArray("folder") << EISDIR;
    QTest::newRow("missing") << QByteArray("missing.txt") << ENOENT;
}

void TestFileOperations::deleteSingleFileCases()
{
    QFETCH(QByteArray, name);
    QFETCH(int, expectedErrno);

    TempTree tree;
    tree.file("notes.txt");
    tree.file(kOddFileName);
    tree.file("folder/inside.txt");
    tree.symlink("link-to-file", tree.path("notes.txt"));
    tree.symlink("link-to-folder", tree.path("folder"));

    const FileResult result = deleteSingleFile(tree.text(name.toStdString()));

    QCOMPARE(result.code(), expectedErrno);
    if (expectedErrno == 0)
        QVERIFY(!pathExists(tree.path(name.toStdString())));
    // Targets of links and other items stay.
    QVERIFY(pathExists(tree.path("folder/inside.txt")));
    // When notes.txt is the row being deleted, its absence is expected.
    if (name != "notes.txt")
        QVERIFY(pathExists(tree.path("notes.txt")));
}

void TestFileOperations::deleteFolderTree()
{
    TempTree tree;
    tree.file("victim/a.txt", 10);
    tree.file("victim/" + kOddFileName);
    tree.file("victim/sub/b.txt");
    tree.file("victim/sub/deeper/c.txt");
    tree.folder("victim/sub/empty");
    tree.folder("victim/\xfe folder #%/x");
    tree.chmod("victim/sub/b.txt", 0444);
    tree.file("neighbour.txt");

    QVERIFY(DeleteFolderTree(tree.text("victim")).ok());
    QVERIFY(!pathExists(tree.path("victim")));
    QVERIFY(pathExists(tree.path("neighbour.txt")));

    // A folder listed through its own entry carries a trailing "/".
    tree.file("second/a.txt");
    // A path ending in "/" is accepted and removes the same folder.
    QVERIFY(DeleteFolderTree(tree.text("second") + u'/').ok());
    QVERIFY(!pathExists(tree.path("second")));
}

void TestFileOperations::deleteFolderTreeUnlinksLinks()
{
    TempTree tree;
    tree.file("outside/keep.txt", 3);
    tree.file("outside/sub/keep2.txt", 4);
    tree.file("outside-file.txt", 5);
    tree.file("victim/a.txt");
    tree.symlink("victim/to-outside", tree.path("outside"));
    tree.symlink("victim/sub/relative-to-outside", "../../outside/sub");
    tree.symlink("victim/to-outside-file", tree.path("outside-file.txt"));
    tree.symlink("victim/dangling", tree.path("nowhere"));
    // The link "." points at its own folder, so a walk that followed links would never end. The
    // unchanged sizes outside show that links are unlinked, not followed.
    tree.symlink("victim/loop", ".");

    QVERIFY(DeleteFolderTree(tree.text("victim")).ok());

    QVERIFY(!pathExists(tree.path("victim")));
    QCOMPARE(pathSize(tree.path("outside/keep.txt")), 3);
    QCOMPARE(pathSize(tree.path("outside/sub/keep2.txt")), 4);
    QCOMPARE(pathSize(tree.path("outside-file.txt")), 5);
}

void TestFileOperations::deleteFolderTreeOnALink()
{
    TempTree tree;
    tree.file("target/keep.txt", 3);
    tree.symlink("link", tree.path("target"));
    // A listed folder record of a link may end in "/"; still only the link goes.
    QVERIFY(DeleteFolderTree(tree.text("link") + u'/').ok());
    QVERIFY(!pathExists(tree.path("link")));
    QCOMPARE(pathSize(tree.path("target/keep.txt")), 3);
}

void TestFileOperations::deleteFolderTreeNotAFolder_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("expectedErrno");
    QTest::newRow("missing") << QByteArray("missing") << ENOENT;
    // A missing path gives ENOENT and a plain file gives ENOTDIR, and in both cases notes.txt
    // stays.
    QTest::newRow("file") << QByteArray("notes.txt") << ENOTDIR;
}

void TestFileOperations::deleteFolderTreeNotAFolder()
{
    QFETCH(QByteArray, name);
    QFETCH(int, expectedErrno);
    TempTree tree;
    tree.file("notes.txt");
    const FileResult result = DeleteFolderTree(tree.text(name.toStdString()));
    QCOMPARE(result.code(), expectedErrno);
    QVERIFY(pathExists(tree.path("notes.txt")));
}

void TestFileOperations::deletePathsLongerThanPathMax()
{
    TempTree tree;
    tree.folder("deep");
    // Build the chain descriptor by descriptor: the whole path is far longer
    // than PATH_MAX.
    const std::string level(200, 'd');
    std::string relative = "deep";
    // Each level is created and opened relative to the previous descriptor, because a single path
    // longer than PATH_MAX fails in open and mkdir.
    int fd = ::open(tree.path("deep").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    // 40 levels of 200 characters each make "deep" plus 40 × 201 = 8044 characters below the tree.
    // Levels 0, 10, 20 and 30 each get an f.txt.
    for (int i = 0; i < 40; ++i) {
        QCOMPARE(::mkdirat(fd, level.c_str(), 0755), 0);
        const int next = ::openat(fd, level.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
        QVERIFY(fd >= 0);
        relative += "/" + level;
        if (i % 10 == 0) {
            const int file = ::openat(fd, "f.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            QVERIFY(file >= 0);
            ::close(file);
        }
    }
    for (const char* name : {"notes.txt", "gone.txt"}) {
        const int file = ::openat(fd, name, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(file >= 0);
        ::close(file);
    }
    ::close(fd);
    // This confirms that the chain really goes beyond PATH_MAX.
    QVERIFY(tree.path(relative).size() > PATH_MAX);

    QVERIFY(renameNoReplace(tree.text(relative + "/notes.txt"), tree.text(relative + "/plan.txt"))
                .ok());
    QVERIFY(deleteSingleFile(tree.text(relative + "/gone.txt")).ok());
    // A second delete fails with ENOENT, which shows that the first one really removed the file.
    QCOMPARE(deleteSingleFile(tree.text(relative + "/gone.txt")).code(), ENOENT);
    // Deleting from the top has to descend through all 40 levels and their files.
    QVERIFY(DeleteFolderTree(tree.text("deep")).ok());
    QVERIFY(!pathExists(tree.path("deep")));
}

void TestFileOperations::deleteFolderTreeKeepsGoingPastUndeletable()
{
    // A file the user may not delete. On Linux a file's own rights do not
    // guard it (its folder's do), so the file lies in a folder without write
    // rights. The deletion runs as an unprivileged user, since rights do not
    // stop root.
    TempTree tree;
    tree.openToEveryone();
    tree.file("home/victim/a.txt");
    tree.file("home/victim/sub/b.txt");
    tree.file("home/victim/locked/readonly.txt");
    tree.file("home/victim/z.txt");
    tree.chmod("home/victim/locked/readonly.txt", 0444);
    if (runningAsRoot()) {
        // Under root, every item is given to user and group 65534, so that only the rights set
        // below decide what can be deleted.
        for (const char* rel : {"home", "home/victim", "home/victim/a.txt", "home/victim/sub",
                                "home/victim/sub/b.txt", "home/victim/locked",
                                "home/victim/locked/readonly.txt", "home/victim/z.txt"})
            QCOMPARE(::lchown(tree.path(rel).c_str(), 65534, 65534), 0);
    }
    // The write right is taken from "locked" only after its file exists, so readonly.txt cannot be
    // unlinked and locked, with victim above it, cannot be removed.
    tree.chmod("home/victim/locked", 0555);
    const QString helper = tree.text("helper");
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), helper));
    tree.chmod("helper", 0755);

    const ProcessResult run =
        runUnprivileged(helper, {QStringLiteral("--delete-tree"),
                                 QString::fromStdString(tree.path("home/victim"))});

    QCOMPARE(run.exitCode, 1);
    // The reported error is the failed removal of a non-empty folder. The missing a.txt, sub and
    // z.txt show that the deletion went on past the failure.
    QCOMPARE(run.out,
             QByteArray("FileSystemError error raised, with message : Directory not empty"));
    QVERIFY(pathExists(tree.path("home/victim/locked/readonly.txt")));
    QVERIFY(pathExists(tree.path("home/victim/locked")));
    QVERIFY(pathExists(tree.path("home/victim")));
    QVERIFY(!pathExists(tree.path("home/victim/a.txt")));
    QVERIFY(!pathExists(tree.path("home/victim/sub")));
    QVERIFY(!pathExists(tree.path("home/victim/z.txt")));
}

int main(int argc, char** argv)
{
    // The helper mode is checked before any QCoreApplication or test object exists.
    if (argc == 3 && std::strcmp(argv[1], "--delete-tree") == 0)
        return deleteTreeHelper(argv[2]);
    QCoreApplication app(argc, argv);
    TestFileOperations test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_file_operations.moc"
