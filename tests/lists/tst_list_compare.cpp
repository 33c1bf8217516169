// The comparison of two lists: which paths were added, removed or changed,
// in which order they come, and what a side that does not know a size or a
// time counts as; then real trees changed between two searches.

#include "change_cases.h"
#include "compare_fixture.h"
#include "lists/list_compare.h"
#include "listview/change_text.h"
#include "platform/local_time.h"
#include "temp_tree.h"

#include <QTest>
#include <algorithm>
#include <atomic>
#include <random>
#include <string>
#include <vector>

namespace {

// Appends the records of `description`: blank-separated items
// "path:size:seconds.nanoseconds" ("-" for an unknown size or time, a
// nanosecond part may be left out); a path ending in "/" or "+" is a
// folder ("+" is dropped: a folder listed without its subfolders).
void fill(ResultList& list, const QString& description)
{
    // SkipEmptyParts makes "" give no records at all, which the "both empty" and "all added" rows
    // rely on.
    const QStringList items = description.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& item : items) {
        const QStringList parts = item.split(QLatin1Char(':'));
        QString path = parts.value(0);
        // "/r/y+" becomes a folder with the path "/r/y", so one path can be a file in one list and
        // a folder in the other.
        const bool folder = path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('+'));
        if (path.endsWith(QLatin1Char('+')))
            path.chop(1);
        const std::string bytes = path.toStdString();
        NewRecord r;
        r.fullPath = bytes;
        r.folder = folder;
        // Only files get a name offset; for "/r/sub/kept" rfind finds the slash at 6, so the name
        // starts at 7 ("kept").
        if (!folder) {
            const size_t slash = bytes.rfind('/');
            r.nameOffset = slash == std::string::npos ? 0 : slash + 1;
        }
        // This counts the UTF-16 code units of the path: 7 for "/r/gone".
        r.length16 = uint32_t(path.size());
        // "-" gives -1 for an unknown size; an item with no size field, such as "/r/", gives 0,
        // because an empty string converts to 0.
        r.size = parts.value(1) == QLatin1String("-") ? -1 : parts.value(1).toLongLong();
        // A missing third field counts as "-", an unknown time.
        const QString time = parts.value(2, QStringLiteral("-"));
        if (time != QLatin1String("-")) {
            r.mtime = time.section(QLatin1Char('.'), 0, 0).toLongLong();
            // The digits after the dot are taken as written: "10.5" gives 10 seconds and 5
            // nanoseconds, and "100" gives 0 nanoseconds.
            r.mtimeNanos = time.section(QLatin1Char('.'), 1).toUInt();
            r.localMinute = platform::localMinuteOf(r.mtime);
        } else {
            r.localMinute = platform::kNoLocalMinute;
        }
        list.append(r);
    }
}

// Each record as "path|change text|size delta".
QStringList changesWithDelta(const ResultList& list)
{
    QStringList lines;
    // The raw sizeDelta is appended so that each row checks it too, for example -3 for a removed
    // 3-byte record and 0 for a change of time alone.
    for (qsizetype i = 0; i < list.count(); ++i)
        lines << list.fullNameAt(i) + QLatin1Char('|') + changeText(list.changeAt(i), usFormats()) +
                     QLatin1Char('|') + QString::number(list.changeAt(i).sizeDelta);
    return lines;
}

} // namespace

