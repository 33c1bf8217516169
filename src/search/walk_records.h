#pragma once

#include "platform/file_system.h"
#include "platform/local_time.h"
#include "search/name_check.h"
#include "search/result_list.h"
#include "search/search_host.h"

#include <QtGlobal>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Where a walk's records go: appends them to the result list, with the
// entry's local time, and tells the host of each. It decides last whether an
// entry is listed: it must pass the size and date limits of the options,
// and during a check of names and paths it must break a rule.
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

    // Reads the limits and the check of `options` for a walk of the start
    // folder at `rootPath` (the paths of all records begin with it).
    void prepare(const SearchOptions& options, std::string_view rootPath);
    // Whether a check of names and paths runs: its folder-wide rule is
    // applied by the walk, which knows all names of a folder (checkFolder).
    bool checking() const { return checker_.has_value(); }
    // The folder-wide rule over the names of one folder (NameChecker::
    // checkFolder); only while checking.
    void checkFolder(std::span<const std::string_view> names, std::span<NameProblems> problems)
    {
        checker_->checkFolder(names, problems);
    }

    // The record of a folder's own "." entry: its path with one trailing
    // delimiter as both name and full name. `size` is its total, -1 when
    // unknown; `found` are problems the walk found for it (the folder-wide
    // rule). Returns its index, -1 when it is not listed. `notRead`: the
    // total misses something that could not be read (ResultList::notReadAt).
    qsizetype addOwn(const Folder& folder, int64_t size, const platform::EntryInfo& info,
                     NameProblems found = {}, bool notRead = false);
    // addOwn() for a folder whose total is not known yet: it waits for it
    // (ResultList::appendPending). `ticket` gets what fillTotal() takes.
    // Only without size limits, which need the total to decide.
    qsizetype addOwnPending(const Folder& folder, const platform::EntryInfo& info,
                            NameProblems found, ResultList::PendingTicket& ticket);
    // Fills in the total of a record added by addOwnPending and tells the
    // host; returns the record's index now, -1 when it is gone.
    qsizetype fillTotal(ResultList::PendingTicket ticket, int64_t size, bool notRead);
    // The record of the entry `name` of `folder`. Returns its index, -1 when
    // it is not listed.
    qsizetype addEntry(const Folder& folder, std::string_view name, bool isFolder, int64_t size,
                       const platform::EntryInfo& info, NameProblems found = {},
                       bool notRead = false);

private:
    // Starts recordPath_ with the folder's path and one delimiter; returns
    // its length in UTF-16 code units.
    uint32_t startPath(const Folder& folder);
    // Whether the entry passes the size and date limits; `size` is its
    // record's size.
    bool withinLimits(bool isFolder, int64_t size, const platform::EntryInfo& info) const;
    // The problems of the entry whose record path is in recordPath_.
    NameProblems problemsOf(bool isFolder, const platform::EntryInfo& info,
                            NameProblems found) const;
    qsizetype append(size_t nameOffset, uint32_t length16, uint32_t nameLength16, bool isFolder,
                     int64_t size, const platform::EntryInfo& info, NameProblems problems,
                     bool notRead, ResultList::PendingTicket* pending = nullptr);

    ResultList& results_;
    SearchHost& host_;
    platform::LocalTimeConverter clock_;
    std::string recordPath_;
    bool sizesCalculated_ = true;
    std::optional<int64_t> minSize_, maxSize_, newerThan_, olderThan_;
    std::optional<NameChecker> checker_;
    size_t relativeStart_ = 0; // where a record's path below the start folder begins
};
