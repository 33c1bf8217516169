#pragma once

#include <QtGlobal>
#include <vector>

// Rows of the list as runs of consecutive rows: the form in which the
// selection commands read and write a selection, so that their cost grows
// with the number of runs, not with rows times runs.
struct RowRange {
    qsizetype first = 0;
    qsizetype last = 0; // inclusive
    friend bool operator==(const RowRange&, const RowRange&) = default;
};
using RowRanges = std::vector<RowRange>;

// The same rows in ascending order, without overlaps, adjacent runs joined;
// runs with last < first are dropped.
RowRanges normalizedRanges(RowRanges ranges);

// The rows 0 .. rowCount - 1 that normalized `ranges` does not hold.
RowRanges complementRanges(const RowRanges& ranges, qsizetype rowCount);

// Set operations on normalized ranges; the results are normalized.
RowRanges unitedRanges(const RowRanges& a, const RowRanges& b);
RowRanges subtractedRanges(const RowRanges& a, const RowRanges& b);
RowRanges toggledRanges(const RowRanges& a, const RowRanges& b); // in exactly one

// Normalized ranges after `count` rows were inserted before row `at`: the
// rows from `at` on move down by count; the new rows are not selected.
RowRanges rangesAfterInsert(const RowRanges& ranges, qsizetype at, qsizetype count);
// Normalized ranges after the rows first..last were removed: later rows
// move up.
RowRanges rangesAfterRemove(const RowRanges& ranges, qsizetype first, qsizetype last);

// True when normalized ranges hold row (binary search).
bool rangesHold(const RowRanges& ranges, qsizetype row);

// Number of rows in normalized ranges.
qsizetype rowCountOf(const RowRanges& ranges);

// Every row of normalized ranges, ascending.
std::vector<qsizetype> rowsOf(const RowRanges& ranges);

// Collects rows handed in ascending order into runs.
class RowRangeBuilder {
public:
    void add(qsizetype row)
    {
        if (!ranges_.empty() && ranges_.back().last + 1 == row)
            ranges_.back().last = row;
        else
            ranges_.push_back({row, row});
    }
    const RowRanges& ranges() const { return ranges_; }
    RowRanges take() { return std::move(ranges_); }

private:
    RowRanges ranges_;
};
