#pragma once

#include "platform/file_system.h"
#include "platform/local_time.h"
#include "search/search_host.h"

#include <QtGlobal>
#include <cstdint>
#include <string>
#include <string_view>

class ResultList;

// Where a walk's records go: appends them to the result list, with the
// entry's local time, and tells the host of each.
class WalkRecords {
public:
    // A folder as its records show it: its path bytes, the path's length in
    // UTF-16 code units, and whether it already ends in a delimiter.
    struct Folder {
        std::string_view path;
        uint32_t length16 = 0;
        bool endsWithDelimiter = false;
    };

    WalkRecords(ResultList& results, SearchHost& host) : results_(results), host_(host) {}

    // The record of a folder's own "." entry: its path with one trailing
    // delimiter as both name and full name. Returns its index.
    qsizetype addOwn(const Folder& folder, int64_t size, const platform::EntryInfo& info);
    // The record of the entry `name` of `folder`. Returns its index.
    qsizetype addEntry(const Folder& folder, std::string_view name, bool isFolder, int64_t size,
                       const platform::EntryInfo& info);

private:
    // Starts recordPath_ with the folder's path and one delimiter; returns
    // its length in UTF-16 code units.
    uint32_t startPath(const Folder& folder);
    qsizetype append(size_t nameOffset, uint32_t length16, uint32_t nameLength16, bool isFolder,
                     int64_t size, const platform::EntryInfo& info);

    ResultList& results_;
    SearchHost& host_;
    platform::LocalTimeConverter clock_;
    std::string recordPath_;
};
