#include "session/sort_run.h"

#include "listview/column_sort.h"
#include "search/result_list.h"
#include "session/ui_call_channel.h"
#include "session/worker_hook.h"

void SortRun::setWorkerHook(std::function<void(WorkerPoint)> hook)
{
    WorkerHook<WorkerPoint>::set(std::move(hook));
}

SortRun::SortRun(const ResultList& results, QChar thousandSeparator, UiCallChannel& channel)
    : results_(results), thousandSeparator_(thousandSeparator), channel_(channel)
{
}

SortRun::~SortRun()
{
    if (thread_.joinable())
        thread_.join();
}

bool SortRun::start(int column, bool descending, Done done)
{
    if (thread_.joinable())
        return false;
    sorted_ = ResultList::GatheredOrder();
    error_.reset();
    const quint64 generation = generation_;
    thread_ = std::thread([this, column, descending, generation, done = std::move(done)]() mutable {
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
        std::weak_ptr<int> alive = alive_;
        channel_.post([this, alive, generation, done = std::move(done)]() mutable {
            if (alive.lock())
                finish(std::move(done), generation);
        });
    });
    return true;
}

void SortRun::finish(Done done, quint64 generation)
{
    thread_.join();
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
