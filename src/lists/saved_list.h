#pragma once

#include "search/search_host.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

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
// path, replacing a file there only once the whole list is written (a
// failure or a cancel leaves what was there). cancel, when set, is looked
// at between records; progress (when not null) is set to the records
// written so far.
ListFileError saveList(const std::string& path, const SavedListInfo& info, const ResultList& list,
                       const std::atomic<bool>* cancel = nullptr,
                       std::atomic<int64_t>* progress = nullptr);

// Opens a saved list or an ncdu export (told apart by their first bytes)
// into list (cleared first) and info. On an error, list and info are left
// as they were: the records are read into a list of the caller's making
// only when this returns no error, so a caller that must keep the list it
// shows reads into a second one. Never changes the file.
ListFileError openList(const std::string& path, ResultList& list, SavedListInfo& info,
                       const std::atomic<bool>* cancel = nullptr,
                       std::atomic<int64_t>* progress = nullptr);
