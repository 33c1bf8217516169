// A search on its worker without a window: a stop while the worker waits
// for a step of the interface thread, the end of a worker that is still to
// be served when its run is stopped, restarted or destroyed.

#include "platform/format_settings.h"
#include "search/result_list.h"
#include "session/search_run.h"
#include "session/ui_call_channel.h"
#include "temp_tree.h"
#include "worker_gate.h"

#include <QElapsedTimer>
#include <QTest>
#include <atomic>
#include <memory>

namespace {

// A run over a small real tree and the steps it asked the interface thread
// to take.
struct SearchRunFixture {
    SearchRunFixture()
    {
        tree.file("a.txt", 1);
        tree.file("sub/b.txt", 2);
        stopwatch.start();
        SearchRun::Steps steps;
        steps.showInterrupted = [this](const QString&) { ++interruptedShown; };
        steps.finished = [this](bool wasInterrupted) {
            ++finished;
            interrupted = wasInterrupted;
        };
        steps.terminated = [this](const std::optional<SearchError>&) { ++terminated; };
        run = std::make_unique<SearchRun>(results, formats, stop, stopwatch, channel,
                                          std::move(steps));
    }

    bool start() { return run->start(tree.root(), false, SearchOptions()); }

    TempTree tree;
    platform::ProcessFormatSettings formats =
        platform::ProcessFormatSettings::unitedStatesEnglish();
    ResultList results{formats};
    std::atomic<bool> stop{false};
    QElapsedTimer stopwatch;
    UiCallChannel channel;
    int interruptedShown = 0;
    int finished = 0;
    bool interrupted = false;
    int terminated = 0;
    std::unique_ptr<SearchRun> run;
};

// Runs the hook at one point of the worker only.
void holdAt(SearchRun::WorkerPoint at, std::function<void()> then)
{
    SearchRun::setWorkerHook([at, then = std::move(then)](SearchRun::WorkerPoint point) {
        if (point == at)
            then();
    });
}

// Holds the worker where its end is decided but not yet handed over, and
// lets it go on once the interface thread has stopped serving the channel
// and joins it: the worker then hands its end over after the interface
// thread stopped looking, every time.
void holdEndUntilJoining(WorkerGate& gate)
{
    SearchRun::setWorkerHook([&gate](SearchRun::WorkerPoint point) {
        if (point == SearchRun::WorkerPoint::BeforeEnd)
            gate.arriveAndWait();
        else if (point == SearchRun::WorkerPoint::Joining)
            gate.release();
    });
}

// Holds the worker after its finish step until the test has stopped serving
// the channel, so that its end is not served along with that step; then
// tells when the end has been handed over and waits in the channel.
void holdEndUnserved(WorkerGate& afterFinish, WorkerGate& ended)
{
    SearchRun::setWorkerHook([&afterFinish, &ended](SearchRun::WorkerPoint point) {
        if (point == SearchRun::WorkerPoint::AfterFinish)
            afterFinish.arriveAndWait();
        else if (point == SearchRun::WorkerPoint::Ended)
            ended.arrive();
    });
}

// Serves the channel until the finish step has run, then lets the worker
// hand its end over without serving it.
bool leaveEndPending(SearchRunFixture& fx, WorkerGate& afterFinish, WorkerGate& ended)
{
    fx.channel.serveUntil([&] { return fx.finished > 0; });
    if (!afterFinish.waitArrived())
        return false;
    afterFinish.release();
    return ended.waitArrived();
}

} // namespace

class TestSearchRun : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void runsToItsEnd();
    void stopWhileWorkerWaitsForStep_data();
    void stopWhileWorkerWaitsForStep();
    void stopWhileEndPending();
    void startWhileEndPending();
    void destructionWhileEndPending();
    void endOfStoppedWorkerAfterNextStart();
    void progressWhileFolderTotalIsRead();
};

void TestSearchRun::cleanup()
{
    SearchRun::setWorkerHook({});
}

void TestSearchRun::runsToItsEnd()
{
    SearchRunFixture fx;
    QVERIFY(fx.start());
    fx.channel.serveUntil([&] { return fx.terminated > 0; });
    QVERIFY(!fx.run->isRunning());
    QCOMPARE(fx.finished, 1);
    QVERIFY(!fx.interrupted);
    QCOMPARE(fx.results.count(), 4);
}

void TestSearchRun::stopWhileWorkerWaitsForStep_data()
{
    QTest::addColumn<bool>("stopBeforeStart");
    // The worker waits for the finish step; or, stopped at once, for the
    // step that shows the interruption.
    QTest::newRow("finish step") << false;
    QTest::newRow("interrupted step") << true;
}

void TestSearchRun::stopWhileWorkerWaitsForStep()
{
    QFETCH(bool, stopBeforeStart);
    SearchRunFixture fx;
    fx.stop = stopBeforeStart;
    WorkerGate gate;
    holdAt(SearchRun::WorkerPoint::BeforeFinish, [&gate] { gate.arrive(); });
    QVERIFY(fx.start());
    // Stopped at once, the worker cannot get past its interruption step
    // (and to the point) before the interface thread takes that step.
    if (!stopBeforeStart)
        QVERIFY(gate.waitArrived());
    // Nothing runs the event loop: the worker waits in runAndWait until the
    // interface thread takes its step. stopAndWait must take it.
    fx.run->stopAndWait();
    QVERIFY(!fx.run->isRunning());
    QCOMPARE(fx.finished, 1);
    QCOMPARE(fx.interrupted, stopBeforeStart);
    QCOMPARE(fx.interruptedShown, stopBeforeStart ? 1 : 0);
    QCOMPARE(fx.terminated, 0);
}

