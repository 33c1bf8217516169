#include "lists/list_compare.h"

#include "lists/path_table.h"
#include "lists/record_window.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The two lists are read side by side, each from its start to its end. Two
// lists of one folder mostly hold the same paths in the same order, so a
// record is mostly matched by the record at the same place of the other
// list. Where they differ, each of the two records waits in a table of its
// list until the other list reaches its match; what still waits at the end
// was added or removed. So the tables hold only the records around the
// differences, and only lists in different orders fill them.

namespace {

using Record = RecordWindow::Record;

// Records read under one hold of a list's lock.
constexpr qsizetype kBatch = 8192;

bool cancelled(const std::atomic<bool>* cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed);
}

bool sameKey(const Record& a, const Record& b)
{
    return a.folder == b.folder && a.fullPath == b.fullPath;
}

uint64_t hashOf(const Record& r)
{
    return PathTable::hashOf(r.fullPath, r.folder);
}

// Record `index` of `list`, its path copied into `path`.
Record recordAt(const ResultList& list, uint32_t index, std::string& path)
{
    Record out{};
    list.forEachRaw(qsizetype(index), qsizetype(index) + 1, [&](const ResultList::RawView& r) {
        path.assign(r.fullPath);
        out = Record{path, r.folder, r.size, r.mtime, r.mtimeNanos};
    });
    return out;
}

RecordChange changeBetween(const Record& was, const Record& is)
{
    RecordChange change;
    change.sizeChanged = was.size >= 0 && is.size >= 0 && was.size != is.size;
    if (was.mtime != kNoFileTime && is.mtime != kNoFileTime)
        change.timeChanged = was.mtime != is.mtime || (was.mtimeNanos != 0 && is.mtimeNanos != 0 &&
                                                       was.mtimeNanos != is.mtimeNanos);
    if (change.sizeChanged || change.timeChanged) {
        change.kind = RecordChange::Changed;
        if (change.sizeChanged)
            change.sizeDelta = is.size - was.size;
    }
    return change;
}

void appendWithChange(ResultList& out, const ResultList::RawView& r, RecordChange change)
{
    NewRecord record;
    record.fullPath = r.fullPath;
    // A folder's own record is named by its whole path; any other by the
    // part after the last delimiter.
    if (!r.fullPath.empty() && r.fullPath.back() != '/') {
        const size_t slash = r.fullPath.rfind('/');
        record.nameOffset = slash == std::string_view::npos ? 0 : slash + 1;
    }
    record.length16 = r.length16;
    record.folder = r.folder;
    record.size = r.size;
    record.localMinute = r.localMinute;
    record.mtime = r.mtime;
    record.mtimeNanos = r.mtimeNanos;
    record.problems = r.problems;
    record.notRead = r.notRead;
    const int64_t size = std::max<int64_t>(r.size, 0);
    if (change.kind == RecordChange::Added)
        change.sizeDelta = size;
    else if (change.kind == RecordChange::Removed)
        change.sizeDelta = -size;
    record.change = change;
    out.append(record);
}

} // namespace

