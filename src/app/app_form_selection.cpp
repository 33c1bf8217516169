#include "app/app_form.h"

#include "app/find_dialog.h"
#include "app/list_selection.h"
#include "app/result_list_model.h"

#include <QItemSelection>
#include <QLineEdit>
#include <QTableView>

// Selection, find and remove from list.

namespace {

QItemSelection allRows(const TAppForm& form)
{
    const ResultListModel* model = form.listModel();
    const int rows = model->rowCount();
    if (rows == 0)
        return {};
    return QItemSelection(model->index(0, 0), model->index(rows - 1, model->columnCount() - 1));
}

// Find Next: selects every row whose shown name contains the find text.
void FindDialog1Find(TAppForm& form, const QString& findText)
{
    const ResultListModel* model = form.listModel();
    const int rows = model->rowCount();
    const int lastColumn = model->columnCount() - 1;
    QItemSelection found;
    int runStart = -1;
    for (int row = 0; row <= rows; ++row) {
        const bool match =
            row < rows && findTextMatches(findText, model->index(row, 0).data().toString());
        if (match && runStart < 0)
            runStart = row;
        if (!match && runStart >= 0) {
            found.select(model->index(runStart, 0), model->index(row - 1, lastColumn));
            runStart = -1;
        }
    }
    form.ListView1->selectionModel()->select(found, QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
    form.ListView1->setFocus();
}

} // namespace

void TAppForm::SelectAll1Click()
{
    // Ctrl+A in the filter box selects its text, not the rows.
    if (focusWidget() == EditFile) {
        EditFile->selectAll();
        return;
    }
    ListView1->selectionModel()->select(allRows(*this),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ListView1->setFocus();
}

void TAppForm::Selectnone1Click()
{
    ListView1->clearSelection();
    ListView1->setFocus();
}

void TAppForm::InvertSelection1Click()
{
    ListView1->selectionModel()->select(allRows(*this),
                                        QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
    ListView1->setFocus();
}

void TAppForm::Find1Click()
{
    auto* dialog = findChild<TFindDialog*>(QStringLiteral("FindDialog1"));
    if (!dialog) {
        dialog = new TFindDialog(this);
        connect(dialog, &TFindDialog::findNext, this,
                [this, dialog] { FindDialog1Find(*this, dialog->findText()); });
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void TAppForm::DeletefromList1Click()
{
    // A sort being computed names records by index: it takes effect first.
    waitForColumnSorts(*this);
    const std::vector<qsizetype> rows = selectedRows(ListView1);
    if (!rows.empty())
        resultList.removeRecordsAtIndexes(rows);
    model_->resetToStore();
    ListView1->viewport()->update();
    ListView1->clearSelection();
    KacItemVarGuncelle();
}
