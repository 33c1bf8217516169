#pragma once

#include "search/result_list.h"
#include "search/search_error.h"

#include <QChar>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class UiCallChannel;

// Computes one column sort of the records found so far on a thread of its
// own: the order, and the records gathered in that order. The interface
// thread then puts them in place in one short step, so the event loop keeps
// running while a large list is sorted.
class SortRun {
public:
    // Receives the records in their new order (ResultList::applyGathered) or
    // the error that stopped the sort; runs on the interface thread.
    using Done =
        std::function<void(ResultList::GatheredOrder sorted, std::optional<SearchError> error)>;

    SortRun(const ResultList& results, QChar thousandSeparator, UiCallChannel& channel);
    // Waits for a running computation; its result is dropped.
    ~SortRun();
    SortRun(const SortRun&) = delete;
    SortRun& operator=(const SortRun&) = delete;

    // Starts one sort; the previous one must have delivered its result.
    void start(int column, bool descending, Done done);
    bool isRunning() const { return thread_.joinable(); }

private:
    void finish(Done done);

    const ResultList& results_;
    const QChar thousandSeparator_;
    UiCallChannel& channel_;
    std::thread thread_;
    ResultList::GatheredOrder sorted_;
    std::optional<SearchError> error_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
