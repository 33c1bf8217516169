// Opening the JSON export of ncdu and gdu as a list: exports written by the
// real programs on a real tree (sizes against du, paths and order against
// our own search), what a hand-written export's entries become, and input
// that is not a whole export.

#include "compare_fixture.h"
#include "lists/list_compare.h"
#include "lists/ncdu_import.h"
#include "platform/path_codec.h"
#include "temp_tree.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <atomic>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What du tells of every name below `folder`: path relative to folder ("" for
// folder itself) to size; as bytes, since a name need not be UTF-8.
std::map<std::string, int64_t> duFigures(const std::string& folder, const QStringList& options)
{
    // du gets the caller's options, then -0 so that each output line ends in a NUL instead of a
    // newline, then the folder as text.
    QProcess du;
    du.start(QStringLiteral("du"), QStringList(options)
                                       << QStringLiteral("-0") << platform::decodePath(folder));
    // A failure to start, a crash or a non-zero exit stops the run and prints du's error output.
    if (!du.waitForFinished() || du.exitStatus() != QProcess::NormalExit || du.exitCode() != 0)
        qFatal("du failed: %s", du.readAllStandardError().constData());
    std::map<std::string, int64_t> out;
    const QByteArray all = du.readAllStandardOutput();
    // Each line is "size<TAB>path"; the empty piece after the last NUL has no tab and is skipped.
    for (const QByteArray& line : all.split('\0')) {
        const qsizetype tab = line.indexOf('\t');
        if (tab < 0)
            continue;
        const std::string path = line.mid(tab + 1).toStdString();
        // The folder's prefix and the slash after it are cut: with folder "/tmp/q/t",
        // "/tmp/q/t/sub/f" becomes "sub/f", and "/tmp/q/t" itself becomes the key "".
        out[path.size() > folder.size() ? path.substr(folder.size() + 1) : std::string()] =
            line.left(tab).toLongLong();
    }
    return out;
}

// lstat reads the entry itself, not the target of a symbolic link; here it gives a folder's own
// size, which the folder totals leave out.
int64_t ownSize(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        qFatal("lstat %s failed", path.c_str());
    return st.st_size;
}

// A copy of one record's raw fields, held outside the list.
struct Row {
    std::string path;
    bool folder;
    int64_t size;
    int64_t mtime;
    bool notRead;
};

// The rows come in the list's own order.
std::vector<Row> rowsOf(const ResultList& list)
{
    std::vector<Row> rows;
    list.forEachRaw([&](const ResultList::RawView& r) {
        rows.push_back(Row{std::string(r.fullPath), r.folder, r.size, r.mtime, r.notRead});
    });
    return rows;
}

// Each record as "path|size" with "/" ending a folder's path, "*" after a
// folder not read in full, "@seconds" when it has a time.
QStringList describe(const ResultList& list)
{
    QStringList out;
    // Examples: "/r/s/|4*" for a folder that was not read in full, and "/r/f|0@-5" for a file
    // whose time lies before the epoch.
    for (const Row& r : rowsOf(list))
        out << platform::decodePath(r.path) + QLatin1Char('|') + QString::number(r.size) +
                   (r.notRead ? QStringLiteral("*") : QString()) +
                   (r.mtime == kNoFileTime ? QString() : QStringLiteral("@%1").arg(r.mtime));
    return out;
}

// Bytes that are not UTF-8 as gdu writes them: U+FFFD each.
std::string asGduWritesIt(const std::string& path)
{
    // The bytes are decoded to text and then turned back into UTF-8 with each invalid byte
    // replaced, so a name with two such bytes gets two replacement characters.
    return platform::toValidUtf8(platform::decodePath(path)).toStdString();
}

// Opens `json` (an export in memory).
ListFileError openText(const QByteArray& json, ResultList& list, SavedListInfo& info)
{
    // "test.json" is the name that the error messages quote, as badInput checks.
    return readNcduExportBytes(std::string_view(json.constData(), size_t(json.size())), "test.json",
                               list, info);
}

} // namespace

