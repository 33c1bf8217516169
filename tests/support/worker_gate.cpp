/*
 * Coordinates one worker and the test through a mutex, a condition variable and two flags that are
 * set but never cleared, so each gate serves a single meeting; every change wakes all waiters.
 */
#include "worker_gate.h"

#include <chrono>

void WorkerGate::arriveAndWait()
{
    std::unique_lock lock(mutex_);
    arrived_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return released_; });
}

void WorkerGate::arrive()
{
    std::lock_guard lock(mutex_);
    arrived_ = true;
    changed_.notify_all();
}

bool WorkerGate::waitArrived(int timeoutMs)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [this] { return arrived_; });
}

void WorkerGate::release()
{
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
}
