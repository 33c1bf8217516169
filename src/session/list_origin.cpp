/*
 * Collects what a saved list records about a search, and builds the texts that name a list file
 * and a comparison. searchListInfo fills in the facts known at start. describedFile, shared by
 * listFileText and comparisonText, puts together the source, path, time, host and stop note.
 * changeCountsText writes the tallies that countChanges gathers.
 */
#include "session/list_origin.h"

#include "platform/date_text.h"
#include "platform/local_time.h"
#include "search/record_change.h"
#include "search/result_list.h"
#include "session/app_identity.h"

#include <QSysInfo>
#include <chrono>
#include <vector>

int64_t currentTimeNs()
{
    // The nanosecond count since the epoch fits int64_t for centuries either side of it.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

QString programVersionText()
{
    return GetEXEVersionData().FileVersion;
}

SavedListInfo searchListInfo(const std::string& folder, const SearchOptions& options,
                             bool showAsFound)
{
    SavedListInfo info;
    info.source = ListSource::SavedList;
    info.folder = folder;
    // Trailing slashes go, but one is kept for the root: "/a//" gives "/a", and "/" or "//" gives
    // "/".
    while (info.folder.size() > 1 && info.folder.back() == '/')
        info.folder.pop_back();
    info.options = options;
    info.showAsFound = showAsFound;
    info.hostName = QSysInfo::machineHostName();
    info.startedNs = currentTimeNs();
    info.programVersion = programVersionText();
    return info;
}

ChangeCounts countChanges(const ResultList& list)
{
    ChangeCounts counts;
    // Each change the list reports is tallied by its kind; None adds to no count.
    for (const RecordChange& change : list.changeKeys(list.count())) {
        switch (change.kind) {
        case RecordChange::Added:
            ++counts.added;
            break;
        case RecordChange::Removed:
            ++counts.removed;
            break;
        case RecordChange::Changed:
            ++counts.changed;
            break;
        case RecordChange::None:
            break;
        }
    }
    return counts;
}

namespace {

// The local date and time of a time in UTC nanoseconds, as the list writes
// dates.
QString madeAtText(int64_t utcNs, const platform::ProcessFormatSettings& formats)
{
    // Whole seconds, rounded down also before the epoch.
    const int64_t seconds = utcNs / 1'000'000'000 - (utcNs % 1'000'000'000 < 0 ? 1 : 0);
    // The floor above matters before the epoch: -1 ns gives -1 s, where plain division would give
    // 0.
    return platform::DateTextFormat(formats).format(platform::localMinuteOf(seconds));
}

// "saved list /x, made ... on host" without the capital letter.
QString describedFile(const QString& path, const SavedListInfo& info,
                      const platform::ProcessFormatSettings& formats)
{
    // Every source other than an ncdu export is named a saved list.
    QString text = info.source == ListSource::NcduExport ? QStringLiteral("ncdu export ")
                                                         : QStringLiteral("saved list ");
    text += path;
    // Zero stands for an unknown time: the end is preferred, then the start, and with neither the
    // time part is left out.
    const int64_t made = info.endedNs != 0 ? info.endedNs : info.startedNs;
    if (made != 0)
        text += QStringLiteral(", made ") + madeAtText(made, formats);
    if (!info.hostName.isEmpty())
        text += QStringLiteral(" on ") + info.hostName;
    if (info.stopped)
        text += QStringLiteral(", search stopped");
    return text;
}

} // namespace

QString listFileText(const QString& path, const SavedListInfo& info,
                     const platform::ProcessFormatSettings& formats)
{
    QString text = describedFile(path, info, formats);
    // Only "saved list" starts the text capitalized; "ncdu export" stays in lower case.
    if (info.source == ListSource::SavedList)
        text[0] = text.at(0).toUpper();
    return text;
}

QString changeCountsText(const ChangeCounts& counts, const platform::ProcessFormatSettings& formats)
{
    return GroupedNumberText(counts.added, formats) + QStringLiteral(" added, ") +
           GroupedNumberText(counts.removed, formats) + QStringLiteral(" removed, ") +
           GroupedNumberText(counts.changed, formats) + QStringLiteral(" changed");
}

QString comparisonText(const QString& olderPath, const SavedListInfo& older,
                       const ChangeCounts& counts, const platform::ProcessFormatSettings& formats)
{
    // describedFile's lower-case start lets it follow "Compared with " in mid-sentence.
    return QStringLiteral("Compared with ") + describedFile(olderPath, older, formats) +
           QStringLiteral(": ") + changeCountsText(counts, formats);
}
