/*
 * Checks IniFile against real files in a temporary tree. load parses a file's bytes, the read,
 * write and hasKey calls work on the content held in memory, and flush writes that content back to
 * disk. In every comparison here, flush writes a byte order mark, CRLF line ends, and sections and
 * keys in the order they were first seen. Each test puts bytes on disk with writeBytes or a first
 * flush, then compares what readBytes returns. One test reruns this program under an unprivileged
 * user through main's --flush-as-child mode, so that folder access rights apply to the flush.
 */
#include "file_bytes_fixture.h"
#include "session/ini_file.h"

#include "temp_tree.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <cstdio>

namespace {

// The UTF-8 byte order mark. Every expected file in these tests starts with it, whether or not the
// loaded file had one.
const QByteArray kBom("\xEF\xBB\xBF");

// Child mode: sets one key in an existing file and flushes it; exits 0 when
// the flush succeeds. Run by runUnprivileged so that access rights apply.
int flushAsChild(const QString& path, const QString& key, const QString& value)
{
    IniFile ini(path);
    // Exit code 2 keeps a load failure apart from code 1, which the parent expects only when the
    // flush itself fails.
    if (!ini.load())
        return 2;
    ini.writeString(QStringLiteral("Settings"), key, value);
    if (ini.flush())
        return 0;
    // The error text goes to stderr so the parent can check how it starts through
    // ProcessResult::err.
    std::fprintf(stderr, "%s\n", qPrintable(ini.errorString()));
    return 1;
}

} // namespace

class TestIniFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writesBomCrLfAndStableOrder();
    void readsAnyLineEndWithOrWithoutBom_data();
    void readsAnyLineEndWithOrWithoutBom();
    void matchesNamesWithoutCase();
    void keepsValuesExactly_data();
    void keepsValuesExactly();
    void keepsUnknownContent();
    void fileOfAnotherKindFails_data();
    void fileOfAnotherKindFails();
    void missingFileIsEmptyAndNotCreated();
    void invalidUtf8FailsAndIsReplacedOnFlush_data();
    void invalidUtf8FailsAndIsReplacedOnFlush();
    void unreadableFileStartsEmpty();
    void failedFlushKeepsOldFile();
    void failedFlushInReadOnlyFolderKeepsOldFile();
    void valueThatCannotBeWrittenStaysInMemory_data();
    void valueThatCannotBeWrittenStaysInMemory();
};

void TestIniFile::writesBomCrLfAndStableOrder()
{
    TempTree tree;
    const QString path = tree.text("settings.ini");
    IniFile ini(path);
    // Three new keys in a new section. The flush below writes them in the order they were written,
    // not sorted by name.
    ini.writeString(QStringLiteral("Settings"), QStringLiteral("SearchStrategy"),
                    QStringLiteral("ShowResultsAsFound"));
    ini.writeString(QStringLiteral("Settings"), QStringLiteral("FileMask"),
                    QStringLiteral("*.txt"));
    ini.writeString(QStringLiteral("Settings"), QStringLiteral("ShowIcons"), QStringLiteral("ON"));
    QVERIFY(ini.flush());
    QCOMPARE(readBytes(path), kBom + "[Settings]\r\n"
                                     "SearchStrategy=ShowResultsAsFound\r\n"
                                     "FileMask=*.txt\r\n"
                                     "ShowIcons=ON\r\n");

    // Changing a key keeps its place; the file read back writes the same bytes.
    ini.writeString(QStringLiteral("Settings"), QStringLiteral("SearchStrategy"),
                    QStringLiteral("GroupByFolderLevel"));
    QVERIFY(ini.flush());
    const QByteArray expected = kBom + "[Settings]\r\n"
                                       "SearchStrategy=GroupByFolderLevel\r\n"
                                       "FileMask=*.txt\r\n"
                                       "ShowIcons=ON\r\n";
    QCOMPARE(readBytes(path), expected);

    // A fresh load followed by a flush with no changes must give the same bytes, so loading keeps
    // everything that flush writes.
    IniFile again(path);
    QVERIFY(again.load());
    QVERIFY(again.flush());
    QCOMPARE(readBytes(path), expected);
}

