#include "session/ui_call_channel.h"

#include <QPointer>
#include <chrono>

UiCallChannel::UiCallChannel(QObject* parent) : QObject(parent) {}

UiCallChannel::~UiCallChannel() = default;

void UiCallChannel::enqueue(Step step)
{
    {
        std::lock_guard lock(mutex_);
        steps_.push_back(std::move(step));
    }
    changed_.notify_all();
    // Called by name, so that Qt makes and frees the event itself: the call
    // object of a member-pointer call would be made here and freed on the
    // interface thread, handed over by Qt's own lock alone.
    QMetaObject::invokeMethod(this, "servePending", Qt::QueuedConnection);
}

void UiCallChannel::runAndWait(std::function<void()> step)
{
    bool finished = false;
    enqueue(Step{std::move(step), &finished});
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&finished] { return finished; });
}

void UiCallChannel::post(std::function<void()> step)
{
    enqueue(Step{std::move(step), nullptr});
}

void UiCallChannel::servePending()
{
    // A step may end the owner of the channel, and with it the channel:
    // nothing of it is touched after that.
    const QPointer<UiCallChannel> self(this);
    for (;;) {
        Step step;
        {
            std::lock_guard lock(mutex_);
            if (steps_.empty())
                return;
            step = std::move(steps_.front());
            steps_.pop_front();
        }
        step.run();
        if (!self)
            return;
        if (step.finished) {
            {
                std::lock_guard lock(mutex_);
                *step.finished = true;
            }
            changed_.notify_all();
        }
    }
}

void UiCallChannel::notify()
{
    {
        std::lock_guard lock(mutex_);
    }
    changed_.notify_all();
}

void UiCallChannel::serveUntil(const std::function<bool()>& done)
{
    for (;;) {
        servePending();
        if (done())
            return;
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::milliseconds(20), [this] { return !steps_.empty(); });
    }
}
