#pragma once

#include "session/app_identity.h"

#include <QEvent>
#include <QPoint>

class QWidget;

// The identity values of the program as the windows quote them.
AppIdentity testIdentity();

// Sends target one mouse event at a global position: a press or release of
// button, or a move (with no button held).
void sendMouse(QWidget* target, QEvent::Type type, Qt::MouseButton button, QPoint global);