class TestListCompare : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lists_data()
    {
        QTest::addColumn<QString>("older");
        QTest::addColumn<QString>("newer");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("same") << "/r/ /r/a:1:10 /r/b:2:10.5"
                              << "/r/ /r/a:1:10 /r/b:2:10.5" << QStringList();
        QTest::newRow("both empty") << ""
                                    << "" << QStringList();
        QTest::newRow("all added")
            << ""
            << "/r/:3:1 /r/a:3:1" << QStringList{"/r/|Added|3", "/r/a|Added|3"};
        QTest::newRow("all removed") << "/r/:3:1 /r/a:3:1"
                                     << "" << QStringList{"/r/|Removed|-3", "/r/a|Removed|-3"};
        // Removed records go before the first record that followed them in
        // older and is in newer too.
        QTest::newRow("removed before what followed")
            << "/r/a:1:1 /r/b:2:1 /r/c:3:1 /r/d:4:1"
            << "/r/a:1:1 /r/c:3:1 /r/e:5:1 /r/d:4:1"
            << QStringList{"/r/b|Removed|-2", "/r/e|Added|5"};
        // Nothing that newer keeps follows b and c in older, so their removals go after every
        // record of newer, behind the added x.
        QTest::newRow("removed at the end")
            << "/r/a:1:1 /r/b:2:1 /r/c:3:1"
            << "/r/x:9:1 /r/a:1:1"
            << QStringList{"/r/x|Added|9", "/r/b|Removed|-2", "/r/c|Removed|-3"};
        // In older, b is followed by c, which newer keeps, so the removal comes right before c's
        // change; a and d moved but did not change, so they give nothing.
        QTest::newRow("newer in another order")
            << "/r/a:1:1 /r/b:2:1 /r/c:3:1 /r/d:4:1"
            << "/r/d:4:1 /r/c:5:1 /r/a:1:1" << QStringList{"/r/b|Removed|-2", "/r/c|+2|2"};
        // A size change is shown as the signed difference even when the time changed too (c: 10 to
        // 5 bytes, time 100 to 200); a change of time alone shows "Date" with delta 0.
        QTest::newRow("size and time") << "/r/a:10:100 /r/b:10:100 /r/c:10:100 /r/d:10:100"
                                       << "/r/a:15:100 /r/b:10:101 /r/c:5:200 /r/d:10:100"
                                       << QStringList{"/r/a|+5|5", "/r/b|Date|0", "/r/c|-5|-5"};
        // Only a, with 5 and 6 nanoseconds on its two sides, is reported; c and d, where one
        // side's nanosecond part is 0, are not.
        QTest::newRow("nanoseconds")
            << "/r/a:1:100.5 /r/b:1:100.5 /r/c:1:100 /r/d:1:100.5"
            << "/r/a:1:100.6 /r/b:1:100.5 /r/c:1:100.7 /r/d:1:100" << QStringList{"/r/a|Date|0"};
        // Where either side does not know the size or the time, no difference in that field is
        // reported.
        QTest::newRow("unknown size or time")
            << "/r/a:-:100 /r/b:5:- /r/c:-:- /r/d:5:100"
            << "/r/a:5:100 /r/b:5:200 /r/c:7:300 /r/d:-:-" << QStringList();
        // An unknown size adds or removes 0, and the removal still goes last, after newer's
        // record.
        QTest::newRow("unknown size added or removed")
            << "/r/gone:-:-"
            << "/r/new:-:-" << QStringList{"/r/new|Added|0", "/r/gone|Removed|0"};
        // A folder listed as an item of its parent has no "/" at the end.
        QTest::newRow("file and folder of one path")
            << "/r/ /r/x:4:1 /r/y+:8:1"
            << "/r/ /r/x+:4:1 /r/y:8:1"
            << QStringList{"/r/x|Added|4", "/r/y|Added|8", "/r/x|Removed|-4", "/r/y|Removed|-8"};
        // Duplicates pair up in order: older's first a matches newer's first a; older's second a
        // (2 bytes) matches newer's second (1 byte), giving -1; newer's third a is added.
        QTest::newRow("path listed twice")
            << "/r/a:1:1 /r/a:2:1"
            << "/r/a:1:1 /r/a:1:1 /r/a:1:1" << QStringList{"/r/a|-1|-1", "/r/a|Added|1"};
    }
    void lists()
    {
        QFETCH(QString, older);
        QFETCH(QString, newer);
        QFETCH(QStringList, expected);
        ResultList was(usFormats());
        ResultList is(usFormats());
        ResultList out(usFormats());
        fill(was, older);
        fill(is, newer);
        // out starts with a stale record, so the expected lines also show that compareLists
        // empties out before writing.
        fill(out, QStringLiteral("/stale:1:1"));
        QVERIFY(compareLists(was, is, out));
        QCOMPARE(changesWithDelta(out), expected);
        QCOMPARE(out.hasChanges(), !expected.isEmpty());
    }

    // Every field of a changed record is newer's, of a removed one older's.
    void copiesTheRecords()
    {
        ResultList was(usFormats());
        ResultList is(usFormats());
        ResultList out(usFormats());
        // gone is only in older; sub/ grows from 9 to 10 bytes and its time moves from 60 to 65;
        // kept grows while its time stays the same.
        fill(was, QStringLiteral("/r/ /r/gone:3:50 /r/sub/:9:60 /r/sub/kept:9:70"));
        fill(is, QStringLiteral("/r/ /r/sub/:10:65 /r/sub/kept:10:70"));
        QVERIFY(compareLists(was, is, out));
        QCOMPARE(out.count(), 3);
        const struct {
            const char* fullName;
            const char* name;
            const char* type;
            qint64 size;
            int64_t mtime;
        } expected[] = {{"/r/gone", "gone", "File", 3, 50},
                        {"/r/sub/", "/r/sub/", "Folder", 10, 65},
                        {"/r/sub/kept", "kept", "File", 10, 70}};
        for (int i = 0; i < 3; ++i) {
            // A folder's FName is its whole path, and FLength is the path length as text; FDate
            // comes from the local minute of the expected time, so the changed folder shows
            // newer's 65 and the removed file older's 50.
            const TMyRecord r = out.at(i);
            QCOMPARE(r.FFullName, QString::fromLatin1(expected[i].fullName));
            QCOMPARE(r.FName, QString::fromLatin1(expected[i].name));
            QCOMPARE(r.FType, QString::fromLatin1(expected[i].type));
            QCOMPARE(r.FSize, expected[i].size);
            QCOMPARE(r.FLength, QString::number(qstrlen(expected[i].fullName)));
            QCOMPARE(r.FDate, out.dateFormat().format(platform::localMinuteOf(expected[i].mtime)));
            // The raw view of the single record in [i, i+1) exposes the stored seconds behind
            // FDate.
            out.forEachRaw(i, i + 1, [&](const ResultList::RawView& v) {
                QCOMPARE(v.mtime, expected[i].mtime);
            });
        }
    }

    // Many records, a few of them changed, the newer list in another order:
    // the records waiting for their match fill the tables (which grow), and
    // the changes found are the same in any order.
    void manyRecords_data()
    {
        QTest::addColumn<QString>("order");
        for (const char* order : {"same", "reversed", "shuffled", "shifted"})
            QTest::newRow(order) << QString::fromLatin1(order);
    }
    void manyRecords()
    {
        QFETCH(QString, order);
        constexpr int kCount = 20000;
        std::vector<int> indexes;
        // Indexes with i % 97 == 5 (5, 102, 199, …) are left out of newer, so they are expected as
        // removed.
        for (int i = 0; i < kCount; ++i)
            if (i % 97 != 5) // removed
                indexes.push_back(i);
        if (order == QLatin1String("reversed"))
            std::reverse(indexes.begin(), indexes.end());
        if (order == QLatin1String("shuffled"))
            std::shuffle(indexes.begin(), indexes.end(), std::mt19937(7));
        if (order == QLatin1String("shifted"))
            std::rotate(indexes.begin(), indexes.begin() + kCount / 3, indexes.end());
        const auto pathOf = [](int i) {
            // pathOf(123) is "/r/f2/23", because 123 / 50 = 2 and 123 % 50 = 23.
            return QStringLiteral("/r/f%1/%2").arg(i / 50).arg(i % 50);
        };
        QString older;
        QString newer;
        QStringList expected;
        for (int i = 0; i < kCount; ++i)
            older += pathOf(i) + QStringLiteral(":10:100 ");
        for (int i : indexes) {
            // Indexes with i % 89 == 3 grow from 10 to 12 bytes, which shows as "+2|2".
            const bool grown = i % 89 == 3;
            newer += pathOf(i) + (grown ? QStringLiteral(":12:100 ") : QStringLiteral(":10:100 "));
            if (grown)
                expected << pathOf(i) + QStringLiteral("|+2|2");
            // Indexes with i % 83 == 7 get a new sibling, named with an appended "x", listed right
            // after them: "/r/f0/7x" follows "/r/f0/7".
            if (i % 83 == 7) {
                newer += pathOf(i) + QStringLiteral("x:4:100 ");
                expected << pathOf(i) + QStringLiteral("x|Added|4");
            }
        }
        for (int i = 0; i < kCount; ++i)
            if (i % 97 == 5)
                expected << pathOf(i) + QStringLiteral("|Removed|-10");

        ResultList was(usFormats());
        ResultList is(usFormats());
        ResultList out(usFormats());
        fill(was, older);
        fill(is, newer);
        QVERIFY(compareLists(was, is, out));
        QStringList got = changesWithDelta(out);
        // The output order follows newer's order, which differs from row to row, so both sides are
        // sorted before they are compared.
        got.sort();
        expected.sort();
        QCOMPARE(got, expected);
    }

    void sameListAndCancel()
    {
        ResultList list(usFormats());
        ResultList out(usFormats());
        fill(list, QStringLiteral("/r/ /r/a:1:1"));
        fill(out, QStringLiteral("/stale:1:1"));
        // A list compared with itself gives no records, and the stale record in out is gone.
        QVERIFY(compareLists(list, list, out));
        QCOMPARE(out.count(), 0);

        ResultList empty(usFormats());
        std::atomic<bool> cancel{true};
        // When the cancel flag is already set, compareLists returns false.
        QVERIFY(!compareLists(empty, list, out, &cancel));
    }

    void trees_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("olderAsFound");
        QTest::addColumn<bool>("newerAsFound");
        const struct {
            const char* name;
            bool olderAsFound;
            bool newerAsFound;
        } orders[] = {{"grouped", false, false},
                      {"as found", true, true},
                      {"grouped, then as found", false, true}};
        // Every change case runs under three pairs of search orders, giving three rows per case,
        // named like "as found: <case>".
        for (const auto& order : orders)
            for (int i = 0; i < int(std::size(kChangeCases)); ++i)
                QTest::addRow("%s: %s", order.name, kChangeCases[i].name)
                    << i << order.olderAsFound << order.newerAsFound;
    }
    // The tree of the change cases, searched, changed, searched again.
    void trees()
    {
        QFETCH(int, index);
        QFETCH(bool, olderAsFound);
        QFETCH(bool, newerAsFound);
        const ChangeCase& c = kChangeCases[index];
        TempTree tree;
        // Every case starts from the same tree; applyChangeCase alters it between the two
        // searches.
        makeChangeCaseTree(tree);
        ResultList was(usFormats());
        ResultList is(usFormats());
        ResultList out(usFormats());
        searchInto(was, tree.text("t"), olderAsFound);
        applyChangeCase(c, tree);
        searchInto(is, tree.text("t"), newerAsFound);

        QVERIFY(compareLists(was, is, out));
        // Paths are made relative to the temporary root, which differs on each run, so the lines
        // can match the case's fixed expectations.
        QStringList got = changeLines(out, tree.root() + QLatin1Char('/'));
        QStringList expected = c.expected;
        // A search "as found" lists in whatever order it meets the entries, so the lines are
        // compared sorted.
        got.sort();
        expected.sort();
        QCOMPARE(got, expected);
    }
};

QTEST_GUILESS_MAIN(TestListCompare)
#include "tst_list_compare.moc"
