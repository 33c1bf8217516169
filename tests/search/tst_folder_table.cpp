// The table of folders by identity: what is added is found, under its own
// identity only, through growth and after a clear; values never move.

#include "search/folder_table.h"

#include <QTest>
#include <memory>
#include <random>
#include <set>

namespace {

// Identities of the kinds a walk meets: inodes in runs, the same inode on
// other devices, the zero identity, and random ones.
std::vector<FolderId> identities(size_t count, unsigned seed)
{
    std::mt19937_64 random(seed);
    std::vector<FolderId> ids;
    std::set<std::pair<uint64_t, uint64_t>> seen;
    auto addOnce = [&](FolderId id) {
        if (seen.emplace(id.device, id.inode).second)
            ids.push_back(id);
    };
    addOnce(FolderId{0, 0});
    while (ids.size() < count) {
        switch (random() % 4) {
        case 0: // a run of inodes on one device
            for (uint64_t inode = random() % 100000, end = inode + 50; inode < end; ++inode)
                addOnce(FolderId{2049, inode});
            break;
        case 1: // one inode on many devices
            for (uint64_t device = 0; device < 20; ++device)
                addOnce(FolderId{device, 777});
            break;
        default:
            addOnce(FolderId{random(), random()});
        }
    }
    ids.resize(count);
    return ids;
}

} // namespace

class TestFolderTable : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void findsWhatWasAddedThroughGrowth_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<unsigned>("seed");
        QTest::newRow("empty") << 0 << 1u;
        QTest::newRow("one") << 1 << 2u;
        QTest::newRow("first slots nearly full") << 767 << 3u;
        QTest::newRow("several growths") << 50000 << 4u;
    }
    void findsWhatWasAddedThroughGrowth()
    {
        QFETCH(int, count);
        QFETCH(unsigned, seed);
        const std::vector<FolderId> ids = identities(size_t(count) * 2, seed);
        FolderTable<std::unique_ptr<int>> table;
        std::vector<const std::unique_ptr<int>*> stored;
        for (int i = 0; i < count; ++i) {
            stored.push_back(&table.add(ids[size_t(i)], std::make_unique<int>(i)));
            // An identity not added yet is not found.
            QVERIFY(!table.find(ids[size_t(count + i)]));
        }
        QCOMPARE(table.size(), size_t(count));
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<int>* found = table.find(ids[size_t(i)]);
            QVERIFY(found);
            QCOMPARE(found, stored[size_t(i)]); // never moved
            QCOMPARE(**found, i);
        }
        for (int i = count; i < 2 * count; ++i)
            QVERIFY(!table.find(ids[size_t(i)]));
    }

    void clearEmptiesForReuse()
    {
        const std::vector<FolderId> ids = identities(3000, 5);
        FolderTable<int> table;
        for (size_t i = 0; i < 2000; ++i)
            table.add(ids[i], int(i));
        table.clear();
        QCOMPARE(table.size(), size_t(0));
        for (const FolderId& id : ids)
            QVERIFY(!table.find(id));
        for (size_t i = 1000; i < 3000; ++i)
            table.add(ids[i], int(i) + 1);
        for (size_t i = 0; i < 3000; ++i) {
            const int* found = table.find(ids[i]);
            QCOMPARE(found != nullptr, i >= 1000);
            if (found)
                QCOMPARE(*found, int(i) + 1);
        }
    }
};

QTEST_APPLESS_MAIN(TestFolderTable)
#include "tst_folder_table.moc"