void TestIniFile::readsAnyLineEndWithOrWithoutBom_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("BOM, CR LF") << kBom + "[Settings]\r\nA=1\r\nB=2\r\n";
    QTest::newRow("no BOM, LF") << QByteArray("[Settings]\nA=1\nB=2\n");
    // A lone CR also ends a line, and the last line needs no line end.
    QTest::newRow("CR only, no final end") << QByteArray("[Settings]\rA=1\rB=2");
    // Blank lines and blanks around a section header are dropped. The flushed file below has
    // neither.
    QTest::newRow("blank lines, indented header")
        << QByteArray("\r\n  [Settings]  \r\n\r\nA=1\r\n   \r\nB=2\r\n\r\n");
}

void TestIniFile::readsAnyLineEndWithOrWithoutBom()
{
    QFETCH(QByteArray, content);
    TempTree tree;
    const QString path = tree.text("settings.ini");
    writeBytes(path, content);
    IniFile ini(path);
    QVERIFY(ini.load());
    QCOMPARE(ini.readString(QStringLiteral("Settings"), QStringLiteral("A")), QStringLiteral("1"));
    QCOMPARE(ini.readString(QStringLiteral("Settings"), QStringLiteral("B")), QStringLiteral("2"));
    QVERIFY(ini.flush());
    // Whatever line ends and BOM the input had, the flush writes a BOM and CRLF.
    QCOMPARE(readBytes(path), kBom + "[Settings]\r\nA=1\r\nB=2\r\n");
}

void TestIniFile::matchesNamesWithoutCase()
{
    TempTree tree;
    const QString path = tree.text("settings.ini");
    // The section and key are spelled in other letter cases than the lookups below.
    writeBytes(path, kBom + "[settings]\r\nshowICONS=ON\r\n");
    IniFile ini(path);
    QVERIFY(ini.load());
    QVERIFY(ini.hasKey(QStringLiteral("SETTINGS"), QStringLiteral("ShowIcons")));
    QCOMPARE(ini.readString(QStringLiteral("Settings"), QStringLiteral("ShowIcons")),
             QStringLiteral("ON"));
    // A key name that is only a prefix of a stored key does not match.
    QVERIFY(!ini.hasKey(QStringLiteral("Settings"), QStringLiteral("ShowIcon")));
    QCOMPARE(ini.readString(QStringLiteral("Settings"), QStringLiteral("Missing"),
                            QStringLiteral("dflt")),
             QStringLiteral("dflt"));

    // A write updates the existing line, keeping the spelling found.
    ini.writeString(QStringLiteral("Settings"), QStringLiteral("ShowIcons"), QStringLiteral("OFF"));
    QVERIFY(ini.flush());
    QCOMPARE(readBytes(path), kBom + "[settings]\r\nshowICONS=OFF\r\n");
}

void TestIniFile::keepsValuesExactly_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("semicolon") << QStringLiteral("*.txt;*.doc");
    // A leading semicolon does not start a comment here, because it comes after the equals sign.
    QTest::newRow("leading semicolon") << QStringLiteral(";not a comment");
    QTest::newRow("comma") << QStringLiteral("a,b,c");
    QTest::newRow("equals") << QStringLiteral("a=b=c");
    // Blanks at both ends survive. Values are not trimmed, unlike key names.
    QTest::newRow("blanks around") << QStringLiteral("  spaced value\t ");
    QTest::newRow("quotes") << QStringLiteral("\"quoted\" 'too'");
    QTest::newRow("brackets") << QStringLiteral("[Other]");
    // An empty value still makes a key: hasKey holds below and the default is not returned.
    QTest::newRow("empty") << QString();
    QTest::newRow("non-ASCII") << QStringLiteral("D\u00fcsseldorf \u65e5\u672c \U0001F600");
}

void TestIniFile::keepsValuesExactly()
{
    QFETCH(QString, value);
    TempTree tree;
    const QString path = tree.text("settings.ini");
    {
        IniFile ini(path);
        ini.writeString(QStringLiteral("Settings"), QStringLiteral("FileMask"), value);
        QVERIFY(ini.flush());
    }
    // The value follows the equals sign as raw UTF-8, with no quoting or escaping.
    QCOMPARE(readBytes(path), kBom + "[Settings]\r\nFileMask=" + value.toUtf8() + "\r\n");
    IniFile ini(path);
    QVERIFY(ini.load());
    QVERIFY(ini.hasKey(QStringLiteral("Settings"), QStringLiteral("FileMask")));
    // A default is passed so that a lost key would show up as a wrong value rather than as an
    // empty one.
    QCOMPARE(ini.readString(QStringLiteral("Settings"), QStringLiteral("FileMask"),
                            QStringLiteral("default")),
             value);
}

