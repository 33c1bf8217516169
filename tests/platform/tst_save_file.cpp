// Files saved in folders the user may not write: the rights are those of an
// unprivileged user, so the test runs its own program as one.

#include "platform/path_codec.h"
#include "platform/save_file.h"
#include "temp_tree.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

const std::string kNewContents = std::string(100000, 'n');
const std::string kOldContents = std::string(5000, 'o');

// Run as an unprivileged user: saves kNewContents to path and prints "saved"
// or the error text. "commit" commits, "drop" drops the file unsaved, and
// "commit-limited" lets no file grow past 1,000 bytes once the contents are
// written, so that writing over the file fails.
int saveHelper(const char* path, const char* how)
{
    platform::SaveFile file;
    if (!file.open(platform::decodePath(path))) {
        std::fputs(file.errorText().toUtf8().constData(), stdout);
        return 1;
    }
    if (!file.write(kNewContents.data(), kNewContents.size())) {
        std::fputs(file.errorText().toUtf8().constData(), stdout);
        return 1;
    }
    if (std::strcmp(how, "drop") == 0)
        return 0;
    if (std::strcmp(how, "commit-limited") == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (!file.commit()) {
        std::fputs(file.errorText().toUtf8().constData(), stdout);
        return 1;
    }
    std::fputs("saved", stdout);
    return 0;
}

std::string contentsOf(const std::string& path)
{
    std::string out;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            out.append(buffer, n);
        std::fclose(f);
    }
    return out;
}

} // namespace

class TestSaveFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void unwritableFolder_data();
    void unwritableFolder();
};

void TestSaveFile::initTestCase()
{
    // Root may write anywhere: the cases mean something only for another user.
    if (!runningAsRoot())
        return;
    const ProcessResult id = runUnprivileged(QStringLiteral("/usr/bin/id"), {"-u"});
    if (id.out.trimmed() != "65534")
        QSKIP(qPrintable("cannot run as the unprivileged user 65534 with setpriv: " +
                         QString::fromLocal8Bit(id.err)));
}

void TestSaveFile::unwritableFolder_data()
{
    QTest::addColumn<unsigned>("folderMode");
    QTest::addColumn<int>("fileMode"); // -1: no file
    QTest::addColumn<QByteArray>("how");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<bool>("replaced");

    QTest::newRow("closed folder, writable file")
        << 0555u << 0666 << QByteArray("commit") << QByteArray("saved") << true;
    QTest::newRow("closed folder, writable file dropped unsaved")
        << 0555u << 0666 << QByteArray("drop") << QByteArray() << false;
    QTest::newRow("closed folder, writing over the file fails")
        << 0555u << 0666 << QByteArray("commit-limited")
        << QByteArray("File too large. The file may be incomplete.") << false;
    QTest::newRow("closed folder, read-only file")
        << 0555u << 0444 << QByteArray("commit") << QByteArray("Permission denied") << false;
    QTest::newRow("closed folder, no file")
        << 0555u << -1 << QByteArray("commit") << QByteArray("Permission denied") << false;
    QTest::newRow("sticky folder, another user's writable file")
        << 01777u << 0666 << QByteArray("commit") << QByteArray("saved") << true;
}

void TestSaveFile::unwritableFolder()
{
    QFETCH(unsigned, folderMode);
    QFETCH(int, fileMode);
    QFETCH(QByteArray, how);
    QFETCH(QByteArray, output);
    QFETCH(bool, replaced);

    TempTree tree;
    tree.openToEveryone();
    tree.folder("shared");
    tree.folder("tmp");
    tree.chmod("tmp", 0777);
    const std::string target = tree.path("shared/list.csv");
    if (fileMode >= 0) {
        FILE* f = std::fopen(target.c_str(), "wb");
        QVERIFY(f);
        std::fwrite(kOldContents.data(), 1, kOldContents.size(), f);
        std::fclose(f);
        tree.chmod("shared/list.csv", unsigned(fileMode));
    }
    tree.chmod("shared", folderMode);

    // The contents made elsewhere go to a temporary folder of the test's own.
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QByteArray::fromStdString(tree.path("tmp")));
    const ProcessResult r =
        runUnprivileged(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--save"), tree.text("shared/list.csv"), QString(how)});
    qputenv("TMPDIR", oldTmp);
    if (oldTmp.isEmpty())
        qunsetenv("TMPDIR");
    tree.chmod("shared", 0755);

    QCOMPARE(r.out, output);
    QCOMPARE(r.exitCode, output == "saved" || how == "drop" ? 0 : 1);
    if (fileMode < 0) {
        QVERIFY(!pathExists(target));
    } else if (replaced) {
        QVERIFY(contentsOf(target) == kNewContents);
    } else if (how != "commit-limited") {
        QVERIFY(contentsOf(target) == kOldContents);
    }
    if (fileMode >= 0) {
        // Still the same file: its rights are kept.
        struct stat st;
        QCOMPARE(stat(target.c_str(), &st), 0);
        QCOMPARE(st.st_mode & 07777, unsigned(fileMode));
    }
    // Nothing is left behind, neither beside the file nor in the temporary folder.
    QCOMPARE(QDir(tree.text("shared"))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             fileMode >= 0 ? QStringList{"list.csv"} : QStringList{});
    QCOMPARE(QDir(tree.text("tmp"))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{});
}

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--save") == 0)
        return saveHelper(argv[2], argv[3]);
    QCoreApplication app(argc, argv);
    TestSaveFile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_save_file.moc"
