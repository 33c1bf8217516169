#pragma once

#include "lists/saved_list.h"
#include "session/background_job.h"
#include "session/ui_call_channel.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>

class QTimer;
class QWidget;

// One piece of work on a list file (saving, opening, comparing) on a thread
// of its own, so the window stays responsive. As the export run does, it
// shows a progress dialog with "Cancel" over the parent once it takes longer
// than the delay: a bar of the records done when their total is known, a
// moving bar otherwise, under a label that may count the records done.
//
// The work gets the cancel flag and the counter of records done; what it
// returns is handed over with finished().
class ListFileRun : public QObject {
    Q_OBJECT
public:
    using Work = std::function<ListFileError(const std::atomic<bool>* cancel,
                                             std::atomic<int64_t>* progress)>;
    // The dialog's label for the records done so far.
    using LabelText = std::function<QString(int64_t done)>;

    // total: the records the work goes through, or -1 when not known.
    ListFileRun(QWidget* parent, QString title, LabelText label, int64_t total, Work work,
                int progressDelayMs = 500);
    // Cancels a running work and waits for its thread.
    ~ListFileRun() override;
    ListFileRun(const ListFileRun&) = delete;
    ListFileRun& operator=(const ListFileRun&) = delete;

    // False when the work of this run was started already.
    bool start();
    bool isRunning() const { return job_.isRunning(); }
    void cancel() { cancel_.store(true); }
    // Whether a cancel was asked for (by the dialog's button or cancel()).
    bool cancelRequested() const { return cancel_.load(); }
    // What the work returned; valid once finished() was emitted.
    const ListFileError& error() const { return error_; }
    // Time from start() to the end of the work, in seconds.
    double elapsedSeconds() const { return elapsedSeconds_; }
    // The progress dialog while it is shown; null before and after.
    QProgressDialog* progressDialog() const { return dialog_; }

Q_SIGNALS:
    // On the interface thread, once the thread has ended.
    void finished();

private:
    void refreshProgress();
    void ended();

    QWidget* parent_;
    QString title_;
    LabelText label_;
    int64_t total_;
    Work work_;
    int progressDelayMs_;
    std::atomic<bool> cancel_{false};
    std::atomic<int64_t> progress_{0};
    ListFileError error_; // written by the worker, read once it was joined
    double elapsedSeconds_ = 0;
    QTimer* timer_ = nullptr;
    QElapsedTimer elapsed_;
    QPointer<QProgressDialog> dialog_;
    UiCallChannel channel_;
    BackgroundJob job_{channel_}; // last: ended before what its work uses
};
