// The walks with excluded names and a depth limit, and what they tell their
// host beyond the records: each record's time, the folders not walked in
// full.

#include "search_fixture.h"
#include "temp_tree.h"

#include "search/search_error.h"

#include <QTest>

namespace {

SearchOptions optionsWith(bool sizes, bool subfolders)
{
    SearchOptions options;
    options.calculateSizes = sizes;
    options.includeSubfolders = subfolders;
    return options;
}

} // namespace

class TestWalkLimits : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Excluded names leave out files and whole folders, in any case, in
    // every walk; the other records keep their order and folder totals
    // leave the excluded files out.
    void excludedNames_data() { addWalkVariantRows(kAsFound | kSizes | kSubfolders); }
    void excludedNames()
    {
        QFETCH(bool, asFound);
        QFETCH(bool, sizes);
        QFETCH(bool, subfolders);
        TempTree tree;
        tree.file("keep.txt", 1);
        tree.file("skip.TMP", 10);
        tree.file("Build/big", 100);
        tree.file("Build/deep/x", 1000);
        tree.file("src/a.c", 2);
        tree.file("src/b.tmp", 20);
        tree.file("src/build/o", 200);
        tree.folder("src/empty");

        WalkRun all(optionsWith(sizes, subfolders));
        all.run(tree.root(), asFound);
        SearchOptions options = optionsWith(sizes, subfolders);
        options.excludeMasks = {"*.tmp", "BUILD"};
        WalkRun limited(options);
        limited.run(tree.root(), asFound);

        // The unlimited walk's records without the excluded ones, in order.
        QStringList expected;
        for (const QString& line : all.sizedBelow(tree.root())) {
            const QString rel = line.section(QLatin1Char('|'), 0, 0);
            if (rel.contains(QLatin1String(".tmp"), Qt::CaseInsensitive) ||
                rel.contains(QLatin1String("build"), Qt::CaseInsensitive))
                continue;
            QString size = line.section(QLatin1Char('|'), 1);
            if (sizes && rel == QLatin1String("/"))
                size = QStringLiteral("3");
            else if (sizes && (rel == QLatin1String("src/") || rel == QLatin1String("src")))
                size = QStringLiteral("2");
            expected << rel + QLatin1Char('|') + size;
        }
        QCOMPARE(limited.sizedBelow(tree.root()), expected);
        QVERIFY(limited.host.skipped.isEmpty());
        QVERIFY(limited.host.incomplete.empty());
    }

    // The start folder itself is never excluded; an invalid mask ends the
    // search before anything is listed.
    void excludeMasksAndTheStartFolder()
    {
        TempTree tree;
        tree.file("build/build", 4);
        tree.file("build/other", 5);
        SearchOptions options;
        options.excludeMasks = {"b?ild"};
        WalkRun run(options);
        run.run(tree.text("build"), false);
        QCOMPARE(run.results.count(), 2);
        QCOMPARE(run.results.at(0).FSize, 5);
        QCOMPARE(run.results.at(1).FName, QStringLiteral("other"));

        options.excludeMasks = {"*.o", "[abc"};
        WalkRun invalid(options);
        try {
            invalid.run(tree.root(), false);
            QFAIL("no error");
        } catch (const SearchError& e) {
            QCOMPARE(e.message(), QStringLiteral("'[abc' is an invalid mask at (5)"));
        }
        QCOMPARE(invalid.results.count(), 0);
    }

    // Folders beyond the limit are listed and not entered; each total counts
    // what was walked and every folder whose walk the limit cut short is
    // told as incomplete.
    void depthLimit_data()
    {
        QTest::addColumn<int>("maxDepth");
        QTest::addColumn<bool>("sizes");
        QTest::addColumn<bool>("subfolders");
        QTest::addColumn<QStringList>("expected"); // sorted
        const auto add = [](const char* name, int depth, bool sizes, bool subfolders,
                            QStringList expected) {
            for (bool asFound : {false, true})
                QTest::addRow("%s %s", name, asFound ? "as-found" : "grouped")
                    << depth << sizes << subfolders << expected;
        };
        add("0", 0, true, true, {"/|1*", "a/|0*", "e/|0*", "f0|1"});
        add("1", 1, true, true, {"/|3*", "a/b/|0*", "a/f1|2", "a/|2*", "e/|0", "f0|1"});
        add("2", 2, true, true,
            {"/|7*", "a/b/c/|0*", "a/b/f2|4", "a/b/|4*", "a/f1|2", "a/|6*", "e/|0", "f0|1"});
        const QStringList whole = {"/|15",   "a/b/c/f3|8", "a/b/c/|8", "a/b/f2|4", "a/b/|12",
                                   "a/f1|2", "a/|14",      "e/|0",     "f0|1"};
        add("3, the tree's depth", 3, true, true, whole);
        add("beyond the tree", 1000, true, true, whole);
        add("0 without sizes", 0, false, true, {"/|-1*", "a/|-1*", "e/|-1*", "f0|-1"});
        add("1 without sizes", 1, false, true,
            {"/|-1*", "a/b/|-1*", "a/f1|-1", "a/|-1*", "e/|-1", "f0|-1"});
        add("0 top only", 0, true, false, {"/|1*", "a|0*", "e|0*", "f0|1"});
        add("1 top only", 1, true, false, {"/|3*", "a|2*", "e|0", "f0|1"});
        add("0 top only without sizes", 0, false, false, {"/|-1", "a|-1", "e|-1", "f0|-1"});
    }
    void depthLimit()
    {
        QFETCH(int, maxDepth);
        QFETCH(bool, sizes);
        QFETCH(bool, subfolders);
        QFETCH(QStringList, expected);
        const bool asFound = QByteArray(QTest::currentDataTag()).endsWith("as-found");
        TempTree tree;
        tree.file("f0", 1);
        tree.file("a/f1", 2);
        tree.file("a/b/f2", 4);
        tree.file("a/b/c/f3", 8);
        tree.folder("e");
        SearchOptions options = optionsWith(sizes, subfolders);
        options.maxDepth = maxDepth;
        WalkRun run(options);
        run.run(tree.root(), asFound);
        QStringList listed = run.sizedBelow(tree.root());
        listed.sort();
        QCOMPARE(listed, expected);
        QVERIFY(run.host.skipped.isEmpty());
    }

    // Each record's time reaches the host with the record.
    void recordTimes()
    {
        TempTree tree;
        tree.file("old", 1);
        tree.file("sub/new", 2);
        tree.setTime("old", 86400);
        tree.setTime("sub/new", 1710425100);
        tree.symlink("dangling", "nowhere");
        for (bool asFound : {false, true}) {
            WalkRun run;
            run.run(tree.root(), asFound);
            QCOMPARE(qsizetype(run.host.times.size()), run.results.count());
            for (qsizetype i = 0; i < run.results.count(); ++i) {
                const TMyRecord r = run.results.at(i);
                QVERIFY(run.host.times[size_t(i)].has_value());
                if (r.FName == QLatin1String("old"))
                    QCOMPARE(*run.host.times[size_t(i)], 86400);
                if (r.FName == QLatin1String("new"))
                    QCOMPARE(*run.host.times[size_t(i)], 1710425100);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestWalkLimits)
#include "tst_walk_limits.moc"
