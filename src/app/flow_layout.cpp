#include "app/flow_layout.h"

#include <QWidget>
#include <algorithm>

FlowLayout::FlowLayout(QWidget* parent, int lineHeight) : QLayout(parent), lineHeight_(lineHeight)
{
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    items_.append(item);
}

int FlowLayout::count() const
{
    return int(items_.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return items_.value(index);
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

// The narrowest width at which the items still take at most two lines, and
// the height of those lines: the window can be made no narrower than that,
// and its least height leaves room for the second line.
QSize FlowLayout::minimumSize() const
{
    QList<int> widths;
    for (const QLayoutItem* item : items_) {
        if (!item->isEmpty())
            widths.append(item->sizeHint().width());
    }
    const auto lineWidth = [&widths, this](qsizetype from, qsizetype to) {
        int width = 0;
        for (qsizetype i = from; i < to; ++i)
            width += (i > from ? spacing() : 0) + widths.at(i);
        return width;
    };
    // Wrapping fills the first line as far as it goes, so the width that
    // holds the best split in two holds what the wrapping makes of it.
    int width = lineWidth(0, widths.size());
    for (qsizetype split = 1; split < widths.size(); ++split)
        width = std::min(width, std::max(lineWidth(0, split), lineWidth(split, widths.size())));
    const int lines = widths.size() > 1 ? 2 : 1;
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), lines * lineHeight_ + m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    int width = 0;
    for (const QLayoutItem* item : items_) {
        if (!item->isEmpty())
            width += (width > 0 ? spacing() : 0) + item->sizeHint().width();
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), lineHeight_ + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int line = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        const QSize size = item->sizeHint();
        if (x > area.x() && x + size.width() > area.right() + 1) {
            x = area.x();
            ++line;
        }
        if (apply) {
            const int top = area.y() + line * lineHeight_ + (lineHeight_ - size.height()) / 2;
            item->setGeometry(QRect(QPoint(x, top), size));
        }
        x += size.width() + spacing();
    }
    const QMargins m = contentsMargins();
    return (line + 1) * lineHeight_ + m.top() + m.bottom();
}
