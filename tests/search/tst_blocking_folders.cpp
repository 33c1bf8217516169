// A folder that stops answering: a FUSE file system holds one call of the
// walk (opening a folder, listing it, examining an entry). STOP ends the
// walk at once, a folder held past the time limit is reported with
// ETIMEDOUT while the rest of the tree is listed, the thread left in the
// call ends once it returns, and no file is opened during a search.

#include "blocking_fs.h"
#include "search_fixture.h"
#include "temp_tree.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>
#include <unistd.h>

namespace {

// The source of the mount: "held" is the folder whose calls are held.
void makeTree(TempTree& tree)
{
    tree.file("top.txt", 1);
    tree.file("held/inner.txt", 2);
    tree.file("later/l1.txt", 3);
    tree.file("later/deeper/l2.txt", 4);
}

int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task"))
                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                   .size());
}

// Waits (at most 10 s) until the process has no more than `count` threads.
bool threadsDropTo(int count)
{
    QElapsedTimer waited;
    waited.start();
    while (threadCount() > count && waited.elapsed() < 10000)
        QThread::msleep(5);
    return threadCount() <= count;
}

// Releases the file system and joins the walk's thread, also when a check
// fails first.
struct WalkThread {
    BlockingFs& fs;
    std::thread thread;
    ~WalkThread()
    {
        fs.release();
        if (thread.joinable())
            thread.join();
    }
};

} // namespace

class TestBlockingFolders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void holds_data()
    {
        QTest::addColumn<QString>("hold");
        QTest::addColumn<bool>("sizes");
        QTest::addColumn<int>("threads");
        for (const char* hold : {"opendir:/held", "readdir:/held", "getattr:/held/inner.txt"})
            for (const bool sizes : {true, false})
                QTest::addRow("%s, sizes %s", hold, sizes ? "on" : "off")
                    << QString::fromLatin1(hold) << sizes << 0;
        QTest::newRow("readdir:/held, one thread") << QStringLiteral("readdir:/held") << false << 1;
    }

    void stopWhileAFolderIsHeld_data() { holds_data(); }
    void stopWhileAFolderIsHeld()
    {
        QFETCH(QString, hold);
        QFETCH(bool, sizes);
        QFETCH(int, threads);
        TempTree tree;
        makeTree(tree);
        BlockingFs fs(tree.rootBytes(), {hold.toStdString()});
        REQUIRE_BLOCKING_FS(fs);
        WalkRun run;
        run.threads = threads;
        run.host.options.calculateSizes = sizes;
        std::atomic<bool> done{false};
        WalkThread walker{fs, std::thread([&] {
                              run.run(QString::fromStdString(fs.mountPoint()), false);
                              done = true;
                          })};
        QVERIFY(!fs.waitUntilHeld().empty());
        QElapsedTimer stopped;
        stopped.start();
        run.stop = true;
        while (!done && stopped.elapsed() < 5000)
            QThread::msleep(1);
        const qint64 ms = stopped.elapsed();
        QVERIFY2(done, "the walk still waits for the held call");
        qInfo("STOP to the end of the walk while %s is held: %lld ms", qPrintable(hold), ms);
        walker.thread.join();
        // The thread left in the call ends once the call returns.
        const int before = threadCount();
        fs.release();
        QVERIFY(threadsDropTo(before - 1));
    }

    void folderHeldPastTheLimitIsSkipped_data() { holds_data(); }
    void folderHeldPastTheLimitIsSkipped()
    {
        QFETCH(QString, hold);
        QFETCH(bool, sizes);
        QFETCH(int, threads);
        TempTree tree;
        makeTree(tree);
        BlockingFs fs(tree.rootBytes(), {hold.toStdString()});
        REQUIRE_BLOCKING_FS(fs);
        const QString root = QString::fromStdString(fs.mountPoint());
        const int before = threadCount();
        for (const bool asFound : {false, true}) {
            WalkRun run;
            run.threads = threads;
            run.host.options.calculateSizes = sizes;
            run.host.options.folderTimeoutSeconds = 1;
            run.run(root, asFound);
            // Everything but the held folder, which is reported once.
            QStringList names = run.fullNames();
            names.sort();
            QCOMPARE(names, (QStringList{root + "/", root + "/later/", root + "/later/deeper/",
                                         root + "/later/deeper/l2.txt", root + "/later/l1.txt",
                                         root + "/top.txt"}));
            QCOMPARE(run.host.skipped, QStringList{root + "/held: " + QString::number(ETIMEDOUT)});
            if (sizes) // the root's total counts what could be read
                QCOMPARE(run.results.at(run.fullNames().indexOf(root + "/")).FSize, 8);
        }
        // The threads left in the held call end once it returns.
        fs.release();
        QVERIFY(threadsDropTo(before));
    }

    // The folder is read before its entries are examined: an entry removed
    // in between is passed over, the others are listed.
    void vanishedEntryIsSkipped()
    {
        TempTree tree;
        tree.file("one");
        tree.file("two");
        BlockingFs fs(tree.rootBytes(), {"getattr:/one"});
        REQUIRE_BLOCKING_FS(fs);
        WalkRun run;
        run.host.options.calculateSizes = false;
        WalkThread walker{
            fs, std::thread([&] { run.run(QString::fromStdString(fs.mountPoint()), false); })};
        QCOMPARE(fs.waitUntilHeld(), std::string("getattr /one"));
        QVERIFY(::unlink(tree.path("one").c_str()) == 0);
        fs.release();
        walker.thread.join();
        QCOMPARE(run.fullNames(), (QStringList{QString::fromStdString(fs.mountPoint()) + "/",
                                               QString::fromStdString(fs.mountPoint()) + "/two"}));
        QVERIFY(run.host.skipped.isEmpty());
    }

    // Files are examined, never opened: a cloud placeholder is not fetched.
    void noFileIsOpened()
    {
        TempTree tree;
        makeTree(tree);
        BlockingFs fs(tree.rootBytes(), {});
        REQUIRE_BLOCKING_FS(fs);
        for (const bool sizes : {true, false}) {
            WalkRun run;
            run.host.options.calculateSizes = sizes;
            run.run(QString::fromStdString(fs.mountPoint()), false);
            QCOMPARE(run.results.count(), 8);
        }
        const std::vector<std::string> calls = fs.calls();
        QVERIFY(!calls.empty());
        for (const std::string& call : calls)
            QVERIFY2(call.rfind("opendir ", 0) == 0, call.c_str());
    }
};

QTEST_GUILESS_MAIN(TestBlockingFolders)
#include "tst_blocking_folders.moc"
