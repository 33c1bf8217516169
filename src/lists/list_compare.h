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
// when cancel was set.
bool compareLists(const ResultList& older, const ResultList& newer, ResultList& out,
                  const std::atomic<bool>* cancel = nullptr);
