#include "app/list_selection.h"

#include "app/app_form.h"
#include "app/form_export.h"
#include "app/row_selection_model.h"
#include "search/result_list.h"

#include <QCoreApplication>

#include <QItemSelectionModel>
#include <QTableView>
#include <algorithm>

namespace {

RowSelectionModel* rowSelection(const QTableView* view)
{
    return qobject_cast<RowSelectionModel*>(view->selectionModel());
}

} // namespace

RowRanges selectedRanges(const QTableView* view)
{
    if (const RowSelectionModel* selection = rowSelection(view))
        return selection->rows();
    // A view with Qt's own selection model.
    RowRanges ranges;
    if (const QItemSelectionModel* selection = view->selectionModel()) {
        for (const QItemSelectionRange& run : selection->selection())
            ranges.push_back({run.top(), run.bottom()});
    }
    return normalizedRanges(std::move(ranges));
}

std::vector<qsizetype> selectedRows(const QTableView* view)
{
    return rowsOf(selectedRanges(view));
}

qsizetype firstSelectedRow(const QTableView* view)
{
    if (const RowSelectionModel* selection = rowSelection(view))
        return selection->rows().empty() ? -1 : selection->rows().front().first;
    const RowRanges ranges = selectedRanges(view);
    return ranges.empty() ? -1 : ranges.front().first;
}

QStringList selectedPaths(const QTableView* view, const ResultList& results)
{
    const RowRanges ranges = selectedRanges(view);
    QStringList paths;
    paths.reserve(rowCountOf(ranges));
    for (const RowRange& range : ranges) {
        for (qsizetype row = range.first; row <= range.last && row < results.count(); ++row)
            paths << results.fullNameAt(row);
    }
    return paths;
}

QStringList selectedShownNames(const QTableView* view)
{
    const RowRanges ranges = selectedRanges(view);
    const QAbstractItemModel* model = view->model();
    QStringList names;
    names.reserve(rowCountOf(ranges));
    for (const RowRange& range : ranges) {
        for (qsizetype row = range.first; row <= range.last; ++row)
            names << model->index(int(row), 0).data(Qt::DisplayRole).toString();
    }
    return names;
}

void selectRanges(QTableView* view, const RowRanges& ranges)
{
    const qsizetype rows = view->model()->rowCount();
    RowRanges within;
    within.reserve(ranges.size());
    for (const RowRange& range : ranges) {
        if (range.first >= rows)
            break;
        within.push_back({range.first, std::min(range.last, rows - 1)});
    }
    if (RowSelectionModel* selection = rowSelection(view)) {
        selection->setRows(within);
        return;
    }
    QItemSelection runs;
    const int lastColumn = view->model()->columnCount() - 1;
    for (const RowRange& range : within)
        runs.append(QItemSelectionRange(view->model()->index(int(range.first), 0),
                                        view->model()->index(int(range.last), lastColumn)));
    view->selectionModel()->clearSelection();
    view->selectionModel()->select(runs, QItemSelectionModel::Select);
}

void waitForColumnSorts(const TAppForm& form)
{
    waitForExports(form);
    while (form.sortRunning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents |
                                        QEventLoop::ExcludeUserInputEvents);
}
