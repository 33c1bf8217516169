// The result store's keeping of records: every way of reading a record gives
// back what was appended, through renames, removals, reorders and clears, for
// paths of every shape.

#include "platform/local_time.h"
#include "platform/path_codec.h"
#include "search/result_list.h"

#include <QTest>
#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>
#include <random>

namespace {

const auto us = platform::ProcessFormatSettings::unitedStatesEnglish();

// What the store must give back for one record: the fields it was handed,
// changed only by the operations the tests apply.
struct Expected {
    std::string path;
    size_t nameOffset = 0; // 0: the name is the whole path
    bool folder = false;
    int64_t size = -1;
    int64_t minute = platform::kNoLocalMinute;
    uint32_t length16 = 0;
    qint32 imageIndex = -1;
    int64_t mtime = kNoFileTime;
    uint32_t nanos = 0;
};

void appendExpected(ResultList& list, std::vector<Expected>& model, const Expected& e)
{
    NewRecord r;
    r.fullPath = e.path;
    r.nameOffset = e.nameOffset;
    r.length16 = e.length16;
    // Every other record comes with its name's length counted by the caller,
    // as the walks hand it in.
    if (e.nameOffset > 0 && model.size() % 2 == 0)
        r.nameLength16 =
            uint32_t(platform::decodedLength(std::string_view(e.path).substr(e.nameOffset)));
    r.folder = e.folder;
    r.size = e.size;
    r.localMinute = e.minute;
    r.mtime = e.mtime;
    r.mtimeNanos = e.nanos;
    list.append(r);
    model.push_back(e);
    model.back().imageIndex = e.folder ? 0 : -1;
}

// Checks every way of reading the store against the model; QTest reports the
// first difference.
void verify(const ResultList& list, const std::vector<Expected>& model)
{
    QCOMPARE(list.count(), qsizetype(model.size()));
    const qsizetype n = list.count();
    const std::vector<QString> names = list.nameKeys(n);
    const std::vector<QString> lengths = list.lengthTexts(n);
    const std::vector<QString> dates = list.dateTexts(n);
    const std::vector<int64_t> sizes = list.sizeKeys(n);
    const std::vector<bool> folders = list.folderKeys(n);
    const std::vector<int64_t> minutes = list.minuteKeys(n);
    for (qsizetype i = 0; i < n; ++i) {
        const Expected& e = model[size_t(i)];
        const QString fullName = platform::decodePath(e.path);
        const QString name =
            e.nameOffset == 0 ? fullName
                              : platform::decodePath(std::string_view(e.path).substr(e.nameOffset));
        const TMyRecord r = list.at(i);
        QCOMPARE(r.FFullName, fullName);
        QCOMPARE(r.FName, name);
        QCOMPARE(r.FLength, QString::number(e.length16));
        QCOMPARE(r.FSize, e.size);
        QCOMPARE(r.FType, e.folder ? folderTypeText() : fileTypeText());
        QCOMPARE(r.FImageIndex, e.imageIndex);
        QCOMPARE(r.FDate, e.minute == platform::kNoLocalMinute
                              ? QString()
                              : list.dateFormat().format(e.minute));
        QCOMPARE(list.fullNameAt(i), fullName);
        QCOMPARE(list.nameAt(i), name);
        QCOMPARE(list.isFolderAt(i), e.folder);
        QCOMPARE(list.imageIndexAt(i), e.imageIndex);
        QCOMPARE(names[size_t(i)], name);
        QCOMPARE(lengths[size_t(i)], r.FLength);
        QCOMPARE(dates[size_t(i)], r.FDate);
        QCOMPARE(sizes[size_t(i)], e.size);
        QCOMPARE(bool(folders[size_t(i)]), e.folder);
        QCOMPARE(minutes[size_t(i)], e.minute);
    }
    size_t i = 0;
    bool same = true;
    list.forEachRaw([&](const ResultList::RawView& raw) {
        const Expected& e = model.at(i++);
        same = same && raw.fullPath == e.path && raw.folder == e.folder && raw.size == e.size &&
               raw.localMinute == e.minute && raw.length16 == e.length16 && raw.mtime == e.mtime &&
               raw.mtimeNanos == e.nanos;
    });
    QCOMPARE(i, model.size());
    QVERIFY2(same, "forEachRaw differs from the records appended");
}

// Names as a file system hands them out: plain, with spaces, multi-byte
// UTF-8, characters beyond the BMP, and bytes that are not UTF-8.
std::string randomName(std::mt19937_64& random, size_t minBytes = 1)
{
    static const char* const parts[] = {"a",
                                        "report",
                                        " 2 ",
                                        ".txt",
                                        "\xc3\xa9",
                                        "\xe2\x82\xac",
                                        "\xf0\x9f\x98\x80",
                                        "\xff",
                                        "\xc3",
                                        "\xe2\x82",
                                        "\x80\x80",
                                        "tar.gz",
                                        "-",
                                        "Z"};
    std::string name;
    do
        name += parts[random() % std::size(parts)];
    while (name.size() < minBytes || random() % 3);
    return name;
}

// The records of a walk over a random tree in the order of the grouped walk
// (a folder's own record, its files, then its subfolders) or as found (a
// subfolder walked where it is met, then back to its parent's entries).
class RandomTree {
public:
    RandomTree(uint64_t seed, bool asFound, size_t nameBytes, int maxDepth)
        : random_(seed), asFound_(asFound), nameBytes_(nameBytes), maxDepth_(maxDepth)
    {
    }

