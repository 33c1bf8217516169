#pragma once

#include "lists/ncdu_tree.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// What an ncdu export says of itself.
struct NcduHeader {
    int major = 0;
    int minor = 0;
    std::string programName; // "ncdu", "gdu", ...
    std::string programVersion;
    int64_t timestamp = 0; // when the scan was made, UTC seconds; 0: not said
};

// Why an export could not be read.
struct NcduReadError {
    enum Kind {
        None,
        Cancelled,
        Truncated, // the bytes end before the export does
        Invalid,   // not JSON, or not an ncdu export
        Version,   // a major version other than 1 (NcduHeader::major)
    };
    Kind kind = None;
    std::string detail; // Invalid: what is wrong, in English
    size_t offset = 0;  // the byte where it was found
};

// Reads the JSON export of ncdu ("ncdu -o", also "ncdu -e -o" and
// "gdu -o") from `read`, which fills a buffer and returns how many bytes it
// put there (fewer than asked only at the end, 0 at the end or on a
// failure), into `tree` and `header`, streaming: only the tree is kept.
//
// The export is [major, minor, {header}, folder], a folder being an array
// of an object for the folder itself followed by its entries: objects for
// files, arrays for subfolders. Names are kept as the bytes the file holds
// (ncdu writes names that are not UTF-8 as their raw bytes; JSON escapes
// are decoded). A name that is empty, ".", "..", or holds "/" or a NUL
// byte (the start folder's path may hold "/") makes the export Invalid:
// the list's paths are used to act on files. Entries marked "excluded" are
// left out; unknown keys are passed over. cancel is looked at and progress
// (the entries read) set every few thousand entries.
NcduReadError readNcduExport(const std::function<size_t(char*, size_t)>& read, NcduTree& tree,
                             NcduHeader& header, const std::atomic<bool>* cancel = nullptr,
                             std::atomic<int64_t>* progress = nullptr);
