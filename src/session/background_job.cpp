#include "session/background_job.h"

#include "session/ui_call_channel.h"

BackgroundJob::BackgroundJob() = default;

BackgroundJob::BackgroundJob(UiCallChannel& channel) : channel_(&channel) {}

BackgroundJob::~BackgroundJob()
{
    if (!thread_.joinable())
        return;
    requestStop();
    reach(Point::Joining);
    joinThread();
}

bool BackgroundJob::start(std::function<void(std::stop_token)> work, std::function<void()> ended)
{
    if (thread_.joinable())
        return false;
    returned_.store(false);
    ended_ = std::move(ended);
    const quint64 run = ++run_;
    std::weak_ptr<int> alive = alive_;
    thread_ = std::jthread([this, run, alive, work = std::move(work)](std::stop_token stop) {
        work(std::move(stop));
        returned_.store(true);
        if (channel_)
            channel_->notify(); // a stopAndWait in progress looks again
        reach(Point::Returned);
        if (channel_) {
            channel_->post([this, alive, run] {
                if (alive.lock())
                    finishRun(run);
            });
        }
        reach(Point::HandedOver);
    });
    if (stopFlag_)
        raiseOnStop_.emplace(thread_.get_stop_token(), RaiseFlag{stopFlag_});
    return true;
}

void BackgroundJob::requestStop()
{
    thread_.request_stop();
}

void BackgroundJob::join()
{
    if (thread_.joinable())
        joinThread();
}

void BackgroundJob::stopAndWait()
{
    if (!thread_.joinable())
        return;
    requestStop();
    joining_ = true;
    if (channel_)
        channel_->serveUntil([this] { return returned_.load() || !thread_.joinable(); });
    reach(Point::Joining);
    if (thread_.joinable())
        joinThread();
    joining_ = false;
}

void BackgroundJob::runAndWait(std::function<void()> step)
{
    Q_ASSERT(channel_);
    channel_->runAndWait(guarded(std::move(step)));
}

void BackgroundJob::post(std::function<void()> step)
{
    Q_ASSERT(channel_);
    channel_->post(guarded(std::move(step)));
}

void BackgroundJob::reach(Point point) const
{
    if (pointHook_)
        pointHook_(point);
}

std::function<void()> BackgroundJob::guarded(std::function<void()> step) const
{
    // run_ is not written while a worker runs: the worker reads it safely.
    return [this, alive = std::weak_ptr<int>(alive_), run = run_, step = std::move(step)] {
        if (alive.lock() && run == run_)
            step();
    };
}

void BackgroundJob::finishRun(quint64 run)
{
    // A worker that was joined by the interface thread, or one of an
    // earlier start, has ended for good already.
    if (run != run_ || joining_ || !thread_.joinable())
        return;
    joinThread();
    // The step may start the job again or destroy its owner: nothing of the
    // job is touched after it.
    std::function<void()> ended = std::move(ended_);
    ended_ = nullptr;
    if (ended)
        ended();
}

void BackgroundJob::joinThread()
{
    thread_.join();
    raiseOnStop_.reset();
}
