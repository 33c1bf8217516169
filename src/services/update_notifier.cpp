/*
 * Drives the update check from the start-up timer. The first tick creates a TChecker, and later
 * ticks wait for it to finish. The finishing tick shows the menu item and its separator, clears
 * the item's check mark when ShowUpdate is 0, and opens the popup when the result asks for an
 * announcement. The checker is kept afterwards so the item's handler can write to its store.
 */
#include "services/update_notifier.h"

#include "services/new_ver.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

UpdateNotifier::UpdateNotifier(const AppIdentity& identity, QString today, QString storePath,
                               QWidget* window, QAction* item)
    : QObject(window), identity_(identity), today_(std::move(today)),
      storePath_(std::move(storePath)), window_(window), item_(item)
{
}

UpdateNotifier::~UpdateNotifier() = default;

bool UpdateNotifier::TimerCheckerTimer()
{
    // Once done_ is set, further ticks do nothing and report that the check has finished.
    if (done_)
        return true;
    if (!checker_) {
        checker_ = std::make_unique<TChecker>(
            storePath_, UpdateCheckInput{identity_.AppDisplayName, identity_.AppVersion, today_});
        // Returns false so the timer keeps ticking until the checker reports it has finished.
        return false;
    }
    if (!checker_->finished())
        return false;
    done_ = true;
    const UpdateCheckResult& result = checker_->result();
    if (item_) {
        item_->setEnabled(true);
        if (result.ShowUpdate == 0)
            item_->setChecked(false);
        // The item and the separator below it come into view with the result.
        item_->setVisible(true);
        // The item may sit in several menus; in each one, only a separator placed right after it
        // is shown. Example: with the item at index 3 of 5 actions, index 4 is shown if it is a
        // separator.
        for (QObject* owner : item_->associatedObjects()) {
            auto* menu = qobject_cast<QMenu*>(owner);
            if (!menu)
                continue;
            const QList<QAction*> actions = menu->actions();
            const qsizetype at = actions.indexOf(item_.data());
            if (at >= 0 && at + 1 < actions.size() && actions[at + 1]->isSeparator())
                actions[at + 1]->setVisible(true);
        }
    }
    if (result.AnnounceUpdate)
        popup_ =
            new TNewVer(identity_.AppProductName, result.NewVersion, result.DownloadPage, window_);
    return true;
}

void UpdateNotifier::UpdateNotifications1Click()
{
    // The item is enabled only after the check: the store is ours now.
    if (!item_ || !checker_ || !checker_->finished())
        return;
    const bool on = item_->isChecked(); // the click has already toggled the check mark
    checker_->store().writeShowUpdate(on ? 1 : 0);
}
