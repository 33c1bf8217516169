#include "app/export_run.h"

#include "search/result_list.h"

#include <QProgressDialog>
#include <QTimer>

ExportRun::ExportRun(QWidget* parent, QString path, ExportOptions options, qsizetype count,
                     ExportRecordAt recordAt, platform::ProcessFormatSettings formats,
                     int progressDelayMs)
    : parent_(parent), path_(std::move(path)), options_(std::move(options)), count_(count),
      recordAt_(std::move(recordAt)), formats_(std::move(formats)),
      progressDelayMs_(progressDelayMs)
{
}

ExportRun::~ExportRun()
{
    cancel();
    if (thread_.joinable())
        thread_.join();
    delete dialog_.data();
}

void ExportRun::start()
{
    elapsed_.start();
    thread_ = std::thread([this] {
        result_ = exportToFile(path_, options_, count_, recordAt_, &progress_);
        done_.store(true, std::memory_order_release);
    });
    timer_ = new QTimer(this);
    timer_->setInterval(30);
    connect(timer_, &QTimer::timeout, this, &ExportRun::poll);
    timer_->start();
}

void ExportRun::poll()
{
    if (done_.load(std::memory_order_acquire)) {
        timer_->stop();
        thread_.join();
        delete dialog_.data();
        Q_EMIT finished(result_);
        return;
    }
    // A cancelled dialog has closed itself; it is not brought back.
    if (progress_.cancelRequested.load())
        return;
    if (!dialog_ && elapsed_.elapsed() >= progressDelayMs_) {
        dialog_ = new QProgressDialog(
            QStringLiteral("Exporting %1...").arg(itemCountText(count_, formats_)),
            QStringLiteral("Cancel"), 0, 1000, parent_);
        dialog_->setWindowTitle(QStringLiteral("Export to File"));
        dialog_->setWindowModality(Qt::WindowModal);
        dialog_->setMinimumDuration(0);
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        connect(dialog_, &QProgressDialog::canceled, this, &ExportRun::cancel);
        dialog_->show();
    }
    if (dialog_)
        showProgress();
}

void ExportRun::showProgress()
{
    if (finishingShown_)
        return;
    if (progress_.finishing.load()) {
        // How long the file takes to complete is not known: the bar only
        // shows that the work goes on.
        finishingShown_ = true;
        dialog_->setLabelText(QStringLiteral("Finishing..."));
        dialog_->setRange(0, 0);
        return;
    }
    if (count_ > 0) {
        const qsizetype done = progress_.recordsDone.load(std::memory_order_relaxed);
        dialog_->setValue(int(done * 1000 / count_));
    }
}
