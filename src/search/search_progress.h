#pragma once

#include "platform/format_settings.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

// What a running search has done so far, for its window to show a few times
// a second: the number of entries examined and the folder the walk is in.
// The walk's threads write it, any thread reads it. The count is added in
// batches (ExaminedTally), never per entry; the folder is copied when the
// walk enters or returns to one, never per entry, so that a folder that
// blocks (a server that stopped answering) is the one shown.
class SearchProgress {
public:
    // Entries examined, on any thread.
    void addExamined(uint64_t count) { examined_.fetch_add(count, std::memory_order_relaxed); }
    // The folder the walk now reads or lists: its path bytes. Walk thread.
    void setFolder(std::string_view path);
    // Back to nothing examined and no folder, before a search starts.
    void clear();

    uint64_t examined() const { return examined_.load(std::memory_order_relaxed); }
    // The folder last set, as path bytes; empty before the first.
    std::string folder() const;

private:
    std::atomic<uint64_t> examined_{0};
    mutable std::mutex mutex_;
    std::string folder_;
};

// Counts the entries one thread examines and adds them to a SearchProgress
// in batches: when enough have gathered, and at every flush(). Without a
// progress it only counts.
class ExaminedTally {
public:
    static constexpr uint32_t kBatch = 256;

    explicit ExaminedTally(SearchProgress* progress = nullptr) : progress_(progress) {}
    ~ExaminedTally() { flush(); }
    ExaminedTally(const ExaminedTally&) = delete;
    ExaminedTally& operator=(const ExaminedTally&) = delete;

    void setProgress(SearchProgress* progress)
    {
        flush();
        progress_ = progress;
    }
    SearchProgress* progress() const { return progress_; }

    void add(uint32_t count = 1)
    {
        pending_ += count;
        if (pending_ >= kBatch)
            flush();
    }
    void flush()
    {
        if (pending_ != 0 && progress_)
            progress_->addExamined(pending_);
        pending_ = 0;
    }
    // Drops the count not yet added and adds nothing more: for a thread that
    // outlives the search it counted for.
    void forget()
    {
        pending_ = 0;
        progress_ = nullptr;
    }
    // Flushes the count and shows `path` as the folder being read.
    void enterFolder(std::string_view path)
    {
        flush();
        if (progress_)
            progress_->setFolder(path);
    }

private:
    SearchProgress* progress_;
    uint32_t pending_ = 0;
};

// The status bar's text of a running search: "12,345 entries examined,
// reading /home/user/photos" (one "entry"; no folder part before the walk
// has entered one). Digits are grouped as the item count groups them.
QString searchProgressText(uint64_t examined, const QString& folder,
                           const platform::ProcessFormatSettings& formats);
