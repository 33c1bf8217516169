#pragma once

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// The reason shown for an entry that could not be read, from the errno of
// the failure: the system's text, except for a folder that did not answer
// within the time allowed (ETIMEDOUT), "Did not answer in time". The window,
// its exports and the lister's JSON all use this text.
QString notReadReasonText(int error);

// The entries a search could not read (folders that could not be opened or
// were read only in part, entries that could not be examined), in the order
// the walk reported them. One thread (the walk's) adds while others read:
// add takes one short lock and never waits for a reader for long, and the
// count is read without the lock. The first `limit` paths
// are kept; beyond that they are only counted.
class SkippedEntries {
public:
    static constexpr size_t kDefaultLimit = 100000;

    explicit SkippedEntries(size_t limit = kDefaultLimit) : limit_(limit) {}
    SkippedEntries(const SkippedEntries&) = delete;
    SkippedEntries& operator=(const SkippedEntries&) = delete;

    struct Entry {
        std::string path; // the path bytes
        int error = 0;    // errno of the failure
    };

    void add(std::string_view path, int error);
    void clear();

    // Every entry reported since the last clear, kept or not.
    qsizetype count() const { return count_.load(std::memory_order_acquire); }
    // The kept entries (at most the limit), copied.
    std::vector<Entry> kept() const;
    size_t limit() const { return limit_; }

private:
    const size_t limit_;
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    std::atomic<qsizetype> count_{0};
};

// What the kept entries tell of one folder: how many of them lie at or below
// `folderPath` (path bytes; a trailing delimiter is ignored) and the first
// of them. `first` is null when there is none. `reported` is the count of
// all entries reported (SkippedEntries::count(), -1: as many as are kept):
// when some were not kept, more of them may lie below, and atLeast says so.
struct NotReadBelow {
    qsizetype count = 0;
    const SkippedEntries::Entry* first = nullptr;
    bool atLeast = false;
};
NotReadBelow notReadBelow(const std::vector<SkippedEntries::Entry>& entries,
                          std::string_view folderPath, qsizetype reported = -1);
