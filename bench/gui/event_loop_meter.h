#pragma once
// What the window benchmarks measure on the interface thread: the longest
// stall of the event loop, and waits that keep the loop running.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <functional>

// The longest gap between two ticks of a timer on the interface thread,
// less the timer's interval.
class StallMeter {
public:
    StallMeter()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(kInterval);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            worst_ = std::max(worst_, now - last_);
            last_ = now;
        });
    }
    void start()
    {
        worst_ = 0;
        clock_.start();
        last_ = clock_.nsecsElapsed();
        timer_.start();
    }
    // Milliseconds of the longest stall since start().
    double stop()
    {
        timer_.stop();
        worst_ = std::max(worst_, clock_.nsecsElapsed() - last_);
        return std::max(0.0, double(worst_) / 1e6 - kInterval);
    }

private:
    static constexpr int kInterval = 10;
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 worst_ = 0;
};

// Runs the event loop until done() holds, checking every 2 ms.
inline void waitUntil(const std::function<bool()>& done)
{
    QEventLoop loop;
    QTimer check;
    check.setInterval(2);
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done())
            loop.quit();
    });
    check.start();
    if (!done())
        loop.exec();
}
