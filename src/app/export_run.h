#pragma once

#include "export/export_options.h"
#include "export/export_writer.h"
#include "platform/format_settings.h"
#include "session/background_job.h"
#include "session/ui_call_channel.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>

class QTimer;
class QWidget;

// One export written on a thread of its own, so the window stays
// responsive. When it takes longer than the delay, a progress dialog with
// "Cancel" appears over the parent: "Exporting 201,195 items..." (the count
// grouped as the status bar does), then "Finishing..." while the file is
// completed after the last record. A cancelled export leaves no file and
// keeps an existing file of that name as it was.
//
// The records are read while the file is written: the caller keeps them
// from being removed or reordered until finished() has been emitted.
class ExportRun : public QObject {
    Q_OBJECT
public:
    ExportRun(QWidget* parent, QString path, ExportOptions options, qsizetype count,
              ExportRecordAt recordAt, platform::ProcessFormatSettings formats,
              int progressDelayMs = 500);
    // Cancels a running export and waits for its thread.
    ~ExportRun() override;

    void start();
    bool isRunning() const { return job_.isRunning(); }
    void cancel() { progress_.cancelRequested.store(true); }
    // The progress dialog while it is shown; null before and after.
    QProgressDialog* progressDialog() const { return dialog_; }

Q_SIGNALS:
    // On the interface thread, once the thread has ended.
    void finished(const ExportResult& result);

private:
    void refreshProgress();
    void showProgress();
    void ended();

    QWidget* parent_;
    QString path_;
    ExportOptions options_;
    qsizetype count_;
    ExportRecordAt recordAt_;
    platform::ProcessFormatSettings formats_;
    int progressDelayMs_;
    bool finishingShown_ = false;
    ExportProgress progress_;
    ExportResult result_; // written by the worker, read once it was joined
    QTimer* timer_ = nullptr;
    QElapsedTimer elapsed_;
    QPointer<QProgressDialog> dialog_;
    UiCallChannel channel_;
    BackgroundJob job_{channel_}; // last: ended before what its work uses
};
