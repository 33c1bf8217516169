#pragma once

#include "search/result_list.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The lister's JSON Lines output: one object per record.
//
//   {"path":..., "name":..., "type":"file"|"folder", "size":N|null
//    [, "size_kind":"disk"], "mtime":"2024-03-14T15:05:00+01:00"|null,
//    "length":N[, "problem":...][, "complete":false][, "not_read":true]
//    [, "change":"added"|"removed"|"changed"[, "size_changed":B,
//    "time_changed":B], "size_delta":N]}
//
// "size_kind":"disk" (on every line) says the sizes are the space on disk
// rather than the length in bytes.
// "problem" (the reasons of a check of names and paths, "; "-joined) is
// there only when a check ran. "complete":false marks a folder whose total
// a limit (depth, file system) kept out of something below it;
// "not_read":true one whose total misses something that could not be read.
// "change" is there only in a comparison (--compare): the path was added,
// removed, or is in both lists with another size (a folder: total) or time
// ("size_changed", "time_changed"); "size_delta" is the newer size less the
// older (added: the size, removed: minus the size; 0 where a size is not
// known).
//
// A path or name that is valid UTF-8 is a JSON string; one that is not is
// written losslessly as {"bytes":"<base64 of the raw bytes>"}.

// Appends `bytes` as a JSON value: a string when they are valid UTF-8 (no
// overlong forms, no surrogates, nothing above U+10FFFF; quotes, backslashes
// and control characters escaped), otherwise an object holding their base64.
void appendJsonText(std::string& out, std::string_view bytes);

// Appends the standard base64 (with padding) of `bytes`.
void appendBase64(std::string& out, std::string_view bytes);

// ISO 8601 texts of file times in the local time zone with its offset
// ("2024-03-14T15:05:00+01:00"). The offset is looked up once per hour of
// universal time; an hour in which the offset changes is converted exactly.
class IsoTimeText {
public:
    void append(std::string& out, int64_t utcSeconds);

private:
    long offsetAt(int64_t utcSeconds);

    int64_t cachedHour_ = INT64_MIN;
    long cachedOffset_ = 0;
    bool cachedUniform_ = false;
};

// Writes the records of a list as JSON Lines.
class JsonLineWriter {
public:
    // Appends one line (with its newline) for a record. `mtime`: seconds
    // since the epoch, UTC; `complete` false marks a folder whose total
    // counts only what the walk entered; `problem`, given when a check ran,
    // is the record's problem text in UTF-8.
    void append(std::string& out, const ResultList::RawView& record, std::optional<int64_t> mtime,
                bool complete, std::optional<std::string_view> problem = std::nullopt);

    // Sizes are the space on disk: each line says so.
    bool diskUsage = false;

private:
    IsoTimeText times_;
    int64_t lastTime_ = 0;
    std::string lastTimeText_;
};
