// The result store: operations, texts, and appends racing with the reads,
// sorts and removals of another thread.

#include "platform/local_time.h"
#include "platform/path_codec.h"
#include "search/result_list.h"

#include <QTest>
#include <atomic>
#include <thread>

namespace {

// Number and date texts in these tests use United States English settings, for example 1,234,567.
const auto us = platform::ProcessFormatSettings::unitedStatesEnglish();

void appendPath(ResultList& list, const std::string& path, bool folder = false, int64_t size = 1)
{
    NewRecord r;
    r.fullPath = path;
    // Searches for the last '/' before the final character, so a path ending in '/' finds its
    // parent's slash; for "/data/b.txt" slash is 5 and the name starts at 6.
    const size_t slash = path.rfind('/', path.size() - 2);
    // A folder given with a trailing '/' takes the whole path as its name, which recordForm checks
    // as "/data/".
    r.nameOffset = folder && path.back() == '/' ? 0 : slash + 1;
    // length16 is filled from platform::decodedLength of the path, and the tests expect FLength to
    // equal the full name's character count, 11 for "/data/b.txt".
    r.length16 = uint32_t(platform::decodedLength(path));
    r.folder = folder;
    r.size = size;
    // Every record gets the same local minute, so date texts can be compared exactly.
    r.localMinute = platform::localMinuteFromCivil(2024, 3, 14, 14, 5);
    list.append(r);
}

QStringList fullNames(const ResultList& list)
{
    QStringList out;
    for (qsizetype i = 0; i < list.count(); ++i)
        out << list.at(i).FFullName;
    return out;
}

} // namespace

