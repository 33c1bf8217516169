/*
 * Checks NameChecker, which judges a path's bytes against the naming rules of a Windows, OneDrive
 * or macOS target and reports a set of problems that nameProblemText turns into texts joined by ";
 * ". Data rows for single entries are built through addEntryColumns and the add helpers, then
 * replayed by compareEntry with a fresh checker per row. Twin detection comes in a second pass:
 * checkEntry is called on each name first, and then checkFolder receives the same names and the
 * found vector, index for index, and adds its findings to those entries. The expected texts below
 * are compared exactly, order included.
 */
#include "search/name_check.h"

#include <QByteArrayList>
#include <QTest>

namespace {

// Each text must match nameProblemText word for word; where a row expects several, they appear in
// the order the joined calls list them, for example kNotUtf8 first.
const QString kNotUtf8 = "Name is not valid UTF-8";
const QString kDevice = "Name is reserved for a device";
const QString kSystemFile = "Name is reserved for system files";
const QString kLockPrefix = "Name begins with ~$";
const QString kVti = "Name contains _vti_";
const QString kForbidden = "Name contains one of < > : \" \\ | ? *";
const QString kColon = "Name contains a colon";
const QString kControl = "Name contains a control character";
const QString kBeginsWithSpace = "Name begins with a space";
const QString kEndsWithSpace = "Name ends with a space";
const QString kEndsWithDot = "Name ends with a dot";
const QString kLongUtf16 = "Name longer than 255 characters";
const QString kLongUtf8 = "Name longer than 255 bytes";
const QString kLongPath259 = "Path longer than 259 characters";
const QString kLongPath400 = "Path longer than 400 characters";
const QString kTooLarge = "File larger than 250 GB";
const QString kCaseTwin = "Another name in this folder differs only in letter case";
const QString kNormalizedTwin =
    "Another name in this folder differs only in letter case or Unicode form";

const QByteArray kEmoji = "\xF0\x9F\x98\x80"; // U+1F600: 4 bytes, 2 UTF-16 units
const QByteArray kEAcute = "\xC3\xA9";        // U+00E9: 2 bytes, 1 unit
const QByteArray kEDecomposed = "e\xCC\x81";  // "e" + U+0301
const QByteArray kCapitalEAcute = "\xC3\x89"; // U+00C9
// 250 * 2^30 = 268435456000 bytes, the binary reading of 250 GB; the OneDrive rows show that 250 *
// 10^9 bytes stays below it.
const qint64 k250GB = 250ll << 30;

QString joined(std::initializer_list<QString> texts)
{
    // "; " is the separator nameProblemText puts between several problems, so joined builds the
    // text expected when an entry breaks more than one rule.
    return QStringList(texts).join("; ");
}

// A relative path of the given number of bytes: levels of 99 "d" and a name
// of "f" (1 to 100 bytes).
QByteArray pathOfBytes(int bytes)
{
    // Each level takes 100 bytes, 99 "d" plus "/", and the name takes what is left; for 259 bytes,
    // levels = 258 / 100 = 2 and the name is 259 - 200 = 59 "f". Being ASCII, the byte count is
    // also the count of UTF-16 units.
    const int levels = (bytes - 1) / 100;
    return (QByteArray(99, 'd') + '/').repeated(levels) + QByteArray(bytes - levels * 100, 'f');
}

void addEntryColumns()
{
    // The columns' order and names must match the order of the << in the add helpers and the
    // QFETCH names in compareEntry.
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("isFolder");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("targetFolder");
    QTest::addColumn<QString>("problems");
}

void addFile(const char* tag, const QByteArray& path, const QString& problems)
{
    // A file of size 0 with no target folder, so only the name and the path below count.
    QTest::newRow(tag) << path << false << qint64(0) << QString() << problems;
}

void addPath(const char* tag, const QString& targetFolder, const QByteArray& path,
             const QString& problems)
{
    // The target folder is counted into the path length, so these rows probe the path limits.
    QTest::newRow(tag) << path << false << qint64(0) << targetFolder << problems;
}

void addFileOfSize(const char* tag, qint64 size, const QString& problems)
{
    // The name is fixed and short so that the size is the only thing the row tests.
    QTest::newRow(tag) << QByteArray("big.bin") << false << size << QString() << problems;
}

void compareEntry(NameCheckTarget target)
{
    QFETCH(QByteArray, path);
    QFETCH(bool, isFolder);
    QFETCH(qint64, size);
    QFETCH(QString, targetFolder);
    QFETCH(QString, problems);
    // The checker is built anew for each row, so nothing from an earlier row can carry over.
    const NameChecker checker(target, targetFolder);
    // The view points into the fetched QByteArray, which outlives the call, and carries its
    // length, so embedded bytes of any value reach the checker.
    const std::string_view bytes(path.constData(), std::size_t(path.size()));
    // An empty expected text means the entry has no problems.
    QCOMPARE(nameProblemText(checker.checkEntry(bytes, isFolder, size)), problems);
}

// Rows that mean the same for every target: the name is not UTF-8.
void addInvalidUtf8Rows()
{
    // Overlong forms, encoded surrogates, cut sequences and code points past U+10FFFF are all
    // refused; a valid four-byte sequence passes, so the check is not just about high bytes.
    addFile("latin-1 byte", "caf\xE9", kNotUtf8);
    addFile("lone continuation byte", "a\x80", kNotUtf8);
    addFile("overlong slash", "a\xC0\xAF", kNotUtf8);
    addFile("encoded surrogate", "\xED\xA0\x80", kNotUtf8);
    addFile("cut sequence", "euro\xE2\x82", kNotUtf8);
    addFile("beyond U+10FFFF", "\xF4\x90\x80\x80", kNotUtf8);
    addFile("valid four bytes", kEmoji, "");
}

} // namespace

