// tindrel-list's machine-readable outputs on real trees: JSON Lines read back
// by Python's json module and by jq, NUL-terminated paths, and the rows that
// stay as they were when none of the new options is given.

#include "search_fixture.h"
#include "temp_tree.h"

#include "platform/path_codec.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString tindrelList = QStringLiteral(TINDREL_LIST_PATH);

ProcessResult list(const QStringList& args)
{
    return runProgram(tindrelList, args);
}

ProcessResult runWithInput(const QString& program, const QStringList& args, const QByteArray& input)
{
    QProcess p;
    p.start(program, args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    ProcessResult r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Reads JSON Lines strictly (the whole output must be UTF-8) and prints one
// TAB-separated line per object: path and name as hex of their bytes, type,
// size, mtime as seconds since the epoch, length, complete, and the keys.
const char kReadBack[] = R"PY(
import base64, datetime, json, sys
data = sys.stdin.buffer.read()
assert data.endswith(b"\n") or not data
for line in data.decode("utf-8", "strict").split("\n")[:-1]:
    o = json.loads(line)
    def raw(v):
        if isinstance(v, str):
            return v.encode("utf-8", "strict")
        assert list(v) == ["bytes"], v
        return base64.b64decode(v["bytes"], validate=True)
    m = o["mtime"]
    t = "null" if m is None else str(int(datetime.datetime.fromisoformat(m).timestamp()))
    s = "null" if o["size"] is None else str(o["size"])
    print("\t".join([raw(o["path"]).hex(), raw(o["name"]).hex(), o["type"], s, t,
                     str(o["length"]), str(o.get("complete", "-")), ",".join(o)]))
)PY";

QByteArray hex(std::string_view bytes)
{
    return QByteArray(bytes.data(), qsizetype(bytes.size())).toHex();
}

// Names that no line-based or quoted output survives.
const std::string kAwkwardNames[] = {
    "new\nline",       "tab\there",    "quo\"te",     "back\\slash",
    "ctl\x01\x1f\x7f", "bad\xff\xfe",  "caf\xc3\xa9", "\xf0\x9f\x98\x80",
    "sur\xed\xa0\x80", "over\xc0\xaf", " lead blank", "\xe2\x80\xa8",
};

} // namespace

