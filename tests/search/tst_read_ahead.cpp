// Folders read ahead on several threads: the walks list exactly what one
// thread lists, in the same order, on generated trees with links, loops,
// unreadable folders and folders removed during the search; a stop leaves a
// prefix and reaches every thread.

#include "random_tree.h"
#include "search_fixture.h"
#include "temp_tree.h"

#include <QCoreApplication>
#include <QTest>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <random>

namespace {

// Every column of every record, in list order.
QStringList records(const WalkRun& run)
{
    QStringList out;
    for (qsizetype i = 0; i < run.results.count(); ++i) {
        const TMyRecord r = run.results.at(i);
        // Each record becomes one line joining path, size, date and type with '|', so two walks
        // compare equal only when every record matches in every column and in the same position.
        out << r.FFullName + "|" + QString::number(r.FSize) + "|" + r.FDate + "|" + r.FType;
    }
    return out;
}

// Whether `listed` is the start of `all`, but for folders whose total is
// unknown: a walk stopped while it summed them.
bool startsLike(const QStringList& listed, const QStringList& all)
{
    // A listing longer than the complete one cannot be its start.
    if (listed.size() > all.size())
        return false;
    for (qsizetype i = 0; i < listed.size(); ++i) {
        if (listed[i] == all[i])
            continue;
        // Where two lines differ, the complete line is split back into its four columns, and only
        // a folder row may differ, and only by having -1 as its size; a full name containing '|'
        // splits into more than four fields and is rejected.
        QStringList fields = all[i].split('|');
        if (fields.size() != 4 || fields[3] != folderTypeText())
            return false;
        // For example, a complete folder line with size 512 matches a listed line that is
        // identical except for -1 in that column.
        fields[1] = QStringLiteral("-1");
        if (listed[i] != fields.join('|'))
            return false;
    }
    return true;
}

} // namespace

