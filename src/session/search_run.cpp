#include "session/search_run.h"

#include "search/file_searcher.h"
#include "search/result_list.h"
#include "session/ui_call_channel.h"
#include "session/worker_hook.h"

void SearchRun::setWorkerHook(std::function<void(WorkerPoint)> hook)
{
    WorkerHook<WorkerPoint>::set(std::move(hook));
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
    if (thread_.joinable())
        return false;
    ended_.store(false);
    error_.reset();
    progress_.clear();
    thread_ = std::thread(&SearchRun::run, this, folder, showAsFound, options, ++runId_);
    return true;
}

void SearchRun::run(QString folder, bool showAsFound, SearchOptions options, quint64 runId)
{
    try {
        Host host(std::move(options), channel_, steps_);
        FileSearcher searcher(results_, host, formats_, stopRequested_, stopwatch_);
        searcher.setProgress(&progress_);
        if (WorkerHook<WorkerPoint>::isSet())
            searcher.setBeforeTotalEntry(
                [] { WorkerHook<WorkerPoint>::reach(WorkerPoint::TotalEntry); });
        searcher.FileSearchNow(folder, showAsFound);
        // A stop that no level reported (seen only between pending folders,
        // or after the last entry) is reported here. This is the last look
        // at the stop request: the finish step shows what was decided here.
        bool interrupted = searcher.interruptionShown();
        if (!interrupted && stopRequested_.load()) {
            host.showInterrupted(searcher.elapsedText());
            interrupted = true;
        }
        WorkerHook<WorkerPoint>::reach(WorkerPoint::BeforeFinish);
        channel_.runAndWait([this, interrupted] { steps_.finished(interrupted); });
        WorkerHook<WorkerPoint>::reach(WorkerPoint::AfterFinish);
    } catch (const SearchError& e) {
        error_ = e;
    } catch (const std::exception& e) {
        error_ = SearchError(QStringLiteral("Exception"), QString::fromLocal8Bit(e.what()));
    }
    ended_.store(true);
    WorkerHook<WorkerPoint>::reach(WorkerPoint::BeforeEnd);
    std::weak_ptr<int> alive = alive_;
    channel_.post([this, alive, runId] {
        if (alive.lock())
            workerEnded(runId);
    });
    channel_.notify();
    WorkerHook<WorkerPoint>::reach(WorkerPoint::Ended);
}

void SearchRun::workerEnded(quint64 runId)
{
    // stopAndWait joins the worker itself, without the terminated step; the
    // end of a worker that stopAndWait has joined may come after the next
    // start, and must not join the next worker.
    if (runId != runId_ || stopping_ || !thread_.joinable())
        return;
    thread_.join();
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
    stopping_ = true;
    channel_.serveUntil([this] { return ended_.load() || !thread_.joinable(); });
    if (thread_.joinable())
        thread_.join();
    stopping_ = false;
}
