#pragma once

#include <QObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

// Lets worker threads run steps on the interface thread. Steps travel through
// a queue under our own mutex (not through Qt's event data), so the threads
// meet at one visible lock; a posted event only wakes the interface thread.
//
// The interface thread may wait for a worker with serveUntil: it keeps
// running the steps that the worker hands over, so a worker that waits for
// a step never deadlocks with an interface thread that waits for it.
class UiCallChannel : public QObject {
    Q_OBJECT
public:
    explicit UiCallChannel(QObject* parent = nullptr);
    ~UiCallChannel() override;

    // Worker: runs step on the interface thread and returns when it is done.
    void runAndWait(std::function<void()> step);
    // Worker: hands step to the interface thread without waiting.
    void post(std::function<void()> step);

    // Interface thread: runs every step handed over so far.
    Q_INVOKABLE void servePending();
    // Interface thread: serves steps until done() holds; done is checked
    // after each wake-up of the channel (see notify).
    void serveUntil(const std::function<bool()>& done);
    // Any thread: wakes a serveUntil so that it checks its condition.
    void notify();

private:
    struct Step {
        std::function<void()> run;
        bool* finished = nullptr; // set when run has returned (runAndWait)
    };

    void enqueue(Step step);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Step> steps_;
};
