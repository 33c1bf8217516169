#include "platform/desktop/trash.h"
#include "platform/path_codec.h"
#include "temp_tree.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

using platform::MoveToRecycleBin;

namespace {

// The trash of these tests: HOME and XDG_DATA_HOME point into a temporary
// folder, set before GIO is first used. The data folder does not exist yet:
// the trash must create it.
TempTree* home = nullptr;

std::string trashDir()
{
    return home->path("data/Trash");
}

bool isLink(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

QByteArray percentEncoded(const std::string& path)
{
    return QByteArray(path.data(), qsizetype(path.size())).toPercentEncoding("/");
}

// A trashed item: its name in Trash/files and the text of its .trashinfo.
struct Trashed {
    std::string name;
    QByteArray info;
};

// Finds the item trashed from `original` by the Path= line of its .trashinfo.
// Names are read as bytes: they need not be UTF-8.
Trashed findTrashed(const std::string& original)
{
    const QByteArray wanted = "Path=" + percentEncoded(original) + "\n";
    const std::string infoDir = trashDir() + "/info";
    Trashed found;
    DIR* dir = ::opendir(infoDir.c_str());
    if (!dir)
        return found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const std::string suffix = ".trashinfo";
        if (name.size() <= suffix.size() ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string info = readAll(infoDir + "/" + name);
        if (info.find(wanted.toStdString()) != std::string::npos) {
            found.name = name.substr(0, name.size() - suffix.size());
            found.info = QByteArray::fromStdString(info);
        }
    }
    ::closedir(dir);
    return found;
}

// Checks the .trashinfo layout and moves the item back to where it was.
void checkAndRestore(const std::string& original)
{
    const Trashed trashed = findTrashed(original);
    QVERIFY2(!trashed.name.empty(), "no .trashinfo with the percent-encoded Path=");
    static const QRegularExpression layout(
        QStringLiteral("^\\[Trash Info\\]\nPath=/[^\n #\\x{80}-\\x{ffff}]+\n"
                       "DeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n$"));
    QVERIFY2(layout.match(QString::fromLatin1(trashed.info)).hasMatch(), trashed.info.constData());
    QVERIFY(!pathExists(original));
    const std::string inTrash = trashDir() + "/files/" + trashed.name;
    QVERIFY(pathExists(inTrash));
    QCOMPARE(::rename(inTrash.c_str(), original.c_str()), 0);
    QCOMPARE(::unlink((trashDir() + "/info/" + trashed.name + ".trashinfo").c_str()), 0);
}

} // namespace

class TestTrash : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void folderThenFileInside();
    void oddName();
    void linkIsTrashedItself();
    void missingItemFails();
};

void TestTrash::folderThenFileInside()
{
    TempTree tree;
    tree.file("docs/inner.txt", 7);
    tree.file("docs/sub/deeper.txt", 2);

    QVERIFY(MoveToRecycleBin(tree.text("docs")).ok());
    // The file's turn comes after its folder went: it is no longer there.
    const platform::FileResult second = MoveToRecycleBin(tree.text("docs/inner.txt"));
    QVERIFY(!second.ok());
    QCOMPARE(second.code(), ENOENT);
    QCOMPARE(second.className(), QStringLiteral("FileSystemError"));

    checkAndRestore(tree.path("docs"));
    QCOMPARE(pathSize(tree.path("docs/inner.txt")), 7);
    QCOMPARE(pathSize(tree.path("docs/sub/deeper.txt")), 2);

    // A file on its own, and a folder given as its own record with "/".
    QVERIFY(MoveToRecycleBin(tree.text("docs/inner.txt")).ok());
    checkAndRestore(tree.path("docs/inner.txt"));
    QCOMPARE(pathSize(tree.path("docs/inner.txt")), 7);
    QVERIFY(MoveToRecycleBin(tree.text("docs") + u'/').ok());
    checkAndRestore(tree.path("docs"));
}

void TestTrash::oddName()
{
    TempTree tree;
    const std::string name = "odd name %41 #1 \xff.txt";
    tree.file(name, 3);
    QVERIFY(MoveToRecycleBin(tree.text(name)).ok());
    const Trashed trashed = findTrashed(tree.path(name));
    QVERIFY(trashed.info.contains("%20%2541%20%231%20%FF.txt\n"));
    checkAndRestore(tree.path(name));
    QCOMPARE(pathSize(tree.path(name)), 3);
}

void TestTrash::linkIsTrashedItself()
{
    TempTree tree;
    tree.file("target/keep.txt", 4);
    tree.symlink("link", tree.path("target"));
    QVERIFY(MoveToRecycleBin(tree.text("link")).ok());
    QVERIFY(!pathExists(tree.path("link")));
    QCOMPARE(pathSize(tree.path("target/keep.txt")), 4);
    const Trashed trashed = findTrashed(tree.path("link"));
    QVERIFY(isLink(trashDir() + "/files/" + trashed.name));
    checkAndRestore(tree.path("link"));
    QVERIFY(isLink(tree.path("link")));
}

void TestTrash::missingItemFails()
{
    TempTree tree;
    const platform::FileResult result = MoveToRecycleBin(tree.text("missing.txt"));
    QVERIFY(!result.ok());
    QCOMPARE(result.code(), ENOENT);
    QVERIFY(!result.errorText().isEmpty());
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TempTree homeTree;
    home = &homeTree;
    ::setenv("HOME", homeTree.rootBytes().c_str(), 1);
    ::setenv("XDG_DATA_HOME", homeTree.path("data").c_str(), 1);
    TestTrash test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_trash.moc"
