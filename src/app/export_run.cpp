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
    // A stop of the job is a cancel of the export.
    job_.setStopFlag(&progress_.cancelRequested);
}

ExportRun::~ExportRun()
{
    cancel();
    job_.join();
    delete dialog_.data();
}

void ExportRun::start()
{
    elapsed_.start();
    const bool started = job_.start(
        [this](std::stop_token) {
            result_ = exportToFile(path_, options_, count_, recordAt_, &progress_);
        },
        [this] { ended(); });
    if (!started)
        return; // the export of this run is still being written
    // The progress dialog is brought up to date on a timer of its own; the
    // end of the export arrives through the job.
    timer_ = new QTimer(this);
    timer_->setInterval(30);
    connect(timer_, &QTimer::timeout, this, &ExportRun::refreshProgress);
    timer_->start();
}

void ExportRun::ended()
{
    timer_->stop();
    delete dialog_.data();
    Q_EMIT finished(result_);
}

void ExportRun::refreshProgress()
{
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
