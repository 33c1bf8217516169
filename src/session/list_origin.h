#pragma once

#include "lists/saved_list.h"
#include "platform/format_settings.h"
#include "search/search_host.h"

#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <string>

class ResultList;

// The present time as a saved list keeps it: UTC nanoseconds since the
// epoch.
int64_t currentTimeNs();

// What a saved list of a search made now keeps about it, as far as it is
// known when the search starts: the folder (raw path bytes, without a "/"
// at the end but for the root), its options and walk order, this host's
// name, the start time and this program's version. The caller adds the end
// time, whether it was stopped and the entries not read when it ends.
SavedListInfo searchListInfo(const std::string& folder, const SearchOptions& options,
                             bool showAsFound);

// The version of this program as a saved list keeps it ("5.2.0.0").
QString programVersionText();

// How many records of a comparison are of each kind.
struct ChangeCounts {
    qsizetype added = 0;
    qsizetype removed = 0;
    qsizetype changed = 0;

    friend bool operator==(const ChangeCounts&, const ChangeCounts&) = default;
};
ChangeCounts countChanges(const ResultList& list);

// Which list file is meant and when it was made, for the directory row and
// the status bar: "Saved list /home/u/data.tindrel-list, made 12/01/2026
// 10:00 AM on host" ("ncdu export /home/u/srv.json, ..." for a file of
// ncdu or gdu), with
// ", search stopped" when the search it keeps was stopped. The time is when
// the search ended (its start when the end is not known); the parts the
// file does not tell are left out.
QString listFileText(const QString& path, const SavedListInfo& info,
                     const platform::ProcessFormatSettings& formats);

// "12 added, 3 removed, 40 changed", the counts grouped as the item count.
QString changeCountsText(const ChangeCounts& counts,
                         const platform::ProcessFormatSettings& formats);

// What a comparison compared and found: "Compared with saved list
// /home/u/old.tindrel-list, made 11/24/2026 10:00 AM on host: 12 added,
// 3 removed, 40 changed".
QString comparisonText(const QString& olderPath, const SavedListInfo& older,
                       const ChangeCounts& counts, const platform::ProcessFormatSettings& formats);
