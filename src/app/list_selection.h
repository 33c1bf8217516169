#pragma once

#include "app/row_ranges.h"

#include <QString>
#include <QStringList>
#include <vector>

class QTableView;
class ResultList;

// The rows the user marked in the result list, read the way the commands
// walk them: from the first row to the last. Everything here works from the
// runs of the selection, so its cost grows with the runs and with the rows
// a command needs, never with rows times runs. The list's view keeps its
// selection in a RowSelectionModel (row_selection_model.h).

// The selected rows as runs, ascending.
RowRanges selectedRanges(const QTableView* view);

// Indexes of the selected rows, ascending.
std::vector<qsizetype> selectedRows(const QTableView* view);

// The first selected row, or -1 when none is selected.
qsizetype firstSelectedRow(const QTableView* view);

// FFullName of every selected row, in row order.
QStringList selectedPaths(const QTableView* view, const ResultList& results);

// The first-column text of every selected row exactly as the list shows it.
QStringList selectedShownNames(const QTableView* view);

// Makes normalized `ranges` (rows beyond the view's rows are left out) the
// whole selection. An empty `ranges` clears it: use this rather than
// QAbstractItemView::clearSelection, which asks Qt's ranges (empty under a
// RowSelectionModel) whether there is anything to clear.
void selectRanges(QTableView* view, const RowRanges& ranges);

class TAppForm;

// Lets a column sort that is being computed finish and take effect, and
// running exports read the list, so that a command may then shorten the
// list: a sort's order and an export name records by their index.
void waitForColumnSorts(const TAppForm& form);
