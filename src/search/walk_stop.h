#pragma once

#include "platform/format_settings.h"
#include "search/search_host.h"

#include <QElapsedTimer>
#include <QString>
#include <atomic>

// The stop request as a walk sees it: each level of the walk that sees it
// tells the host, with the time the search has taken.
class WalkStop {
public:
    WalkStop(const std::atomic<bool>& stopRequested, SearchHost& host,
             const QElapsedTimer& stopwatch, const platform::ProcessFormatSettings& formats)
        : stop_(stopRequested), host_(host), stopwatch_(stopwatch), formats_(formats)
    {
    }

    bool requested() const { return stop_.load(std::memory_order_relaxed); }
    // Whether the stop was requested; when it was, the host is told.
    bool seen()
    {
        if (!requested())
            return false;
        host_.showInterrupted(elapsedText());
        shown_ = true;
        return true;
    }
    // Whether seen() told the host since reset().
    bool shown() const { return shown_; }
    void reset() { shown_ = false; }

    // The elapsed time of the stopwatch as "0.000".
    QString elapsedText() const;

    const std::atomic<bool>& flag() const { return stop_; }

private:
    const std::atomic<bool>& stop_;
    SearchHost& host_;
    const QElapsedTimer& stopwatch_;
    const platform::ProcessFormatSettings& formats_;
    bool shown_ = false;
};
