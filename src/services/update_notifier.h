#pragma once

#include "session/app_identity.h"
#include "vendor/update_check.h"

#include <QObject>
#include <QPointer>
#include <memory>

class QAction;
class QWidget;
class TNewVer;

// The main window's side of the update check: starts the checker on the
// first tick of the start-up timer, acts on its result once it has finished
// (the "Update Notifications" item, the popup), and answers the item.
// Destroying it cancels a running check and waits for its thread, which
// ends within moments.
class UpdateNotifier : public QObject {
    Q_OBJECT
public:
    // window: the parent of the popup; item: "Update Notifications".
    UpdateNotifier(const AppIdentity& identity, QString today, QString storePath, QWidget* window,
                   QAction* item);
    ~UpdateNotifier() override;

    // One tick of the start-up timer. True once the check has finished and
    // its result has been acted on: the timer is then stopped for good.
    bool TimerCheckerTimer();

    // The item's handler: turns announcements off or on (ShowUpdate 0 or 1),
    // written at once; it takes effect at the next start.
    void UpdateNotifications1Click();

    TNewVer* popup() const { return popup_; }
    bool checkStarted() const { return checker_ != nullptr; }

private:
    AppIdentity identity_;
    QString today_;
    QString storePath_;
    QWidget* window_;
    QPointer<QAction> item_;
    std::unique_ptr<TChecker> checker_;
    bool done_ = false;
    TNewVer* popup_ = nullptr;
};
