#pragma once

#include "app/row_ranges.h"

#include <QItemSelectionModel>
#include <QStyledItemDelegate>

class QAbstractItemView;

// The selection of the result list, kept as runs of whole rows.
//
// Qt's own selection model keeps a list of ranges of persistent indexes and
// answers "is this cell selected" by walking all of them, and several of its
// updates compare old and new ranges pairwise: after a Find that selects
// 100,000 scattered rows every repaint and every command took seconds. This
// model takes every change the view makes (clicks, keys, drags, Select All:
// all of them reach the virtual select()), keeps the rows as sorted runs, and
// leaves the base class's ranges empty; the view's delegate
// (RowSelectionDelegate) paints the selected rows. Every change costs time in
// proportion to the runs; a lookup is a binary search.
//
// The base class's readers (selection(), selectedRows(), isSelected(),
// hasSelection()) are not virtual and see nothing: read the selection
// through rows() and rowSelected().
class RowSelectionModel : public QItemSelectionModel {
    Q_OBJECT
public:
    // Selection model of the view's model; the view repaints on changes.
    explicit RowSelectionModel(QAbstractItemView* view);

    using QItemSelectionModel::select;
    void select(const QItemSelection& selection, SelectionFlags command) override;
    void select(const QModelIndex& index, SelectionFlags command) override;
    void clear() override;
    void reset() override;

    // The selected rows, as normalized runs.
    const RowRanges& rows() const;
    bool rowSelected(qsizetype row) const;
    // Makes normalized `ranges` the whole selection.
    void setRows(const RowRanges& ranges);

protected:
    // Qt's view turns a Ctrl+click into Select or Deselect by asking the
    // base class whether the row is selected, which it cannot tell here: a
    // Ctrl+click on a selected row is answered here and unselects it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void change(RowRanges committed, RowRanges current, SelectionFlags currentCommand);
    void rowsInserted(const QModelIndex& parent, int first, int last);
    void rowsRemoved(const QModelIndex& parent, int first, int last);
    void dropAll();

    QAbstractItemView* view_;
    // As in the base class: the committed runs, and the runs of the change
    // still in progress (a drag), applied with currentCommand_.
    RowRanges committed_;
    RowRanges current_;
    SelectionFlags currentCommand_ = NoUpdate;
    RowRanges rows_; // committed_ with current_ applied
};

// Paints a row as selected when the view's RowSelectionModel holds it.
class RowSelectionDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit RowSelectionDelegate(QAbstractItemView* view);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QAbstractItemView* view_;
};

// Gives the view a RowSelectionModel, and a RowSelectionDelegate unless its
// delegate already is one.
void installRowSelection(QAbstractItemView* view);
