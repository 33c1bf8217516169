/*
 * Keeps a menu from reopening when the click that closed it lands on its own button. ShowMenuBelow
 * asks one process-wide MenuReopenGuard before it pops the menu up, and a one-shot aboutToHide
 * handler records the closing with the same clock. That clock is a monotonic timer started on
 * first use, or the test function when one is set.
 */
#include "services/menu_below.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QPointer>
#include <QVariant>
#include <QWidget>

bool MenuReopenGuard::mayShow(const QWidget* button, const QMenu* menu, qint64 now)
{
    // Example: a closing at 1000 makes a click at 1050 be refused, and the record is cleared, so a
    // second click at 1080 opens the menu. A null button_ means no closing is recorded.
    if (button_ && button_ == button && menu_ == menu && now - closedAt_ < ReopenDelayMs) {
        button_ = nullptr;
        menu_ = nullptr;
        return false;
    }
    return true;
}

void MenuReopenGuard::closed(const QWidget* button, const QMenu* menu, qint64 now)
{
    button_ = button;
    menu_ = menu;
    closedAt_ = now;
}

namespace {

std::function<qint64()>& testClock()
{
    static std::function<qint64()> clock;
    return clock;
}

qint64 now()
{
    if (testClock())
        return testClock()();
    // The timer starts on the first call, so times count from then; only differences between them
    // are used.
    static QElapsedTimer since;
    if (!since.isValid())
        since.start();
    return since.elapsed();
}

MenuReopenGuard& guard()
{
    static MenuReopenGuard g;
    return g;
}

} // namespace

void ShowMenuBelow(QWidget* button, QMenu* menu)
{
    if (!guard().mayShow(button, menu, now()))
        return;
    // The component that popped the menu up, for handlers that ask.
    menu->setProperty("popupComponent", QVariant::fromValue<QObject*>(button));
    // Through the QPointer, a button destroyed while its menu is open is recorded as null, which
    // mayShow never matches.
    QPointer<QWidget> from(button);
    // The connection is single-shot, so each popup records exactly one closing.
    QObject::connect(
        menu, &QMenu::aboutToHide, menu, [from, menu] { guard().closed(from.data(), menu, now()); },
        Qt::SingleShotConnection);
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void setMenuClockForTesting(std::function<qint64()> clock)
{
    testClock() = std::move(clock);
}
