#pragma once

#include "search/search_host.h"

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class ResultList;

// Where a list that is opened came from.
enum class ListSource : uint8_t {
    SavedList,  // a saved list of this program
    NcduExport, // the JSON export of ncdu (also written by gdu)
};

// What a saved list says about the search it keeps.
struct SavedListInfo {
    ListSource source = ListSource::SavedList;
    std::string folder;       // the searched folder, raw path bytes, no "/" at the end but for "/"
    SearchOptions options;    // every option of the search
    bool showAsFound = false; // the walk order: as found, or grouped
    QString hostName;
    int64_t startedNs = 0; // UTC nanoseconds since the epoch
    int64_t endedNs = 0;
    QString programVersion;
    bool stopped = false;     // the search was stopped before its end
    int64_t notReadCount = 0; // entries that could not be read
    // The sizes are the space on disk (options.diskUsage); kept apart
    // because an import decides it without options.
    bool sizesKnown = true; // false: the list has no sizes at all
    bool timesKnown = true; // false: the list has no times (an import that held none)
};

// Why a list could not be saved or opened, in words for the user; empty:
// no error.
struct ListFileError {
    QString message;
    bool isError() const { return !message.isEmpty(); }
};

// Saves the records of list (in their order) with info into a new file at
// path (bytes), replacing a file there only once the whole list is written
// and on the disk (a failure or a cancel leaves what was there, and no
// temporary file). cancel, when set, is looked at between batches of
// records; progress (when not null) is set to the records written so far.
// incompleteFolders: the places in the list of the folder records whose
// totals a limit (depth, file system) cut short, which the list itself does
// not keep (SearchHost::folderIncomplete reports them).
// docs/list-format.md describes the file.
ListFileError saveList(const std::string& path, const SavedListInfo& info, const ResultList& list,
                       const std::atomic<bool>* cancel = nullptr,
                       std::atomic<int64_t>* progress = nullptr,
                       std::span<const qsizetype> incompleteFolders = {});

// Opens a saved list or an ncdu export (told apart by their first bytes)
// into list (cleared first) and info. The file is read only and never
// changed. On an error, list and info are left as they were: the whole file
// is read and checked before the list is cleared and filled (the filling
// cannot be cancelled; should the disk fail during it, the list is left
// empty). A caller that shows the list while this runs on another thread
// reads into a second one. progress (when not null) runs from 0 to the
// number of records over the whole opening. incompleteFolders, when not
// null, receives the places of the folder records marked as cut short by a
// limit (see saveList).
ListFileError openList(const std::string& path, ResultList& list, SavedListInfo& info,
                       const std::atomic<bool>* cancel = nullptr,
                       std::atomic<int64_t>* progress = nullptr,
                       std::vector<qsizetype>* incompleteFolders = nullptr);
