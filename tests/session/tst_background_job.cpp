// The background job without a window: its end reaches the interface thread
// after the join, a stop reaches the work through its token, and an end that
// arrives after the job was destroyed, joined or started again is dropped.
// Workers are held at the job's points with gates; nothing waits for time.

#include "session/background_job.h"
#include "session/ui_call_channel.h"
#include "worker_gate.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QTest>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

namespace {

// Work that says it has begun and then waits for a stop request, which it
// records.
struct WaitsForStop {
    WorkerGate begun;
    std::atomic<bool> sawStop{false};

    void operator()(const std::stop_token& stop)
    {
        begun.arrive();
        std::mutex mutex;
        std::condition_variable_any never;
        std::unique_lock lock(mutex);
        never.wait(lock, stop, [] { return false; });
        sawStop = stop.stop_requested();
    }
};

// Runs then at one point of the job only.
std::function<void(BackgroundJob::Point)> at(BackgroundJob::Point point, std::function<void()> then)
{
    return [point, then = std::move(then)](BackgroundJob::Point reached) {
        if (reached == point)
            then();
    };
}

} // namespace

class TestBackgroundJob : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void endReachesInterfaceThreadAfterJoin();
    void startRefusedUntilJoined();
    void stopReachesTheWork_data();
    void stopReachesTheWork();
    void stopAndWaitServesTheWorker();
    void endAfterJobIsGoneIsDropped_data();
    void endAfterJobIsGoneIsDropped();
    void endOfJoinedRunIsDropped_data();
    void endOfJoinedRunIsDropped();
};

void TestBackgroundJob::endReachesInterfaceThreadAfterJoin()
{
    UiCallChannel channel;
    BackgroundJob job(channel);
    std::thread::id worker;
    int result = 0;
    QStringList order; // interface thread only
    int seen = 0;
    bool joined = false;
    QVERIFY(job.start(
        [&](std::stop_token) {
            worker = std::this_thread::get_id();
            job.post([&] {
                QCOMPARE(QThread::currentThread(), qApp->thread());
                order << "posted";
            });
            result = 42;
        },
        [&] {
            QCOMPARE(QThread::currentThread(), qApp->thread());
            order << "ended";
            seen = result;
            joined = !job.isRunning();
        }));
    channel.serveUntil([&] { return order.contains("ended"); });
    QVERIFY(worker != std::this_thread::get_id());
    QCOMPARE(order, QStringList({"posted", "ended"}));
    QCOMPARE(seen, 42);
    QVERIFY(joined);
    QVERIFY(!job.isRunning());
}

void TestBackgroundJob::startRefusedUntilJoined()
{
    UiCallChannel channel;
    WorkerGate returned; // outlives the job, which joins its worker
    BackgroundJob job(channel);
    job.setPointHook(at(BackgroundJob::Point::Returned, [&] { returned.arriveAndWait(); }));
    int ended = 0;
    QVERIFY(job.start([](std::stop_token) {}, [&] { ++ended; }));
    QVERIFY(returned.waitArrived());
    // The work has returned, but its thread is not joined yet.
    QVERIFY(job.isRunning());
    QVERIFY(!job.start([](std::stop_token) {}, [&] { ended += 100; }));
    returned.release();
    channel.serveUntil([&] { return ended > 0; });
    QCOMPARE(ended, 1);

    job.setPointHook({});
    QVERIFY(job.start([](std::stop_token) {}, [&] { ++ended; }));
    channel.serveUntil([&] { return ended > 1; });
    QCOMPARE(ended, 2);
}

void TestBackgroundJob::stopReachesTheWork_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("withChannel");
    QTest::newRow("destroyed, no way back") << "destroy" << false;
    QTest::newRow("destroyed") << "destroy" << true;
    QTest::newRow("requestStop, then join") << "request" << true;
    QTest::newRow("stopAndWait") << "stopAndWait" << true;
}

void TestBackgroundJob::stopReachesTheWork()
{
    QFETCH(QString, how);
    QFETCH(bool, withChannel);
    UiCallChannel channel;
    std::atomic<bool> flag{false};
    WaitsForStop work;
    auto job =
        withChannel ? std::make_unique<BackgroundJob>(channel) : std::make_unique<BackgroundJob>();
    job->setStopFlag(&flag);
    int ended = 0;
    QVERIFY(job->start([&work](std::stop_token stop) { work(stop); },
                       withChannel ? std::function<void()>([&] { ++ended; }) : nullptr));
    // The work waits for its stop token from here on.
    QVERIFY(work.begun.waitArrived());
    QVERIFY(!flag.load());
    if (how == "destroy") {
        job.reset();
    } else if (how == "request") {
        job->requestStop();
        QVERIFY(flag.load()); // raised at the request, before the worker has ended
        job->join();
    } else {
        job->stopAndWait();
    }
    QVERIFY(work.sawStop.load());
    QVERIFY(flag.load());
    if (job)
        QVERIFY(!job->isRunning());
    // The interface thread ended the job itself: its end step does not run.
    channel.servePending();
    QCoreApplication::processEvents();
    QCOMPARE(ended, 0);
}

