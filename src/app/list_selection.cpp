#include "app/list_selection.h"

#include "app/app_form.h"
#include "app/form_export.h"
#include "search/result_list.h"

#include <QCoreApplication>

#include <QItemSelectionModel>
#include <QTableView>
#include <algorithm>

std::vector<qsizetype> selectedRows(const QTableView* view)
{
    std::vector<qsizetype> rows;
    const QItemSelectionModel* selection = view->selectionModel();
    if (!selection)
        return rows;
    for (const QModelIndex& index : selection->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

qsizetype firstSelectedRow(const QTableView* view)
{
    const std::vector<qsizetype> rows = selectedRows(view);
    return rows.empty() ? -1 : rows.front();
}

QStringList selectedPaths(const QTableView* view, const ResultList& results)
{
    QStringList paths;
    for (const qsizetype row : selectedRows(view)) {
        if (row < results.count())
            paths << results.fullNameAt(row);
    }
    return paths;
}

QStringList selectedShownNames(const QTableView* view)
{
    QStringList names;
    const QAbstractItemModel* model = view->model();
    for (const qsizetype row : selectedRows(view))
        names << model->index(int(row), 0).data(Qt::DisplayRole).toString();
    return names;
}

void waitForColumnSorts(const TAppForm& form)
{
    waitForExports(form);
    while (form.sortRunning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents |
                                        QEventLoop::ExcludeUserInputEvents);
}
