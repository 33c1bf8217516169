/*
 * Runs the vendor update check. CheckNow reads the store, applies the daily limit, records the
 * attempt before sending, posts the gathered fields through postToVendor and turns the parsed
 * reply into an UpdateCheckResult. TChecker runs CheckNow once on a BackgroundJob thread that
 * builds its own UpdateStore. The finished_ flag is stored with release after result_ is written,
 * so a polling caller that sees it true with acquire may read result_ and the store.
 */
#include "vendor/update_check.h"

#include "platform/date_text.h"
#include "platform/local_time.h"
#include "vendor/system_facts.h"
#include "vendor/update_reply.h"
#include "vendor/url_scramble.h"
#include "vendor/vendor_request.h"

#include <QDateTime>
#include <exception>

QString shortDateText(const platform::ProcessFormatSettings& formats, QDate date)
{
    // The date text format writes date, blank, time: with no time format
    // the text ends in that blank.
    platform::ProcessFormatSettings dateOnly = formats;
    dateOnly.shortTimeFormat.clear();
    // Midnight taken as UTC makes the seconds since the epoch divided by 60 a minute count with no
    // time-zone shift; e.g. 2 Jan 1970 gives 86400 / 60 = 1440.
    const qint64 localMinute = QDateTime(date, QTime(0, 0), Qt::UTC).toSecsSinceEpoch() / 60;
    QString text = platform::DateTextFormat(dateOnly).format(localMinute);
    // Removes the trailing blank left by the emptied time format.
    text.chop(1);
    return text;
}

QStringList updateRequestFields(const UpdateCheckInput& input)
{
    return {
        QStringLiteral("cmd=check"),
        QStringLiteral("appname=") + input.AppDisplayName,
        QStringLiteral("version=") + input.AppVersion,
        QStringLiteral("os=") + OsDescription(),
        QStringLiteral("local=") + UserLocaleName(),
        QStringLiteral("guid=") + ReadMachineGuid(),
    };
}

UpdateCheckResult CheckNow(UpdateStore& store, const UpdateCheckInput& input,
                           const std::atomic<bool>* cancel)
{
    UpdateCheckResult result;
    const QString lastCheck = store.LastUpdateCheck();
    const int lastCount = store.LastUpdateCheckCount();
    const QString currentUrl = store.CurrentURL();
    result.ShowUpdate = store.ShowUpdate();
    if (!currentUrl.isEmpty())
        result.DownloadPage = unscrambleUrl(currentUrl);

    if (result.ShowUpdate == 0)
        return result;
    // A stored date other than today restarts the count at 1; on the same day a stored count of 5
    // ends the check here without a request, while 4 goes on as check 5.
    const bool sameDay = lastCheck == input.Today;
    if (sameDay && lastCount >= 5)
        return result;
    const int count = sameDay ? lastCount + 1 : 1;
    // The count is written before the request goes out, so a request that later fails or is
    // cancelled still counts toward the day's five.
    store.writeLastUpdateCheck(input.Today, count); // a failed write is ignored

    QStringList fields;
    // Gathering can raise, as ReadMachineGuid does for an unreadable id; the check then ends
    // without a request, with the day's count already written.
    try {
        fields = updateRequestFields(input);
    } catch (const std::exception&) {
        return result;
    }
    result.RequestSent = true;
    const std::optional<QString> reply =
        postToVendor(QStringLiteral("/php/check2.php"), fields, kUpdateCheckPostTimeoutMs, cancel);
    if (!reply)
        return result;
    const UpdateReply parsed = parseUpdateReply(*reply);
    // An "ERROR" reply leaves NewVersion empty and the stored download page in the result.
    if (parsed.error)
        return result;
    if (parsed.version)
        result.NewVersion = *parsed.version;
    // Only a reply with a second line replaces the download page; the value is stored scrambled
    // whatever tagValue returned for that line.
    if (parsed.url) {
        result.DownloadPage = *parsed.url;
        store.writeCurrentURL(scrambleUrl(result.DownloadPage));
    }
    // The popup needs a version differing from the running one that reads as an integer once dots
    // are dropped, ShowUpdate exactly 1, and either a new day or one of the first three checks
    // today; e.g. the same day with count 4 gives false.
    result.AnnounceUpdate = result.NewVersion != input.AppVersion &&
                            versionReadsAsInteger(result.NewVersion) && result.ShowUpdate == 1 &&
                            (!sameDay || count <= 3);
    return result;
}

TChecker::TChecker(QString storePath, UpdateCheckInput input)
    : storePath_(std::move(storePath)), input_(std::move(input))
{
    // A stop of the job raises cancel_, which CheckNow hands down to the post so that a running
    // request ends early.
    job_.setStopFlag(&cancel_);
    (void)job_.start([this](std::stop_token) { Execute(); });
}

// The job's end raises cancel_ and waits for the thread.
TChecker::~TChecker() = default;

void TChecker::Execute()
{
    // The store is made on the job's thread, so only that thread uses it until finished_ turns
    // true.
    store_ = std::make_unique<UpdateStore>(storePath_);
    result_ = CheckNow(*store_, input_, &cancel_);
    // Release ordering publishes result_ and store_ to the thread that sees finished() return
    // true.
    finished_.store(true, std::memory_order_release);
}