void TestBackgroundJob::stopAndWaitServesTheWorker()
{
    // The worker waits for a step of the interface thread, which does not
    // run its event loop: stopAndWait takes the step.
    UiCallChannel channel;
    WorkerGate begun;
    std::atomic<bool> stepSawStop{false};
    int stepRuns = 0;
    int ended = 0;
    BackgroundJob job(channel);
    QVERIFY(job.start(
        [&](std::stop_token stop) {
            begun.arrive();
            std::mutex mutex;
            std::condition_variable_any never;
            std::unique_lock lock(mutex);
            never.wait(lock, stop, [] { return false; });
            job.runAndWait([&] {
                ++stepRuns;
                stepSawStop = stop.stop_requested();
            });
        },
        [&] { ++ended; }));
    QVERIFY(begun.waitArrived());
    job.stopAndWait();
    QVERIFY(!job.isRunning());
    QCOMPARE(stepRuns, 1);
    QVERIFY(stepSawStop.load());
    channel.servePending();
    QCoreApplication::processEvents();
    QCOMPARE(ended, 0);
}

void TestBackgroundJob::endAfterJobIsGoneIsDropped_data()
{
    QTest::addColumn<BackgroundJob::Point>("heldAt");
    // Held after the work returned: the end is handed over while the job is
    // being destroyed, after it stopped looking at the channel. Held after
    // the hand-over: the end already waits in the channel.
    QTest::newRow("handed over during the destruction") << BackgroundJob::Point::Returned;
    QTest::newRow("handed over before the destruction") << BackgroundJob::Point::HandedOver;
}

void TestBackgroundJob::endAfterJobIsGoneIsDropped()
{
    QFETCH(BackgroundJob::Point, heldAt);
    UiCallChannel channel;
    WorkerGate held;
    auto job = std::make_unique<BackgroundJob>(channel);
    job->setPointHook([&held, heldAt](BackgroundJob::Point point) {
        if (point == heldAt)
            held.arriveAndWait();
        else if (point == BackgroundJob::Point::Joining)
            held.release(); // the interface thread joins now
    });
    int ended = 0;
    int posted = 0;
    QVERIFY(job->start([&](std::stop_token) { job->post([&] { ++posted; }); }, [&] { ++ended; }));
    QVERIFY(held.waitArrived());
    job.reset();
    channel.servePending();
    QCoreApplication::processEvents();
    QCOMPARE(ended, 0);
    QCOMPARE(posted, 0);
}

void TestBackgroundJob::endOfJoinedRunIsDropped_data()
{
    QTest::addColumn<bool>("startAgain");
    QTest::newRow("joined") << false;
    QTest::newRow("joined and started again") << true;
}

void TestBackgroundJob::endOfJoinedRunIsDropped()
{
    QFETCH(bool, startAgain);
    UiCallChannel channel;
    WorkerGate second; // holds the second worker
    BackgroundJob job(channel);
    const auto releaseSecond = qScopeGuard([&second] { second.release(); });
    WorkerGate handedOver;
    job.setPointHook(at(BackgroundJob::Point::HandedOver, [&] { handedOver.arrive(); }));
    int firstEnded = 0;
    QVERIFY(job.start([](std::stop_token) {}, [&] { ++firstEnded; }));
    QVERIFY(handedOver.waitArrived());
    // The first end waits in the channel when the interface thread joins.
    job.join();
    QVERIFY(!job.isRunning());
    int secondEnded = 0;
    if (startAgain) {
        // The first end arrives while the second worker is held in its
        // work: it must leave that worker alone.
        job.setPointHook({});
        QVERIFY(job.start([&second](std::stop_token) { second.arriveAndWait(); },
                          [&] { ++secondEnded; }));
        QVERIFY(second.waitArrived());
        channel.servePending();
        QVERIFY(job.isRunning());
        QCOMPARE(secondEnded, 0);
        second.release();
        channel.serveUntil([&] { return secondEnded > 0; });
    } else {
        channel.servePending();
    }
    QCOMPARE(firstEnded, 0);
    QCOMPARE(secondEnded, startAgain ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestBackgroundJob)
#include "tst_background_job.moc"
