#include "app/app_form.h"

#include "app/find_dialog.h"
#include "app/list_selection.h"
#include "app/result_list_model.h"
#include "app/row_finder.h"

#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <optional>

// Selection, find and remove from list. The selection is read and written
// as runs of rows (list_selection.h), so each command costs time in
// proportion to the runs and to the rows it acts on.

namespace {

// Find Next: selects every row whose shown name contains the find text.
// The list is read in slices of the event loop, so a long list never holds
// the window; the rows found replace the selection when the last row has
// been read (the rows a running search added meanwhile included). A change
// of the rows' order or texts meanwhile starts the reading over; Cancel
// stops it and leaves the selection as it was.
class FindRun : public QObject {
public:
    FindRun(TAppForm& form, TFindDialog& dialog) : QObject(&dialog), form_(form), dialog_(dialog)
    {
        setObjectName(QStringLiteral("FindRun"));
        next_.setSingleShot(true);
        next_.setInterval(0);
        connect(&next_, &QTimer::timeout, this, &FindRun::step);
        const ResultListModel* model = form.listModel();
        connect(model, &QAbstractItemModel::modelReset, this, &FindRun::listChanged);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &FindRun::listChanged);
        connect(model, &QAbstractItemModel::rowsMoved, this, &FindRun::listChanged);
        connect(model, &QAbstractItemModel::layoutChanged, this, &FindRun::listChanged);
        connect(model, &QAbstractItemModel::dataChanged, this, &FindRun::listChanged);
        connect(&dialog, &TFindDialog::findNext, this, &FindRun::start);
        connect(dialog.ButtonCancel, &QPushButton::clicked, this, &FindRun::stop);
        connect(&dialog, &QDialog::rejected, this, &FindRun::stop);
    }

private:
    // Rows read between two looks at the clock.
    static constexpr qsizetype kBlock = 1024;
    // Longest slice of reading before the window gets its turn.
    static constexpr qint64 kSliceMs = 15;

    void start()
    {
        text_ = dialog_.findText();
        restart();
    }

    void stop()
    {
        next_.stop();
        finder_.reset();
        dialog_.LabelResult->clear();
    }

    void listChanged()
    {
        if (finder_)
            restart();
    }

    void restart()
    {
        finder_.emplace(text_, form_.listModel()->rowTextOptions());
        row_ = 0;
        step();
    }

    void step()
    {
        if (!finder_)
            return;
        QElapsedTimer clock;
        clock.start();
        do {
            const qsizetype rows = form_.listModel()->rowCount();
            if (row_ >= rows) {
                finish();
                return;
            }
            const qsizetype to = std::min(rows, row_ + kBlock);
            finder_->scan(form_.resultList, row_, to);
            row_ = to;
        } while (clock.elapsed() < kSliceMs);
        dialog_.LabelResult->setText(QStringLiteral("Finding..."));
        next_.start();
    }

    void finish()
    {
        const RowRanges found = finder_->takeMatches();
        finder_.reset();
        QTableView* view = form_.ListView1;
        selectRanges(view, found);
        view->setFocus();
        if (!found.empty()) {
            const QModelIndex first = form_.listModel()->index(int(found.front().first), 0);
            view->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
            view->scrollTo(first);
        }
        dialog_.LabelResult->setText(foundRowsText(rowCountOf(found), form_.formats));
    }

    TAppForm& form_;
    TFindDialog& dialog_;
    QTimer next_;
    QString text_;
    std::optional<RowFinder> finder_;
    qsizetype row_ = 0;
};

} // namespace

void TAppForm::SelectAll1Click()
{
    // Ctrl+A in the filter box selects its text, not the rows.
    if (focusWidget() == EditFile) {
        EditFile->selectAll();
        return;
    }
    selectRanges(ListView1, complementRanges({}, model_->rowCount()));
    ListView1->setFocus();
}

void TAppForm::Selectnone1Click()
{
    selectRanges(ListView1, {});
    ListView1->setFocus();
}

void TAppForm::InvertSelection1Click()
{
    selectRanges(ListView1, complementRanges(selectedRanges(ListView1), model_->rowCount()));
    ListView1->setFocus();
}

void TAppForm::Find1Click()
{
    auto* dialog = findChild<TFindDialog*>(QStringLiteral("FindDialog1"));
    if (!dialog) {
        dialog = new TFindDialog(this);
        new FindRun(*this, *dialog);
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void TAppForm::DeletefromList1Click()
{
    // A sort being computed names records by index: it takes effect first.
    waitForColumnSorts(*this);
    const RowRanges ranges = selectedRanges(ListView1);
    if (!ranges.empty())
        resultList.removeRecordsAtIndexes(rowsOf(ranges));
    model_->resetToStore();
    ListView1->viewport()->update();
    selectRanges(ListView1, {});
    KacItemVarGuncelle();
}
