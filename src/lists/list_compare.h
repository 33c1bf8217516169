#pragma once

#include "search/result_list.h"

#include <atomic>

// Compares two lists of the same folder by their records' full path bytes
// and appends to out (cleared first) one record per path that differs,
// each with its RecordChange: Added (in newer only), Removed (in older
// only), Changed (in both; the size, a folder's total included, or the
// exact modification time differs). Unchanged paths are left out. Added and
// Changed records are newer's, Removed ones older's; they come in newer's
// order, each removed record right before the first record that followed
// it in older and is in newer too (at the end when none). Returns false
// when cancel was set (out then holds part of the result).
//
// A record is matched by its path and its kind: a folder's own record ends
// in "/", and a folder listed without its subfolders, whose path does not,
// still never matches a file of the same path (one Removed, one Added).
// A path listed twice in a list is matched once; its other records count as
// Added or Removed.
//
// What a side does not know is not a change: sizes are compared only when
// both are known (not -1), times only when both are. A time of a whole
// second (no nanoseconds) is compared by its seconds: lists imported from
// other tools hold seconds only, and a file system that keeps nothing finer
// stores 0. sizeDelta is 0 where a size is unknown.
//
// older, newer and out are three different lists (older may be newer: then
// nothing differs). The lists are read in batches under their locks, so
// another thread may read them meanwhile; none of them may change.
bool compareLists(const ResultList& older, const ResultList& newer, ResultList& out,
                  const std::atomic<bool>* cancel = nullptr);
