#pragma once

#include <QtGlobal>
#include <functional>

class QMenu;
class QWidget;

// Decides whether a button may open its menu: a click on the button that
// closes the menu arrives right after the menu closed, and must not open it
// again. Times are milliseconds of a monotonic clock.
class MenuReopenGuard {
public:
    static constexpr qint64 ReopenDelayMs = 100;

    // True when the menu may be shown now. False (and the last closing is
    // forgotten) when the same button and menu were closed less than
    // ReopenDelayMs ago.
    bool mayShow(const QWidget* button, const QMenu* menu, qint64 now);
    // The menu opened from the button has closed.
    void closed(const QWidget* button, const QMenu* menu, qint64 now);

private:
    const QWidget* button_ = nullptr;
    const QMenu* menu_ = nullptr;
    qint64 closedAt_ = 0;
};

// Shows the menu under the button (at the button's bottom-left corner) and
// returns at once; the menu's popup component becomes the button. Does
// nothing when the click that closed this menu is what called it. The
// closing is recorded when the menu hides.
void ShowMenuBelow(QWidget* button, QMenu* menu);

// Replaces the monotonic clock of ShowMenuBelow (nullptr: the real one).
void setMenuClockForTesting(std::function<qint64()> clock);
