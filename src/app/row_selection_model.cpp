/*
 * Replaces a view's item selection with a row selection held as normalized RowRanges. It keeps two
 * parts: the committed rows, and a change in progress with its command. Their combination is
 * rows_. Every update goes through change, which recomputes rows_, repaints the viewport and emits
 * one selectionChanged spanning the changed rows. Row insertions and removals shift both parts,
 * while resets, layout changes and moves drop the selection. RowSelectionDelegate paints from
 * rows_, and installRowSelection puts both onto a view.
 */
#include "app/row_selection_model.h"

#include <QAbstractItemView>
#include <QMouseEvent>

namespace {

RowRanges rowsOfSelection(const QItemSelection& selection)
{
    RowRanges rows;
    rows.reserve(size_t(selection.size()));
    for (const QItemSelectionRange& range : selection) {
        // Only the rows of each range count; columns are ignored.
        if (range.isValid())
            rows.push_back({range.top(), range.bottom()});
    }
    return normalizedRanges(std::move(rows));
}

RowRanges applied(const RowRanges& committed, const RowRanges& current,
                  QItemSelectionModel::SelectionFlags command)
{
    // Toggle is tested before Deselect and Select, so a command carrying several of these flags
    // follows the first one found.
    if (current.empty())
        return committed;
    if (command & QItemSelectionModel::Toggle)
        return toggledRanges(committed, current);
    if (command & QItemSelectionModel::Deselect)
        return subtractedRanges(committed, current);
    if (command & QItemSelectionModel::Select)
        return unitedRanges(committed, current);
    return committed;
}

} // namespace

RowSelectionModel::RowSelectionModel(QAbstractItemView* view)
    : QItemSelectionModel(view->model(), view), view_(view)
{
    const QAbstractItemModel* m = model();
    connect(m, &QAbstractItemModel::rowsInserted, this, &RowSelectionModel::rowsInserted);
    connect(m, &QAbstractItemModel::rowsRemoved, this, &RowSelectionModel::rowsRemoved);
    connect(m, &QAbstractItemModel::modelReset, this, &RowSelectionModel::dropAll);
    connect(m, &QAbstractItemModel::layoutChanged, this, &RowSelectionModel::dropAll);
    connect(m, &QAbstractItemModel::rowsMoved, this, &RowSelectionModel::dropAll);
    view->viewport()->installEventFilter(this);
}

void RowSelectionModel::select(const QModelIndex& index, SelectionFlags command)
{
    select(QItemSelection(index, index), command);
}

void RowSelectionModel::select(const QItemSelection& selection, SelectionFlags command)
{
    if (command == NoUpdate)
        return;
    // Works on copies that are handed to change, which stores them and compares their combination
    // with rows_.
    RowRanges committed = committed_;
    RowRanges current = current_;
    SelectionFlags currentCommand = currentCommand_;
    if (command & Clear) {
        committed.clear();
        current.clear();
    }
    // Without Current the change in progress is over: it joins the rest.
    if (!(command & Current)) {
        committed = applied(committed, current, currentCommand);
        current.clear();
    }
    // For example, take committed {0,4} with current {2,3} under Deselect. A Select of row 8
    // without Current first folds the two to {0,1},{4,4}, then makes {8,8} the new current. rows_
    // then becomes {0,1},{4,4},{8,8}.
    if (command & (Toggle | Select | Deselect)) {
        current = rowsOfSelection(selection);
        currentCommand = command;
    }
    change(std::move(committed), std::move(current), currentCommand);
}

void RowSelectionModel::clear()
{
    // The rows are emptied first, emitting through change if any were selected, and then the base
    // class clears its own state.
    change({}, {}, NoUpdate);
    QItemSelectionModel::clear();
}

void RowSelectionModel::reset()
{
    // reset emits no selectionChanged, so the blocker covers both steps.
    const QSignalBlocker quiet(this);
    change({}, {}, NoUpdate);
    QItemSelectionModel::reset();
}

const RowRanges& RowSelectionModel::rows() const
{
    return rows_;
}

bool RowSelectionModel::rowSelected(qsizetype row) const
{
    return rangesHold(rows_, row);
}