class TestNameCheck : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parsesTargets_data();
    void parsesTargets();
    void checksWindowsEntries_data();
    void checksWindowsEntries();
    void checksOneDriveEntries_data();
    void checksOneDriveEntries();
    void checksMacOsEntries_data();
    void checksMacOsEntries();
    void startFolderHasNoProblems();
    void findsTwinsInAFolder_data();
    void findsTwinsInAFolder();
    void findsTwinsAmongManyNamesFolderAfterFolder();
};

void TestNameCheck::parsesTargets_data()
{
    QTest::addColumn<QByteArray>("text");
    // The enum is stored as int so that -1 can mark text that names no target.
    QTest::addColumn<int>("target"); // -1: not a target

    QTest::newRow("windows") << QByteArray("windows") << int(NameCheckTarget::Windows);
    QTest::newRow("onedrive") << QByteArray("onedrive") << int(NameCheckTarget::OneDrive);
    QTest::newRow("macos") << QByteArray("macos") << int(NameCheckTarget::MacOs);
    // Case does not matter, but the whole text must match: a prefix, a trailing blank or an extra
    // space each give no target.
    QTest::newRow("any case") << QByteArray("MacOS") << int(NameCheckTarget::MacOs);
    QTest::newRow("empty") << QByteArray() << -1;
    QTest::newRow("prefix") << QByteArray("mac") << -1;
    QTest::newRow("blank after") << QByteArray("windows ") << -1;
    QTest::newRow("two words") << QByteArray("one drive") << -1;
}

void TestNameCheck::parsesTargets()
{
    QFETCH(QByteArray, text);
    QFETCH(int, target);
    const auto parsed = parseNameCheckTarget(std::string_view(text.constData(), text.size()));
    QCOMPARE(parsed ? int(*parsed) : -1, target);
    // Round trip: the name written for a target must parse back to that target.
    if (parsed)
        QVERIFY(parseNameCheckTarget(nameCheckTargetName(*parsed)) == parsed);
}