class TestReadAhead : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Sets the time zone to UTC and rereads it, so the date column of every record is the same on
    // any machine.
    void initTestCase() { setenv("TZ", "UTC", 1), tzset(); }

    void sameRecordsAsOneThread_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<int>("threads");
        QTest::addColumn<bool>("tightLimits"); // one entry held, one folder open
        // Three rows use the default limits, each with its own seed and thread count, taken from
        // each pair by the structured binding.
        for (auto [seed, threads] : {std::pair{1u, 2}, {2u, 8}, {3u, 3}})
            QTest::addRow("seed %u, %d threads", seed, threads) << seed << threads << false;
        QTest::newRow("seed 4, 3 threads, tight limits") << 4u << 3 << true;
        QTest::newRow("seed 5, 4 threads, excludes and depth limit") << 5u << 4 << false;
    }
    void sameRecordsAsOneThread()
    {
        QFETCH(unsigned, seed);
        QFETCH(int, threads);
        QFETCH(bool, tightLimits);
        TempTree tree;
        // One tree serves every combination below, so the one-thread and many-thread walks always
        // see the same files.
        randomTree(tree, seed, 400);
        for (bool asFound : {false, true}) {
            for (bool sizes : {true, false}) {
                for (bool subfolders : {true, false}) {
                    // Of the eight combinations, the two that walk as found without subfolders are
                    // skipped, which leaves six.
                    if (!subfolders && asFound)
                        continue; // the same walk without subfolders
                    // Both walks are configured by this one lambda, so they differ only in thread
                    // count and, in the tight row, in the two limits set below.
                    auto configured = [&](WalkRun& run, int count) {
                        run.threads = count;
                        run.host.options.calculateSizes = sizes;
                        run.host.options.includeSubfolders = subfolders;
                        // Only the row with seed 5 adds the excludes and a depth limit of 2, and
                        // both walks must obey them alike.
                        if (seed == 5) {
                            run.host.options.excludeMasks = {"n1*", "*odd"};
                            run.host.options.maxDepth = 2;
                        }
                    };
                    WalkRun one;
                    configured(one, 1);
                    one.run(tree.root(), asFound);
                    WalkRun many;
                    configured(many, threads);
                    if (tightLimits)
                        many.heldEntries = many.openFolders = 1;
                    many.run(tree.root(), asFound);
                    // The label names the combination, so a failure message shows which one
                    // failed.
                    const QByteArray what = QStringLiteral("as found %1, sizes %2, subfolders %3")
                                                .arg(asFound)
                                                .arg(sizes)
                                                .arg(subfolders)
                                                .toUtf8();
                    // A walk that lists a single record would make the comparison below say
                    // little, so the one-thread walk must list more.
                    QVERIFY2(one.results.count() > 1, what.constData());
                    QVERIFY2(records(many) == records(one), what.constData());
                }
            }
        }
    }

    // A folder removed after its parent was listed and before it is opened
    // is left out with everything below it; the totals above it count what
    // could be read.
    void folderRemovedDuringTheSearch_data()
    {
        QTest::addColumn<bool>("asFound");
        QTest::addColumn<bool>("sizes");
        for (bool asFound : {false, true})
            for (bool sizes : {false, true})
                QTest::addRow("%s, sizes %s", asFound ? "as found" : "grouped",
                              sizes ? "on" : "off")
                    << asFound << sizes;
    }
    void folderRemovedDuringTheSearch()
    {
        QFETCH(bool, asFound);
        QFETCH(bool, sizes);
        TempTree tree;
        randomTree(tree, 6, 150);
        // Files below n3x/victim, one of them in a subfolder, so removing it drops a nested
        // subtree; n3x/after is a sibling that must still be listed.
        tree.file("n3x/victim/a", 100);
        tree.file("n3x/victim/sub/b", 20);
        tree.file("n3x/after", 1);
        // A one-thread walk with nothing removed is the reference from which the expected listing
        // is derived.
        WalkRun complete;
        complete.threads = 1;
        complete.host.options.calculateSizes = sizes;
        complete.run(tree.root(), asFound);

        WalkRun run;
        run.threads = 4;
        run.host.options.calculateSizes = sizes;
        std::once_flag removed;
        const std::string victim = tree.path("n3x/victim");
        // The hook runs before each read-ahead open; the first time a folder named victim is about
        // to be opened, its whole subtree is deleted, and call_once stops other threads from
        // deleting it again.
        run.beforeReadAheadOpen = [&](const std::string& name) {
            if (name == "victim")
                std::call_once(removed, [&] { std::filesystem::remove_all(victim); });
        };
        run.run(tree.root(), asFound);

        // The folder's own record ends in '/', so this text matches the folder itself and, as a
        // prefix, everything below it.
        const QString victimText = tree.text("n3x/victim") + "/";
        QStringList expected;
        int64_t victimTotal = 0;
        for (qsizetype i = 0; i < complete.results.count(); ++i)
            if (complete.results.at(i).FFullName == victimText)
                victimTotal = complete.results.at(i).FSize;
        for (qsizetype i = 0; i < complete.results.count(); ++i) {
            TMyRecord r = complete.results.at(i);
            if (r.FFullName.startsWith(victimText))
                continue;
            // Only folders whose path is a prefix of the victim's, its ancestors, lose its total,
            // and only when sizes are calculated; for example, if victim totalled 120 and n3x 500,
            // the expected n3x total is 380.
            if (sizes && r.FType == QLatin1String("Folder") && victimText.startsWith(r.FFullName))
                r.FSize -= victimTotal;
            expected << r.FFullName + "|" + QString::number(r.FSize) + "|" + r.FDate + "|" +
                            r.FType;
        }
        // With sizes on, the victim must have had a positive total; otherwise the subtraction
        // above would prove nothing.
        QVERIFY(victimTotal > 0 || !sizes);
        QCOMPARE(records(run), expected);
    }

    // STOP at random moments: what is listed is the start of the complete
    // run, and every read-ahead thread learns of the request.
    void stopLeavesAPrefix()
    {
        TempTree tree;
        randomTree(tree, 7, 300);
        // A fixed seed makes the stop points the same on every run with the same standard library.
        std::mt19937 random(7);
        for (bool asFound : {false, true}) {
            for (bool sizes : {true, false}) {
                WalkRun complete;
                complete.threads = 1;
                complete.host.options.calculateSizes = sizes;
                complete.run(tree.root(), asFound);
                const QStringList all = records(complete);
                for (int round = 0; round < 4; ++round) {
                    // Rounds use 2, 3, 4 and 5 threads, and each run must report that many stopped
                    // threads.
                    const int threads = 2 + round;
                    WalkRun run;
                    run.threads = threads;
                    run.host.options.calculateSizes = sizes;
                    std::atomic<int> stoppedThreads{0};
                    run.readAheadStopped = [&] { ++stoppedThreads; };
                    // The stop count is drawn from 1 to all.size() - 2, so at least one record is
                    // listed and the walk stops before its last two; with 300 records that is
                    // somewhere from 1 to 298.
                    run.host.stopAtCount =
                        std::uniform_int_distribution<int>(1, int(all.size()) - 2)(random);
                    run.run(tree.root(), asFound);
                    const QStringList listed = records(run);
                    // Exactly stopAtCount records are listed, none after the stop, while
                    // startsLike lets a folder total read -1 when the stop came during the
                    // summing.
                    QCOMPARE(listed.size(), run.host.stopAtCount);
                    QVERIFY(startsLike(listed, all));
                    QCOMPARE(run.results.pendingCount(), 0);
                    QCOMPARE(stoppedThreads.load(), threads);
                    // Interruption texts are required only when walking as found.
                    QVERIFY(!run.host.interruptedTexts.isEmpty() || !asFound);
                }
            }
        }
    }

    // STOP while the folder totals are summed: what was listed is kept, the
    // root's total unknown.
    void stopDuringTheTotals()
    {
        TempTree tree;
        randomTree(tree, 8, 300);
        // There are two reference walks, grouped and as found, because the rounds alternate
        // between them.
        WalkRun complete;
        complete.threads = 1;
        complete.run(tree.root(), false);
        WalkRun completeAsFound;
        completeAsFound.threads = 1;
        completeAsFound.run(tree.root(), true);
        std::mt19937 random(8);
        for (int round = 0; round < 4; ++round) {
            WalkRun run;
            run.threads = 4;
            std::atomic<int> stoppedThreads{0};
            run.readAheadStopped = [&] { ++stoppedThreads; };
            int seen = 0;
            const int stopAt = std::uniform_int_distribution<int>(1, 250)(random);
            // The stop flag is set from inside the hook at the stopAt-th call, a number from 1 to
            // 250.
            run.beforeTotalEntry = [&] {
                if (++seen == stopAt)
                    run.stop = true;
            };
            // Odd rounds walk as found and are compared with completeAsFound; even rounds walk
            // grouped and are compared with complete.
            run.run(tree.root(), round % 2 == 1);
            QVERIFY(startsLike(records(run), records(round % 2 == 1 ? completeAsFound : complete)));
            // The first record must keep an unknown total of -1, since the summing was cut short.
            QCOMPARE(run.results.at(0).FSize, -1);
            QCOMPARE(run.results.pendingCount(), 0);
            // All four read-ahead threads must have learned of the stop.
            QCOMPARE(stoppedThreads.load(), 4);
        }
    }
};

QTEST_GUILESS_MAIN(TestReadAhead)
#include "tst_read_ahead.moc"