void RowSelectionModel::setRows(const RowRanges& ranges)
{
    change(ranges, {}, NoUpdate);
}

void RowSelectionModel::change(RowRanges committed, RowRanges current,
                               SelectionFlags currentCommand)
{
    RowRanges rows = applied(committed, current, currentCommand);
    committed_ = std::move(committed);
    current_ = std::move(current);
    currentCommand_ = currentCommand;
    // When the rows are equal, nothing is emitted, though both parts and the command were still
    // stored.
    if (rows == rows_)
        return;
    // The signal names the first and the last row that changed (one range,
    // whatever lies between); the view repaints what it shows.
    const RowRanges changed = toggledRanges(rows_, rows);
    rows_ = std::move(rows);
    view_->viewport()->update();
    const QAbstractItemModel* m = model();
    const int lastColumn = m->columnCount() - 1;
    // changed is not empty here, because the rows differ. For example, rows_ {2,3} becoming
    // {2,3},{9,9} names only row 9. When either end lies outside the model, an empty span is sent.
    const QModelIndex top = m->index(int(changed.front().first), 0);
    const QModelIndex bottom = m->index(int(changed.back().last), lastColumn);
    QItemSelection span;
    if (top.isValid() && bottom.isValid())
        span.select(top, bottom);
    Q_EMIT selectionChanged(span, QItemSelection());
}

bool RowSelectionModel::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: the viewport also sends events while the view is
    // being destroyed, when the view may no longer be asked for anything.
    if (event->type() != QEvent::MouseButtonPress || watched != view_->viewport())
        return false;
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    // Only a plain Ctrl+left click without Shift, on a row that is already selected, is taken
    // over: it deselects that row and consumes the event, so the view's own handling does not run.
    if (mouse->button() != Qt::LeftButton ||
        (mouse->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) != Qt::ControlModifier)
        return false;
    const QModelIndex index = view_->indexAt(mouse->position().toPoint());
    if (!index.isValid() || !rowSelected(index.row()))
        return false;
    // NoUpdate moves the current index without touching the selection. The Deselect that follows
    // has no Current flag, so it first folds any change in progress into the committed rows.
    setCurrentIndex(index, NoUpdate);
    select(index, Deselect | Rows);
    return true;
}

void RowSelectionModel::rowsInserted(const QModelIndex& parent, int first, int last)
{
    // An insertion after the last selected row cannot move any selected row, so it is ignored.
    if (parent.isValid() || rows_.empty() || first > rows_.back().last)
        return;
    const qsizetype count = last - first + 1;
    // Both parts are shifted by the same rule, so their combination still matches the shifted
    // rows.
    change(rangesAfterInsert(committed_, first, count), rangesAfterInsert(current_, first, count),
           currentCommand_);
}

void RowSelectionModel::rowsRemoved(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid() || rows_.empty() || first > rows_.back().last)
        return;
    change(rangesAfterRemove(committed_, first, last), rangesAfterRemove(current_, first, last),
           currentCommand_);
}

void RowSelectionModel::dropAll()
{
    change({}, {}, NoUpdate);
}

RowSelectionDelegate::RowSelectionDelegate(QAbstractItemView* view)
    : QStyledItemDelegate(view), view_(view)
{
}

void RowSelectionDelegate::initStyleOption(QStyleOptionViewItem* option,
                                           const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const auto* selection = qobject_cast<const RowSelectionModel*>(view_->selectionModel());
    // The selected state comes from rows_, since select never passes ranges to the base class.
    if (selection && selection->rowSelected(index.row()))
        option->state |= QStyle::State_Selected;
}

void installRowSelection(QAbstractItemView* view)
{
    QItemSelectionModel* old = view->selectionModel();
    // setSelectionModel does not delete the model it replaces, so the old one is deleted here once
    // the new one is in place.
    view->setSelectionModel(new RowSelectionModel(view));
    delete old;
    // A delegate of its own that already paints the row selection stays.
    if (!qobject_cast<RowSelectionDelegate*>(view->itemDelegate()))
        view->setItemDelegate(new RowSelectionDelegate(view));
}
