#pragma once

#include "search/result_list.h"
#include "search/search_error.h"
#include "session/background_job.h"

#include <QChar>
#include <functional>
#include <optional>

class UiCallChannel;

// Computes one column sort of the records found so far on a thread of its
// own: the order, and the records gathered in that order. The interface
// thread then puts them in place in one short step, so the event loop keeps
// running while a large list is sorted.
class SortRun {
public:
    // Receives the records in their new order (ResultList::applyGathered) or
    // the error that stopped the sort; runs on the interface thread. A sort
    // whose list was cleared meanwhile (listCleared) delivers an order that
    // is not valid and no error: there is nothing to apply or to show.
    using Done =
        std::function<void(ResultList::GatheredOrder sorted, std::optional<SearchError> error)>;

    SortRun(const ResultList& results, QChar thousandSeparator, UiCallChannel& channel);
    // Waits for a running computation; its result is dropped.
    ~SortRun();
    SortRun(const SortRun&) = delete;
    SortRun& operator=(const SortRun&) = delete;

    // Starts one sort. Starts nothing and returns false while the previous
    // one has not delivered its result yet.
    [[nodiscard]] bool start(int column, bool descending, Done done);
    bool isRunning() const { return job_.isRunning(); }

    // Interface thread: the list was emptied, so a sort computed before
    // must not be applied to the records that come after.
    void listCleared() { ++generation_; }

    // Points of the worker at which a test may hold it.
    enum class WorkerPoint {
        BeforeSort, // inside the computation, before the order is computed
        AfterSort,  // the result is computed, before it is handed over
    };
    // Called on the worker thread at each point; empty by default.
    static void setWorkerHook(std::function<void(WorkerPoint)> hook);

private:
    void finish(Done done, quint64 generation);

    const ResultList& results_;
    const QChar thousandSeparator_;
    quint64 generation_ = 0; // interface thread only
    ResultList::GatheredOrder sorted_;
    std::optional<SearchError> error_;
    BackgroundJob job_; // last: ended before what its work uses
};
