#pragma once

#include <QtGlobal>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <thread>

class UiCallChannel;

// One piece of work on a thread of its own (std::jthread), and its one way
// back to the interface thread: the call channel. The interface thread
// starts, stops and joins the job; the work sees a stop request through its
// std::stop_token.
//
// With a channel, the end of the work is handed to the interface thread:
// there the job joins its thread and runs the ended step given to start.
// Every step the work hands over is dropped when it arrives after the job
// was destroyed or started again; the end is dropped too when the interface
// thread has joined the worker itself (join, stopAndWait). So a result that
// arrives after its owner is gone is never used. Without a channel, the job
// has no way back, and the owner joins it.
//
// Destroying a job requests a stop and joins its thread. A job whose work
// waits for the interface thread (runAndWait) is ended with stopAndWait
// first, which serves the channel meanwhile.
class BackgroundJob {
public:
    // Points of a run at which a test may hold it (setPointHook).
    enum class Point {
        Returned,   // worker: the work has returned, its end not yet handed over
        HandedOver, // worker: the end was handed to the interface thread
        Joining,    // interface thread: about to join a worker (stopAndWait,
                    // or the destructor), the channel no longer served
    };

    // A job with no way back: nothing of it runs on the interface thread.
    BackgroundJob();
    // A job whose steps and end reach the interface thread through channel,
    // which outlives the job.
    explicit BackgroundJob(UiCallChannel& channel);
    ~BackgroundJob();
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // Interface thread: starts work on a new thread. Once work has returned,
    // ended runs on the interface thread after the thread was joined (only
    // with a channel). Starts nothing and returns false while the previous
    // worker has not been joined. work must not throw.
    [[nodiscard]] bool start(std::function<void(std::stop_token)> work,
                             std::function<void()> ended = {});

    // True from start until the worker was joined.
    bool isRunning() const { return thread_.joinable(); }

    // Interface thread: asks the work to stop (its stop token, and the stop
    // flag); does not wait.
    void requestStop();
    // Interface thread: waits for the worker, without serving the channel;
    // the ended step does not run.
    void join();
    // Interface thread: requests a stop and waits for the worker, running
    // the steps it hands over meanwhile; the ended step does not run.
    void stopAndWait();

    // A flag raised with every stop request while a worker runs, for code
    // that reads a flag rather than a stop token. Set while no worker runs.
    void setStopFlag(std::atomic<bool>* flag) { stopFlag_ = flag; }

    // Worker: runs step on the interface thread and returns when it is done.
    void runAndWait(std::function<void()> step);
    // Worker: hands step to the interface thread without waiting.
    void post(std::function<void()> step);

    // Called at each point of every run of this job; empty by default. Set
    // while no worker runs.
    void setPointHook(std::function<void(Point)> hook) { pointHook_ = std::move(hook); }

private:
    struct RaiseFlag {
        std::atomic<bool>* flag;
        void operator()() const { flag->store(true); }
    };

    void reach(Point point) const;
    std::function<void()> guarded(std::function<void()> step) const;
    void finishRun(quint64 run);
    void joinThread();

    UiCallChannel* channel_ = nullptr;
    std::function<void()> ended_;           // interface thread
    std::function<void(Point)> pointHook_;  // read by the worker
    std::atomic<bool>* stopFlag_ = nullptr; // read by requestStop only
    std::atomic<bool> returned_{false};     // the work of the latest start has returned
    quint64 run_ = 0;                       // the latest start; written only while no worker runs
    bool joining_ = false;                  // interface thread joins the worker itself
    std::shared_ptr<int> alive_ = std::make_shared<int>(0); // steps check it on arrival
    std::jthread thread_;
    std::optional<std::stop_callback<RaiseFlag>> raiseOnStop_;
};
