// The walks with size and date limits and with a check of names and paths:
// what is listed, in every walk order, with and without folder totals, read
// on one thread or read ahead.

#include "search_fixture.h"
#include "temp_tree.h"

#include <QTest>
#include <algorithm>

namespace {

constexpr int64_t kDay = 86400;
constexpr int64_t kNow = 1'700'000'000;

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Each record as "path below root: problem text".
QStringList problemRows(const WalkRun& run, const QString& root)
{
    QStringList out;
    for (qsizetype i = 0; i < run.results.count(); ++i) {
        const TMyRecord r = run.results.at(i);
        QString rel = r.FFullName.mid(root.size() + 1);
        if (rel.endsWith(QLatin1Char('/')))
            rel.chop(1);
        out << rel + QStringLiteral(": ") + r.FProblem;
    }
    return sorted(out);
}

} // namespace

class TestWalkFilters : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The limits choose what is listed; folder totals still count every file
    // below, and a folder is measured by its total only when totals are on.
    void sizeAndDateLimits_data() { addWalkVariantRows(kAsFound | kSizes | kThreads); }
    void sizeAndDateLimits()
    {
        QFETCH(bool, asFound);
        QFETCH(bool, sizes);
        QFETCH(int, threads);
        TempTree tree;
        tree.file("empty", 0);
        tree.file("small", 10);
        tree.file("edge", 1000);
        tree.file("big", 5000);
        tree.file("deep/old", 2000);
        tree.file("deep/new", 3000);
        tree.folder("hollow");
        tree.setTime("empty", kNow);
        tree.setTime("small", kNow - 2 * kDay);
        tree.setTime("edge", kNow - 10 * kDay);
        tree.setTime("big", kNow - 10 * kDay - 1);
        tree.setTime("deep/old", kNow - 100 * kDay);
        tree.setTime("deep/new", kNow - kDay);
        tree.setTime("deep", kNow - 5 * kDay);
        tree.setTime("hollow", kNow - 50 * kDay);
        tree.setTime("", kNow);

        const auto listed = [&](auto setLimits) {
            SearchOptions options;
            options.calculateSizes = sizes;
            setLimits(options);
            WalkRun run(options);
            run.threads = threads;
            run.run(tree.root(), asFound);
            return sorted(run.sizedBelow(tree.root()));
        };
        const QString folderSize = sizes ? QString() : QStringLiteral("-1");
        const auto row = [&](const char* rel, int64_t size) {
            return QString::fromLatin1(rel) + QLatin1Char('|') +
                   QString::number(sizes || size < 0 ? size : -1);
        };

        // At least 1000 bytes: the edge is in; folders by their totals
        // (deep 5000, the root 11010), all of them without totals.
        QStringList expected{row("big", 5000), row("deep/new", 3000), row("deep/old", 2000),
                             row("edge", 1000)};
        if (sizes)
            expected << QStringLiteral("/|11010") << QStringLiteral("deep/|5000");
        else
            expected << QStringLiteral("/|-1") << QStringLiteral("deep/|-1")
                     << QStringLiteral("hollow/|-1");
        QCOMPARE(listed([](SearchOptions& o) { o.minSize = 1000; }), sorted(expected));

        // At most 1000 bytes: the empty file and folder are in.
        expected = QStringList{row("edge", 1000), row("empty", 0), row("small", 10)};
        expected << (sizes ? QStringLiteral("hollow/|0") : QStringLiteral("hollow/|-1"));
        if (!sizes)
            expected << QStringLiteral("/|-1") << QStringLiteral("deep/|-1");
        QCOMPARE(listed([](SearchOptions& o) { o.maxSize = 1000; }), sorted(expected));

        // Modified in the last ten days: at the limit is in, a second before
        // it is out; folders by their own time.
        expected = QStringList{row("edge", 1000), row("empty", 0), row("small", 10),
                               row("deep/new", 3000)};
        expected << (sizes ? QStringLiteral("/|11010") : QStringLiteral("/|-1"))
                 << (sizes ? QStringLiteral("deep/|5000") : QStringLiteral("deep/|-1"));
        QCOMPARE(listed([](SearchOptions& o) { o.newerThan = kNow - 10 * kDay; }),
                 sorted(expected));

        // Older than ten days, and a window of both.
        expected = QStringList{row("big", 5000), row("deep/old", 2000)};
        expected << (sizes ? QStringLiteral("hollow/|0") : QStringLiteral("hollow/|-1"));
        QCOMPARE(listed([](SearchOptions& o) { o.olderThan = kNow - 10 * kDay; }),
                 sorted(expected));
        QCOMPARE(listed([](SearchOptions& o) {
                     o.newerThan = kNow - 3 * kDay;
                     o.olderThan = kNow;
                     o.minSize = 10;
                 }),
                 sorted(QStringList{row("small", 10), row("deep/new", 3000)}));
    }

    // Only entries with a problem are listed, each with its reasons; names
    // that differ only in letter case are marked on both, also when they
    // are folders (listed by their own record) and when one is a file.
    void checkListsProblems_data() { addWalkVariantRows(kAsFound | kSizes | kThreads); }
    void checkListsProblems()
    {
        QFETCH(bool, asFound);
        QFETCH(bool, sizes);
        QFETCH(int, threads);
        TempTree tree;
        tree.file("ok.txt", 1);
        tree.file("con.txt", 1);
        tree.file("a:b", 1);
        tree.file("x.", 1);
        tree.file("Docs/readme", 1);
        tree.file("docs", 1);
        tree.file("Data/Sub/inner", 1);
        tree.folder("data");
        tree.file("fine/deep/AUX", 1);
        std::string longName = "fine/";
        longName.append(250, 'n');
        tree.file(longName, 1);

        SearchOptions options;
        options.calculateSizes = sizes;
        options.checkTarget = NameCheckTarget::Windows;
        WalkRun run(options);
        run.threads = threads;
        run.run(tree.root(), asFound);

        const QString caseText =
            QStringLiteral("Another name in this folder differs only in letter case");
        QStringList expected{
            QStringLiteral("con.txt: Name is reserved for a device"),
            QStringLiteral("a:b: Name contains one of < > : \" \\ | ? *"),
            QStringLiteral("x.: Name ends with a dot"),
            QStringLiteral("Docs: ") + caseText,
            QStringLiteral("docs: ") + caseText,
            QStringLiteral("Data: ") + caseText,
            QStringLiteral("data: ") + caseText,
            QStringLiteral("fine/deep/AUX: Name is reserved for a device"),
        };
        QCOMPARE(problemRows(run, tree.root()), sorted(expected));

        // A target folder of 10 characters puts the long name over the path
        // limit: "C:\Backup1" + "\fine\" + 250 = 266 units.
        options.checkTargetFolder = QStringLiteral("C:\\Backup1");
        WalkRun longer(options);
        longer.threads = threads;
        longer.run(tree.root(), asFound);
        expected << QStringLiteral("fine/") + QString(250, QLatin1Char('n')) +
                        QStringLiteral(": Path longer than 259 characters");
        QCOMPARE(problemRows(longer, tree.root()), sorted(expected));

        // Names that pass everywhere list nothing, and the other targets
        // read the same tree by their own rules.
        options = SearchOptions();
        options.checkTarget = NameCheckTarget::MacOs;
        WalkRun mac(options);
        mac.threads = threads;
        mac.run(tree.root(), asFound);
        QStringList macExpected{QStringLiteral("a:b: Name contains a colon")};
        for (const char* name : {"Docs", "docs", "Data", "data"})
            macExpected << QString::fromLatin1(name) + QStringLiteral(": ") + caseText +
                               QStringLiteral(" or Unicode form");
        QCOMPARE(problemRows(mac, tree.root()), sorted(macExpected));
    }

    // A check keeps the problems with their records when the list is sorted
    // or records are removed.
    void problemsFollowTheirRecords()
    {
        platform::ProcessFormatSettings formats =
            platform::ProcessFormatSettings::unitedStatesEnglish();
        ResultList list(formats);
        NameProblems reserved;
        reserved.add(NameRule::ReservedDeviceName);
        NameProblems dot;
        dot.add(NameRule::EndsWithDot);
        const auto add = [&](std::string_view path, NameProblems problems) {
            NewRecord r;
            r.fullPath = path;
            r.nameOffset = path.rfind('/') + 1;
            r.length16 = uint32_t(path.size());
            r.problems = problems;
            list.append(r);
        };
        add("/t/plain", {}); // before the first problem: none kept yet
        add("/t/con", reserved);
        add("/t/x.", dot);
        add("/t/later", {});
        QCOMPARE(list.at(0).FProblem, QString());
        QCOMPARE(list.at(1).FProblem, QStringLiteral("Name is reserved for a device"));

        list.reorderPrefix({2, 3, 1, 0});
        QCOMPARE(list.problemsAt(0), dot);
        QCOMPARE(list.problemsAt(1), NameProblems());
        QCOMPARE(list.problemsAt(2), reserved);

        list.removeRecordsAtIndexes({0});
        QCOMPARE(list.problemsAt(1), reserved);
        QCOMPARE(list.RemoveRecordsByPath(QStringLiteral("/t/later")), qsizetype(1));
        QCOMPARE(list.at(0).FProblem, QStringLiteral("Name is reserved for a device"));
        const std::vector<NameProblems> keys = list.problemKeys(2);
        QCOMPARE(keys.size(), size_t(2));
        QCOMPARE(keys[0], reserved);
        QCOMPARE(keys[1], NameProblems());
    }
};

QTEST_GUILESS_MAIN(TestWalkFilters)
#include "tst_walk_filters.moc"