void TestSearchRun::stopWhileEndPending()
{
    SearchRunFixture fx;
    WorkerGate afterFinish, ended;
    holdEndUnserved(afterFinish, ended);
    QVERIFY(fx.start());
    QVERIFY(leaveEndPending(fx, afterFinish, ended));
    // The end of the worker waits in the channel; stopAndWait joins the
    // worker itself and leaves out the terminated step.
    fx.run->stopAndWait();
    QVERIFY(!fx.run->isRunning());
    fx.channel.servePending();
    QCoreApplication::processEvents();
    QCOMPARE(fx.terminated, 0);

    // The next run ends as usual.
    SearchRun::setWorkerHook({});
    fx.stop = false;
    QVERIFY(fx.start());
    fx.channel.serveUntil([&] { return fx.terminated > 0; });
    QCOMPARE(fx.terminated, 1);
    QCOMPARE(fx.finished, 2);
}

void TestSearchRun::startWhileEndPending()
{
    SearchRunFixture fx;
    WorkerGate afterFinish, ended;
    holdEndUnserved(afterFinish, ended);
    QVERIFY(fx.start());
    QVERIFY(leaveEndPending(fx, afterFinish, ended));
    // Not joined yet: no second worker.
    QVERIFY(fx.run->isRunning());
    QVERIFY(!fx.start());
    fx.channel.servePending();
    QCOMPARE(fx.terminated, 1);
    QVERIFY(!fx.run->isRunning());

    SearchRun::setWorkerHook({});
    QVERIFY(fx.start());
    fx.channel.serveUntil([&] { return fx.terminated > 1; });
    QCOMPARE(fx.finished, 2);
    QCOMPARE(fx.terminated, 2);
}

void TestSearchRun::destructionWhileEndPending()
{
    SearchRunFixture fx;
    // The worker has said it ended but not yet handed its end over when the
    // run is destroyed: the destructor no longer serves the channel, and
    // the end arrives after the run is gone.
    WorkerGate destroying;
    holdEndUntilJoining(destroying);
    QVERIFY(fx.start());
    fx.channel.serveUntil([&] { return fx.finished > 0; });
    QVERIFY(destroying.waitArrived());
    fx.run.reset();
    fx.channel.servePending();
    QCoreApplication::processEvents();
    QCOMPARE(fx.terminated, 0);
}

void TestSearchRun::endOfStoppedWorkerAfterNextStart()
{
    SearchRunFixture fx;
    WorkerGate stopped;
    holdEndUntilJoining(stopped);
    QVERIFY(fx.start());
    fx.channel.serveUntil([&] { return fx.finished > 0; });
    QVERIFY(stopped.waitArrived());
    fx.run->stopAndWait();

    // The next worker is held before its finish step; the end of the one
    // stopped before arrives now and must leave the new worker alone.
    WorkerGate next;
    holdAt(SearchRun::WorkerPoint::BeforeFinish, [&next] { next.arriveAndWait(); });
    fx.stop = false;
    QVERIFY(fx.start());
    QVERIFY(next.waitArrived());
    fx.channel.servePending();
    QVERIFY(fx.run->isRunning());
    QCOMPARE(fx.terminated, 0);
    next.release();
    fx.channel.serveUntil([&] { return fx.terminated > 0; });
    QCOMPARE(fx.finished, 2);
    QCOMPARE(fx.terminated, 1);
}

void TestSearchRun::progressWhileFolderTotalIsRead()
{
    SearchRunFixture fx;
    // A chain of folders: the entries examined before each one do not
    // depend on the order in which the system lists them.
    TempTree chain;
    for (const char* name : {"x", "y", "z"})
        chain.file(std::string("deep/inner/") + name, 1);
    // Twice: the second start begins again from nothing.
    for (int round = 0; round < 2; ++round) {
        // Held at the first entry of the innermost folder's total: the
        // start folder's entries ("." "..", "deep") and deep's come before.
        WorkerGate inInner;
        struct ReleaseOnExit {
            WorkerGate& gate;
            ~ReleaseOnExit() { gate.release(); }
        } releaseOnExit{inInner};
        int totalEntries = 0; // the worker's
        holdAt(SearchRun::WorkerPoint::TotalEntry, [&] {
            if (++totalEntries == 7)
                inInner.arriveAndWait();
        });
        fx.results.clear();
        QVERIFY(fx.run->start(chain.root(), false, SearchOptions()));
        QVERIFY(inInner.waitArrived());
        QCOMPARE(fx.run->progress().folder(), chain.path("deep/inner"));
        QCOMPARE(fx.run->progress().examined(), uint64_t(5));
        inInner.release();
        fx.channel.serveUntil([&] { return fx.terminated > round; });
        QCOMPARE(fx.run->progress().examined(), uint64_t(5));
        QCOMPARE(fx.results.count(), 6);
    }
}

QTEST_GUILESS_MAIN(TestSearchRun)
#include "tst_search_run.moc"
