/*
 * Runs a column sort on a worker thread and hands the sorted records to a callback on the
 * interface thread. The thread computes the order, gathers the records into sorted_ and posts
 * finish through the channel. finish then joins the thread, moves the result and the error out,
 * and calls done. alive_ keeps a post that arrives after destruction from running.
 */
#include "app/sort_run.h"

#include "app/ui_call_channel.h"
#include "listview/column_sort.h"
#include "search/result_list.h"

SortRun::SortRun(const ResultList& results, QChar thousandSeparator, UiCallChannel& channel)
    : results_(results), thousandSeparator_(thousandSeparator), channel_(channel)
{
}

SortRun::~SortRun()
{
    if (thread_.joinable())
        thread_.join();
}

void SortRun::start(int column, bool descending, Done done)
{
    // While a sort is running or not yet finished, this call does nothing, and its done is never
    // called.
    if (thread_.joinable())
        return;
    sorted_ = ResultList::GatheredOrder();
    error_.reset();
    thread_ = std::thread([this, column, descending, done = std::move(done)]() mutable {
        try {
            // Only a SearchError is caught here; sorted_ and error_ are read by finish only after
            // the join.
            sorted_ = results_.gatherOrder(ComputeSortOrder(
                results_, column, descending, results_.dateFormat(), thousandSeparator_));
        } catch (const SearchError& e) {
            error_ = e;
        }
        std::weak_ptr<int> alive = alive_;
        channel_.post([this, alive, done = std::move(done)]() mutable {
            if (alive.lock())
                finish(std::move(done));
        });
    });
}

void SortRun::finish(Done done)
{
    thread_.join();
    ResultList::GatheredOrder sorted = std::move(sorted_);
    std::optional<SearchError> error = std::move(error_);
    sorted_ = ResultList::GatheredOrder();
    error_.reset();
    done(std::move(sorted), std::move(error));
}
