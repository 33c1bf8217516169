#pragma once

#include "cli/list_command.h"
#include "lists/saved_list.h"

#include <cstdint>

// What a list saved by the lister says of its search: the command's folder
// and options, this host, the program's version and the times given (UTC
// nanoseconds since the epoch).
SavedListInfo describeListedSearch(const ListCommand& command, int64_t startedNs, int64_t endedNs,
                                   int64_t notReadCount);

// The time now in UTC nanoseconds since the epoch.
int64_t currentTimeNs();

// Saves the list to the command's --save file; prints the message and
// returns false on a failure (none when cancel was set: the caller reports
// the interruption).
bool saveListedRecords(const ListCommand& command, const SavedListInfo& info,
                       const ResultList& list, std::span<const qsizetype> incompleteFolders,
                       const std::atomic<bool>* cancel);
