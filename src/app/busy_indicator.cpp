/*
 * begin arms a single-shot timer and a clock. show runs from whichever reaches the delay first,
 * the timer or step(), and active_ and shown_ make it act only once per begin. end undoes only
 * what show did. The delay is a file-scope variable shared by every indicator, so a test's change
 * holds for all of them.
 */
#include "app/busy_indicator.h"

#include "ui/message_dialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QTimer>

namespace {

int delayMs = BusyIndicator::kDelayMs;

} // namespace

void BusyIndicator::setDelayForTesting(int ms)
{
    delayMs = ms;
}

BusyIndicator::BusyIndicator(QLabel* statusPanel, QObject* parent)
    : QObject(parent), panel_(statusPanel), timer_(new QTimer(this))
{
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &BusyIndicator::show);
}

BusyIndicator::~BusyIndicator()
{
    end();
}

void BusyIndicator::begin(const QString& statusText)
{
    text_ = statusText;
    // A begin while already active keeps the first start time and only replaces the text, so
    // nested calls do not postpone the cursor.
    if (active_) {
        if (shown_ && panel_)
            panel_->setText(text_);
        return;
    }
    active_ = true;
    elapsed_.start();
    timer_->start(delayMs);
}

void BusyIndicator::step()
{
    if (active_ && !shown_ && elapsed_.elapsed() >= delayMs)
        show();
}

void BusyIndicator::show()
{
    if (!active_ || shown_)
        return;
    shown_ = true;
    // A message box open now keeps its normal pointer on top.
    changeCursorsBelowMessageDialogs([] { QGuiApplication::setOverrideCursor(Qt::BusyCursor); });
    if (panel_) {
        previousText_ = panel_->text();
        panel_->setText(text_);
        // Blocking work gives the event loop no chance to paint.
        panel_->repaint();
    }
}

void BusyIndicator::end()
{
    timer_->stop();
    // The override cursor is popped only if show pushed one, which keeps the pushes and pops
    // paired.
    if (shown_) {
        changeCursorsBelowMessageDialogs([] { QGuiApplication::restoreOverrideCursor(); });
        if (panel_ && panel_->text() == text_)
            panel_->setText(previousText_);
    }
    active_ = false;
    shown_ = false;
}
