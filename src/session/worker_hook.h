#pragma once

#include <functional>
#include <utility>

// A test hook called by a worker thread at named points of its run (Point:
// an enum of the run's points); one hook per kind of point, set while no
// worker runs.
template <typename Point> class WorkerHook {
public:
    static void set(std::function<void(Point)> hook) { slot() = std::move(hook); }
    static bool isSet() { return bool(slot()); }
    static void reach(Point point)
    {
        if (slot())
            slot()(point);
    }

private:
    static std::function<void(Point)>& slot()
    {
        static std::function<void(Point)> hook;
        return hook;
    }
};
