// The lister's size and date limits, compared with what find(1) selects on
// the same tree, and the output of its check of names and paths.

#include "temp_tree.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <map>
#include <set>

namespace {

// Central European time with its summer time, as a rule that needs no zone
// files; the lister and find both read it from TZ.
constexpr char kZone[] = "CET-1CEST,M3.5.0,M10.5.0/3";

// 2024-03-14 00:00 and 2024-07-01 12:00 in that zone.
constexpr int64_t kMarch14 = 1710370800;
constexpr int64_t kJuly1Noon = 1719828000;

using PathSet = std::set<QByteArray>;

ProcessResult runLister(const QStringList& args)
{
    return runProgram(QStringLiteral(TINDREL_LIST_PATH), args);
}

PathSet nulSeparated(const QByteArray& out)
{
    PathSet paths;
    for (const QByteArray& p : out.split('\0')) {
        if (!p.isEmpty())
            paths.insert(p);
    }
    return paths;
}

QString joined(const PathSet& paths)
{
    QStringList list;
    for (const QByteArray& p : paths)
        list << QString::fromUtf8(p);
    return list.join(QLatin1Char('\n'));
}

// The file at `rel` and the problem text the lister prints for it.
using Problems = std::map<QByteArray, QByteArray>;

} // namespace

Q_DECLARE_METATYPE(Problems)

