// The walk that sums the folder totals as it lists: a folder's record is
// there before its total, which is filled in once its subtree is walked,
// and the totals are those of the totals read before the walk.

#include "random_tree.h"
#include "search_fixture.h"
#include "temp_tree.h"

#include <QTest>

namespace {

// Each record as "path|size", with "|notRead" and "|incomplete" when so.
QStringList described(const WalkRun& run)
{
    QStringList out;
    for (qsizetype i = 0; i < run.results.count(); ++i) {
        const TMyRecord r = run.results.at(i);
        out << r.FFullName + "|" + QString::number(r.FSize) + (r.FNotRead ? "|notRead" : "") +
                   (run.host.incomplete.count(i) ? "|incomplete" : "");
    }
    return out;
}

} // namespace

Q_DECLARE_METATYPE(SearchOptions)

class TestWalkSinglePass : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowsComeBeforeTotals_data()
    {
        QTest::addColumn<bool>("asFound");
        QTest::newRow("grouped") << false;
        QTest::newRow("as found") << true;
    }
    // Looked at inside "deep": it and the start folder are listed, each
    // waiting for its total, and the first waiting record ends what a
    // follower of the list may pass.
    void rowsComeBeforeTotals()
    {
        QFETCH(bool, asFound);
        TempTree tree;
        tree.file("deep/inner/x", 1);
        tree.file("deep/inner/y", 2);
        tree.file("deep/inner/z", 3);
        tree.file("deep/w", 4);
        WalkRun run;
        int entries = 0;
        QStringList seen;
        run.beforeTotalEntry = [&] {
            // ".", ".." and "deep" of the start folder, ".", ".." and the
            // first entry of "deep", then the next: inside "deep" either way.
            if (++entries != 7 || !seen.isEmpty())
                return;
            for (qsizetype i = 0; i < run.results.count(); ++i) {
                const TMyRecord r = run.results.at(i);
                seen << r.FFullName + "|" + QString::number(r.FSize);
            }
            seen << QString::number(run.results.firstPendingIndex());
        };
        run.run(tree.root(), asFound);
        QVERIFY(!seen.isEmpty());
        const QString pending = "|" + QString::number(ResultList::kPendingSize);
        QCOMPARE(seen.first(), tree.root() + "/" + pending);
        QCOMPARE(seen.at(1), tree.root() + "/deep/" + pending);
        QCOMPARE(seen.last(), QStringLiteral("0"));
        QCOMPARE(run.results.pendingCount(), 0);
        QCOMPARE(run.host.totalsFilled, 3);
        const QStringList all = described(run);
        QVERIFY2(all.contains(tree.root() + "/|10"), qPrintable(all.join('\n')));
        QVERIFY(all.contains(tree.root() + "/deep/|10"));
        QVERIFY(all.contains(tree.root() + "/deep/inner/|6"));
    }

    void sameTotalsAsReadFirst_data()
    {
        QTest::addColumn<bool>("asFound");
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<SearchOptions>("options");
        const auto add = [](const char* name, const SearchOptions& options) {
            for (bool asFound : {false, true}) {
                for (unsigned seed : {3u, 11u}) {
                    QTest::addRow("%s, %s, tree %u", name, asFound ? "as found" : "grouped", seed)
                        << asFound << seed << options;
                }
            }
        };
        add("defaults", SearchOptions());
        // With links to folders followed, a depth limit reads the totals
        // first.
        SearchOptions o;
        o.followLinks = false;
        o.maxDepth = 1;
        add("depth 1, links kept", o);
        o.maxDepth = 3;
        add("depth 3, links kept", o);
        o = SearchOptions();
        o.excludeMasks = QStringList{"n1*"};
        add("excluded", o);
        o = SearchOptions();
        o.filterText = "*7*";
        add("filtered", o);
        o = SearchOptions();
        o.listKind = ListKind::Folders;
        add("folders", o);
        o = SearchOptions();
        o.followLinks = false;
        add("links kept", o);
        o = SearchOptions();
        o.oneFileSystem = true;
        o.newerThan = 0;
        add("one file system, dated", o);
    }
    // On trees with links to folders (loops among them), dangling links and
    // names that are not UTF-8: the records, their totals, the folders
    // marked not read or incomplete and the entries reported are those of
    // the walk whose totals read the tree first.
    void sameTotalsAsReadFirst()
    {
        QFETCH(bool, asFound);
        QFETCH(unsigned, seed);
        QFETCH(SearchOptions, options);
        TempTree tree;
        randomTree(tree, seed, 400);
        WalkRun onePass(options);
        onePass.run(tree.root(), asFound);
        WalkRun twoPasses(options);
        twoPasses.twoPassTotals = true;
        twoPasses.run(tree.root(), asFound);
        QVERIFY(onePass.results.count() > 1);
        QCOMPARE(described(onePass), described(twoPasses));
        QCOMPARE(onePass.host.skipped, twoPasses.host.skipped);
        QVERIFY(onePass.host.totalsFilled > 0);
    }
};

QTEST_GUILESS_MAIN(TestWalkSinglePass)
#include "tst_walk_single_pass.moc"
