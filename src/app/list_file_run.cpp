#include "app/list_file_run.h"

#include <QProgressDialog>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace {

// The bar's steps for a known total.
constexpr int kBarSteps = 1000;
// The dialog is brought up to date this often.
constexpr int kRefreshIntervalMs = 30;

} // namespace

ListFileRun::ListFileRun(QWidget* parent, QString title, LabelText label, int64_t total, Work work,
                         int progressDelayMs)
    : parent_(parent), title_(std::move(title)), label_(std::move(label)), total_(total),
      work_(std::move(work)), progressDelayMs_(progressDelayMs)
{
    // A stop of the job is a cancel of the work.
    job_.setStopFlag(&cancel_);
}

ListFileRun::~ListFileRun()
{
    cancel();
    job_.join();
    delete dialog_.data();
}

bool ListFileRun::start()
{
    elapsed_.start();
    const bool started = job_.start(
        [this](std::stop_token) {
            error_ = work_(&cancel_, &progress_);
            elapsedSeconds_ = double(elapsed_.nsecsElapsed()) / 1e9;
        },
        [this] { ended(); });
    if (!started)
        return false;
    timer_ = new QTimer(this);
    timer_->setInterval(kRefreshIntervalMs);
    connect(timer_, &QTimer::timeout, this, &ListFileRun::refreshProgress);
    timer_->start();
    return true;
}

void ListFileRun::ended()
{
    // What the work holds (lists read, the list it wrote into) goes now,
    // not when the run is deleted.
    work_ = nullptr;
    timer_->stop();
    delete dialog_.data();
    Q_EMIT finished();
}

void ListFileRun::refreshProgress()
{
    // A cancelled dialog has closed itself; it is not brought back.
    if (cancel_.load())
        return;
    const int64_t done = progress_.load(std::memory_order_relaxed);
    if (!dialog_) {
        if (elapsed_.elapsed() < progressDelayMs_)
            return;
        dialog_ = new QProgressDialog(label_(done), QStringLiteral("Cancel"), 0,
                                      total_ > 0 ? kBarSteps : 0, parent_);
        dialog_->setWindowTitle(title_);
        dialog_->setWindowModality(Qt::WindowModal);
        dialog_->setMinimumDuration(0);
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        connect(dialog_, &QProgressDialog::canceled, this, &ListFileRun::cancel);
        dialog_->show();
    }
    dialog_->setLabelText(label_(done));
    if (total_ > 0)
        dialog_->setValue(int(std::min<int64_t>(done, total_) * kBarSteps / total_));
}