void TestIniFile::keepsUnknownContent()
{
    TempTree tree;
    const QString path = tree.text("settings.ini");
    writeBytes(path, kBom + "# written by hand\r\n"
                            "[Other]\r\n"
                            "Foo=bar\r\n"
                            "; a note\r\n"
                            "[Settings]\r\n"
                            "  # ShowIcons=ON shows the icons\r\n"
                            "  ListType = Files\r\n"
                            "Unknown=1\r\n"
                            "[other]\r\n"
                            "Baz=2\r\n");
    IniFile ini(path);
    QVERIFY(ini.load());
    // A comment is no key, whatever it holds.
    QVERIFY(!ini.hasKey(QStringLiteral("Settings"), QStringLiteral("# ShowIcons")));
    // The key named only inside the comment does not exist, so a later write appends it as a new
    // line.
    QVERIFY(!ini.hasKey(QStringLiteral("Settings"), QStringLiteral("ShowIcons")));
    // Blanks around a key name do not count; the value keeps its own.
    QCOMPARE(ini.readString(QStringLiteral("Settings"), QStringLiteral("ListType")),
             QStringLiteral(" Files"));
    // The sections [Other] and [other] differ only in case and read as one, so Baz is found under
    // Other.
    QCOMPARE(ini.readString(QStringLiteral("Other"), QStringLiteral("Baz")), QStringLiteral("2"));

    ini.writeString(QStringLiteral("Settings"), QStringLiteral("ListType"),
                    QStringLiteral("Folders"));
    ini.writeString(QStringLiteral("Settings"), QStringLiteral("ShowIcons"), QStringLiteral("ON"));
    ini.writeString(QStringLiteral("New"), QStringLiteral("Key"), QStringLiteral("v"));
    QVERIFY(ini.flush());
    // After the flush, the second [other] header is gone and Baz has joined the first section.
    // Comments and Unknown stay where they were. ListType loses its blanks when rewritten. A new
    // key goes to the end of its section, and a new section goes last.
    QCOMPARE(readBytes(path), kBom + "# written by hand\r\n"
                                     "[Other]\r\n"
                                     "Foo=bar\r\n"
                                     "; a note\r\n"
                                     "Baz=2\r\n"
                                     "[Settings]\r\n"
                                     "  # ShowIcons=ON shows the icons\r\n"
                                     "ListType=Folders\r\n"
                                     "Unknown=1\r\n"
                                     "ShowIcons=ON\r\n"
                                     "[New]\r\n"
                                     "Key=v\r\n");
}

void TestIniFile::fileOfAnotherKindFails_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("password table")
        << QByteArray("root:x:0:0:root:/root:/bin/bash\n"
                      "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n");
    QTest::newRow("assignments without a section")
        << QByteArray("# system-wide environment\nPATH=\"/usr/bin:/bin\"\nLANG=C.UTF-8\n");
    QTest::newRow("script") << QByteArray("#!/bin/sh\n[ -f /x ] && echo x=1\n");
    QTest::newRow("a line of text among keys")
        << kBom + "[Settings]\r\nShowIcons=ON\r\nplain text\r\nListType=Files\r\n";
    // A line with only blanks before the equals sign has no key name.
    QTest::newRow("key without a name") << QByteArray("[Settings]\r\n  =ON\r\n");
    QTest::newRow("unclosed section") << QByteArray("[Settings\r\nShowIcons=ON\r\n");
}

void TestIniFile::fileOfAnotherKindFails()
{
    QFETCH(QByteArray, content);
    TempTree tree;
    const QString path = tree.text("settings.ini");
    writeBytes(path, content);
    IniFile ini(path);
    // A failed load keeps no key of the file, names the reason in errorString, and leaves the
    // file's bytes as they were.
    QVERIFY(!ini.load());
    QVERIFY2(ini.errorString().contains(QStringLiteral("is not an INI file")),
             qPrintable(ini.errorString()));
    QVERIFY(!ini.hasKey(QStringLiteral("Settings"), QStringLiteral("ShowIcons")));
    QVERIFY(!ini.hasKey(QStringLiteral("Settings"), QStringLiteral("PATH")));
    QCOMPARE(readBytes(path), content);
}

