/*
 * Helpers shared by the window tests: the identity values the program quotes, and a sender of
 * single mouse events.
 */
#include "window_input_fixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

AppIdentity testIdentity()
{
    return {QStringLiteral("Kestrab"), QStringLiteral("Tindrel"),
            QStringLiteral("Kestrab - Tindrel"), QStringLiteral("5.2")};
}

void sendMouse(QWidget* target, QEvent::Type type, Qt::MouseButton button, QPoint global)
{
    const QPointF local = target->mapFromGlobal(QPointF(global));
    // Moves report no changed button but keep button as held, so a left-button move counts as a
    // drag; releases hold nothing.
    const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : button;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent e(type, local, QPointF(global), changed, held, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}
