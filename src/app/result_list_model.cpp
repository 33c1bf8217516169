/*
 * Presents the records of a ResultList as a table. Each row is decoded on demand into a CachedRow,
 * and every role and column is served from that cache. The model keeps its own row count, rows_,
 * which moves to the store's count only through syncRowCount, resetToStore or clearAll; each of
 * these wraps the change in Qt's begin/end notifications. Option setters and the change
 * notifications empty the cache and emit dataChanged so views repaint. Pictures are looked up
 * lazily, and the slot found is written back into the store.
 */
#include "app/result_list_model.h"

#include "app/search_icon_list.h"
#include "search/result_list.h"

#include <QIcon>

ResultListModel::ResultListModel(ResultList& results, SearchIconList& icons,
                                 const platform::ProcessFormatSettings& formats, QObject* parent)
    : QAbstractTableModel(parent), results_(results), icons_(icons), formats_(formats)
{
}

int ResultListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_);
}

int ResultListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kListColumnCount;
}

void ResultListModel::invalidate() const
{
    for (CachedRow& c : cache_)
        c.row = -1;
}

ResultListModel::CachedRow& ResultListModel::rowAt(qsizetype row) const
{
    // This is a direct-mapped cache of 128 slots: rows 5 and 133 share slot 5, so alternating
    // between them decodes each time. c.row tells whether the slot holds this row, and the cache
    // is mutable because data() is const.
    CachedRow& c = cache_[size_t(row) % cache_.size()];
    if (c.row != row) {
        const TMyRecord record = results_.at(row);
        c.texts = makeRowTexts(record, options_, formats_);
        c.problem = record.FProblem;
        c.change = columnText(record, kChangeColumn, options_, formats_);
        c.folder = record.FType == folderTypeText();
        c.notRead = record.FNotRead;
        c.imageIndex = record.FImageIndex;
        c.row = row;
    }
    return c;
}

QVariant ResultListModel::pictureOf(qsizetype row) const
{
    CachedRow& c = rowAt(row);
    // When RowPictureSlot yields a slot from the folder flag, the icon setting and the stored
    // index, that slot's picture is returned as it is.
    if (const auto slot = RowPictureSlot(c.folder, showIcons_, c.imageIndex))
        return icons_.at(*slot);
    // A file the desktop has no icon for shows the document picture; either
    // way the slot is kept, so the lookup runs once per file.
    qint32 slot = icons_.append(fileIconOf(results_.fullNameAt(row)));
    if (slot < 0)
        slot = kDocumentPictureSlot;
    results_.setImageIndex(row, slot);
    c.imageIndex = slot;
    return icons_.at(slot);
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const
{
    // Records past rows_ may already be in the store but are not yet published to the view, so
    // they answer nothing.
    if (!index.isValid() || index.row() >= rows_)
        return QVariant();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (column == kProblemColumn)
            return rowAt(index.row()).problem;
        if (column == kChangeColumn)
            return rowAt(index.row()).change;
        return rowAt(index.row()).texts.at(size_t(column));
    case Qt::DecorationRole:
        if (column == kSizeColumn)
            return rowAt(index.row()).notRead ? QVariant(notReadMark_) : QVariant();
        return column == 0 ? pictureOf(index.row()) : QVariant();
    case kNotReadRole:
        return column == kSizeColumn ? QVariant(rowAt(index.row()).notRead) : QVariant();
    case Qt::ToolTipRole:
        // The tooltip applies to every column of a marked row. It is asked of the provider on each
        // request and is not cached.
        if (!notReadTip_ || !rowAt(index.row()).notRead)
            return QVariant();
        return notReadTip_(index.row());
    case Qt::TextAlignmentRole:
        return column == 0 || column == kProblemColumn
                   ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                   : QVariant(Qt::AlignHCenter | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant ResultListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QVariant();
    if (role == Qt::DisplayRole)
        return columnCaption(section, diskUsage_);
    if (role == Qt::TextAlignmentRole)
        return section == 0 || section == kProblemColumn
                   ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                   : QVariant(Qt::AlignHCenter | Qt::AlignVCenter);
    return QVariant();
}

Qt::ItemFlags ResultListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void ResultListModel::setRowTextOptions(const RowTextOptions& options)
{
    options_ = options;
    invalidate();
    announceAllRowsChanged();
}

void ResultListModel::setShowIcons(bool showIcons)
{
    if (showIcons == showIcons_)
        return;
    showIcons_ = showIcons;
    // The cache is kept here: pictureOf reads showIcons_ on every call, and the cached image index
    // stays valid.
    announceAllRowsChanged();
}

void ResultListModel::setDiskUsage(bool diskUsage)
{
    if (diskUsage == diskUsage_)
        return;
    diskUsage_ = diskUsage;
    // Only section 3, the size column, is announced as changed.
    Q_EMIT headerDataChanged(Qt::Horizontal, 3, 3);
}

void ResultListModel::announceAllRowsChanged()
{
    if (rows_ > 0)
        Q_EMIT dataChanged(index(0, 0), index(int(rows_ - 1), kListColumnCount - 1));
}

void ResultListModel::syncRowCount()
{
    const qsizetype published = results_.count();
    if (published == rows_)
        return;
    // A shrinking store is not expressed as removals; a full reset replaces it.
    if (published < rows_) {
        resetToStore();
        return;
    }
    // For example, rows_ 10 and published 25 give one insertion of rows 10 to 24.
    beginInsertRows(QModelIndex(), int(rows_), int(published - 1));
    rows_ = published;
    endInsertRows();
}

void ResultListModel::clearAll()
{
    beginResetModel();
    // The store is emptied between begin and end, so views never see rows that no longer exist.
    results_.clear();
    rows_ = 0;
    invalidate();
    endResetModel();
}

void ResultListModel::recordsReordered()
{
    // The row count is unchanged, so dataChanged is used rather than a reset.
    invalidate();
    announceAllRowsChanged();
}

void ResultListModel::resetToStore()
{
    beginResetModel();
    rows_ = results_.count();
    invalidate();
    endResetModel();
}

void ResultListModel::totalsFilled()
{
    invalidate();
    // The view repaints what it shows of the column; rows out of sight are
    // read when they come into view.
    if (rows_ > 0)
        Q_EMIT dataChanged(index(0, kSizeColumn), index(int(rows_ - 1), kSizeColumn));
}

bool ResultListModel::isConsistent() const
{
    return rows_ <= results_.count();
}