bool compareLists(const ResultList& older, const ResultList& newer, ResultList& out,
                  const std::atomic<bool>* cancel)
{
    out.clear();
    if (&older == &newer)
        return true;
    const qsizetype olderCount = older.count();
    const qsizetype newerCount = newer.count();
    if (olderCount >= qsizetype(PathTable::kNone) || newerCount >= qsizetype(PathTable::kNone))
        throw std::length_error("compareLists: too many records");

    RecordWindow olderWindow(older, kBatch);
    RecordWindow newerWindow(newer, kBatch);
    PathTable olderWaiting;
    PathTable newerWaiting;
    std::string fetched;
    // The newer index of each older record that newer holds too.
    std::vector<uint32_t> newerOf(size_t(olderCount), PathTable::kNone);
    // What differs, by newer's index.
    std::vector<std::pair<uint32_t, RecordChange>> changes;

    const auto match = [&](uint32_t i, uint32_t j, const Record& was, const Record& is) {
        newerOf[i] = j;
        const RecordChange change = changeBetween(was, is);
        if (!change.isNone())
            changes.emplace_back(j, change);
    };
    // Whether newer record j matches an older record that waits.
    const auto matchesWaitingOlder = [&](uint64_t hash, const Record& is, uint32_t j) {
        Record was{};
        const uint32_t i = olderWaiting.take(hash, [&](uint32_t candidate) {
            was = recordAt(older, candidate, fetched);
            return sameKey(was, is);
        });
        if (i != PathTable::kNone)
            match(i, j, was, is);
        return i != PathTable::kNone;
    };
    const auto matchesWaitingNewer = [&](uint64_t hash, const Record& was, uint32_t i) {
        Record is{};
        const uint32_t j = newerWaiting.take(hash, [&](uint32_t candidate) {
            is = recordAt(newer, candidate, fetched);
            return sameKey(was, is);
        });
        if (j != PathTable::kNone)
            match(i, j, was, is);
        return j != PathTable::kNone;
    };

    qsizetype i = 0;
    qsizetype j = 0;
    for (uint64_t step = 0; i < olderCount || j < newerCount; ++step) {
        if (step % kBatch == 0 && cancelled(cancel))
            return false;
        if (i < olderCount && j < newerCount) {
            const Record was = olderWindow.at(i);
            const Record is = newerWindow.at(j);
            if (sameKey(was, is)) {
                match(uint32_t(i++), uint32_t(j++), was, is);
                continue;
            }
            const uint64_t isHash = hashOf(is);
            if (matchesWaitingOlder(isHash, is, uint32_t(j))) {
                ++j;
                continue;
            }
            const uint64_t wasHash = hashOf(was);
            if (matchesWaitingNewer(wasHash, was, uint32_t(i))) {
                ++i;
                continue;
            }
            newerWaiting.insert(isHash, uint32_t(j++));
            olderWaiting.insert(wasHash, uint32_t(i++));
        } else if (j < newerCount) {
            const Record is = newerWindow.at(j);
            if (!matchesWaitingOlder(hashOf(is), is, uint32_t(j)))
                changes.emplace_back(uint32_t(j), RecordChange{RecordChange::Added});
            ++j;
        } else {
            const Record was = olderWindow.at(i);
            matchesWaitingNewer(hashOf(was), was, uint32_t(i));
            ++i;
        }
    }
    for (uint32_t added : newerWaiting.waiting())
        changes.emplace_back(added, RecordChange{RecordChange::Added});
    std::sort(changes.begin(), changes.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });

    // Each removed record goes before the newer record of the first older
    // record after it that newer holds too (kNone: at the end).
    std::vector<std::pair<uint32_t, uint32_t>> removed; // (newer index before which, older index)
    uint32_t next = PathTable::kNone;
    for (uint32_t k = uint32_t(olderCount); k-- > 0;) {
        if (newerOf[k] != PathTable::kNone)
            next = newerOf[k];
        else
            removed.emplace_back(next, k);
    }
    std::reverse(removed.begin(), removed.end());
    std::stable_sort(removed.begin(), removed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    newerOf = {};

    size_t r = 0;
    size_t written = 0;
    const auto wrote = [&] { return ++written % kBatch != 0 || !cancelled(cancel); };
    const auto writeRemovedBefore = [&](uint32_t before) {
        for (; r < removed.size() && removed[r].first <= before; ++r) {
            older.forEachRaw(removed[r].second, qsizetype(removed[r].second) + 1,
                             [&](const ResultList::RawView& was) {
                                 appendWithChange(out, was, RecordChange{RecordChange::Removed});
                             });
            if (!wrote())
                return false;
        }
        return true;
    };
    for (const auto& [index, change] : changes) {
        if (!writeRemovedBefore(index))
            return false;
        // (A copy: a lambda may not take a structured binding in clang 14.)
        const RecordChange found = change;
        newer.forEachRaw(index, qsizetype(index) + 1,
                         [&](const ResultList::RawView& is) { appendWithChange(out, is, found); });
        if (!wrote())
            return false;
    }
    return writeRemovedBefore(PathTable::kNone);
}
