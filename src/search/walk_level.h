#pragma once

#include "platform/file_system.h"
#include "search/folder_totals.h"
#include "search/name_check.h"
#include "search/read_ahead.h"
#include "search/result_list.h"

#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <string>

// One folder being listed by a walk. Its descriptor is opened only when
// something has to be read from the disk below it.
struct WalkLevel {
    WalkLevel* parent = nullptr;
    const char* name = nullptr; // within the parent; valid while this level runs
    platform::UniqueFd fd;
    platform::EntryInfo info;
    size_t pathBytes = 0;  // length of this folder's path in the walk's path
    uint32_t length16 = 0; // its length in UTF-16 code units
    bool endsWithDelimiter = false;
    int depth = 0;                         // levels below the start folder
    bool entered = true;                   // false: listed only (depth limit, mount point)
    bool cut = false;                      // a limit kept the walk out of something below
    qsizetype ownIndex = -1;               // its own record, once appended
    ReadAhead::Ticket ticket = nullptr;    // its listing, when read ahead
    FolderTotals::Folder* known = nullptr; // what the totals know of it, when noted
    NameProblems found;                    // what the check of its parent found for its name
    // A walk that sums the totals as it lists: whether this folder's sum is
    // made here (read for the first time), the sum so far, and what it adds
    // to its parent's sum once walked.
    bool summing = false;
    FolderTotals::Sum sum;
    FolderTotals::Sum outcome;
    // Its own record waits for its total (ResultList::appendPending).
    bool waits = false;
    ResultList::PendingTicket pendingTicket = 0;
};

// Opens the level's folder, and those above it not open yet, down from the
// start folder at `rootPath`; false (errno set) when one cannot be opened.
bool ensureOpen(WalkLevel& level, const std::string& rootPath);
