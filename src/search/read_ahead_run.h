#pragma once

#include "search/read_ahead.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

class FolderTotals;
class WalkRules;

// How a search reads ahead: the number of threads that read folders (at
// least one besides the walk's) and how many they may grow to while the
// disk is slow, the test hooks, and the bounds (0: the defaults).
struct ReadAheadSettings {
    int threads = DefaultReadAheadThreads();
    int mostThreads = DefaultMostReadAheadThreads();
    std::function<void(const std::string&)> beforeOpen;
    std::function<void()> onStopped;
    size_t heldEntries = 0;
    size_t openFolders = 0;
};

// The read-ahead of one walk: started with the walk's rules and handed to
// the folder totals; taken back from them and shut down when the run ends
// (a thread the system holds in a call is left behind).
class ReadAheadRun {
public:
    ReadAheadRun(const ReadAheadSettings& settings, const std::atomic<bool>& stopRequested,
                 const WalkRules& rules, SearchProgress* progress, FolderTotals& totals);
    ~ReadAheadRun();
    ReadAheadRun(const ReadAheadRun&) = delete;
    ReadAheadRun& operator=(const ReadAheadRun&) = delete;

    ReadAhead* get() const { return readAhead_.get(); }

private:
    FolderTotals& totals_;
    std::shared_ptr<ReadAhead> readAhead_;
};
