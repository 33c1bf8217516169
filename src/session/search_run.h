#pragma once

#include "platform/format_settings.h"
#include "search/search_error.h"
#include "search/search_host.h"
#include "search/search_progress.h"
#include "search/skipped_entries.h"
#include "session/background_job.h"

#include <QElapsedTimer>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>

class ResultList;
class UiCallChannel;

// One search on its own worker thread: the walk, then the finish step on the
// interface thread (the worker waits for it), then the end of the thread.
// The interface thread's steps are given as functions; nothing here touches
// a window.
class SearchRun {
public:
    struct Steps {
        // A stop was seen: show the interrupted text and the item count.
        std::function<void(const QString& elapsedText)> showInterrupted;
        // The walk ended (not after an error); interrupted tells whether the
        // worker reported a stop, decided once on the worker: a stop asked
        // for after that decision does not change it.
        std::function<void(bool interrupted)> finished;
        // The worker has ended and was joined; error holds what ended it.
        std::function<void(const std::optional<SearchError>& error)> terminated;
        // Totals of folder records appended with a pending total were
        // filled in. The one step called on the worker thread: it must not
        // block (note it, and show it on the interface thread's own timer).
        std::function<void()> totalsFilled;
    };

    SearchRun(ResultList& results, const platform::ProcessFormatSettings& formats,
              std::atomic<bool>& stopRequested, const QElapsedTimer& stopwatch,
              UiCallChannel& channel, Steps steps);
    // Stops a running search and waits for its worker.
    ~SearchRun();
    SearchRun(const SearchRun&) = delete;
    SearchRun& operator=(const SearchRun&) = delete;

    // Starts the worker on folder with the options read from the controls.
    // Starts nothing and returns false while the previous worker has not
    // been joined yet (its terminated step is still to come).
    [[nodiscard]] bool start(const QString& folder, bool showAsFound, const SearchOptions& options);

    // True from start until the worker was joined.
    bool isRunning() const { return job_.isRunning(); }

    // How far the walk of the latest start has got: entries examined and
    // the folder it is in. Cleared by start; read on any thread.
    const SearchProgress& progress() const { return progress_; }

    // The entries the walk of the latest start could not read. Cleared by
    // start; read on any thread.
    const SkippedEntries& skipped() const { return skipped_; }

    // Sets the stop request and waits for the worker, running the steps it
    // hands to the interface thread meanwhile. terminated does not run.
    void stopAndWait();

    // Points of the worker's end at which a test may hold it.
    enum class WorkerPoint {
        BeforeFinish, // after the stop was read for the last time
        AfterFinish,  // after the finish step, before the thread ends
        BeforeEnd,    // the end is decided, not yet handed over
        Ended,        // the end was handed to the interface thread
        TotalEntry,   // before each entry of a folder total (reached only
                      // when a hook is set as the worker starts)
        Joining,      // on the interface thread: stopAndWait has stopped
                      // serving the channel and joins the worker now
    };
    // Called on the worker thread at each point (Joining: on the interface
    // thread); empty by default. Tests use it to make the races at the end
    // of a search happen every time.
    static void setWorkerHook(std::function<void(WorkerPoint)> hook);

private:
    class Host;
    void run(const QString& folder, bool showAsFound, const SearchOptions& options);
    void workerEnded();

    ResultList& results_;
    const platform::ProcessFormatSettings& formats_;
    std::atomic<bool>& stopRequested_;
    const QElapsedTimer& stopwatch_;
    Steps steps_;
    SearchProgress progress_;
    SkippedEntries skipped_;
    std::optional<SearchError> error_; // written by the worker before it returns
    BackgroundJob job_;                // last: ended before what its work uses
};