class TestListFilters : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("TZ", kZone);
        now_ = QDateTime::currentSecsSinceEpoch();
        // Sizes around the binary units, sparse; times on both sides of the
        // limits below, one exactly on a limit.
        const struct {
            const char* rel;
            int64_t size;
            int64_t time;
        } files[] = {
            {"empty", 0, kMarch14 - 1},
            {"one", 1, kMarch14},
            {"sub/k-1", 1023, kMarch14 + 1},
            {"sub/k", 1024, kJuly1Noon},
            {"sub/k+1", 1025, kJuly1Noon + 59},
            {"sub/deep/m", 1048576, kJuly1Noon + 60},
            {"sub/deep/m+1", 1048577, 946681200},
            {"big", 5'000'000'000, now_ - 3 * 86400},
            {"old big", 3 * 1048576, now_ - 10 * 86400},
        };
        for (const auto& f : files) {
            tree_.file(f.rel, f.size);
            tree_.setTime(f.rel, f.time);
        }
    }

    // The files the lister lists are those find(1) finds: "-size +Nc" is
    // more than N bytes; "-newermt T" is modified after T, so whole-second
    // times at or after a limit are those after the second before it.
    void matchesFind_data()
    {
        QTest::addColumn<QStringList>("lister");
        QTest::addColumn<QStringList>("find");
        QTest::newRow("min size in bytes")
            << QStringList{"--min-size", "1025"} << QStringList{"-size", "+1024c"};
        QTest::newRow("min size 1K")
            << QStringList{"--min-size", "1K"} << QStringList{"-size", "+1023c"};
        QTest::newRow("min size 0") << QStringList{"--min-size", "0"} << QStringList{};
        QTest::newRow("max size 1k")
            << QStringList{"--max-size", "1k"} << QStringList{"-size", "-1025c"};
        QTest::newRow("max size 0")
            << QStringList{"--max-size", "0"} << QStringList{"-size", "-1c"};
        QTest::newRow("sizes 1 to 1M") << QStringList{"--min-size", "1", "--max-size", "1M"}
                                       << QStringList{"-size", "+0c", "-size", "-1048577c"};
        QTest::newRow("min size 2G")
            << QStringList{"--min-size", "2G"} << QStringList{"-size", "+2147483647c"};
        QTest::newRow("newer than a date") << QStringList{"--newer", "2024-03-14"}
                                           << QStringList{"-newermt", "2024-03-13 23:59:59"};
        QTest::newRow("older than a date") << QStringList{"--older", "2024-03-14"}
                                           << QStringList{"!", "-newermt", "2024-03-13 23:59:59"};
        QTest::newRow("newer than a summer time") << QStringList{"--newer", "2024-07-01 12:01"}
                                                  << QStringList{"-newermt", "2024-07-01 12:00:59"};
        QTest::newRow("older than a time with seconds")
            << QStringList{"--older", "2024-07-01T12:00:59"}
            << QStringList{"!", "-newermt", "2024-07-01 12:00:58"};
        QTest::newRow("between two dates")
            << QStringList{"--newer", "2024-03-14", "--older", "2024-07-01 12:01"}
            << QStringList{"-newermt", "2024-03-13 23:59:59", "!", "-newermt",
                           "2024-07-01 12:00:59"};
        QTest::newRow("newer than 7 days")
            << QStringList{"--newer", "7"} << QStringList{"-mtime", "-7"};
        QTest::newRow("older than 7 days")
            << QStringList{"--older", "7"} << QStringList{"-mtime", "+6"};
        QTest::newRow("size and date")
            << QStringList{"--min-size", "1M", "--older", "2024-07-01"}
            << QStringList{"-size", "+1048575c", "!", "-newermt", "2024-06-30 23:59:59"};
    }
    void matchesFind()
    {
        QFETCH(QStringList, lister);
        QFETCH(QStringList, find);
        const ProcessResult listed =
            runLister(QStringList{tree_.root(), "--list", "files", "-0"} + lister);
        QVERIFY2(listed.exitCode == 0, listed.err.constData());
        const ProcessResult found =
            runProgram(QStringLiteral("find"),
                       QStringList{tree_.root(), "-type", "f"} + find + QStringList{"-print0"});
        QVERIFY2(found.exitCode == 0, found.err.constData());
        QCOMPARE(joined(nulSeparated(listed.out)), joined(nulSeparated(found.out)));
    }

    // With --check each row ends in the problem text; only entries with a
    // problem are listed, and the target folder counts in each path.
    void checkRows_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<Problems>("problems");
        const QByteArray caseOnly = "Another name in this folder differs only in letter case";
        QTest::newRow("windows") << QStringList{"--check", "windows"}
                                 << Problems{{"con.txt", "Name is reserved for a device"},
                                             {"a:b", "Name contains one of < > : \" \\ | ? *"},
                                             {"A", caseOnly},
                                             {"a", caseOnly},
                                             {"dot.", "Name ends with a dot"}};
        QTest::newRow("macos") << QStringList{"--check", "macos"}
                               << Problems{{"a:b", "Name contains a colon"},
                                           {"A", caseOnly + " or Unicode form"},
                                           {"a", caseOnly + " or Unicode form"}};
        const QString target = QString(253, QLatin1Char('x'));
        const QByteArray tooLong = "Path longer than 259 characters";
        QTest::newRow("windows, into a long folder")
            << QStringList{"--check", "windows", "--target-folder", target}
            << Problems{{"con.txt", "Name is reserved for a device; " + tooLong},
                        {"a:b", "Name contains one of < > : \" \\ | ? *"},
                        {"A", caseOnly},
                        {"a", caseOnly},
                        {"dot.", "Name ends with a dot"},
                        {"ok.txt", tooLong}};
    }
    void checkRows()
    {
        QFETCH(QStringList, options);
        QFETCH(Problems, problems);
        TempTree t;
        for (const char* name : {"con.txt", "a:b", "A", "a", "dot.", "ok.txt"})
            t.file(name);
        const ProcessResult rows = runLister(QStringList{t.root()} + options);
        QVERIFY2(rows.exitCode == 0, rows.err.constData());
        Problems printed;
        const QByteArray prefix = t.rootBytes().c_str() + QByteArray("/");
        for (const QByteArray& line : rows.out.split('\n')) {
            if (line.isEmpty())
                continue;
            const QByteArrayList fields = line.split('\t');
            QCOMPARE(fields.size(), 6);
            QVERIFY(fields[0].startsWith(prefix));
            printed[fields[0].mid(prefix.size())] = fields[5];
        }
        QCOMPARE(printed, problems);

        // The JSON lines carry the same texts.
        const ProcessResult json = runLister(QStringList{t.root(), "--json"} + options);
        QVERIFY2(json.exitCode == 0, json.err.constData());
        Problems fromJson;
        for (const QByteArray& line : json.out.split('\n')) {
            if (line.isEmpty())
                continue;
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            fromJson[o["name"].toString().toUtf8()] = o["problem"].toString().toUtf8();
        }
        QCOMPARE(fromJson, problems);
    }

    // Without a check the output keeps its fields: five per row, no
    // "problem" in JSON.
    void noCheckNoProblem()
    {
        TempTree t;
        t.file("con.txt");
        const ProcessResult rows = runLister({t.root(), "--list", "files"});
        QCOMPARE(rows.out.count('\t'), 4);
        const ProcessResult json = runLister({t.root(), "--list", "files", "--json"});
        QVERIFY2(!json.out.contains("problem"), json.out.constData());
    }

private:
    TempTree tree_;
    int64_t now_ = 0;
};

QTEST_GUILESS_MAIN(TestListFilters)
#include "tst_list_filters.moc"
