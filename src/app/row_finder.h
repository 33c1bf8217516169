#pragma once

#include "app/row_ranges.h"
#include "listview/row_texts.h"

#include <QString>
#include <QStringMatcher>

class ResultList;

// Find over the result list: the rows whose shown name (the name column
// under the given options) contains the find text, with the letters A to Z
// folded to a to z on both sides (findTextMatches). The list is read a part
// at a time, so that a long list can be searched in slices between other
// work of the interface thread.
class RowFinder {
public:
    RowFinder(const QString& findText, const RowTextOptions& options);

    // Scans the records from `from` up to `to` (clamped to the list's count)
    // and adds the matching rows. Parts are handed in ascending order, each
    // row once.
    void scan(const ResultList& list, qsizetype from, qsizetype to);

    // The matching rows scanned so far, as runs.
    const RowRanges& matches() const { return found_.ranges(); }
    RowRanges takeMatches() { return found_.take(); }

private:
    QString findText_; // lowered
    QStringMatcher matcher_;
    RowTextOptions options_;
    RowRangeBuilder found_;
};
