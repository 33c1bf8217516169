#include "cli/following_saver.h"

#include "search/result_list.h"

#include <algorithm>
#include <chrono>
#include <thread>

FollowingSaver::FollowingSaver(const ResultList& results, std::atomic<bool>* stopOnError)
    : results_(results), stopOnError_(stopOnError)
{
}

FollowingSaver::~FollowingSaver()
{
    discard();
}

ListFileError FollowingSaver::begin(const std::string& path)
{
    if (ListFileError error = writer_.begin(path); error.isError())
        return error;
    (void)job_.start([this](std::stop_token appendsEnded) { run(appendsEnded); });
    return {};
}

void FollowingSaver::run(const std::stop_token& appendsEnded)
{
    // Records are written a batch at a time, few enough to keep the list's
    // lock short, and enough to take it seldom.
    constexpr qsizetype kBatch = 4096;
    qsizetype written = 0;
    for (;;) {
        // Read before the count: once the appends have ended, the count is
        // final (a stop request that is seen synchronizes with its request).
        const bool ended = appendsEnded.stop_requested();
        // Up to the first record whose total is not filled in yet: a
        // record is written once, as it ends.
        const qsizetype count = std::min(results_.count(), results_.firstPendingIndex());
        if (written >= count || (!ended && count - written < kBatch)) {
            if (written >= count && ended)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        const qsizetype to = std::min(count, written + kBatch);
        if (!writer_.addRecords(results_, written, to)) {
            if (stopOnError_)
                stopOnError_->store(true);
            return;
        }
        written = to;
    }
}

ListFileError FollowingSaver::finish(const SavedListInfo& info,
                                     std::span<const qsizetype> incompleteFolders)
{
    job_.requestStop();
    job_.join();
    return writer_.finish(info, incompleteFolders);
}

void FollowingSaver::discard()
{
    job_.requestStop();
    job_.join();
    writer_.discard();
}