class TestNcduImport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Test mode keeps the standard paths away from the user's own folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void realExports_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("withTimes");
        // The export path and the tree's root are appended after these arguments; only the
        // extended ncdu export and gdu write times.
        QTest::newRow("ncdu") << "ncdu" << QStringList{"-0", "-o"} << false;
        QTest::newRow("ncdu extended") << "ncdu" << QStringList{"-0", "-e", "-o"} << true;
        QTest::newRow("gdu") << "gdu" << QStringList{"-p", "-o"} << true;
    }
    // A tree with names with blanks, an emoji, a name that is not UTF-8,
    // nested and empty folders, a hard link and a symbolic link, written
    // by the real program: every file's size is du's, every folder's total
    // du's less the folders' own sizes (a file with two names counted
    // once), the paths are those of our search (gdu: with U+FFFD for the
    // bytes that are not UTF-8), in its grouped order for ncdu (gdu writes
    // its own order), and a comparison with our search finds nothing but
    // what gdu's names lose.
    void realExports()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(bool, withTimes);
        // A missing program fails the row instead of skipping it.
        if (QStandardPaths::findExecutable(program).isEmpty())
            QFAIL(qPrintable(program + " is not installed (scripts/install-deps.sh installs it)"));
        TempTree tree;
        tree.file("t/a b c.txt", 5);
        tree.file("t/emoji \xF0\x9F\x98\x80.txt", 2);
        tree.file("t/not utf-8 \xff\xfe", 3);
        tree.file("t/sub/f", 1000);
        // f2 is a second name of f, so 1000 bytes appear under two names but count once in folder
        // totals.
        QVERIFY(::link(tree.path("t/sub/f").c_str(), tree.path("t/sub/f2").c_str()) == 0);
        tree.file("t/sub/deep/q", 100);
        tree.file("t/sub/deep/deeper/r", 7);
        tree.folder("t/empty");
        // A relative symbolic link inside t.
        tree.symlink("t/link", "a b c.txt");
        const std::string root = tree.path("t");
        const QString exportPath = tree.text("export.json");

        const ProcessResult run =
            runProgram(program, QStringList(arguments) << exportPath << platform::decodePath(root));
        QVERIFY2(run.exitCode == 0, run.err.constData());
        ResultList list(usFormats());
        SavedListInfo info;
        // The export path is turned back into bytes for openNcduExport.
        const ListFileError error = openNcduExport(platform::encodePath(exportPath), list, info);
        QVERIFY2(!error.isError(), qPrintable(error.message));

        QCOMPARE(info.source, ListSource::NcduExport);
        // info.folder is the tree root as bytes, without a trailing slash.
        QCOMPARE(info.folder, root);
        QVERIFY(info.programVersion.startsWith(program + QLatin1Char(' ')));
        QCOMPARE(info.timesKnown, withTimes);
        QCOMPARE(info.notReadCount, 0);
        // Links are counted once, as the folder totals below assume.
        QVERIFY(info.options.countLinksOnce);

        // Sizes.
        const auto everyName = duFigures(root, {"-a", "-b", "-l"});
        const auto counted = duFigures(root, {"-a", "-b"});
        // The folders of the tree, relative to t, with "" for t itself.
        const std::vector<std::string> folders = {"", "sub", "sub/deep", "sub/deep/deeper",
                                                  "empty"};
        const bool gdu = program == QLatin1String("gdu");
        std::map<std::string, Row> byPath;
        for (const Row& r : rowsOf(list))
            byPath[r.path] = r;
        // The export must hold exactly one record for each name that du lists.
        QCOMPARE(byPath.size(), everyName.size());
        for (const auto& [rel, size] : everyName) {
            const bool folder = std::find(folders.begin(), folders.end(), rel) != folders.end();
            // Folder records end in "/": "" becomes root + "/", and "sub" becomes root + "/sub/".
            std::string path = rel.empty() ? root + "/" : root + "/" + rel + (folder ? "/" : "");
            if (gdu)
                path = asGduWritesIt(path);
            QVERIFY2(byPath.count(path), path.c_str());
            const Row& row = byPath[path];
            QCOMPARE(row.folder, folder);
            int64_t expected = size;
            // A folder's expected size is du's total with the linked file counted once, minus the
            // own size of the folder and of every folder below it; for "sub" that means sub,
            // sub/deep and sub/deep/deeper, and for "" every folder.
            if (folder) {
                expected = counted.at(rel);
                for (const std::string& f : folders)
                    if (rel.empty() || f == rel || f.rfind(rel + "/", 0) == 0)
                        expected -= ownSize(f.empty() ? root : root + "/" + f);
            }
            QVERIFY2(row.size == expected, qPrintable(QStringLiteral("%1: %2, du %3")
                                                          .arg(platform::decodePath(path))
                                                          .arg(row.size)
                                                          .arg(expected)));
            // A time is present exactly when the program writes times.
            QCOMPARE(row.mtime != kNoFileTime, withTimes);
        }

        // Paths and order against our search; the comparison.
        ResultList searched(usFormats());
        SearchOptions options;
        options.countLinksOnce = true;
        // Our own search uses the grouped order and counts links once, matching the export's
        // facts.
        searchInto(searched, platform::decodePath(root), false, options);
        QStringList ours;
        QStringList theirs;
        for (const Row& r : rowsOf(searched))
            ours << platform::decodePath(gdu ? asGduWritesIt(r.path) : r.path);
        for (const Row& r : rowsOf(list))
            theirs << platform::decodePath(r.path);
        // gdu writes its own order, so for gdu the lists are compared sorted; ncdu's list must
        // match our grouped order as it stands.
        if (gdu) {
            ours.sort();
            theirs.sort();
        }
        QCOMPARE(theirs, ours);

        ResultList changes(usFormats());
        // The export serves as the older list and our search as the newer one.
        QVERIFY(compareLists(list, searched, changes));
        QStringList expected;
        // gdu's name with replaced bytes shows as removed and the real name as added; for ncdu
        // nothing differs.
        if (gdu)
            expected << "t/not utf-8 \xff\xfe|Added"
                     << "t/not utf-8 \xEF\xBF\xBD\xEF\xBF\xBD|Removed";
        QStringList got = changeLines(changes, tree.root() + QLatin1Char('/'));
        // Both sides pass through toValidUtf8, so the name with raw bytes compares the same way as
        // text on each side.
        for (QString& line : got)
            line = QString::fromUtf8(platform::toValidUtf8(line));
        for (QString& line : expected)
            line = QString::fromUtf8(platform::toValidUtf8(line));
        got.sort();
        expected.sort();
        QCOMPARE(got, expected);
    }

    void entries_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("notRead");

        // The header is format version 1 and names the program; each row appends its own folder
        // array and the closing "]".
        const QByteArray head = R"([1,2,{"progname":"ncdu","progver":"1.18","timestamp":5},)";
        // Files before subfolders, each folder's total of the files below
        // it (its own size left out).
        QTest::newRow("grouped order")
            << head + R"([{"name":"/r","asize":4096},{"name":"a","asize":1},)"
                      R"([{"name":"s","asize":4096},{"name":"x","asize":10},)"
                      R"([{"name":"t","asize":4096},{"name":"y","asize":100}]],)"
                      R"({"name":"b"},[{"name":"e","asize":4096}],{"name":"c","asize":1000}]])"
            << QStringList{"/r/|1111",  "/r/a|1",      "/r/b|0",       "/r/c|1000", "/r/s/|110",
                           "/r/s/x|10", "/r/s/t/|100", "/r/s/t/y|100", "/r/e/|0"}
            << 0;
        // The root folder stays "/", and its children get no doubled slash.
        QTest::newRow("the root folder") << head + R"([{"name":"/"},{"name":"etc","asize":3}]])"
                                         << QStringList{"/|3", "/etc|3"} << 0;
        // Trailing slashes on the start folder collapse to one.
        QTest::newRow("a start folder ending in /")
            << head + R"([{"name":"/r//"},{"name":"f","asize":3}]])"
            << QStringList{"/r/|3", "/r/f|3"} << 0;
        // The header object may be empty; times are kept as given, negative ones too, and an entry
        // without asize gets size 0.
        QTest::newRow("times")
            << QByteArray(R"([1,2,{},[{"name":"/r","mtime":100},{"name":"f","mtime":-5}]])")
            << QStringList{"/r/|0@100", "/r/f|0@-5"} << 0;
        // JSON escapes are decoded (é, a quote, a backslash, and a surrogate pair into one emoji),
        // while a raw byte 0xff that is not UTF-8 stays a byte and is shown the way decodePath
        // shows it.
        QTest::newRow("names: escapes and bytes that are not UTF-8")
            << head + "[{\"name\":\"/r\"},{\"name\":\"caf\\u00e9 \\\"q\\\" \\\\\"},"
                      "{\"name\":\"raw\xff\"},{\"name\":\"\\ud83d\\ude00\"}]]"
            << QStringList{"/r/|0", "/r/café \"q\" \\|0",
                           "/r/raw" + platform::decodePath("\xff") + "|0", "/r/😀|0"}
            << 0;
        // Excluded entries leave no record and add nothing to the total.
        QTest::newRow("excluded entries")
            << head + R"([{"name":"/r"},{"name":"a.log","excluded":"pattern"},)"
                      R"({"name":"proc","excluded":"otherfs"},{"name":"b","asize":2}]])"
            << QStringList{"/r/|2", "/r/b|2"} << 0;
        // A folder with read_error is listed with 0 and "*", and so are the folders above it (r
        // and s), but not ok beside them; a file with read_error gets size -1 and adds nothing, so
        // r totals 4 + 1 = 5.
        QTest::newRow("unreadable folder and file")
            << head + R"([{"name":"/r"},[{"name":"s"},[{"name":"locked","read_error":true}],)"
                      R"({"name":"x","asize":4}],{"name":"gone","read_error":true},)"
                      R"([{"name":"ok"},{"name":"y","asize":1}]]])"
            << QStringList{"/r/|5*",          "/r/gone|-1", "/r/s/|4*", "/r/s/x|4",
                           "/r/s/locked/|0*", "/r/ok/|1",   "/r/ok/y|1"}
            << 2;
        // ncdu marks every name of a file with several names.
        QTest::newRow("hard links, ncdu")
            << head + R"([{"name":"/r","dev":7},[{"name":"a"},)"
                      R"({"name":"x","asize":10,"ino":5,"hlnkc":true,"nlink":2}],)"
                      R"([{"name":"b"},{"name":"y","asize":10,"ino":5,"hlnkc":true,"nlink":2}],)"
                      R"([{"name":"c","dev":8},{"name":"z","asize":10,"ino":5,"hlnkc":true}]]])"
            << QStringList{"/r/|20",    "/r/a/|10", "/r/a/x|10", "/r/b/|0",
                           "/r/b/y|10", "/r/c/|10", "/r/c/z|10"}
            << 0;
        // gdu marks every name but the one it counted.
        QTest::newRow("hard links, gdu")
            << QByteArray(R"([1,2,{"progname":"gdu"},[{"name":"/r"},)"
                          R"({"name":"x","asize":10,"ino":5,"hlnkc":true},{"name":"w","asize":10},)"
                          R"({"name":"y","asize":10,"ino":5,"hlnkc":true}]])")
            << QStringList{"/r/|10", "/r/x|10", "/r/w|10", "/r/y|10"} << 0;
        // Keys the reader does not use are skipped at any depth, including a "name" nested inside
        // another value, and everything after the root folder's array is ignored.
        QTest::newRow("keys of no interest, and more after the folder")
            << QByteArray(R"([1,9,{"progname":"x","extra":{"a":[1,{"b":2}]}},)"
                          R"([{"name":"/r","uid":0,"info":[1,[2]],"nested":{"name":"no"}},)"
                          R"({"name":"f","asize":1,"notreg":true,"mode":33188,"x":null}],)"
                          R"("later",{"x":1}])")
            << QStringList{"/r/|1", "/r/f|1"} << 0;
    }
    void entries()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, expected);
        QFETCH(int, notRead);
        ResultList list(usFormats());
        SavedListInfo info;
        const ListFileError error = openText(json, list, info);
        QVERIFY2(!error.isError(), qPrintable(error.message));
        // In the ncdu hard-link row, x and y share device 7 and inode 5 and count once, while z on
        // device 8 counts again, so /r/ is 20 and b/ is 0; in the gdu row only w, the unmarked
        // name, adds to /r/.
        QCOMPARE(describe(list), expected);
        QCOMPARE(info.notReadCount, notRead);
        // FName: the whole path for a folder's own record, else the name.
        for (qsizetype i = 0; i < list.count(); ++i) {
            const TMyRecord r = list.at(i);
            // A folder's own record, which ends in "/", has its whole path as FName.
            QCOMPARE(r.FName, r.FFullName.endsWith(QLatin1Char('/'))
                                  ? r.FFullName
                                  : r.FFullName.section(QLatin1Char('/'), -1));
            // FLength is the path length in UTF-16 units, written as text.
            QCOMPARE(r.FLength, QString::number(r.FFullName.size()));
        }
    }

    void badInput_data()
    {
        QTest::addColumn<QByteArray>("json");
        // After "Cannot open \"test.json\": ", without the byte it was found at.
        QTest::addColumn<QString>("message");

        // A complete export, which the cut-short rows truncate.
        const QByteArray good = R"([1,2,{"progname":"ncdu"},[{"name":"/r"},{"name":"a","asize":1},)"
                                R"([{"name":"s"},{"name":"b","asize":2}]]])";
        const auto notAnExport = [](const char* detail) {
            return QStringLiteral("it is not an ncdu or gdu export (%1).")
                .arg(QString::fromUtf8(detail));
        };
        // The byte count in the message is the point where the input ended, so each row passes its
        // truncated length.
        const auto cutShort = [](qsizetype bytes) {
            return QStringLiteral("the file is damaged or incomplete (it ends after %1 bytes, "
                                  "before its list does).")
                .arg(bytes);
        };
        QTest::newRow("empty") << QByteArray() << notAnExport("the document is empty");
        QTest::newRow("text") << QByteArray("hello") << notAnExport("invalid value");
        QTest::newRow("an object")
            << QByteArray(R"({"a":1})") << notAnExport("it does not begin with \"[\"");
        QTest::newRow("a number") << QByteArray("12")
                                  << notAnExport("it does not begin with \"[\"");
        QTest::newRow("cut short") << good.left(good.size() / 2) << cutShort(good.size() / 2);
        // Two past the opening quote of "s" lies just after the s, so the input ends inside that
        // name's string.
        const qsizetype inName = good.indexOf("\"s\"") + 2;
        QTest::newRow("cut short in a name") << good.left(inName) << cutShort(inName);
        QTest::newRow("more after the end")
            << good + "]" << notAnExport("the document root must not be followed by other values");
        // The first number in the array is the format version; version 2 is refused with a message
        // of its own.
        QTest::newRow("version 2") << QByteArray(R"([2,0,{},[{"name":"/r"}]])")
                                   << "it is an ncdu export of format version 2, which this "
                                      "version of Tindrel cannot read (it reads format 1).";
        QTest::newRow("version as text") << QByteArray(R"(["1",0,{},[{"name":"/r"}]])")
                                         << notAnExport("the version is not a number");
        QTest::newRow("no folder")
            << QByteArray(R"([1,2,{}])") << notAnExport("it holds no folder");
        // A folder array must start with an object, but here the root array holds another array
        // first.
        QTest::newRow("folder without its object")
            << QByteArray(R"([1,2,{},[[{"name":"/r"}]]])")
            << notAnExport("a folder does not begin with its own object");
        QTest::newRow("entry without a name")
            << QByteArray(R"([1,2,{},[{"name":"/r"},{"asize":1}]])")
            << notAnExport("an entry has no name");
        // A name that holds a slash, equals "..", or is empty cannot be a file name.
        QTest::newRow("name with a slash")
            << QByteArray(R"([1,2,{},[{"name":"/r"},{"name":"../x"}]])")
            << notAnExport("an entry's name cannot be a file name: \"../x\"");
        QTest::newRow("name ..") << QByteArray(R"([1,2,{},[{"name":"/r"},[{"name":".."}]]])")
                                 << notAnExport("an entry's name cannot be a file name: \"..\"");
        QTest::newRow("empty name") << QByteArray(R"([1,2,{},[{"name":"/r"},{"name":""}]])")
                                    << notAnExport("an entry's name cannot be a file name: \"\"");
        // The expected message holds the NUL itself, inserted by arg(QChar(0)).
        QTest::newRow("NUL in a name")
            << QByteArray(R"([1,2,{},[{"name":"/r"},{"name":"a\u0000b"}]])")
            << QStringLiteral("it is not an ncdu or gdu export (an entry's name cannot be a file "
                              "name: \"a%1b\").")
                   .arg(QChar(0));
        QTest::newRow("lone surrogate") << QByteArray(R"([1,2,{},[{"name":"/r\ud800x"}]])")
                                        << notAnExport("the surrogate pair in string is invalid");
        QTest::newRow("negative size")
            << QByteArray(R"([1,2,{},[{"name":"/r"},{"name":"a","asize":-1}]])")
            << notAnExport("a size is negative or too large");
        QTest::newRow("size not whole")
            << QByteArray(R"([1,2,{},[{"name":"/r"},{"name":"a","asize":1.5}]])")
            << notAnExport("a size or time is not a whole number");
        QTest::newRow("text among entries")
            << QByteArray(R"([1,2,{},[{"name":"/r"},"a"]])")
            << notAnExport("a folder holds a text where an entry belongs");
        // When the root itself is excluded, no folder is left, and that gets a message separate
        // from "not an export".
        QTest::newRow("only excluded")
            << QByteArray(R"([1,2,{},[{"name":"/r","excluded":"pattern"},{"name":"a"}]])")
            << QStringLiteral("it is an ncdu or gdu export without any folder.");
    }
    // The message, and the list and its facts as they were.
    void badInput()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        ResultList list(usFormats());
        SavedListInfo info;
        // The list and info are filled beforehand, to show that a failed open leaves them as they
        // were.
        info.folder = "/before";
        NewRecord kept;
        kept.fullPath = "/before/x";
        list.append(kept);
        const ListFileError error = openText(json, list, info);
        // Where it was found: a byte of the input.
        static const QRegularExpression at(QStringLiteral(", at byte (\\d+)\\)\\.$"));
        const QRegularExpressionMatch found = at.match(error.message);
        QString text = error.message;
        if (found.hasMatch()) {
            QVERIFY(found.captured(1).toLongLong() <= json.size());
            text.replace(found.capturedStart(), found.capturedLength(), QStringLiteral(")."));
        }
        QCOMPARE(text, QStringLiteral("Cannot open \"test.json\": ") + message);
        QCOMPARE(list.count(), 1);
        QCOMPARE(list.fullNameAt(0), QStringLiteral("/before/x"));
        QCOMPARE(info.folder, std::string("/before"));
        // source is still SavedList, not NcduExport.
        QCOMPARE(info.source, ListSource::SavedList);
    }

    void files()
    {
        TempTree tree;
        ResultList list(usFormats());
        SavedListInfo info;
        // The system's message for a missing file follows the quoted name.
        ListFileError error = openNcduExport(tree.path("missing.json"), list, info);
        QCOMPARE(error.message, QStringLiteral("Cannot open \"%1\": No such file or directory.")
                                    .arg(tree.text("missing.json")));
        // The root of the temporary tree is a folder, not a file.
        error = openNcduExport(tree.rootBytes(), list, info);
        QCOMPARE(error.message,
                 QStringLiteral("Cannot open \"%1\": it is not a file.").arg(tree.root()));
        // Neither failure touched the empty list.
        QCOMPARE(list.count(), 0);

        // A large export read in many buffers.
        QByteArray json = R"([1,2,{},[{"name":"/r"})";
        // 30000 entries follow the root, each named "file number i" with size i.
        for (int i = 0; i < 30000; ++i)
            json += QStringLiteral(R"(,{"name":"file number %1","asize":%1})").arg(i).toUtf8();
        json += "]]";
        QFile out(tree.text("big.json"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(json);
        out.close();
        std::atomic<int64_t> progress{0};
        error = openNcduExport(tree.path("big.json"), list, info, nullptr, &progress);
        QVERIFY2(!error.isError(), qPrintable(error.message));
        QCOMPARE(list.count(), 30001);
        // The root's total is 0 + 1 + … + 29999 = 30000 × 29999 / 2 = 449985000.
        QCOMPARE(list.at(0).FSize, qint64(30000) * 29999 / 2);
        // Progress ends at 30001, the number of records read.
        QCOMPARE(progress.load(), 30001);

        // Cancelled: an error, the list as it was.
        std::atomic<bool> cancel{true};
        // The flag is set before the call, so the open stops and the list keeps the 30001 records
        // of the previous open.
        error = openNcduExport(tree.path("big.json"), list, info, &cancel);
        QCOMPARE(error.message,
                 QStringLiteral("Opening \"%1\" was cancelled.").arg(tree.text("big.json")));
        QCOMPARE(list.count(), 30001);
    }
};

QTEST_GUILESS_MAIN(TestNcduImport)
#include "tst_ncdu_import.moc"