class TestResultList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void recordForm()
    {
        ResultList list(us);
        appendPath(list, "/data/", true, 35);
        appendPath(list, "/data/b.txt", false, 10);
        const TMyRecord folder = list.at(0);
        QCOMPARE(folder.FName, QStringLiteral("/data/"));
        QCOMPARE(folder.FType, QStringLiteral("Folder"));
        QCOMPARE(folder.FImageIndex, 0);
        QCOMPARE(folder.FLength, QStringLiteral("6")); // the trailing delimiter counts
        const TMyRecord file = list.at(1);
        QCOMPARE(file.FName, QStringLiteral("b.txt"));
        QCOMPARE(file.FFullName, QStringLiteral("/data/b.txt"));
        QCOMPARE(file.FDate, QStringLiteral("03/14/2024 02:05 PM"));
        QCOMPARE(file.FType, QStringLiteral("File"));
        QCOMPARE(file.FSize, 10);
        // The folder above starts with image index 0 and this file with -1, until setImageIndex
        // changes it.
        QCOMPARE(file.FImageIndex, -1);
        QCOMPARE(file.FLength, QStringLiteral("11"));
        list.setImageIndex(1, 7);
        QCOMPARE(list.at(1).FImageIndex, 7);
    }

    void removal()
    {
        ResultList list(us);
        // Two records are "/b" and "/B" differs only in case, so removing by "/b" takes exactly 2
        // and keeps "/B".
        for (const char* p : {"/a", "/b", "/b", "/B", "/c"})
            appendPath(list, p);
        list.RemoveRecordAt(5); // beyond the end: nothing
        QCOMPARE(list.count(), 5);
        QCOMPARE(list.RemoveRecordsByPath(QStringLiteral("/b")), 2);
        QCOMPARE(fullNames(list), (QStringList{"/a", "/B", "/c"}));
        list.RemoveRecordAt(0);
        QCOMPARE(fullNames(list), (QStringList{"/B", "/c"}));
        appendPath(list, "/d");
        // Indexes may repeat and come unsorted: from "/B", "/c", "/d", the set {2, 0, 2} removes
        // "/B" and "/d" once each, leaving "/c".
        list.removeRecordsAtIndexes({2, 0, 2});
        QCOMPARE(fullNames(list), (QStringList{"/c"}));
        list.clear();
        QCOMPARE(list.count(), 0);
    }

    void swapRecordsExchangesWholeLists()
    {
        ResultList shown(us);
        appendPath(shown, "/old/a");
        appendPath(shown, "/old/b");
        ResultList read(us);
        appendPath(read, "/new/", true, 5);
        NewRecord changed;
        changed.fullPath = "/new/c";
        // nameOffset 5 makes the name "c" within "/new/c", and 6 is the path's length.
        changed.nameOffset = 5;
        changed.length16 = 6;
        // The record is marked Added with a size delta of 5, which must move with it to the other
        // list.
        changed.change = RecordChange{RecordChange::Added, false, false, 5};
        read.append(changed);
        // An order gathered before the exchange no longer applies.
        ResultList::GatheredOrder stale = shown.gatherOrder({1, 0});
        // The contents are exchanged both ways, change marks included: afterwards shown has
        // changes and read has none.
        shown.swapRecords(read);
        QCOMPARE(fullNames(shown), (QStringList{"/new/", "/new/c"}));
        QCOMPARE(shown.at(1).FName, QStringLiteral("c"));
        QCOMPARE(shown.changeAt(1).kind, RecordChange::Added);
        QCOMPARE(shown.at(1).FChange.sizeDelta, 5);
        QVERIFY(shown.hasChanges());
        QCOMPARE(fullNames(read), (QStringList{"/old/a", "/old/b"}));
        QVERIFY(!read.hasChanges());
        // The order gathered before the swap leaves the new records where they are.
        shown.applyGathered(std::move(stale));
        QCOMPARE(fullNames(shown), (QStringList{"/new/", "/new/c"}));
        // Each list goes on growing from its new records.
        appendPath(shown, "/new/d");
        appendPath(read, "/old/e");
        QCOMPARE(fullNames(shown), (QStringList{"/new/", "/new/c", "/new/d"}));
        QCOMPARE(fullNames(read), (QStringList{"/old/a", "/old/b", "/old/e"}));
    }

    void rename()
    {
        ResultList list(us);
        appendPath(list, "/data/notes.txt", false, 3);
        // Renaming takes the name and length from the new path, 14 for "/data/plan.txt", and keeps
        // the size.
        list.renameRecord(0, QStringLiteral("/data/plan.txt"));
        const TMyRecord r = list.at(0);
        QCOMPARE(r.FFullName, QStringLiteral("/data/plan.txt"));
        QCOMPARE(r.FName, QStringLiteral("plan.txt"));
        QCOMPARE(r.FLength, QStringLiteral("14"));
        QCOMPARE(r.FSize, 3);
    }

    void texts_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("grouped");
        QTest::addColumn<QString>("items");
        QTest::newRow("0") << qint64(0) << "0"
                           << "0 item";
        QTest::newRow("1") << qint64(1) << "1"
                           << "1 item";
        QTest::newRow("2") << qint64(2) << "2"
                           << "2 items";
        QTest::newRow("999") << qint64(999) << "999"
                             << "999 items";
        QTest::newRow("1000") << qint64(1000) << "1,000"
                              << "1,000 items";
        QTest::newRow("1234567") << qint64(1234567) << "1,234,567"
                                 << "1,234,567 items";
        // Negative values, down to the least qint64, are grouped with a leading minus, and their
        // item counts are not checked.
        QTest::newRow("-1234") << qint64(-1234) << "-1,234"
                               << "";
        QTest::newRow("min") << std::numeric_limits<qint64>::min() << "-9,223,372,036,854,775,808"
                             << "";
    }
    void texts()
    {
        QFETCH(qint64, value);
        QFETCH(QString, grouped);
        QFETCH(QString, items);
        QCOMPARE(GroupedNumberText(value, us), grouped);
        if (!items.isEmpty())
            QCOMPARE(itemCountText(value, us), items);
    }

    void elapsedTexts()
    {
        // Elapsed seconds are shown with three decimals, rounded, so 12.3456 gives "12,346" under
        // German settings, which also group thousands with '.'.
        QCOMPARE(elapsedSecondsText(2.5, us), QStringLiteral("2.500"));
        QCOMPARE(elapsedSecondsText(12.3456, platform::ProcessFormatSettings::german()),
                 QStringLiteral("12,346"));
        QCOMPARE(GroupedNumberText(1234567, platform::ProcessFormatSettings::german()),
                 QStringLiteral("1.234.567"));
    }

    // The interface thread reads, sorts and removes while a worker appends:
    // every record read is whole and the count never runs ahead of them.
    void appendsRaceWithReads()
    {
        ResultList list(us);
        std::atomic<bool> done{false};
        std::thread worker([&] {
            std::string path;
            for (int i = 0; i < 20000; ++i) {
                // Each file name ends with its index, which is also its size, so a reader can tell
                // whether a record is whole.
                path = "/tree/folder " + std::to_string(i % 97) + "/file " + std::to_string(i);
                appendPath(list, path, false, i);
            }
            done = true;
        });
        qsizetype removed = 0;
        int rounds = 0;
        // Reading goes on until the worker is done and at least three rounds have run.
        while (!done || rounds < 3) {
            ++rounds;
            const qsizetype n = list.count();
            // Only the last 50 counted records are checked, the ones nearest the worker's appends.
            for (qsizetype i = std::max<qsizetype>(0, n - 50); i < n; ++i) {
                const TMyRecord r = list.at(i);
                QVERIFY(r.FFullName.startsWith(QLatin1String("/tree/folder ")));
                // The length must match the full name and the name must end in the size, so a
                // record that mixes two appends fails.
                QCOMPARE(r.FLength, QString::number(r.FFullName.size()));
                QVERIFY(r.FFullName.endsWith(QString::number(r.FSize)));
            }
            // Every fifth round removes the first record and counts it for the final total.
            if (n > 10 && rounds % 5 == 0) {
                list.RemoveRecordAt(0);
                ++removed;
            }
            if (n > 10 && rounds % 7 == 0) {
                // A renamed record keeps its size; its path is stored apart
                // from the folders the worker is appending to.
                const qint64 size = list.at(n / 2).FSize;
                // The new name still ends in the size, so renamed records pass the checks at the
                // top of later rounds.
                list.renameRecord(n / 2, QStringLiteral("/tree/folder renamed/file ") +
                                             QString::number(size));
            }
            // The order built below runs from the last key to the first, for example 3, 2, 1, 0
            // for four keys, and is applied to that many leading records while the worker may
            // still be appending after them.
            const std::vector<int64_t> sizes = list.sizeKeys(list.count());
            std::vector<qsizetype> order(sizes.size());
            for (size_t k = 0; k < order.size(); ++k)
                order[k] = qsizetype(order.size() - 1 - k);
            list.reorderPrefix(order);
        }
        worker.join();
        // No append may be lost to the reads, sorts and renames: the count is 20000 less the
        // records removed.
        QCOMPARE(list.count(), 20000 - removed);
    }
};

QTEST_GUILESS_MAIN(TestResultList)
#include "tst_result_list.moc"