void TestNameCheck::checksWindowsEntries_data()
{
    addEntryColumns();

    // Reserved device names: the name itself or the part before the first dot.
    addFile("plain name", "report.txt", "");
    // Only exact device names count: console, lpt10, COM10 and con_ pass, and a device name after
    // the first dot does not count.
    addFile("console", "console", "");
    addFile("lpt10", "lpt10", "");
    addFile("com10", "COM10", "");
    addFile("con_", "con_", "");
    addFile("device name after a dot", "x.con", "");
    addFile("con", "CON", kDevice);
    addFile("con with extension", "con.txt", kDevice);
    addFile("mixed case", "Aux", kDevice);
    addFile("two extensions", "lpt9.tar.gz", kDevice);
    // com0 is a device name here, while com10 is not.
    addFile("com0", "com0", kDevice);
    addFile("prn", "prn.log", kDevice);
    // The part before the first dot is "Nul ", and it still counts as the device with its trailing
    // blank.
    addFile("nul before blank and dot", "Nul .txt", kDevice);
    addFile("device name ends with dot", "con.", joined({kDevice, kEndsWithDot}));
    QTest::newRow("folder named aux")
        << QByteArray("docs/aux") << true << qint64(4096) << QString() << kDevice;

    // Characters.
    for (char c : std::string_view("<>:\"\\|?*"))
        QTest::addRow("forbidden %c", c)
            << QByteArray("a") + c + "b" << false << qint64(0) << QString() << kForbidden;
    addFile("tab", "a\tb", kControl);
    addFile("control 0x01", "\x01", kControl);
    addFile("control 0x1f", "a\x1F", kControl);
    addFile("line feed", "a\nb", kControl);
    // Only bytes below 0x20 count as control characters; 0x7F passes.
    addFile("delete is allowed", "a\x7F", "");
    addFile("two kinds", "a?\x02", joined({kForbidden, kControl}));

    // Ends.
    addFile("ends with dot", "a.", kEndsWithDot);
    addFile("only dots", "...", kEndsWithDot);
    addFile("ends with space", "a ", kEndsWithSpace);
    // Only the last character is looked at: "a. " ends with a space, "a ." with a dot, and a space
    // at the start is allowed on Windows.
    addFile("dot then space", "a. ", kEndsWithSpace);
    addFile("space then dot", "a .", kEndsWithDot);
    addFile("begins with space", " a", "");

    // Name length in UTF-16 units.
    addFile("255 units", QByteArray(255, 'a'), "");
    addFile("256 units", QByteArray(256, 'a'), kLongUtf16);
    addFile("255 units of two bytes", kEAcute.repeated(255), "");
    addFile("255 units with emoji", kEmoji.repeated(127) + "a", "");
    addFile("256 units with emoji", kEmoji.repeated(128), kLongUtf16);
    // An invalid byte counts as one unit: 254 + 1 = 255 passes the length rule and only fails
    // UTF-8, while 255 + 1 = 256 fails both.
    addFile("invalid byte counts one unit", QByteArray(254, 'a') + '\xFF', kNotUtf8);
    addFile("invalid byte as 256th unit", QByteArray(255, 'a') + '\xFF',
            joined({kNotUtf8, kLongUtf16}));

    // Full path in UTF-16 units: target folder, separator, path below.
    addPath("path 259", "", pathOfBytes(259), "");
    addPath("path 260", "", pathOfBytes(260), kLongPath259);
    addPath("target folder, 259", "C:\\Backup", pathOfBytes(249), "");
    addPath("target folder, 260", "C:\\Backup", pathOfBytes(250), kLongPath259);
    addPath("trailing separator not counted", "C:\\Backup\\", pathOfBytes(249), "");
    addPath("drive root", "C:\\", pathOfBytes(256), "");
    addPath("drive root, 260", "C:\\", pathOfBytes(257), kLongPath259);
    // 150 letters of one unit each, "/" and 108 "a" make 259; 100 emoji make 200 units, so 58 more
    // after the "/" make 259.
    addPath("non-ASCII levels, 259", "", kEAcute.repeated(150) + '/' + QByteArray(108, 'a'), "");
    addPath("non-ASCII levels, 260", "", kEAcute.repeated(150) + '/' + QByteArray(109, 'a'),
            kLongPath259);
    addPath("emoji level counts 2", "", kEmoji.repeated(100) + '/' + QByteArray(58, 'a'), "");
    addPath("emoji level, 260", "", kEmoji.repeated(100) + '/' + QByteArray(59, 'a'), kLongPath259);
    addPath("invalid bytes of a level count 1", "",
            QByteArray(150, '\xFF') + '/' + QByteArray(109, 'a'), kLongPath259);
    // 9 + 1 + 256 = 266 units, so the long-name and long-path rules both apply.
    addPath("long name and long path", "C:\\Backup", QByteArray(256, 'a'),
            joined({kLongUtf16, kLongPath259}));

    // Rules of other targets.
    addFile("lock file name", ".lock", "");
    addFile("lock prefix", "~$doc.docx", "");
    addFile("vti part", "a_vti_b", "");
    addFileOfSize("huge file", k250GB + 1, "");
    addFile("long in bytes only", kEAcute.repeated(128), "");

    addInvalidUtf8Rows();
    addFile("invalid and ends with dot", "\xE9.", joined({kNotUtf8, kEndsWithDot}));
}

