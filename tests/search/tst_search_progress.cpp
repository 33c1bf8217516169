// What a running search tells its window: the number of entries examined
// and the folder being read, in both walks, with and without folder totals,
// read on the walk's thread alone and read ahead on several.

#include "search/search_progress.h"
#include "search_fixture.h"
#include "temp_tree.h"

#include <QTest>
#include <map>

namespace {

struct Shown {
    std::string folder;
    uint64_t examined = 0;
};

} // namespace

class TestSearchProgress : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void progressText_data();
    void progressText();
    void everyEntryCountedOnce_data();
    void everyEntryCountedOnce();
    void eachFolderShownWithTheCountBeforeIt_data();
    void eachFolderShownWithTheCountBeforeIt();
};

void TestSearchProgress::progressText_data()
{
    QTest::addColumn<quint64>("examined");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing yet") << quint64(0) << QString() << false
                                 << QStringLiteral("0 entries examined");
    QTest::newRow("one") << quint64(1) << QStringLiteral("/data") << false
                         << QStringLiteral("1 entry examined, reading /data");
    QTest::newRow("grouped") << quint64(1234567) << QStringLiteral("/srv/a b") << false
                             << QStringLiteral("1,234,567 entries examined, reading /srv/a b");
    QTest::newRow("grouped, German") << quint64(1234567) << QStringLiteral("/") << true
                                     << QStringLiteral("1.234.567 entries examined, reading /");
}

void TestSearchProgress::progressText()
{
    QFETCH(quint64, examined);
    QFETCH(QString, folder);
    QFETCH(bool, german);
    QFETCH(QString, text);
    const auto formats = german ? platform::ProcessFormatSettings::german()
                                : platform::ProcessFormatSettings::unitedStatesEnglish();
    QCOMPARE(searchProgressText(examined, folder, formats), text);
}

void TestSearchProgress::everyEntryCountedOnce_data()
{
    QTest::addColumn<bool>("asFound");
    QTest::addColumn<bool>("sizes");
    QTest::addColumn<bool>("subfolders");
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("examined");
    // Eight entries below the start folder, a link back to it among them
    // (examined, never entered); three in the start folder itself.
    for (const bool asFound : {false, true})
        for (const bool sizes : {true, false})
            for (const bool subfolders : {true, false})
                for (const int threads : {1, 3})
                    QTest::addRow("%s, sizes %s, subfolders %s, %d thread(s)",
                                  asFound ? "as found" : "grouped", sizes ? "on" : "off",
                                  subfolders ? "on" : "off", threads)
                        << asFound << sizes << subfolders << threads
                        << (subfolders || sizes ? 8 : 3);
}

void TestSearchProgress::everyEntryCountedOnce()
{
    QFETCH(bool, asFound);
    QFETCH(bool, sizes);
    QFETCH(bool, subfolders);
    QFETCH(int, threads);
    QFETCH(int, examined);
    TempTree tree;
    tree.file("a.txt", 1);
    tree.file("sub/c.txt", 2);
    tree.file("sub/deep/d.txt", 3);
    tree.file("sub/deep/e.txt", 4);
    tree.symlink("sub/up", "..");
    tree.folder("empty");
    SearchOptions options;
    options.calculateSizes = sizes;
    options.includeSubfolders = subfolders;
    WalkRun run(options);
    run.threads = threads;
    run.run(tree.root(), asFound);
    QCOMPARE(run.progress.examined(), uint64_t(examined));
    // Back where it started once the walk is done.
    QCOMPARE(run.progress.folder(), tree.rootBytes());
}

void TestSearchProgress::eachFolderShownWithTheCountBeforeIt_data()
{
    QTest::addColumn<bool>("asFound");
    QTest::addColumn<bool>("sizes");
    for (const bool asFound : {false, true})
        for (const bool sizes : {true, false})
            QTest::addRow("%s, sizes %s", asFound ? "as found" : "grouped", sizes ? "on" : "off")
                << asFound << sizes;
}

void TestSearchProgress::eachFolderShownWithTheCountBeforeIt()
{
    QFETCH(bool, asFound);
    QFETCH(bool, sizes);
    // A chain, so that what was examined before each folder does not
    // depend on the order in which the system lists entries.
    TempTree tree;
    tree.file("deep/inner/x", 1);
    tree.file("deep/inner/y", 2);
    tree.file("deep/inner/z", 3);
    SearchOptions options;
    options.calculateSizes = sizes;
    WalkRun run(options);
    run.threads = 1;
    // Seen from the walk's own thread, at every record and every entry of
    // a folder total: the first time each folder shows, and what then.
    std::map<std::string, uint64_t> firstShown;
    std::vector<std::string> order;
    const auto look = [&] {
        const std::string folder = run.progress.folder();
        if (firstShown.emplace(folder, run.progress.examined()).second)
            order.push_back(folder);
    };
    run.host.onAppended = look;
    run.beforeTotalEntry = look;
    run.run(tree.root(), asFound);

    const std::vector<std::string> folders{tree.rootBytes(), tree.path("deep"),
                                           tree.path("deep/inner")};
    QCOMPARE(order, folders);
    // The read-ahead examines ahead of the walk: the count shown with a
    // folder is at least what the walk has passed to get there.
    QCOMPARE_GE(firstShown[folders[1]], uint64_t(1));
    QCOMPARE_GE(firstShown[folders[2]], uint64_t(2));
    QCOMPARE_LE(firstShown[folders[0]], firstShown[folders[1]]);
    QCOMPARE_LE(firstShown[folders[1]], firstShown[folders[2]]);
    QCOMPARE(run.progress.examined(), uint64_t(5));
}

QTEST_GUILESS_MAIN(TestSearchProgress)
#include "tst_search_progress.moc"
