#pragma once

#include "search/search_error.h"

#include <QChar>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class ResultList;
class UiCallChannel;

// Computes the order of one column sort of the records found so far on a
// thread of its own, and hands it to the interface thread, which applies it.
// The event loop keeps running while a large list is sorted.
class SortRun {
public:
    // Receives the order (new record i is old record order[i]) or the error
    // that stopped the sort; runs on the interface thread.
    using Done = std::function<void(std::vector<qsizetype> order, std::optional<SearchError>)>;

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
    std::vector<qsizetype> order_;
    std::optional<SearchError> error_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
