// Folder records that wait for their total: they are found again wherever
// removals, sorts, a swap or a clear have put them, and a total filled in
// while a sort is under way is kept.

#include "platform/path_codec.h"
#include "search/result_list.h"

#include <QTest>
#include <string>
#include <vector>

namespace {

const auto us = platform::ProcessFormatSettings::unitedStatesEnglish();

NewRecord recordOf(const std::string& path, bool folder)
{
    NewRecord r;
    r.fullPath = path;
    r.nameOffset = folder ? 0 : path.rfind('/') + 1;
    r.length16 = uint32_t(platform::decodedLength(path));
    r.folder = folder;
    r.size = 1;
    return r;
}

// "/r/a" (a file), "/r/p/" (waits: ticket p), "/r/b", "/r/q/" (waits:
// ticket q), "/r/c".
struct Fixture {
    ResultList list{us};
    ResultList::PendingTicket p = 0;
    ResultList::PendingTicket q = 0;

    Fixture()
    {
        list.append(recordOf("/r/a", false));
        p = list.appendPending(recordOf("/r/p/", true));
        list.append(recordOf("/r/b", false));
        q = list.appendPending(recordOf("/r/q/", true));
        list.append(recordOf("/r/c", false));
    }
};

// Each record as "path size", with " notRead" when marked.
QStringList rows(const ResultList& list)
{
    QStringList out;
    list.forEachRaw([&out](const ResultList::RawView& r) {
        out << QString::fromStdString(std::string(r.fullPath)) + QLatin1Char(' ') +
                   QString::number(r.size) + (r.notRead ? QStringLiteral(" notRead") : QString());
    });
    return out;
}

enum class Change { None, RemoveFirst, RemoveWaiting, RemoveIndexes, RemoveByPath, Reverse, Clear };

} // namespace

Q_DECLARE_METATYPE(Change)

