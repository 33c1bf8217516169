/*
 * Runs one FileSearcher pass on a worker thread and carries its outcome back to the interface
 * thread through a UiCallChannel. Host answers the searcher's questions and forwards the
 * interruption notice synchronously with runAndWait. run() then calls the finished step, stores
 * any error, sets ended_ and posts workerEnded, which joins the thread and hands the error to the
 * terminated step. stopAndWait sets the shared stop flag and serves channel calls until the worker
 * ends, so a worker blocked in runAndWait can still go on.
 */
#include "app/search_run.h"

#include "app/ui_call_channel.h"
#include "search/file_searcher.h"
#include "search/result_list.h"

namespace {

std::function<void(SearchRun::WorkerPoint)>& workerHook()
{
    // A test hook, empty by default; reachWorkerPoint calls it only when it is set.
    static std::function<void(SearchRun::WorkerPoint)> hook;
    return hook;
}

void reachWorkerPoint(SearchRun::WorkerPoint point)
{
    if (workerHook())
        workerHook()(point);
}

} // namespace

void SearchRun::setWorkerHook(std::function<void(WorkerPoint)> hook)
{
    workerHook() = std::move(hook);
}

class SearchRun::Host : public SearchHost {
public:
    Host(SearchOptions options, UiCallChannel& channel, const Steps& steps)
        : options_(std::move(options)), channel_(channel), steps_(steps)
    {
    }

    SearchOptions searchOptions() override { return options_; }

    // The window brings its rows up to the published count on its own timer.
    void rowCountChanged(qsizetype) override {}

    void showInterrupted(const QString& elapsedText) override
    {
        // Blocks the worker until the interface thread has run the step, so elapsedText, captured
        // by reference, stays alive for the call.
        channel_.runAndWait([this, &elapsedText] { steps_.showInterrupted(elapsedText); });
    }

private:
    const SearchOptions options_;
    UiCallChannel& channel_;
    const Steps& steps_;
};

SearchRun::SearchRun(ResultList& results, const platform::ProcessFormatSettings& formats,
                     std::atomic<bool>& stopRequested, const QElapsedTimer& stopwatch,
                     UiCallChannel& channel, Steps steps)
    : results_(results), formats_(formats), stopRequested_(stopRequested), stopwatch_(stopwatch),
      channel_(channel), steps_(std::move(steps))
{
}

SearchRun::~SearchRun()
{
    stopAndWait();
}

bool SearchRun::start(const QString& folder, bool showAsFound, const SearchOptions& options)
{
    // Only one worker can exist at a time: a thread not yet joined, even one that has already
    // ended, makes start fail.
    if (thread_.joinable())
        return false;
    ended_.store(false);
    error_.reset();
    thread_ = std::thread(&SearchRun::run, this, folder, showAsFound, options);
    return true;
}

void SearchRun::run(QString folder, bool showAsFound, SearchOptions options)
{
    try {
        Host host(std::move(options), channel_, steps_);
        FileSearcher searcher(results_, host, formats_, stopRequested_, stopwatch_);
        searcher.FileSearchNow(folder, showAsFound);
        // A stop that no level reported (seen only between pending folders,
        // or after the last entry) is reported here. This is the last look
        // at the stop request: the finish step shows what was decided here.
        bool interrupted = searcher.interruptionShown();
        if (!interrupted && stopRequested_.load()) {
            host.showInterrupted(searcher.elapsedText());
            interrupted = true;
        }
        reachWorkerPoint(WorkerPoint::BeforeFinish);
        channel_.runAndWait([this, interrupted] { steps_.finished(interrupted); });
        reachWorkerPoint(WorkerPoint::AfterFinish);
    } catch (const SearchError& e) {
        error_ = e;
    } catch (const std::exception& e) {
        // Other standard exceptions are turned into a SearchError that carries their what() text,
        // so workerEnded reports every failure the same way.
        error_ = SearchError(QStringLiteral("Exception"), QString::fromLocal8Bit(e.what()));
    }
    ended_.store(true);
    // The posted call may run after this SearchRun is destroyed; alive_ expires with it, and the
    // failed lock then skips workerEnded.
    std::weak_ptr<int> alive = alive_;
    channel_.post([this, alive] {
        if (alive.lock())
            workerEnded();
    });
    channel_.notify();
}

void SearchRun::workerEnded()
{
    if (!thread_.joinable())
        return; // stopAndWait has joined it already
    thread_.join();
    // The error is moved out and cleared before the terminated step runs.
    std::optional<SearchError> error = std::move(error_);
    error_.reset();
    if (steps_.terminated)
        steps_.terminated(error);
}

void SearchRun::stopAndWait()
{
    if (!thread_.joinable())
        return;
    stopRequested_.store(true);
    // Serving channel calls while waiting lets a worker blocked in runAndWait (showInterrupted or
    // finished) complete. The !joinable test ends the wait if workerEnded, run from the served
    // queue, has already joined the thread.
    channel_.serveUntil([this] { return ended_.load() || !thread_.joinable(); });
    if (thread_.joinable())
        thread_.join();
}
