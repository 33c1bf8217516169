#include "app/app_form.h"

#include "app/busy_indicator.h"
#include "app/form_export.h"
#include "app/result_list_model.h"
#include "listview/pending_sort_note.h"
#include "session/sort_run.h"
#include "ui/message_dialog.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <optional>
#include <utility>

// A header click sorts the store by that column. The order is computed and
// the records gathered in it on a thread of its own; here they are put in
// place in one short step, so the window stays responsive while a large
// list (or one that a search is still filling) is sorted. Commands that
// remove or rename records wait while sortRunning() holds. Clicks that
// come while a sort is computed wait their turn: each sort starts from the
// order the one before left.
void TAppForm::ListView1ColumnClick(int column)
{
    sortState.columnClicked(column);
    pendingSorts_.emplace_back(sortState.SortedColumn, sortState.Descending);
    // The header turned its arrow on the click; it shows the order of the
    // list until the sort has been applied.
    showSortIndicator();
    runNextSort();
}

void TAppForm::showSortIndicator()
{
    ListView1->horizontalHeader()->setSortIndicator(
        sortIndicatorColumn_, sortIndicatorDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TAppForm::runNextSort()
{
    if (!sort_)
        sort_ = std::make_unique<SortRun>(resultList, appFormats.thousandSeparator, *channel_);
    if (sort_->isRunning())
        return;
    if (pendingSorts_.empty()) {
        busy_->end();
        return;
    }
    // A sort of a long list shows the busy cursor after a moment.
    busy_->begin(QStringLiteral("Sorting..."));
    const auto [column, descending] = pendingSorts_.front();
    pendingSorts_.pop_front();
    // The sizes it reads may include totals still being summed: they are
    // placed apart, and the status bar says so. A total filled in while the
    // keys are read counts as pending here; the note then asks for one sort
    // more than needed, never one less.
    const bool withPendingTotals = columnSortReadsSizes(column) && resultList.pendingCount() > 0;
    // Not running (checked above): the sort starts.
    [[maybe_unused]] const bool started =
        sort_->start(column, descending,
                     [this, column = column, descending = descending, withPendingTotals](
                         ResultList::GatheredOrder sorted, std::optional<SearchError> error) {
                         if (!error && sorted.isValid()) {
                             sortIndicatorColumn_ = column;
                             sortIndicatorDescending_ = descending;
                             sortedWithPendingTotals_ = withPendingTotals;
                         }
                         sortFinished(std::move(sorted), std::move(error));
                     });
}

void TAppForm::showPendingSortNote()
{
    if (!sortedWithPendingTotals_) {
        sortNotePanel->hide();
        sortNotePanel->clear();
        return;
    }
    sortNotePanel->setText(pendingSortNoteText(resultList.pendingCount(), formats));
    sortNotePanel->show();
}

void TAppForm::sortFinished(ResultList::GatheredOrder sorted, std::optional<SearchError> error)
{
    if (error) {
        // The list stays as it was.
        busy_->end();
        ShowMessageDialog(error->message(), MessageKind::Error, mbOK, identity.AppProductName);
    } else if (sorted.isValid()) {
        waitForExports(*this);
        resultList.applyGathered(std::move(sorted));
        model_->recordsReordered();
        ListView1->viewport()->update();
        showPendingSortNote();
    }
    showSortIndicator();
    runNextSort();
}