class TestPendingTotals : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void waitingRecordFollowsChanges_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<qsizetype>("firstPending"); // after the change
        QTest::addColumn<qsizetype>("pending");
        // p filled in with 100 (not read), q with 200, after the change
        QTest::addColumn<QStringList>("filled");
        QTest::newRow("nothing") << Change::None << qsizetype(1) << qsizetype(2)
                                 << QStringList{"/r/a 1", "/r/p/ 100 notRead", "/r/b 1",
                                                "/r/q/ 200", "/r/c 1"};
        QTest::newRow("the first removed")
            << Change::RemoveFirst << qsizetype(0) << qsizetype(2)
            << QStringList{"/r/p/ 100 notRead", "/r/b 1", "/r/q/ 200", "/r/c 1"};
        QTest::newRow("a waiting one removed")
            << Change::RemoveWaiting << qsizetype(2) << qsizetype(1)
            << QStringList{"/r/a 1", "/r/b 1", "/r/q/ 200", "/r/c 1"};
        QTest::newRow("removed by index") << Change::RemoveIndexes << qsizetype(0) << qsizetype(2)
                                          << QStringList{"/r/p/ 100 notRead", "/r/q/ 200"};
        QTest::newRow("removed by path")
            << Change::RemoveByPath << qsizetype(1) << qsizetype(2)
            << QStringList{"/r/a 1", "/r/p/ 100 notRead", "/r/q/ 200", "/r/c 1"};
        QTest::newRow("reordered")
            << Change::Reverse << qsizetype(1) << qsizetype(2)
            << QStringList{"/r/c 1", "/r/q/ 200", "/r/b 1", "/r/p/ 100 notRead", "/r/a 1"};
        QTest::newRow("cleared") << Change::Clear << qsizetype(0) << qsizetype(0) << QStringList{};
    }
    void waitingRecordFollowsChanges()
    {
        QFETCH(Change, change);
        QFETCH(qsizetype, firstPending);
        QFETCH(qsizetype, pending);
        QFETCH(QStringList, filled);
        Fixture f;
        QCOMPARE(f.list.at(1).FSize, ResultList::kPendingSize);
        switch (change) {
        case Change::None:
            break;
        case Change::RemoveFirst:
            f.list.RemoveRecordAt(0);
            break;
        case Change::RemoveWaiting:
            f.list.RemoveRecordAt(1);
            break;
        case Change::RemoveIndexes:
            f.list.removeRecordsAtIndexes({4, 0, 0, 2});
            break;
        case Change::RemoveByPath:
            QCOMPARE(f.list.RemoveRecordsByPath(QStringLiteral("/r/b")), 1);
            break;
        case Change::Reverse:
            f.list.reorderPrefix({4, 3, 2, 1, 0});
            break;
        case Change::Clear:
            f.list.clear();
            break;
        }
        QCOMPARE(f.list.firstPendingIndex(), firstPending);
        QCOMPARE(f.list.pendingCount(), pending);
        const qsizetype pAt = f.list.setPendingTotal(f.p, 100, true);
        const qsizetype qAt = f.list.setPendingTotal(f.q, 200, false);
        QCOMPARE(rows(f.list), filled);
        // Each fill tells where the record is now, or that it is gone.
        QCOMPARE(pAt, filled.indexOf(QStringLiteral("/r/p/ 100 notRead")));
        QCOMPARE(qAt, filled.indexOf(QStringLiteral("/r/q/ 200")));
        QCOMPARE(f.list.pendingCount(), 0);
        QCOMPARE(f.list.firstPendingIndex(), f.list.count());
        // A ticket fills in once.
        QCOMPARE(f.list.setPendingTotal(f.q, 300, false), -1);
    }

    // A sort gathers the records, a total is filled in, the sort applies
    // its order: the total stays, and one still waiting is found at its new
    // place, as is one appended meanwhile.
    void totalFilledDuringASort()
    {
        Fixture f;
        ResultList::GatheredOrder gathered = f.list.gatherOrder({4, 3, 2, 1, 0});
        QVERIFY(gathered.isValid());
        QCOMPARE(f.list.setPendingTotal(f.p, 100, true), 1);
        const ResultList::PendingTicket late = f.list.appendPending(recordOf("/r/late/", true));
        f.list.applyGathered(std::move(gathered));
        QCOMPARE(f.list.firstPendingIndex(), 1);
        QCOMPARE(f.list.pendingCount(), 2);
        QCOMPARE(f.list.setPendingTotal(f.q, 200, false), 1);
        QCOMPARE(f.list.setPendingTotal(late, 7, false), 5);
        QCOMPARE(rows(f.list), (QStringList{"/r/c 1", "/r/q/ 200", "/r/b 1", "/r/p/ 100 notRead",
                                            "/r/a 1", "/r/late/ 7"}));
    }

    // Swapped lists take their waiting records along; tickets of the two
    // lists never fill in each other's records.
    void swapTakesWaitingRecords()
    {
        Fixture f;
        ResultList other(us);
        other.append(recordOf("/o/x", false));
        const ResultList::PendingTicket o = other.appendPending(recordOf("/o/w/", true));
        f.list.swapRecords(other);
        QCOMPARE(f.list.pendingCount(), 1);
        QCOMPARE(other.pendingCount(), 2);
        QCOMPARE(other.firstPendingIndex(), 1);
        const ResultList::PendingTicket next = f.list.appendPending(recordOf("/o/v/", true));
        QVERIFY(next != f.p && next != f.q && next != o);
        QCOMPARE(f.list.setPendingTotal(o, 5, false), 1);
        QCOMPARE(other.setPendingTotal(f.q, 6, false), 3);
        QCOMPARE(rows(f.list), (QStringList{"/o/x 1", "/o/w/ 5", "/o/v/ -2"}));
    }
};

QTEST_GUILESS_MAIN(TestPendingTotals)
#include "tst_pending_totals.moc"