// A missing file is not an error: load succeeds with no keys and an empty errorString, and loading
// alone does not create the file.
void TestIniFile::missingFileIsEmptyAndNotCreated()
{
    TempTree tree;
    const QString path = tree.text("settings.ini");
    IniFile ini(path);
    QVERIFY(ini.load());
    QVERIFY(!ini.hasKey(QStringLiteral("Settings"), QStringLiteral("LastFolder")));
    QVERIFY(ini.errorString().isEmpty());
    QVERIFY(!QFileInfo::exists(path));
}

void TestIniFile::invalidUtf8FailsAndIsReplacedOnFlush_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("Latin-1 byte") << QByteArray("[Settings]\r\nLastFolder=/home/J\xFCrgen\r\n");
    QTest::newRow("cut sequence at end") << kBom + "[Settings]\r\nFileMask=\xC3";
    QTest::newRow("overlong form") << QByteArray("[Settings]\r\nFileMask=\xC0\xAF\r\n");
    QTest::newRow("encoded surrogate") << QByteArray("[Settings]\r\nFileMask=\xED\xA0\x80\r\n");
    // The byte count is passed so that the embedded zero bytes are kept in the content.
    QTest::newRow("UTF-16 file") << QByteArray("\xFF\xFE[\0S\0", 6);
}

void TestIniFile::invalidUtf8FailsAndIsReplacedOnFlush()
{
    QFETCH(QByteArray, content);
    TempTree tree;
    const QString path = tree.text("settings.ini");
    writeBytes(path, content);

    IniFile ini(path);
    // Invalid UTF-8 fails the load and no key of the file is kept. The first flush then replaces
    // the whole file with only the keys written since.
    QVERIFY(!ini.load());
    QVERIFY(!ini.errorString().isEmpty());
    QCOMPARE(readBytes(path), content); // load() never writes
    QVERIFY(!ini.hasKey(QStringLiteral("Settings"), QStringLiteral("FileMask")));
    QVERIFY(!ini.hasKey(QStringLiteral("Settings"), QStringLiteral("LastFolder")));

    ini.writeString(QStringLiteral("Settings"), QStringLiteral("ShowIcons"), QStringLiteral("ON"));
    QVERIFY(ini.flush());
    QCOMPARE(readBytes(path), kBom + "[Settings]\r\nShowIcons=ON\r\n");
}

void TestIniFile::unreadableFileStartsEmpty()
{
    // A folder in the file's place cannot be read (nor deleted as a file).
    TempTree tree;
    // A folder takes the file's path.
    tree.folder("settings.ini");
    IniFile ini(tree.text("settings.ini"));
    QVERIFY(!ini.load());
    QVERIFY(!ini.hasKey(QStringLiteral("Settings"), QStringLiteral("FileMask")));
    ini.writeString(QStringLiteral("Settings"), QStringLiteral("FileMask"), QStringLiteral("*"));
    // The flush fails too, and its error names the path. The value written before still reads back
    // from memory.
    QVERIFY(!ini.flush());
    QVERIFY(ini.errorString().contains(tree.text("settings.ini")));
    QCOMPARE(ini.readString(QStringLiteral("Settings"), QStringLiteral("FileMask")),
             QStringLiteral("*"));
}

void TestIniFile::failedFlushKeepsOldFile()
{
    TempTree tree;
    // The folder gone does not exist yet, so the file cannot be created.
    const QString path = tree.text("gone/settings.ini");
    IniFile ini(path);
    ini.writeString(QStringLiteral("Settings"), QStringLiteral("FileMask"), QStringLiteral("a"));
    QVERIFY(!ini.flush());
    QVERIFY2(ini.errorString().startsWith(QStringLiteral("Cannot create file \"") + path + '"'),
             qPrintable(ini.errorString()));
    QVERIFY(!QFileInfo::exists(path));

    // The value stays in memory and the next flush that can write stores it.
    tree.folder("gone");
    QVERIFY(ini.flush());
    QVERIFY(ini.errorString().isEmpty());
    QCOMPARE(readBytes(path), kBom + "[Settings]\r\nFileMask=a\r\n");
}

