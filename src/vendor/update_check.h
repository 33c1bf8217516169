#pragma once

#include "platform/format_settings.h"
#include "session/background_job.h"
#include "vendor/update_store.h"

#include <QDate>
#include <QString>
#include <atomic>
#include <memory>

// What the update check needs to know about the running program.
struct UpdateCheckInput {
    QString AppDisplayName;
    QString AppVersion;
    QString Today; // the current date in the user's short date format
};

// What the check found; read by the interface thread once it has finished.
struct UpdateCheckResult {
    QString NewVersion;   // the announced version; empty when no reply gave one
    QString DownloadPage; // the stored page, or the one the reply gave
    bool AnnounceUpdate = false;
    int ShowUpdate = 1;
    bool RequestSent = false; // a request went to the vendor (successful or not)
};

// The date as the user's short date format writes it.
QString shortDateText(const platform::ProcessFormatSettings& formats, QDate date);

// The field lines of the update request: cmd, appname, version, os, local,
// guid. Raises when a value cannot be gathered.
QStringList updateRequestFields(const UpdateCheckInput& input);

// The check, run once per start: reads the store, asks the vendor's web site
// at most five times a day ("/php/check2.php", secure then plain, 10000 ms),
// stores the day's count and the received download page, and decides whether
// the popup is to be shown (a new version that reads as a number, on one of
// the first three checks of the day, notifications on). Never raises; every
// failure ends the check quietly. A raised cancel flag ends a running
// request early.
UpdateCheckResult CheckNow(UpdateStore& store, const UpdateCheckInput& input,
                           const std::atomic<bool>* cancel = nullptr);

// The thread that runs CheckNow once. finished() turns true as its last
// step; result() and store() belong to the thread until then and to the
// caller after, who looks at finished() on a timer of its own (there is no
// way back to the interface thread). Destroying the checker cancels a
// running request and waits for the thread, which then ends within moments.
class TChecker {
public:
    TChecker(QString storePath, UpdateCheckInput input);
    ~TChecker();
    TChecker(const TChecker&) = delete;
    TChecker& operator=(const TChecker&) = delete;

    bool finished() const { return finished_.load(std::memory_order_acquire); }
    const UpdateCheckResult& result() const { return result_; }
    UpdateStore& store() { return *store_; }

private:
    void Execute();

    QString storePath_;
    UpdateCheckInput input_;
    std::unique_ptr<UpdateStore> store_;
    UpdateCheckResult result_;
    std::atomic<bool> cancel_{false}; // raised by a stop of the job
    std::atomic<bool> finished_{false};
    BackgroundJob job_; // last: stopped and joined before what its work uses
};