void TestNameCheck::checksWindowsEntries()
{
    compareEntry(NameCheckTarget::Windows);
}

void TestNameCheck::checksOneDriveEntries_data()
{
    addEntryColumns();

    // The rules of Windows hold.
    addFile("device name", "con.txt", kDevice);
    addFile("forbidden character", "a:b", kForbidden);
    addFile("control character", "a\x01", kControl);
    addFile("ends with dot", "a.", kEndsWithDot);
    addFile("256 units", QByteArray(256, 'a'), kLongUtf16);

    // Names of its own.
    addFile(".lock", ".lock", kSystemFile);
    addFile(".LOCK", ".LOCK", kSystemFile);
    addFile("desktop.ini", "desktop.ini", kSystemFile);
    addFile("Desktop.INI", "Desktop.INI", kSystemFile);
    addFile("desktop.ini folder", "docs/desktop.ini", kSystemFile);
    addFile("ends in .lock", "x.lock", "");
    addFile("desktop.ini with extension", "desktop.ini.bak", "");
    // ~$ counts only at the start, whereas _vti_ counts anywhere and in any case but needs both
    // underscores.
    addFile("lock prefix", "~$doc.docx", kLockPrefix);
    addFile("tilde alone", "~doc.docx", "");
    addFile("lock prefix inside", "a~$b", "");
    addFile("vti part", "a_vti_b", kVti);
    addFile("vti part at start, upper case", "_VTI_cnf", kVti);
    addFile("vti without last underscore", "a_vtib", "");
    // Unlike Windows, OneDrive reports a space at the start, and both ends can be reported
    // together.
    addFile("begins with space", " a", kBeginsWithSpace);
    addFile("blank on both ends", " a ", joined({kBeginsWithSpace, kEndsWithSpace}));

    // Size: 250 * 2^30 bytes, files only.
    addFileOfSize("exactly 250 GB", k250GB, "");
    addFileOfSize("one byte more", k250GB + 1, kTooLarge);
    addFileOfSize("250 * 10^9 bytes", 250'000'000'000ll, "");
    addFileOfSize("unknown size", -1, "");
    QTest::newRow("folder over 250 GB")
        << QByteArray("big") << true << k250GB + 1 << QString() << "";

    // Path: 400 units instead of 259.
    addPath("path 260", "", pathOfBytes(260), "");
    addPath("path 400", "", pathOfBytes(400), "");
    addPath("path 401", "", pathOfBytes(401), kLongPath400);
    addPath("target folder, 400", "Documents/Backup", pathOfBytes(383), "");
    addPath("target folder, 401", "Documents/Backup", pathOfBytes(384), kLongPath400);

    addInvalidUtf8Rows();
    addFile("invalid with lock prefix", "~$\xE9", joined({kNotUtf8, kLockPrefix}));
}

void TestNameCheck::checksOneDriveEntries()
{
    compareEntry(NameCheckTarget::OneDrive);
}

void TestNameCheck::checksMacOsEntries_data()
{
    addEntryColumns();

    // macOS reports only a colon; the other Windows characters, control bytes, device names, ends,
    // sizes and long paths all pass.
    addFile("colon", "a:b", kColon);
    addFile("other characters of Windows", "<>\"\\|?*", "");
    addFile("control character", "a\x01", "");
    addFile("device name", "con.txt", "");
    addFile("ends with dot and space", "a. ", "");
    addFile("begins with space", " a", "");
    addFile("lock prefix", "~$doc.docx", "");
    addFileOfSize("huge file", k250GB + 1, "");
    addPath("long path", "/Users/me", pathOfBytes(1000), "");

    // Name length in UTF-8 bytes.
    addFile("255 bytes", QByteArray(255, 'a'), "");
    addFile("256 bytes", QByteArray(256, 'a'), kLongUtf8);
    addFile("255 bytes of two-byte letters", kEAcute.repeated(127) + "a", "");
    addFile("256 bytes of two-byte letters", kEAcute.repeated(128), kLongUtf8);
    addFile("255 bytes with emoji", kEmoji.repeated(63) + "abc", "");
    addFile("256 bytes with emoji", kEmoji.repeated(64), kLongUtf8);
    addFile("256 bytes, one invalid", QByteArray(255, 'a') + '\xFF', joined({kNotUtf8, kLongUtf8}));

    addInvalidUtf8Rows();
    addFile("invalid with colon", ":\xFF", joined({kNotUtf8, kColon}));
}

void TestNameCheck::checksMacOsEntries()
{
    compareEntry(NameCheckTarget::MacOs);
}

void TestNameCheck::startFolderHasNoProblems()
{
    for (NameCheckTarget target :
         {NameCheckTarget::Windows, NameCheckTarget::OneDrive, NameCheckTarget::MacOs}) {
        // A 300-character target folder alone passes both the 259 and the 400 limit, yet an empty
        // path with a huge size still yields no problems for any target.
        const NameChecker checker(target, QString(300, u'x'));
        QVERIFY(checker.checkEntry({}, true, k250GB + 1).isEmpty());
    }
}

void TestNameCheck::findsTwinsInAFolder_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<QByteArrayList>("names");
    QTest::addColumn<QStringList>("problems"); // per name: its own, then the folder's

    const int windows = int(NameCheckTarget::Windows);
    const int oneDrive = int(NameCheckTarget::OneDrive);
    const int macOs = int(NameCheckTarget::MacOs);

    // On Windows and OneDrive twins differ only in letter case, and each name with a twin is
    // marked, including all three names of a group.
    QTest::newRow("windows, two cases") << windows << QByteArrayList{"Readme", "README", "other"}
                                        << QStringList{kCaseTwin, kCaseTwin, ""};
    QTest::newRow("windows, three of a kind")
        << windows << QByteArrayList{"a.TXT", "b", "A.txt", "a.txt"}
        << QStringList{kCaseTwin, "", kCaseTwin, kCaseTwin};
    QTest::newRow("windows, two pairs") << windows << QByteArrayList{"x", "Y", "X", "y"}
                                        << QStringList{kCaseTwin, kCaseTwin, kCaseTwin, kCaseTwin};
    QTest::newRow("windows, no twins")
        << windows << QByteArrayList{"a", "b", "ab", "a b"} << QStringList{"", "", "", ""};
    QTest::newRow("windows, accented letters")
        << windows << QByteArrayList{kEAcute, kCapitalEAcute} << QStringList{kCaseTwin, kCaseTwin};
    // Windows folds case but does not normalize: composed and decomposed é are not twins, and ß is
    // not folded to SS.
    QTest::newRow("windows, composed and decomposed")
        << windows << QByteArrayList{kEAcute, kEDecomposed} << QStringList{"", ""};
    QTest::newRow("windows, sharp s is no SS") << windows
                                               << QByteArrayList{"stra\xC3\x9F"
                                                                 "e",
                                                                 "STRASSE"}
                                               << QStringList{"", ""};
    QTest::newRow("windows, twins with own problems")
        << windows << QByteArrayList{"a.", "A."}
        << QStringList{joined({kEndsWithDot, kCaseTwin}), joined({kEndsWithDot, kCaseTwin})};
    // Invalid bytes are compared as they are, so \xE9 and \xC9 are not twins, while the valid
    // letters around an invalid byte are still folded.
    QTest::newRow("windows, escaped bytes keep their case")
        << windows << QByteArrayList{"\xE9", "\xC9"} << QStringList{kNotUtf8, kNotUtf8};
    QTest::newRow("windows, letters around escaped byte")
        << windows << QByteArrayList{"a\xFF", "A\xFF"}
        << QStringList{joined({kNotUtf8, kCaseTwin}), joined({kNotUtf8, kCaseTwin})};
    QTest::newRow("windows, one name") << windows << QByteArrayList{"a"} << QStringList{""};
    QTest::newRow("windows, empty folder") << windows << QByteArrayList{} << QStringList{};

    QTest::newRow("onedrive, two cases")
        << oneDrive << QByteArrayList{"Readme", "README"} << QStringList{kCaseTwin, kCaseTwin};

    // macOS folds case and Unicode form together: composed and decomposed é, mixed with capitals,
    // are twins, as are the Kelvin sign and k, but a differing accent is not.
    QTest::newRow("macos, two cases")
        << macOs << QByteArrayList{"A", "a"} << QStringList{kNormalizedTwin, kNormalizedTwin};
    QTest::newRow("macos, composed and decomposed")
        << macOs << QByteArrayList{kEAcute, kEDecomposed}
        << QStringList{kNormalizedTwin, kNormalizedTwin};
    QTest::newRow("macos, capital composed and small decomposed")
        << macOs << QByteArrayList{"caf" + kCapitalEAcute, "CAF" + kEDecomposed}
        << QStringList{kNormalizedTwin, kNormalizedTwin};
    QTest::newRow("macos, kelvin sign and k") << macOs << QByteArrayList{"\xE2\x84\xAA", "k"}
                                              << QStringList{kNormalizedTwin, kNormalizedTwin};
    QTest::newRow("macos, accent differs")
        << macOs << QByteArrayList{kEAcute, "e"} << QStringList{"", ""};
}