void TestIniFile::failedFlushInReadOnlyFolderKeepsOldFile()
{
    TempTree tree;
    tree.openToEveryone();
    const QByteArray old = kBom + "[Settings]\r\nFileMask=old\r\n";
    tree.folder("locked");
    tree.folder("open");
    writeBytes(tree.text("locked/settings.ini"), old);
    writeBytes(tree.text("open/settings.ini"), old);
    // The file itself stays writable: only a write in place could change it.
    tree.chmod("locked/settings.ini", 0666);
    tree.chmod("open/settings.ini", 0666);
    // Only the folders differ: locked has no write rights for anyone, while open has them for
    // everyone.
    tree.chmod("locked", 0555);
    tree.chmod("open", 0777);

    // The test reruns its own executable in child mode, which main dispatches to flushAsChild.
    const QString self = QCoreApplication::applicationFilePath();
    const ProcessResult opened =
        runUnprivileged(self, {QStringLiteral("--flush-as-child"), tree.text("open/settings.ini"),
                               QStringLiteral("FileMask"), QStringLiteral("new")});
    // Root ignores access rights, so the child has to run as another user. If even the open
    // folder's flush fails while this process runs as root, that switch could not be made here.
    if (opened.exitCode != 0 && runningAsRoot())
        QSKIP("The test program cannot run as an unprivileged user here");
    QCOMPARE(opened.exitCode, 0);
    QCOMPARE(readBytes(tree.text("open/settings.ini")), kBom + "[Settings]\r\nFileMask=new\r\n");

    const ProcessResult locked =
        runUnprivileged(self, {QStringLiteral("--flush-as-child"), tree.text("locked/settings.ini"),
                               QStringLiteral("FileMask"), QStringLiteral("new")});
    // Exit code 1 means the load worked but the flush failed. Since the file itself is writable,
    // this shows that flush needs to create a new file in the folder rather than write in place.
    QCOMPARE(locked.exitCode, 1);
    QVERIFY2(locked.err.startsWith("Cannot create file"), locked.err.constData());
    QCOMPARE(readBytes(tree.text("locked/settings.ini")), old);
    // Write rights come back so the folder's contents can be removed along with the tree.
    tree.chmod("locked", 0755);
}

void TestIniFile::valueThatCannotBeWrittenStaysInMemory_data()
{
    QTest::addColumn<QString>("value");
    // Each row's value holds a line end or a lone surrogate, neither of which a line of UTF-8 text
    // can carry.
    QTest::newRow("LF") << QStringLiteral("/home/a\nMalicious=1");
    QTest::newRow("CR") << QStringLiteral("a\rb");
    QTest::newRow("CR LF") << QStringLiteral("a\r\n[Other]");
    QTest::newRow("only a line end") << QStringLiteral("\n");
    QTest::newRow("lone surrogate") << QString(QChar(0xDCFC));
}

void TestIniFile::valueThatCannotBeWrittenStaysInMemory()
{
    QFETCH(QString, value);
    TempTree tree;
    const QString path = tree.text("settings.ini");
    IniFile ini(path);
    const QString settings = QStringLiteral("Settings");
    ini.writeString(settings, QStringLiteral("LastFolder"), QStringLiteral("/before"));
    // This first flush puts LastFolder=/before on disk.
    QVERIFY(ini.flush());

    // An existing key keeps the line written before.
    ini.writeString(settings, QStringLiteral("LastFolder"), value);
    // A new key is left out of the file.
    ini.writeString(settings, QStringLiteral("FileMask"), value);
    QCOMPARE(ini.readString(settings, QStringLiteral("LastFolder")), value);
    QCOMPARE(ini.readString(settings, QStringLiteral("FileMask")), value);
    QVERIFY(ini.hasKey(settings, QStringLiteral("FileMask")));
    // The flush still succeeds. LastFolder keeps its old line and FileMask is left out, yet both
    // keys read back their new values from memory.
    QVERIFY(ini.flush());
    QCOMPARE(readBytes(path), kBom + "[Settings]\r\nLastFolder=/before\r\n");

    // A writable value later is stored as usual, in the key's place.
    ini.writeString(settings, QStringLiteral("FileMask"), QStringLiteral("*.x"));
    ini.writeString(settings, QStringLiteral("LastFolder"), QStringLiteral("/after"));
    QVERIFY(ini.flush());
    // FileMask, held in memory since earlier, takes its place after LastFolder once it has a
    // writable value.
    QCOMPARE(readBytes(path), kBom + "[Settings]\r\nLastFolder=/after\r\nFileMask=*.x\r\n");
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Exactly five arguments with --flush-as-child as the first select the child mode used by
    // failedFlushInReadOnlyFolderKeepsOldFile. Any other command line runs the tests.
    if (argc == 5 && qstrcmp(argv[1], "--flush-as-child") == 0) {
        return flushAsChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                            QString::fromLocal8Bit(argv[4]));
    }
    TestIniFile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ini_file.moc"
