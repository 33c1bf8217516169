#include "lists/list_compare.h"

#include "lists/path_table.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Records read under one hold of a list's lock.
constexpr qsizetype kBatch = 8192;

bool cancelled(const std::atomic<bool>* cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed);
}

// Visits record `index` of `list` (its lock is taken for it).
template <typename Visit> void visitAt(const ResultList& list, uint32_t index, Visit&& visit)
{
    list.forEachRaw(qsizetype(index), qsizetype(index) + 1, visit);
}

// Visits every record of `list` with its index, batch by batch; false when
// cancel was set.
template <typename Visit>
bool visitAll(const ResultList& list, const std::atomic<bool>* cancel, Visit&& visit)
{
    const qsizetype count = list.count();
    for (qsizetype from = 0; from < count; from += kBatch) {
        if (cancelled(cancel))
            return false;
        uint32_t index = uint32_t(from);
        list.forEachRaw(from, std::min(count, from + kBatch),
                        [&](const ResultList::RawView& r) { visit(index++, r); });
    }
    return true;
}

bool hasNanoseconds(const ResultList::RawView& r)
{
    return r.mtimeNanos != 0;
}

RecordChange changeBetween(const ResultList::RawView& was, const ResultList::RawView& is)
{
    RecordChange change;
    change.sizeChanged = was.size >= 0 && is.size >= 0 && was.size != is.size;
    if (was.mtime != kNoFileTime && is.mtime != kNoFileTime)
        change.timeChanged = was.mtime != is.mtime || (hasNanoseconds(was) && hasNanoseconds(is) &&
                                                       was.mtimeNanos != is.mtimeNanos);
    if (change.sizeChanged || change.timeChanged) {
        change.kind = RecordChange::Changed;
        if (change.sizeChanged)
            change.sizeDelta = is.size - was.size;
    }
    return change;
}

void appendWithChange(ResultList& out, const ResultList::RawView& r, const RecordChange& change)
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

    // Older's records by the hash of their key.
    PathTable table{size_t(olderCount)};
    if (!visitAll(older, cancel, [&](uint32_t i, const ResultList::RawView& r) {
            table.insert(PathTable::hashOf(r.fullPath, r.folder), i);
        }))
        return false;

    // Each record of newer finds its older record, if any; what differs is
    // kept by newer's index, in newer's order.
    std::vector<uint32_t> newerOf(size_t(olderCount), PathTable::kNone);
    std::vector<std::pair<uint32_t, RecordChange>> changes;
    if (!visitAll(newer, cancel, [&](uint32_t j, const ResultList::RawView& is) {
            RecordChange change;
            const uint32_t i =
                table.find(PathTable::hashOf(is.fullPath, is.folder), [&](uint32_t candidate) {
                    if (newerOf[candidate] != PathTable::kNone)
                        return false;
                    bool same = false;
                    visitAt(older, candidate, [&](const ResultList::RawView& was) {
                        same = was.folder == is.folder && was.fullPath == is.fullPath;
                        if (same)
                            change = changeBetween(was, is);
                    });
                    return same;
                });
            if (i != PathTable::kNone) {
                newerOf[i] = j;
            } else {
                change.kind = RecordChange::Added;
                change.sizeDelta = std::max<int64_t>(is.size, 0);
            }
            if (!change.isNone())
                changes.emplace_back(j, change);
        }))
        return false;

    // Each removed record goes before the newer record of the first older
    // record after it that newer holds too (kNone: at the end).
    std::vector<std::pair<uint32_t, uint32_t>> removed; // (newer index before which, older index)
    uint32_t next = PathTable::kNone;
    for (uint32_t i = uint32_t(olderCount); i-- > 0;) {
        if (newerOf[i] != PathTable::kNone)
            next = newerOf[i];
        else
            removed.emplace_back(next, i);
    }
    std::reverse(removed.begin(), removed.end());
    std::stable_sort(removed.begin(), removed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    newerOf = {};

    size_t r = 0;
    size_t written = 0;
    const auto writeRemovedBefore = [&](uint32_t j) {
        for (; r < removed.size() && removed[r].first <= j; ++r) {
            visitAt(older, removed[r].second, [&](const ResultList::RawView& was) {
                RecordChange change;
                change.kind = RecordChange::Removed;
                change.sizeDelta = -std::max<int64_t>(was.size, 0);
                appendWithChange(out, was, change);
            });
            if (++written % kBatch == 0 && cancelled(cancel))
                return false;
        }
        return true;
    };
    for (const auto& [j, change] : changes) {
        if (!writeRemovedBefore(j))
            return false;
        visitAt(newer, j,
                [&](const ResultList::RawView& is) { appendWithChange(out, is, change); });
        if (++written % kBatch == 0 && cancelled(cancel))
            return false;
    }
    return writeRemovedBefore(PathTable::kNone);
}
