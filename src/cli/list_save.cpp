/*
 * Describes a lister's search for the list it saves, gives the clock in nanoseconds, and writes
 * the list to the --save file. describeListedSearch takes its start and end times from
 * currentTimeNs, so both share one scale, and saveListedRecords hands the list to saveList,
 * printing a failure unless it came from a cancel.
 */
#include "cli/list_save.h"

#include "platform/path_codec.h"
#include "session/app_identity.h"

#include <QSysInfo>
#include <chrono>
#include <cstdio>

SavedListInfo describeListedSearch(const ListCommand& command, int64_t startedNs, int64_t endedNs,
                                   int64_t notReadCount)
{
    SavedListInfo info;
    info.source = ListSource::SavedList;
    info.folder = platform::encodePathWithoutTrailingSlash(command.folder);
    info.options = command.search;
    info.showAsFound = command.showAsFound;
    info.hostName = QSysInfo::machineHostName();
    info.startedNs = startedNs;
    info.endedNs = endedNs;
    info.programVersion = GetEXEVersionData().FileVersion;
    // The caller discards a list whose search was interrupted instead of finishing it, so a list
    // put in place describes a search that ran to its end.
    info.stopped = false;
    info.notReadCount = notReadCount;
    return info;
}

int64_t currentTimeNs()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // system_clock counts from the Unix epoch, so this is UTC; int64 nanoseconds reach past the
    // year 2262.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
}

bool saveListedRecords(const ListCommand& command, const SavedListInfo& info,
                       const ResultList& list, std::span<const qsizetype> incompleteFolders,
                       const std::atomic<bool>* cancel)
{
    const ListFileError error = saveList(platform::encodePath(command.saveFile), info, list, cancel,
                                         nullptr, incompleteFolders);
    if (!error.isError())
        return true;
    // With cancel set, the failure comes from the interruption, which the caller reports.
    if (!cancel || !cancel->load())
        std::fprintf(stderr, "tindrel-list: %s\n",
                     platform::toValidUtf8(error.message).constData());
    return false;
}
