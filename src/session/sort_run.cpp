#include "session/sort_run.h"

#include "listview/column_sort.h"
#include "search/result_list.h"
#include "session/worker_hook.h"

void SortRun::setWorkerHook(std::function<void(WorkerPoint)> hook)
{
    WorkerHook<WorkerPoint>::set(std::move(hook));
}

SortRun::SortRun(const ResultList& results, QChar thousandSeparator, UiCallChannel& channel)
    : results_(results), thousandSeparator_(thousandSeparator), job_(channel)
{
}

// The job waits for a running computation; its result, still to be handed
// over or waiting in the channel, is dropped.
SortRun::~SortRun() = default;

bool SortRun::start(int column, bool descending, Done done)
{
    if (job_.isRunning())
        return false;
    sorted_ = ResultList::GatheredOrder();
    error_.reset();
    const quint64 generation = generation_;
    // The sort itself cannot be stopped: its stop token is not read.
    return job_.start(
        [this, column, descending](std::stop_token) {
            try {
                WorkerHook<WorkerPoint>::reach(WorkerPoint::BeforeSort);
                sorted_ = results_.gatherOrder(computeSortOrder(
                    results_, column, descending, results_.dateFormat(), thousandSeparator_));
            } catch (const SearchError& e) {
                error_ = e;
            } catch (const std::exception& e) {
                // Running out of memory, for one: the list stays as it was.
                error_ = SearchError(QStringLiteral("Exception"), QString::fromLocal8Bit(e.what()));
            }
            WorkerHook<WorkerPoint>::reach(WorkerPoint::AfterSort);
        },
        [this, generation, done = std::move(done)]() mutable {
            finish(std::move(done), generation);
        });
}

void SortRun::finish(Done done, quint64 generation)
{
    ResultList::GatheredOrder sorted = std::move(sorted_);
    std::optional<SearchError> error = std::move(error_);
    sorted_ = ResultList::GatheredOrder();
    error_.reset();
    if (generation != generation_) {
        sorted = ResultList::GatheredOrder();
        error.reset();
    }
    done(std::move(sorted), std::move(error));
}
