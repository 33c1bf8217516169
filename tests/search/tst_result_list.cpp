// The result store: operations, texts, and appends racing with the reads,
// sorts and removals of another thread.

#include "platform/local_time.h"
#include "platform/path_codec.h"
#include "search/result_list.h"

#include <QTest>
#include <algorithm>
#include <atomic>
#include <climits>
#include <random>
#include <thread>

namespace {

const auto us = platform::ProcessFormatSettings::unitedStatesEnglish();

void appendPath(ResultList& list, const std::string& path, bool folder = false, int64_t size = 1)
{
    NewRecord r;
    r.fullPath = path;
    const size_t slash = path.rfind('/', path.size() - 2);
    r.nameOffset = folder && path.back() == '/' ? 0 : slash + 1;
    r.length16 = uint32_t(platform::decodedLength(path));
    r.folder = folder;
    r.size = size;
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
};

void appendExpected(ResultList& list, std::vector<Expected>& model, const Expected& e)
{
    NewRecord r;
    r.fullPath = e.path;
    r.nameOffset = e.nameOffset;
    r.length16 = e.length16;
    r.folder = e.folder;
    r.size = e.size;
    r.localMinute = e.minute;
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
    }
    size_t i = 0;
    bool same = true;
    list.forEachRaw([&](const ResultList::RawView& raw) {
        const Expected& e = model.at(i++);
        same = same && raw.fullPath == e.path && raw.folder == e.folder && raw.size == e.size &&
               raw.localMinute == e.minute && raw.length16 == e.length16;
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
        e.size = random_() % 10 == 0 ? -1 : int64_t(random_() % (1LL << 40));
        e.minute = random_() % 20 == 0
                       ? platform::kNoLocalMinute
                       : platform::localMinuteFromCivil(
                             2000 + int(random_() % 30), 1 + int(random_() % 12),
                             1 + int(random_() % 28), int(random_() % 24), int(random_() % 60));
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
        QCOMPARE(file.FImageIndex, -1);
        QCOMPARE(file.FLength, QStringLiteral("11"));
        list.setImageIndex(1, 7);
        QCOMPARE(list.at(1).FImageIndex, 7);
    }

    void removal()
    {
        ResultList list(us);
        for (const char* p : {"/a", "/b", "/b", "/B", "/c"})
            appendPath(list, p);
        list.RemoveRecordAt(5); // beyond the end: nothing
        QCOMPARE(list.count(), 5);
        QCOMPARE(list.RemoveRecordsByPath(QStringLiteral("/b")), 2);
        QCOMPARE(fullNames(list), (QStringList{"/a", "/B", "/c"}));
        list.RemoveRecordAt(0);
        QCOMPARE(fullNames(list), (QStringList{"/B", "/c"}));
        appendPath(list, "/d");
        list.removeRecordsAt({2, 0, 2});
        QCOMPARE(fullNames(list), (QStringList{"/c"}));
        list.clear();
        QCOMPARE(list.count(), 0);
    }

    void rename()
    {
        ResultList list(us);
        appendPath(list, "/data/notes.txt", false, 3);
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
            QCOMPARE(ItemCountText(value, us), items);
    }

    void elapsedTexts()
    {
        QCOMPARE(ElapsedSecondsText(2.5, us), QStringLiteral("2.500"));
        QCOMPARE(ElapsedSecondsText(12.3456, platform::ProcessFormatSettings::german()),
                 QStringLiteral("12,346"));
        QCOMPARE(GroupedNumberText(1234567, platform::ProcessFormatSettings::german()),
                 QStringLiteral("1.234.567"));
    }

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
        QTest::newRow("grouped") << false << 1 << 6 << 3000;
        QTest::newRow("as found") << true << 1 << 6 << 3000;
        QTest::newRow("names over several blocks") << true << 400 << 4 << 3000;
        QTest::newRow("deeper than PATH_MAX") << true << 300 << 40 << 1000;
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
                const auto slot = qint32(random() % 1000);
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
            list.removeRecordsAt(indexes);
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

    // The interface thread reads, sorts and removes while a worker appends:
    // every record read is whole and the count never runs ahead of them.
    void appendsRaceWithReads()
    {
        ResultList list(us);
        std::atomic<bool> done{false};
        std::thread worker([&] {
            std::string path;
            for (int i = 0; i < 20000; ++i) {
                path = "/tree/folder " + std::to_string(i % 97) + "/file " + std::to_string(i);
                appendPath(list, path, false, i);
            }
            done = true;
        });
        qsizetype removed = 0;
        int rounds = 0;
        while (!done || rounds < 3) {
            ++rounds;
            const qsizetype n = list.count();
            for (qsizetype i = std::max<qsizetype>(0, n - 50); i < n; ++i) {
                const TMyRecord r = list.at(i);
                QVERIFY(r.FFullName.startsWith(QLatin1String("/tree/folder ")));
                QCOMPARE(r.FLength, QString::number(r.FFullName.size()));
                QVERIFY(r.FFullName.endsWith(QString::number(r.FSize)));
            }
            if (n > 10 && rounds % 5 == 0) {
                list.RemoveRecordAt(0);
                ++removed;
            }
            if (n > 10 && rounds % 7 == 0) {
                // A renamed record keeps its size; its path is stored apart
                // from the folders the worker is appending to.
                const qint64 size = list.at(n / 2).FSize;
                list.renameRecord(n / 2, QStringLiteral("/tree/folder renamed/file ") +
                                             QString::number(size));
            }
            const std::vector<int64_t> sizes = list.sizeKeys(list.count());
            std::vector<qsizetype> order(sizes.size());
            for (size_t k = 0; k < order.size(); ++k)
                order[k] = qsizetype(order.size() - 1 - k);
            list.reorderPrefix(order);
        }
        worker.join();
        QCOMPARE(list.count(), 20000 - removed);
    }
};

QTEST_GUILESS_MAIN(TestResultList)
#include "tst_result_list.moc"