class TestListOutputs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A zone whose spring change falls in the middle of an hour of
        // universal time (01:30 UTC).
        setenv("TZ", "XST-1XDT,M3.5.0/2:30,M10.5.0/3", 1);
        tzset();
    }

    // Every record comes back from the JSON lines with its exact bytes and
    // the facts the list holds; times name the exact instant with the
    // local offset.
    void jsonReadBack_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("grouped") << QStringList{};
        QTest::newRow("as found, no sizes") << QStringList{"--strategy", "as-found", "--no-sizes"};
        QTest::newRow("top only") << QStringList{"--no-subfolders"};
    }
    void jsonReadBack()
    {
        QFETCH(QStringList, options);
        TempTree tree;
        int64_t time = 1711848600; // 2024-03-31 01:30 UTC, the change itself
        const int64_t step = 97;
        for (const std::string& name : kAwkwardNames) {
            tree.file(name, int64_t(name.size()));
            tree.setTime(name, time -= step);
        }
        tree.file("bad\xff dir/inner.txt", 5);
        tree.file("sub/deep/x", 7);
        tree.symlink("dangling", "nowhere");

        const ProcessResult r = list(QStringList{tree.root(), "--json"} + options);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QByteArray());
        const ProcessResult back = runWithInput("/usr/bin/python3", {"-c", kReadBack}, r.out);
        QVERIFY2(back.exitCode == 0, back.err.constData());
        const QList<QByteArray> lines = back.out.split('\n');

        WalkRun run;
        run.host.options.calculateSizes = !options.contains("--no-sizes");
        run.host.options.includeSubfolders = !options.contains("--no-subfolders");
        run.run(tree.root(), options.contains("as-found"));
        QCOMPARE(qsizetype(lines.size() - 1), run.results.count());
        for (qsizetype i = 0; i < run.results.count(); ++i) {
            const TMyRecord rec = run.results.at(i);
            const std::string path = platform::encodePath(rec.FFullName);
            const std::string name = platform::encodePath(rec.FName);
            struct stat st;
            QCOMPARE(::lstat(path.c_str(), &st), 0);
            struct stat target;
            if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &target) == 0)
                st = target; // a link's time is its target's, when it has one
            const QList<QByteArray> f = lines[i].split('\t');
            QCOMPARE(f.size(), 8);
            QCOMPARE(f[0], hex(path));
            QCOMPARE(f[1], hex(name));
            QCOMPARE(f[2], rec.FType == folderTypeText() ? QByteArray("folder") : "file");
            QCOMPARE(f[3], rec.FSize < 0 ? QByteArray("null") : QByteArray::number(rec.FSize));
            QCOMPARE(f[4], QByteArray::number(qint64(st.st_mtim.tv_sec)));
            QCOMPARE(f[5], rec.FLength.toUtf8());
            QCOMPARE(f[6], QByteArray("-"));
            QCOMPARE(f[7], QByteArray("path,name,type,size,mtime,length"));
        }

        // jq reads the same lines.
        const ProcessResult jq = runWithInput("jq", {"-c", "."}, r.out);
        QVERIFY2(jq.exitCode == 0, jq.err.constData());
        QCOMPARE(jq.out.count('\n'), r.out.count('\n'));
    }

    // The offsets follow the zone across its change inside one hour, and
    // times before 1970 are written as well.
    void jsonTimeTexts()
    {
        TempTree tree;
        const std::pair<const char*, int64_t> files[] = {
            {"a", 1711848600 - 60}, // 01:29 UTC
            {"b", 1711848600 + 60}, // 01:31 UTC, in summer time
            {"c", 1720000000},
            {"d", -86400 * 365 - 1},
        };
        for (const auto& [name, t] : files) {
            tree.file(name);
            tree.setTime(name, t);
        }
        const ProcessResult r =
            list({tree.root(), "--json", "--list", "files", "--sort", "name", "--no-sizes"});
        QCOMPARE(r.exitCode, 0);
        const QList<QByteArray> lines = r.out.split('\n');
        QCOMPARE(lines.size(), 5);
        const char* const expected[] = {
            "\"mtime\":\"2024-03-31T02:29:00+01:00\"",
            "\"mtime\":\"2024-03-31T03:31:00+02:00\"",
            "\"mtime\":\"2024-07-03T11:46:40+02:00\"",
            "\"mtime\":\"1969-01-01T00:59:59+01:00\"",
        };
        for (int i = 0; i < 4; ++i)
            QVERIFY2(lines[i].contains(expected[i]), lines[i].constData());
    }

    // Sorting moves each record's time and state with it.
    void jsonSortedKeepsEachRecordsFacts()
    {
        TempTree tree;
        for (int i = 0; i < 20; ++i) {
            const std::string name = "d" + std::to_string(i % 3) + "/f" + std::to_string(i);
            tree.file(name, i);
            tree.setTime(name, 1000000000 + i * 7919);
        }
        tree.file("d0/deeper/x", 100);
        const ProcessResult plain = list({tree.root(), "--json", "--max-depth", "1"});
        const ProcessResult sorted =
            list({tree.root(), "--json", "--max-depth", "1", "--sort", "size:desc"});
        QCOMPARE(sorted.exitCode, 0);
        QList<QByteArray> a = plain.out.split('\n');
        QList<QByteArray> b = sorted.out.split('\n');
        QVERIFY(a != b);
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        QCOMPARE(b, a);
        QCOMPARE(a.count(), 26); // 25 records and the empty rest after the last newline
        // The root, d0/ and d0/deeper/, which is listed but not entered.
        QCOMPARE(plain.out.count("\"complete\":false"), 3);
    }

    // With --disk-usage each JSON line says its size is the space on disk
    // (the blocks of a sparse file, not its length), and an export captions
    // the size column so; without it neither changes.
    void diskUsageIsNamed()
    {
        TempTree tree;
        tree.folder("sub");
        const std::string sparse = tree.path("sub/sparse");
        const int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::ftruncate(fd, 1 << 24), 0);
        QCOMPARE(::pwrite(fd, "data", 4, 1 << 20), ssize_t(4));
        QCOMPARE(::close(fd), 0);
        struct stat st;
        QCOMPARE(::stat(sparse.c_str(), &st), 0);
        const QByteArray blocks = QByteArray::number(qint64(st.st_blocks) * 512);

        const ProcessResult bytes = list({tree.root(), "--json"});
        QCOMPARE(bytes.exitCode, 0);
        QVERIFY(!bytes.out.contains("size_kind"));
        QVERIFY(bytes.out.contains("\"name\":\"sparse\",\"type\":\"file\",\"size\":16777216,"));
        const ProcessResult disk = list({tree.root(), "--json", "--disk-usage"});
        QCOMPARE(disk.exitCode, 0);
        QCOMPARE(disk.out.count("\"size_kind\":\"disk\""), 3);
        QVERIFY(disk.out.contains("\"name\":\"sparse\",\"type\":\"file\",\"size\":" + blocks +
                                  ",\"size_kind\":\"disk\","));

        const QString csv = tree.text("out.csv");
        for (bool onDisk : {false, true}) {
            QStringList args = {tree.root(), "--export", csv, "--columns", "name,size"};
            if (onDisk)
                args << "--disk-usage";
            QCOMPARE(list(args).exitCode, 0);
            QFile file(csv);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readLine().trimmed(),
                     QByteArray("\xef\xbb\xbfName,") + (onDisk ? "Space on Disk" : "Size"));
            QVERIFY(::unlink(csv.toLocal8Bit().constData()) == 0);
        }
    }

    // -0: the records' paths, each ending in NUL, in the list's order.
    void nulTerminatedPaths()
    {
        TempTree tree;
        for (const std::string& name : kAwkwardNames)
            tree.file("sub/" + name);
        tree.file("top");
        for (const char* option : {"-0", "--null"}) {
            const ProcessResult r = list({tree.root(), option});
            QCOMPARE(r.exitCode, 0);
            QVERIFY(r.out.endsWith('\0'));
            QList<QByteArray> paths = r.out.split('\0');
            paths.removeLast();
            WalkRun run;
            run.run(tree.root(), false);
            QCOMPARE(paths.size(), run.results.count());
            for (qsizetype i = 0; i < paths.size(); ++i) {
                const std::string expected = platform::encodePath(run.results.at(i).FFullName);
                QCOMPARE(paths[i], QByteArray(expected.data(), qsizetype(expected.size())));
            }
        }
    }

    // Options that limit nothing leave the rows byte for byte as they were.
    void rowsUnchangedByOptionsThatLimitNothing_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("exclude matching nothing") << QStringList{"--exclude", "nothing*"};
        QTest::newRow("depth beyond the tree") << QStringList{"--max-depth", "99"};
        QTest::newRow("quiet") << QStringList{"--quiet"};
        QTest::newRow("links counted once, none there") << QStringList{"--count-links-once"};
    }
    void rowsUnchangedByOptionsThatLimitNothing()
    {
        QFETCH(QStringList, options);
        TempTree tree;
        tree.file("a/b/c/d.txt", 12);
        tree.file("a/e", 3);
        tree.file(kOddFileName, 1);
        for (const char* strategy : {"grouped", "as-found"}) {
            const QStringList base = {tree.root(), "--strategy", strategy};
            const ProcessResult plain = list(base);
            const ProcessResult r = list(base + options);
            QCOMPARE(r.exitCode, 0);
            QCOMPARE(r.out, plain.out);
            QCOMPARE(r.out.count('\n'), 7);
        }
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("json and null") << QStringList{".", "--json", "-0"}
                                       << QByteArray("--json and --null cannot be combined");
        QTest::newRow("json and export") << QStringList{".", "--json", "--export", "x.csv"}
                                         << QByteArray("they cannot be combined with --export");
        QTest::newRow("negative depth")
            << QStringList{".", "--max-depth", "-1"} << QByteArray("--max-depth takes a number");
        QTest::newRow("depth not a number")
            << QStringList{".", "--max-depth", "2x"} << QByteArray("--max-depth takes a number");
        QTest::newRow("depth missing")
            << QStringList{".", "--max-depth"} << QByteArray("--max-depth needs a value");
        QTest::newRow("depth beyond the largest")
            << QStringList{".", "--max-depth", "99999999999999999999"}
            << QByteArray("--max-depth takes a number of levels from 0 to 2147483647");
        QTest::newRow("depth one beyond the largest")
            << QStringList{".", "--max-depth", "2147483648"} << QByteArray("--max-depth takes");
        QTest::newRow("threads beyond the largest")
            << QStringList{".", "--threads", "99999999999999999999"}
            << QByteArray("--threads takes a number from 1 to 256");
        QTest::newRow("threads with a blank")
            << QStringList{".", "--threads", " 4"} << QByteArray("--threads takes a number");
        QTest::newRow("threads missing")
            << QStringList{".", "--threads"} << QByteArray("--threads needs a value");
        QTest::newRow("sort in no known direction")
            << QStringList{".", "--sort", "size:up"} << QByteArray(":asc or :desc");
        QTest::newRow("a second folder after --")
            << QStringList{"--", ".", "--json"} << QByteArray("only one folder can be listed");
        QTest::newRow("invalid exclude mask")
            << QStringList{".", "--exclude", "ok", "--exclude", "[abc"}
            << QByteArray("'[abc' is an invalid mask at (5)");
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, message);
        const ProcessResult r = list(args);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(message), r.err.constData());
        QCOMPARE(r.err.count("tindrel-list:"), 1); // one message, then the usage
        QCOMPARE(r.out, QByteArray());
    }

    // A write that fails is an error in every form of output, whether it
    // fails at the first flush or at the last; the walk ends with it.
    void failedWritesAreErrors_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("files");
        for (const int files : {3, 40000}) {
            const char* size = files > 3 ? "long" : "short";
            QTest::addRow("rows, %s", size) << QStringList{} << files;
            QTest::addRow("json, %s", size) << QStringList{"--json"} << files;
            QTest::addRow("null, %s", size) << QStringList{"-0"} << files;
            QTest::addRow("sorted, %s", size) << QStringList{"--sort", "name"} << files;
        }
        QTest::newRow("help") << QStringList{"--help"} << 0;
    }
    void failedWritesAreErrors()
    {
        QFETCH(QStringList, options);
        QFETCH(int, files);
        TempTree tree;
        for (int i = 0; i < files; ++i)
            tree.file("d" + std::to_string(i % 40) + "/a-rather-long-file-name-" +
                      std::to_string(i));
        QProcess p;
        p.setStandardOutputFile(QStringLiteral("/dev/full"));
        p.start(tindrelList, (files ? QStringList{tree.root()} : QStringList{}) + options);
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.readAllStandardError(),
                 QByteArray("tindrel-list: write error: ") + std::strerror(ENOSPC) + '\n');
        QCOMPARE(p.exitCode(), 1);
    }

    // A reader that goes away ends the listing quietly, with the status of
    // SIGPIPE, also when SIGPIPE is ignored.
    void closedPipeEndsQuietly_data()
    {
        QTest::addColumn<QString>("trap");
        QTest::newRow("SIGPIPE") << "";
        QTest::newRow("SIGPIPE ignored") << "trap '' PIPE;";
    }
    void closedPipeEndsQuietly()
    {
        QFETCH(QString, trap);
        TempTree tree;
        for (int i = 0; i < 5000; ++i)
            tree.file("d" + std::to_string(i % 10) + "/a-rather-long-file-name-" +
                      std::to_string(i));
        const ProcessResult r =
            runProgram(QStringLiteral("/bin/bash"),
                       {"-c", trap + "\"$0\" \"$1\" | head -c 10 >/dev/null; echo ${PIPESTATUS[0]}",
                        tindrelList, tree.root()});
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.out, QByteArray("141\n"));
    }

    // "--" ends the options, so a folder may begin with "-"; an explicit
    // ascending sort is the sort without a direction.
    void spellingsOfTheCommandLine()
    {
        TempTree tree;
        tree.file("-dash/b", 2);
        tree.file("-dash/a", 1);
        QProcess p;
        p.setWorkingDirectory(tree.root());
        p.start(tindrelList, {"--no-sizes", "--", "-dash"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(p.readAllStandardOutput().count('\n'), 3);

        const QString dash = tree.text("-dash");
        const ProcessResult plain = list({dash, "--sort", "size"});
        const ProcessResult ascending = list({"--sort", "size:asc", "--", dash});
        QCOMPARE(ascending.exitCode, 0);
        QCOMPARE(ascending.out, plain.out);
        QVERIFY(ascending.out.indexOf("-dash/a\t") < ascending.out.indexOf("-dash/b\t"));
    }

    // The help names every option on a line of its own.
    void helpDescribesEachOption()
    {
        const ProcessResult r = list({"--help"});
        QCOMPARE(r.exitCode, 0);
        const QByteArray options = r.out.mid(r.out.indexOf("options:\n"));
        for (const char* option : {"--list",           "--filter",    "--case-sensitive",
                                   "--no-subfolders",  "--no-sizes",  "--strategy",
                                   "--exclude",        "--max-depth", "--json",
                                   "-0, --null",       "--quiet",     "--sort",
                                   "--export",         "--format",    "--columns",
                                   "--no-header",      "--tree",      "--hide-initial-path",
                                   "--hide-extension", "-h, --help"})
            QVERIFY2(options.contains(QByteArray("  ") + option), option);
    }
};

QTEST_GUILESS_MAIN(TestListOutputs)
#include "tst_list_outputs.moc"
