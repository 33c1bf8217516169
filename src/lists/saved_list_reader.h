#pragma once

#include "lists/saved_list.h"
#include "platform/file_head.h"

#include <QtGlobal>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class ResultList;

// Opens a saved list of ours (head: the file's first bytes, which begin as
// an SQLite database does), as openList promises: read only, nothing
// changed on the disk, and list and info untouched unless it succeeds.
// The whole file is checked before the list is cleared and filled; a
// cancel is honoured while it is checked.
ListFileError readSavedList(const std::string& path, const platform::FileHead& head,
                            ResultList& list, SavedListInfo& info, const std::atomic<bool>* cancel,
                            std::atomic<int64_t>* progress,
                            std::vector<qsizetype>* incompleteFolders);

// The bytes of the start of a file that readSavedList looks at.
inline constexpr size_t kSavedListHeadBytes = 100;
