/*
 * Implements set arithmetic on sorted, disjoint runs of rows. normalizedRanges brings arbitrary
 * runs into that form. The three set operations share one boundary sweep, combined, and differ
 * only in their keep rule. Insert and remove shift runs to follow changes in the list, and the
 * queries count, test and expand runs.
 */
#include "app/row_ranges.h"

#include <algorithm>
#include <iterator>
#include <limits>

RowRanges normalizedRanges(RowRanges ranges)
{
    // For example, {5,9},{2,3},{4,4},{7,6} drops {7,6} and sorts to {2,3},{4,4},{5,9}. The loop
    // then joins them to {2,9}, since 4 is 3+1 and 5 is 4+1.
    std::erase_if(ranges, [](const RowRange& r) { return r.last < r.first; });
    std::sort(ranges.begin(), ranges.end(),
              [](const RowRange& a, const RowRange& b) { return a.first < b.first; });
    RowRanges out;
    out.reserve(ranges.size());
    for (const RowRange& r : ranges) {
        // Overlapping or adjacent runs merge, and max keeps a run from being shortened by a later
        // run that it contains.
        if (!out.empty() && r.first <= out.back().last + 1)
            out.back().last = std::max(out.back().last, r.last);
        else
            out.push_back(r);
    }
    return out;
}

RowRanges complementRanges(const RowRanges& ranges, qsizetype rowCount)
{
    RowRanges out;
    qsizetype next = 0;
    for (const RowRange& r : ranges) {
        // Runs at or past rowCount end the walk. A run that straddles rowCount still moves next
        // past it, so the final test adds nothing. For example, {2,3},{6,7} with rowCount 10 gives
        // {0,1},{4,5},{8,9}.
        if (r.first >= rowCount)
            break;
        if (r.first > next)
            out.push_back({next, r.first - 1});
        next = std::max(next, r.last + 1);
    }
    if (next < rowCount)
        out.push_back({next, rowCount - 1});
    return out;
}

namespace {

// Walks the boundaries of a and b in order and keeps the rows for which
// keep(inA, inB) holds.
template <typename Keep> RowRanges combined(const RowRanges& a, const RowRanges& b, Keep keep)
{
    // Half-open boundaries: a run [first, last] starts at first and ends at
    // last + 1.
    RowRanges out;
    size_t i = 0;
    size_t j = 0;
    bool inA = false;
    bool inB = false;
    qsizetype runStart = 0;
    bool inOut = false;
    const auto next = [](const RowRanges& r, size_t k, bool in) {
        return in ? r[k].last + 1 : r[k].first;
    };
    // Each step moves to the nearest boundary of either input and flips the inside flag of each
    // input found there. The index advances when a run ends, and the max value stands for an input
    // that is used up.
    while (i < a.size() || j < b.size()) {
        const qsizetype pa = i < a.size() ? next(a, i, inA) : std::numeric_limits<qsizetype>::max();
        const qsizetype pb = j < b.size() ? next(b, j, inB) : std::numeric_limits<qsizetype>::max();
        const qsizetype at = std::min(pa, pb);
        if (pa == at) {
            if (inA)
                ++i;
            inA = !inA;
        }
        if (pb == at) {
            if (inB)
                ++j;
            inB = !inB;
        }
        const bool now = keep(inA, inB);
        // For example, toggling a {0,4} with b {2,6} opens a run at 0 and closes {0,1} at 2. It
        // opens again at 5 and closes {5,6} at 7. A run that touches the previous output run is
        // joined to it, so the result stays normalized.
        if (now && !inOut) {
            runStart = at;
        } else if (!now && inOut) {
            if (!out.empty() && out.back().last + 1 == runStart)
                out.back().last = at - 1;
            else
                out.push_back({runStart, at - 1});
        }
        inOut = now;
    }
    return out;
}

} // namespace

RowRanges unitedRanges(const RowRanges& a, const RowRanges& b)
{
    return combined(a, b, [](bool x, bool y) { return x || y; });
}

RowRanges subtractedRanges(const RowRanges& a, const RowRanges& b)
{
    return combined(a, b, [](bool x, bool y) { return x && !y; });
}

RowRanges toggledRanges(const RowRanges& a, const RowRanges& b)
{
    return combined(a, b, [](bool x, bool y) { return x != y; });
}

RowRanges rangesAfterInsert(const RowRanges& ranges, qsizetype at, qsizetype count)
{
    RowRanges out;
    out.reserve(ranges.size() + 1);
    for (const RowRange& r : ranges) {
        if (r.last < at) {
            out.push_back(r);
        } else if (r.first >= at) {
            // For example, run {3,8} with 2 rows inserted at 5 is split into {3,4} and {7,10}. The
            // two halves never touch, since count is at least 1.
            out.push_back({r.first + count, r.last + count});
        } else {
            out.push_back({r.first, at - 1});
            out.push_back({at + count, r.last + count});
        }
    }
    return out;
}

RowRanges rangesAfterRemove(const RowRanges& ranges, qsizetype first, qsizetype last)
{
    const qsizetype count = last - first + 1;
    RowRanges out;
    out.reserve(ranges.size());
    for (const RowRange& r : ranges) {
        RowRange kept = r;
        if (r.last < first) {
            kept = r;
        } else if (r.first > last) {
            kept = {r.first - count, r.last - count};
        } else {
            // Overlaps the removed rows: what lies before them stays, what
            // lies after moves up to join it.
            const qsizetype before = std::max<qsizetype>(0, first - r.first);
            const qsizetype after = std::max<qsizetype>(0, r.last - last);
            if (before + after == 0)
                continue;
            const qsizetype start = r.first < first ? r.first : first;
            kept = {start, start + before + after - 1};
        }
        // A run before the removed rows and one after them may now touch, so they are joined.
        if (!out.empty() && out.back().last + 1 >= kept.first)
            out.back().last = std::max(out.back().last, kept.last);
        else
            out.push_back(kept);
    }
    return out;
}

bool rangesHold(const RowRanges& ranges, qsizetype row)
{
    // upper_bound finds the first run starting after row. The row is held only when the run before
    // it reaches that row.
    auto it = std::upper_bound(ranges.begin(), ranges.end(), row,
                               [](qsizetype r, const RowRange& range) { return r < range.first; });
    return it != ranges.begin() && std::prev(it)->last >= row;
}

qsizetype rowCountOf(const RowRanges& ranges)
{
    qsizetype rows = 0;
    for (const RowRange& r : ranges)
        rows += r.last - r.first + 1;
    return rows;
}

std::vector<qsizetype> rowsOf(const RowRanges& ranges)
{
    std::vector<qsizetype> rows;
    rows.reserve(size_t(rowCountOf(ranges)));
    for (const RowRange& r : ranges)
        for (qsizetype row = r.first; row <= r.last; ++row)
            rows.push_back(row);
    return rows;
}
