#include "session/search_run.h"

#include "search/file_searcher.h"
#include "search/result_list.h"
#include "session/worker_hook.h"

void SearchRun::setWorkerHook(std::function<void(WorkerPoint)> hook)
{
    WorkerHook<WorkerPoint>::set(std::move(hook));
}

class SearchRun::Host : public SearchHost {
public:
    Host(SearchOptions options, BackgroundJob& job, const Steps& steps, SkippedEntries& skipped)
        : options_(std::move(options)), job_(job), steps_(steps), skipped_(skipped)
    {
    }

    SearchOptions searchOptions() override { return options_; }

    // The window brings its rows up to the published count on its own timer.
    void rowCountChanged(qsizetype) override {}

    void showInterrupted(const QString& elapsedText) override
    {
        job_.runAndWait([this, &elapsedText] { steps_.showInterrupted(elapsedText); });
    }

    void entrySkipped(std::string_view path, int error) override { skipped_.add(path, error); }

    void folderTotalsFilled() override
    {
        if (steps_.totalsFilled)
            steps_.totalsFilled();
    }

private:
    const SearchOptions options_;
    BackgroundJob& job_;
    const Steps& steps_;
    SkippedEntries& skipped_;
};

SearchRun::SearchRun(ResultList& results, const platform::ProcessFormatSettings& formats,
                     std::atomic<bool>& stopRequested, const QElapsedTimer& stopwatch,
                     UiCallChannel& channel, Steps steps)
    : results_(results), formats_(formats), stopRequested_(stopRequested), stopwatch_(stopwatch),
      steps_(std::move(steps)), job_(channel)
{
    // The window's stop request is the flag the walk reads.
    job_.setStopFlag(&stopRequested_);
    job_.setPointHook([](BackgroundJob::Point point) {
        switch (point) {
        case BackgroundJob::Point::Returned:
            WorkerHook<WorkerPoint>::reach(WorkerPoint::BeforeEnd);
            break;
        case BackgroundJob::Point::HandedOver:
            WorkerHook<WorkerPoint>::reach(WorkerPoint::Ended);
            break;
        case BackgroundJob::Point::Joining:
            WorkerHook<WorkerPoint>::reach(WorkerPoint::Joining);
            break;
        }
    });
}

SearchRun::~SearchRun()
{
    stopAndWait();
}

bool SearchRun::start(const QString& folder, bool showAsFound, const SearchOptions& options)
{
    if (job_.isRunning())
        return false;
    error_.reset();
    progress_.clear();
    skipped_.clear();
    return job_.start([this, folder, showAsFound,
                       options](std::stop_token) { run(folder, showAsFound, options); },
                      [this] { workerEnded(); });
}

void SearchRun::run(const QString& folder, bool showAsFound, const SearchOptions& options)
{
    try {
        Host host(options, job_, steps_, skipped_);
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
        job_.runAndWait([this, interrupted] { steps_.finished(interrupted); });
        WorkerHook<WorkerPoint>::reach(WorkerPoint::AfterFinish);
    } catch (const SearchError& e) {
        error_ = e;
    } catch (const std::exception& e) {
        error_ = SearchError(QStringLiteral("Exception"), QString::fromLocal8Bit(e.what()));
    }
}

void SearchRun::workerEnded()
{
    // The job has joined the worker. It leaves this step out when
    // stopAndWait joined the worker itself, and when the end belongs to a
    // worker stopped before the latest start.
    std::optional<SearchError> error = std::move(error_);
    error_.reset();
    if (steps_.terminated)
        steps_.terminated(error);
}

void SearchRun::stopAndWait()
{
    // Raises the stop request (the job's stop flag) and serves the steps the
    // worker hands over until it has ended; terminated does not run.
    job_.stopAndWait();
}
