#pragma once

#include <condition_variable>
#include <mutex>

// Holds a worker thread at one point until the test lets it go on. The
// threads meet under a standard mutex, so nothing here runs the event loop:
// steps a worker hands to the interface thread stay pending until the test
// serves them.
class WorkerGate {
public:
    // Worker: says it has arrived and waits until released.
    void arriveAndWait();
    // Worker: says it has arrived and goes on.
    void arrive();
    // Interface thread: waits until a worker has arrived; false after
    // timeoutMs without one.
    bool waitArrived(int timeoutMs = 10000);
    // Interface thread: lets a waiting worker go on.
    void release();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool arrived_ = false;
    bool released_ = false;
};
