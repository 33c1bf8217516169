#pragma once

#include "platform/date_text.h"

#include <QChar>
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <vector>

class ResultList;

// Which column the list was sorted by last, and in which direction. A
// header click on the same column inverts the direction; a click on another
// column selects it, ascending. A search start selects column 0 and keeps
// the direction, so the first click on column 0 afterwards inverts it (right
// after program start that click sorts descending).
struct ColumnSortState {
    int SortedColumn = 0;
    bool Descending = false;

    void columnClicked(int column);
    void searchStarted() { SortedColumn = 0; }
};

// The ascending comparisons of the first five columns; each returns -1, 0 or 1.
// Names and types: ordinal, UTF-16 code unit by code unit ("B" < "a",
// "File" < "Folder", a text before every longer text that begins with it).
int compareNames(QStringView left, QStringView right);
int compareTypes(QStringView left, QStringView right);
// Sizes as signed 64-bit numbers: -1 (unknown) before 0, and a folder total
// still being summed (ResultList::kPendingSize) before both.
int compareSizes(qint64 left, qint64 right);
// Dates read with the formats that wrote them, compared in time. An empty
// text (a date that could not be read) comes before every date; a text that
// is present but not a valid date and time throws
// SearchError("ConvertError", "'<text>' is not a valid date and time").
int CompareDateTexts(QStringView left, QStringView right, const platform::DateTextFormat& format);
// Decimal texts with every thousands separator removed, compared as signed
// 64-bit numbers (9 before 10). A null separator removes nothing. A text
// that is no such number throws SearchError("ConvertError",
// "'<text>' is not a valid integer value").
int CompareLengthTexts(QStringView left, QStringView right, QChar thousandSeparator);

// The order that sorting the first count() records by a column gives: new
// record i is old record order[i]. Reads each record's key once, under the
// list's lock, and sorts without holding it, so it may run on any thread
// while the worker appends (records appended meanwhile are not part of it).
// Nothing may remove or reorder records between this call and applying its
// result.
//
// Descending negates each comparison (it is not the ascending order
// reversed: equal keys come out as the quicksort leaves them). Dates compare
// by the minute their text under dateFormat shows
// (DateTextFormat::shownMinute of the record's time): the order of
// CompareDateTexts wherever the texts can be read, and every other date
// (a year before 0) in its place in time; no date makes the sort fail, and
// a missing date comes first. Column 5 sorts by the problem text
// (nameProblemText, ordinal as names; no problem, an empty text, comes
// first), column 6 by the size difference of a comparison
// (RecordChange::sizeDelta: the largest loss first, a change of the date
// alone among the differences of 0). A column outside 0..6 gives the order
// as it stands. Sorting by size sorts the sizes known: the folders whose
// totals are still being summed come first (last when descending), in the
// order they had in the list.
std::vector<qsizetype> computeSortOrder(const ResultList& list, int column, bool descending,
                                        const platform::DateTextFormat& dateFormat,
                                        QChar thousandSeparator);

// computeSortOrder, then the list is reordered in place. On an error the
// list stays as it was.
void sortResultListByColumn(ResultList& list, int column, bool descending,
                            const platform::DateTextFormat& dateFormat, QChar thousandSeparator);
