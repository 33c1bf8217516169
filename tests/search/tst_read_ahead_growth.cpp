// The read-ahead pool grows while the walk waits and reading comes from the
// disk, up to its most threads, and only then: every reading thread is held
// just before it opens a folder, so that the threads at work can be counted.

#include "search/read_ahead.h"
#include "temp_tree.h"

#include "platform/file_system.h"

#include <QTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace {

// Holds every thread that is about to open a folder until released, and
// tells how many different threads it holds at once.
class OpenGate {
public:
    void hold()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        held_.insert(std::this_thread::get_id());
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_; });
    }
    // Waits until `count` threads are held or `limit` has passed; how many are.
    size_t waitFor(size_t count, std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, limit, [&] { return held_.size() >= count; });
        return held_.size();
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<std::thread::id> held_;
    bool released_ = false;
};

} // namespace

class TestReadAheadGrowth : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void growsOnlyForTheDisk_data()
    {
        QTest::addColumn<bool>("diskReads");
        QTest::addColumn<int>("mostThreads");
        QTest::addColumn<int>("expected");
        // One thread to start with; the pool grows by four at a time.
        QTest::newRow("reading from the disk") << true << 5 << 5;
        QTest::newRow("up to its most threads") << true << 3 << 3;
        QTest::newRow("reading from the cache") << false << 5 << 1;
        QTest::newRow("a fixed number of threads") << true << 0 << 1;
    }
    void growsOnlyForTheDisk()
    {
        QFETCH(bool, diskReads);
        QFETCH(int, mostThreads);
        QFETCH(int, expected);
        TempTree tree;
        for (int i = 0; i < 12; ++i)
            tree.file("sub" + std::to_string(i) + "/a", 10);

        OpenGate gate;
        std::atomic<int64_t> readBytes{0};
        ReadAhead::Rules rules;
        rules.mostThreads = mostThreads;
        rules.storageReads = [&]() -> std::optional<int64_t> {
            return diskReads ? readBytes += 4 << 20 : 0;
        };
        rules.beforeOpen = [&gate](const std::string&) { gate.hold(); };
        std::atomic<bool> stop{false};
        auto pool = ReadAhead::create(stop, 1, std::move(rules));

        platform::UniqueFd rootFd = platform::openFolderAt(AT_FDCWD, tree.rootBytes().c_str());
        QVERIFY(rootFd.valid());
        const platform::EntryInfo rootInfo =
            platform::examineAt(AT_FDCWD, tree.rootBytes().c_str());
        ReadAhead::Ticket root = pool->start(std::move(rootFd), idOf(rootInfo), {}, true, 0);
        FolderListing listing;
        std::vector<ReadAhead::Ticket> children;
        int error = 0;
        QCOMPARE(pool->take(root, listing, children, error), ReadAhead::Result::Listed);
        QCOMPARE(children.size(), size_t(12));

        // The walk waits for the first subfolder while every thread is held.
        size_t held = 0;
        std::thread watcher([&] {
            // Then a while longer: no more than expected come.
            gate.waitFor(size_t(expected), std::chrono::seconds(10));
            held = gate.waitFor(size_t(expected) + 1, std::chrono::milliseconds(300));
            gate.release();
        });
        FolderListing first;
        std::vector<ReadAhead::Ticket> below;
        const ReadAhead::Result result = pool->take(children[0], first, below, error);
        watcher.join();
        for (size_t i = 1; i < children.size(); ++i)
            pool->skip(children[i]);
        pool->shutDown();
        QCOMPARE(result, ReadAhead::Result::Listed);
        QCOMPARE(first.size(), size_t(1));
        QCOMPARE(held, size_t(expected));
    }
};

QTEST_GUILESS_MAIN(TestReadAheadGrowth)
#include "tst_read_ahead_growth.moc"
