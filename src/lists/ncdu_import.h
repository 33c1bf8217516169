#pragma once

#include "lists/saved_list.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

class ResultList;

// Opens the JSON export of ncdu ("ncdu -o FILE", "ncdu -e -o FILE") or gdu
// ("gdu -o FILE") at `path` (bytes) as a list: the records our grouped
// search would list for that tree. Paths are the start folder's path as the
// export holds it joined with the names (as bytes: ncdu keeps a name that is
// not UTF-8, gdu has already replaced its bytes by U+FFFD); a folder's own
// record ends in "/". Sizes are the apparent sizes ("asize", what du -b
// counts), a folder's the total of the files below it (its own size left
// out), a file with several names counted once under the first name met.
// Times are the ones the export holds (ncdu -e, gdu); an export without
// them gives records without a date and info.timesKnown false. Entries
// marked excluded are left out; folders and files marked unreadable are
// counted in info.notReadCount, their folders marked as not read in full,
// and an unreadable file has no size.
//
// On an error (the file cannot be read, is cut short, is not an export, or
// has another major version) the message says so and list and info are left
// as they were. cancel is looked at while reading (a cancel then is an
// error) and while the records are appended (the list is then left empty);
// progress (when not null) is set to the entries read so far, then to the
// records appended.
ListFileError openNcduExport(const std::string& path, ResultList& list, SavedListInfo& info,
                             const std::atomic<bool>* cancel = nullptr,
                             std::atomic<int64_t>* progress = nullptr);

// The same for an export in memory; `name` (bytes) stands for it in
// messages.
ListFileError readNcduExportBytes(std::string_view bytes, const std::string& name, ResultList& list,
                                  SavedListInfo& info, const std::atomic<bool>* cancel = nullptr,
                                  std::atomic<int64_t>* progress = nullptr);