void TestNameCheck::findsTwinsInAFolder()
{
    QFETCH(int, target);
    QFETCH(QByteArrayList, names);
    QFETCH(QStringList, problems);

    NameChecker checker(static_cast<NameCheckTarget>(target));
    std::vector<std::string_view> views;
    std::vector<NameProblems> found;
    for (const QByteArray& name : names) {
        // The views point into the fetched names, which stay alive through checkFolder, and
        // views[i] always pairs with found[i].
        views.emplace_back(name.constData(), std::size_t(name.size()));
        found.push_back(checker.checkEntry(views.back(), false, 0));
    }
    // checkFolder adds the twin findings onto the problems each name already has from checkEntry.
    checker.checkFolder(views, found);
    QStringList texts;
    for (NameProblems p : found)
        texts << nameProblemText(p);
    QCOMPARE(texts, problems);
}

// The table grows for a large folder, wraps its probes around, and keeps
// nothing of one folder for the next.
void TestNameCheck::findsTwinsAmongManyNamesFolderAfterFolder()
{
    NameChecker checker(NameCheckTarget::Windows);
    std::vector<std::string> names;
    for (int i = 0; i < 5000; ++i)
        names.push_back("name" + std::to_string(i));
    // NAME4321 differs from name4321 only in case, so exactly indices 4321 and 5000 must be marked
    // among 5001 names.
    names.push_back("NAME4321");
    std::vector<std::string_view> views(names.begin(), names.end());
    // Default entries with no problems of their own, so only twin findings can show up here.
    std::vector<NameProblems> found(views.size());
    checker.checkFolder(views, found);
    std::vector<std::size_t> twins;
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (!found[i].isEmpty())
            twins.push_back(i);
    }
    QCOMPARE(twins, (std::vector<std::size_t>{4321, 5000}));

    // If the checker kept any names from the first folder, name4321 would be marked here as a twin
    // of NAME4321.
    const std::vector<std::string_view> next{"name4321", "other"};
    std::vector<NameProblems> nextFound(next.size());
    checker.checkFolder(next, nextFound);
    QVERIFY(nextFound[0].isEmpty());
    QVERIFY(nextFound[1].isEmpty());
}

QTEST_GUILESS_MAIN(TestNameCheck)
#include "tst_name_check.moc"
