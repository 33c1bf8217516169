#pragma once

#include "listview/row_texts.h"
#include "platform/format_settings.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <array>
#include <functional>

class ResultList;
class SearchIconList;

// The result list as the table shows it: row i is record i of the store,
// built on request from the record (texts, picture) and the options the
// window hands in. The row count follows the store's published count when
// syncRowCount runs; it never exceeds the filled records.
//
// Its columns are those of the window's list (kListColumnCount); the
// window hides the Problem column where the list has no problems, and the
// Change column where it is not a comparison. A folder
// whose total misses something that could not be read shows a mark beside
// its size (kNotReadRole true) and, over the whole row, the tooltip the
// window's provider gives for it. A folder whose total is still being
// summed shows pendingSizeText() as its size until totalsFilled().
//
// A row is decoded once and kept in a small cache, since the view asks for
// every column and role separately; any change of the list or of the
// options empties the cache.
class ResultListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // True on the size cell of a folder whose total misses something not
    // read.
    static constexpr int kNotReadRole = Qt::UserRole + 1;
    // The size column, where the mark is shown.
    static constexpr int kSizeColumn = 3;

    ResultListModel(ResultList& results, SearchIconList& icons,
                    const platform::ProcessFormatSettings& formats, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The inputs of the name column and of the pictures; a change is
    // announced for every row, so the views show it at once.
    void setRowTextOptions(const RowTextOptions& options);
    void setShowIcons(bool showIcons);
    // The sizes of the list are the space on disk: the size column's
    // caption says so.
    void setDiskUsage(bool diskUsage);
    bool diskUsage() const { return diskUsage_; }
    // The tooltip of a marked row, by row; the mark's picture.
    void setNotReadTip(std::function<QString(qsizetype row)> tip) { notReadTip_ = std::move(tip); }
    void setNotReadMark(const QIcon& mark) { notReadMark_ = mark; }
    const RowTextOptions& rowTextOptions() const { return options_; }

    // Brings the row count up to the store's count: one insertion for all
    // new records. A smaller count (records removed) resets the model.
    void syncRowCount();
    // Empties the store and the view.
    void clearAll();
    // After the store was reordered in place: every row may show another
    // record; selections stay on their positions.
    void recordsReordered();
    // After records were removed or changed in place.
    void resetToStore();
    // After folder totals that were being summed were filled in: the size
    // column (its text and its mark of entries not read) is shown anew for
    // every row. One call covers any number of folders.
    void totalsFilled();

    // True when the view's row count is within the filled records.
    bool isConsistent() const;

private:
    // Tells the views that every row may show something new.
    void announceAllRowsChanged();

    struct CachedRow {
        qsizetype row = -1;
        RowTexts texts;
        QString problem;
        QString change;
        bool folder = false;
        bool notRead = false;
        qint32 imageIndex = 0;
    };

    CachedRow& rowAt(qsizetype row) const;
    QVariant pictureOf(qsizetype row) const;
    void invalidate() const;

    ResultList& results_;
    SearchIconList& icons_;
    const platform::ProcessFormatSettings& formats_;
    RowTextOptions options_;
    bool showIcons_ = false;
    bool diskUsage_ = false;
    qsizetype rows_ = 0;
    std::function<QString(qsizetype)> notReadTip_;
    QIcon notReadMark_;
    mutable std::array<CachedRow, 128> cache_;
};