    std::vector<Expected> records(const std::string& root, size_t count)
    {
        while (out_.size() < count)
            folder(root + std::to_string(roots_++), 0, count);
        return std::move(out_);
    }

private:
    void add(const std::string& path, size_t nameOffset, bool folder)
    {
        Expected e;
        e.path = path;
        e.nameOffset = nameOffset;
        e.folder = folder;
        // Now and then a size too large for the packed form: a folder's
        // total of some GiB, or any.
        e.size = random_() % 10 == 0   ? -1
                 : random_() % 50 == 0 ? int64_t(random_() >> 2)
                 : random_() % 20 == 0 ? int64_t(random_() % (1LL << 40))
                                       : int64_t(random_() % (1LL << 32));
        // Mostly a time and its local minute, as a walk hands them in;
        // sometimes no time, or a local minute alone (an older list).
        switch (random_() % 20) {
        case 0:
            break;
        case 1:
            e.minute = platform::localMinuteFromCivil(
                2000 + int(random_() % 30), 1 + int(random_() % 12), 1 + int(random_() % 28),
                int(random_() % 24), int(random_() % 60));
            break;
        default:
            e.mtime = 946684800 + int64_t(random_() % (30 * 366 * 86400LL));
            e.nanos = uint32_t(random_() % 1000000000);
            e.minute = platform::localMinuteOf(e.mtime);
            break;
        }
        e.length16 = uint32_t(platform::decodedLength(path));
        out_.push_back(e);
    }

    void folder(const std::string& path, int depth, size_t count)
    {
        add(path + "/", 0, true);
        const size_t nameOffset = path.size() + 1;
        const int entries = int(random_() % 12);
        std::vector<std::string> later;
        for (int i = 0; i < entries && out_.size() < count; ++i) {
            const std::string name = randomName(random_, nameBytes_);
            if (depth < maxDepth_ && random_() % 3 == 0) {
                if (asFound_)
                    folder(path + "/" + name, depth + 1, count);
                else
                    later.push_back(name);
            } else {
                add(path + "/" + name, nameOffset, false);
            }
        }
        for (const std::string& name : later)
            if (out_.size() < count)
                folder(path + "/" + name, depth + 1, count);
    }

    std::mt19937_64 random_;
    bool asFound_;
    size_t nameBytes_;
    int maxDepth_;
    int roots_ = 0;
    std::vector<Expected> out_;
};

} // namespace

class TestResultStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Records of random trees, read back in every way, then renamed,
    // removed, reordered and appended to, against a plain model. The rows
    // cover the walk orders (as found returns to a folder after its
    // subfolders), names that fill several name blocks, paths deeper than
    // PATH_MAX, and names too long to share a block.
    void keepsEveryRecord_data()
    {
        QTest::addColumn<bool>("asFound");
        QTest::addColumn<int>("nameBytes");
        QTest::addColumn<int>("maxDepth");
        QTest::addColumn<int>("count");
        QTest::newRow("grouped") << false << 1 << 6 << 2000;
        QTest::newRow("as found") << true << 1 << 6 << 2000;
        QTest::newRow("names over several blocks") << true << 700 << 2 << 1600;
        QTest::newRow("deeper than PATH_MAX") << true << 300 << 40 << 600;
        QTest::newRow("names larger than a quarter block") << false << 270000 << 1 << 6;
    }
    void keepsEveryRecord()
    {
        QFETCH(bool, asFound);
        QFETCH(int, nameBytes);
        QFETCH(int, maxDepth);
        QFETCH(int, count);
        ResultList list(us);
        std::vector<Expected> model;
        for (const Expected& e :
             RandomTree(7, asFound, size_t(nameBytes), maxDepth).records("/tree/r", size_t(count)))
            appendExpected(list, model, e);
        if (maxDepth >= 40)
            QVERIFY(std::any_of(model.begin(), model.end(),
                                [](const Expected& e) { return e.path.size() > PATH_MAX; }));
        verify(list, model);
        if (QTest::currentTestFailed())
            return;

        std::mt19937_64 random(11);
        const auto any = [&] { return size_t(random() % model.size()); };
        for (int round = 0; round < 3; ++round) {
            for (int k = 0; k < 20; ++k) {
                const size_t i = any();
                // Now and then a large slot, or the one a record has
                // without any.
                const auto slot = qint32(random() % 10 == 0   ? random() % (1 << 30)
                                         : random() % 10 == 0 ? -1
                                                              : random() % 1000);
                list.setImageIndex(qsizetype(i), slot);
                model[i].imageIndex = slot;
            }
            for (int k = 0; k < 10; ++k) {
                // Another name in the same folder, another folder, or a
                // path without a delimiter.
                const size_t i = any();
                QString newPath = list.fullNameAt(qsizetype(i));
                switch (k % 3) {
                case 0:
                    newPath = newPath.left(newPath.lastIndexOf(QLatin1Char('/')) + 1) +
                              platform::decodePath(randomName(random));
                    break;
                case 1:
                    newPath = QStringLiteral("/renamed/") +
                              platform::decodePath(randomName(random)) + QStringLiteral("/x");
                    break;
                default:
                    newPath = platform::decodePath(randomName(random));
                    break;
                }
                list.renameRecord(qsizetype(i), newPath);
                Expected& e = model[i];
                e.path = platform::encodePath(newPath);
                const size_t slash = e.path.rfind('/');
                e.nameOffset = slash == std::string::npos ? 0 : slash + 1;
                e.length16 = uint32_t(newPath.size());
            }
            verify(list, model);
            if (QTest::currentTestFailed())
                return;

            const size_t at = any();
            list.RemoveRecordAt(qsizetype(at));
            model.erase(model.begin() + qsizetype(at));
            std::vector<qsizetype> indexes;
            for (int k = 0; k < 5; ++k)
                indexes.push_back(qsizetype(any()));
            indexes.push_back(indexes.front());
            list.removeRecordsAtIndexes(indexes);
            std::sort(indexes.begin(), indexes.end());
            for (auto it = indexes.rbegin(); it != indexes.rend(); ++it)
                if (it == indexes.rbegin() || *it != *(it - 1))
                    model.erase(model.begin() + *it);
            const std::string gone = model[any()].path;
            const auto removed =
                std::erase_if(model, [&](const Expected& e) { return e.path == gone; });
            QCOMPARE(list.RemoveRecordsByPath(platform::decodePath(gone)), qsizetype(removed));

            std::vector<qsizetype> order(model.size());
            for (size_t k = 0; k < order.size(); ++k)
                order[k] = qsizetype(k);
            std::shuffle(order.begin(), order.end(), random);
            list.reorderPrefix(order);
            std::vector<Expected> reordered;
            for (qsizetype k : order)
                reordered.push_back(model[size_t(k)]);
            model.swap(reordered);

            for (const Expected& e :
                 RandomTree(100 + uint64_t(round), !asFound, size_t(nameBytes), maxDepth)
                     .records("/tree/r", size_t(std::min(count, 200))))
                appendExpected(list, model, e);
            verify(list, model);
            if (QTest::currentTestFailed())
                return;
        }
    }

    // A rename stores the new path apart: the records of the folder that
    // follow still find their folder, and the length given is given back
    // even when it is not the length of the decoded path.
    void renamesAndLengthsStandApart()
    {
        ResultList list(us);
        std::vector<Expected> model;
        const auto add = [&](const char* path, size_t nameOffset, bool folder, uint32_t length16) {
            appendExpected(
                list, model,
                Expected{path, nameOffset, folder, 5, platform::kNoLocalMinute, length16, -1});
        };
        add("/d/", 0, true, 3);
        add("/d/a", 3, false, 4);
        list.renameRecord(1, QStringLiteral("/e/b"));
        model[1].path = "/e/b";
        add("/d/c", 3, false, 4);
        list.renameRecord(0, QStringLiteral("/x/"));
        model[0].path = "/x/";
        model[0].nameOffset = 3;
        add("/d/e", 3, false, 99);          // longer than the path
        add("/d/a-long-name", 3, false, 2); // shorter than the name
        add("/d/sub/", 0, true, 7);
        add("/d/sub/f", 7, false, 8);
        add("/d/g", 3, false, 4);  // back to the parent
        add("/dd/h", 4, false, 5); // "/d/" is no folder of it
        add("relative", 0, false, 8);
        verify(list, model);
    }

    // Every field keeps its value at and beyond the limits of the packed
    // form, when appended and when changed later (icon slot, pending total),
    // through a reorder and a removal.
    void keepsFieldsAtTheirLimits_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("mtime");
        QTest::addColumn<uint>("nanos");
        QTest::addColumn<qint64>("minute"); // 0: the local minute of mtime
        QTest::addColumn<int>("slot");
        const qint64 fits = (qint64(1) << 32) - 3;
        const qint64 seconds = qint64(1) << 33;
        QTest::newRow("plain") << qint64(123) << qint64(1700000000) << 5u << qint64(0) << 4;
        QTest::newRow("no size, no time")
            << qint64(-1) << qint64(kNoFileTime) << 0u << qint64(platform::kNoLocalMinute) << -1;
        QTest::newRow("largest packed size") << fits << qint64(0) << 0u << qint64(0) << 0;
        QTest::newRow("size above it") << fits + 1 << qint64(0) << 0u << qint64(0) << 0;
        QTest::newRow("largest size")
            << std::numeric_limits<qint64>::max() << qint64(1) << 0u << qint64(0) << 0;
        QTest::newRow("negative size") << qint64(-3) << qint64(1) << 0u << qint64(0) << 0;
        QTest::newRow("earliest packed time")
            << qint64(7) << -seconds << 999999999u << qint64(0) << 2;
        QTest::newRow("time before it") << qint64(7) << -seconds - 1 << 0u << qint64(0) << 2;
        QTest::newRow("latest packed time") << qint64(7) << seconds - 1 << 1u << qint64(0) << 2;
        QTest::newRow("time after it") << qint64(7) << seconds << 1u << qint64(0) << 2;
        QTest::newRow("earliest time") << qint64(7) << std::numeric_limits<qint64>::min() + 1 << 0u
                                       << qint64(platform::kNoLocalMinute) << 2;
        QTest::newRow("nanoseconds out of range")
            << qint64(7) << qint64(86400) << 4000000000u << qint64(0) << 2;
        QTest::newRow("another local minute")
            << qint64(7) << qint64(86400) << 0u << qint64(17) << 2;
        QTest::newRow("no local minute for a time")
            << qint64(7) << qint64(86400) << 0u << qint64(platform::kNoLocalMinute) << 2;
        QTest::newRow("a local minute without a time")
            << qint64(7) << qint64(kNoFileTime) << 0u << qint64(17) << 2;
        QTest::newRow("nanoseconds without a time")
            << qint64(7) << qint64(kNoFileTime) << 3u << qint64(platform::kNoLocalMinute) << 2;
        QTest::newRow("a total of some GiB")
            << (qint64(5) << 30) << qint64(1700000000) << 5u << qint64(0) << 4;
        QTest::newRow("slot of none (-1)") << qint64(7) << qint64(1) << 0u << qint64(0) << -1;
        QTest::newRow("slot 0") << qint64(7) << qint64(1) << 0u << qint64(0) << 0;
        QTest::newRow("a million slots")
            << qint64(7) << qint64(1) << 0u << qint64(0) << (1 << 20) - 1;
        QTest::newRow("largest slot")
            << qint64(7) << qint64(1) << 0u << qint64(0) << std::numeric_limits<int>::max();
    }
    void keepsFieldsAtTheirLimits()
    {
        QFETCH(qint64, size);
        QFETCH(qint64, mtime);
        QFETCH(uint, nanos);
        QFETCH(qint64, minute);
        QFETCH(int, slot);
        if (minute == 0)
            minute = platform::localMinuteOf(mtime);
        ResultList list(us);
        const auto append = [&](const char* path, int64_t recordSize) {
            NewRecord r;
            r.fullPath = path;
            r.nameOffset = 3;
            r.length16 = uint32_t(std::strlen(path));
            r.size = recordSize;
            r.mtime = mtime;
            r.mtimeNanos = nanos;
            r.localMinute = minute;
            return r;
        };
        list.append(append("/d/a", 1));
        list.append(append("/d/b", size));
        NewRecord folder = append("/d/c/", 0);
        folder.nameOffset = 0;
        folder.folder = true;
        const ResultList::PendingTicket ticket = list.appendPending(folder);
        list.setImageIndex(1, slot);
        const auto check = [&](qsizetype i, int64_t wantSize, qint32 wantSlot) {
            bool same = false;
            list.forEachRaw(i, i + 1, [&](const ResultList::RawView& raw) {
                same = raw.size == wantSize && raw.mtime == mtime && raw.mtimeNanos == nanos &&
                       raw.localMinute == minute;
            });
            QVERIFY2(same, qPrintable(QStringLiteral("record %1").arg(i)));
            QCOMPARE(list.at(i).FSize, wantSize);
            QCOMPARE(list.imageIndexAt(i), wantSlot);
            QCOMPARE(list.minuteKeys(i + 1).back(), minute);
            QCOMPARE(list.sizeKeys(i + 1).back(), wantSize);
        };
        check(1, size, slot);
        check(2, ResultList::kPendingSize, 0);
        QCOMPARE(list.setPendingTotal(ticket, size, false), 2);
        list.setImageIndex(2, slot);
        check(2, size, slot);
        list.setImageIndex(1, 3); // back into the packed range
        check(1, size, 3);
        list.reorderPrefix({2, 1, 0});
        list.RemoveRecordAt(2);
        check(0, size, slot);
        check(1, size, 3);
        QCOMPARE(list.at(0).FFullName, QStringLiteral("/d/c/"));
        QCOMPARE(list.at(1).FFullName, QStringLiteral("/d/b"));
    }

    // The icon slots follow their records through an order gathered before
    // they were set, through the swap with another list and a rename, and
    // go with a clear.
    void iconSlotsFollowTheirRecords()
    {
        ResultList list(us);
        std::vector<Expected> model;
        for (const Expected& e : RandomTree(5, false, 1, 3).records("/icons", 300))
            appendExpected(list, model, e);
        std::vector<qsizetype> reversed(model.size());
        for (size_t k = 0; k < reversed.size(); ++k)
            reversed[k] = qsizetype(reversed.size() - 1 - k);
        ResultList::GatheredOrder gathered = list.gatherOrder(reversed);
        for (size_t i = 0; i < model.size(); i += 7) {
            list.setImageIndex(qsizetype(i), qint32(10 + i));
            model[i].imageIndex = qint32(10 + i);
        }
        list.applyGathered(std::move(gathered));
        std::reverse(model.begin(), model.end());
        verify(list, model);

        ResultList other(us);
        other.swapRecords(list);
        QCOMPARE(list.count(), 0);
        // Record 5 was record 294 before the reversal, which got a slot.
        QCOMPARE(model[5].imageIndex, 10 + 294);
        other.renameRecord(5, QStringLiteral("/icons/renamed"));
        model[5].path = "/icons/renamed";
        model[5].nameOffset = 7;
        model[5].length16 = 14;
        verify(other, model);
        other.clear();
        model.clear();
        for (const Expected& e : RandomTree(5, false, 1, 3).records("/icons", 300))
            appendExpected(other, model, e);
        verify(other, model);
    }

    // After clear the store starts anew; an order gathered before the clear
    // changes nothing, even when the new list is longer.
    void clearAndReuse()
    {
        ResultList list(us);
        std::vector<Expected> model;
        for (const Expected& e : RandomTree(3, true, 1, 5).records("/first", 500))
            appendExpected(list, model, e);
        std::vector<qsizetype> reversed(model.size());
        for (size_t k = 0; k < reversed.size(); ++k)
            reversed[k] = qsizetype(reversed.size() - 1 - k);
        ResultList::GatheredOrder gathered = list.gatherOrder(reversed);
        QVERIFY(gathered.isValid());
        list.clear();
        QCOMPARE(list.count(), 0);
        model.clear();
        for (const Expected& e : RandomTree(4, false, 1, 5).records("/first", 800))
            appendExpected(list, model, e);
        list.applyGathered(std::move(gathered));
        verify(list, model);
    }
};

QTEST_GUILESS_MAIN(TestResultStore)
#include "tst_result_store.moc"
