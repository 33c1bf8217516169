/*
 * Converts the window and column layout to and from comma-separated settings text, and keeps a
 * window inside a screen area. fitClientIntoArea caps the size at the area less the frame, then
 * placeInside shifts the framed rectangle inside; centredClientInArea centres it first and then
 * fits it. The parsers share parseNumberList, which checks the count and the number form, and the
 * column parsers add their own checks. columnTextSamples gives candidate texts for each column.
 */
#include "app/window_layout.h"

#include "listview/change_text.h"
#include "listview/row_texts.h"
#include "platform/date_text.h"
#include "platform/local_time.h"
#include "search/my_record.h"

#include <QStringList>
#include <algorithm>

namespace {

// The start of a span of `length` moved into [low, low + room): a span
// longer than the room starts at low.
int placeInside(int start, int length, int low, int room)
{
    // With start 50, length 300, low 0 and room 200, the result is 0. With start 150 and length
    // 100, it is clamp(150, 0, 100) = 100.
    if (length >= room)
        return low;
    return std::clamp(start, low, low + room - length);
}

} // namespace

QRect fitClientIntoArea(const QRect& client, const QMargins& frame, const QRect& available,
                        const QSize& minimum)
{
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    // The width is the client width capped by the room inside the frame, but never below the
    // minimum or 1. With a client of 1200, an area of 1000 and a frame 8 wide, it is 992. With a
    // minimum of 1100 it stays 1100, and placeInside then starts it at the area's left edge.
    const int width =
        std::max({std::min(client.width(), available.width() - frameWidth), minimum.width(), 1});
    const int height = std::max(
        {std::min(client.height(), available.height() - frameHeight), minimum.height(), 1});
    // Placement works on the outer rectangle, frame included, and the frame offset is added back
    // at the return.
    const int left = placeInside(client.x() - frame.left(), width + frameWidth, available.x(),
                                 available.width());
    const int top = placeInside(client.y() - frame.top(), height + frameHeight, available.y(),
                                available.height());
    return QRect(left + frame.left(), top + frame.top(), width, height);
}

QRect centredClientInArea(const QSize& size, const QMargins& frame, const QRect& available,
                          const QSize& minimum)
{
    // grownBy adds the frame margins to give the outer size. After centring, the outer top left
    // plus the frame's left and top is the client's corner.
    QRect outer(QPoint(0, 0), size.grownBy(frame));
    outer.moveCenter(available.center());
    return fitClientIntoArea(QRect(outer.topLeft() + QPoint(frame.left(), frame.top()), size),
                             frame, available, minimum);
}

std::optional<QList<int>> parseNumberList(const QString& text, int count)
{
    // split keeps empty parts, so "1,,2" fails at toInt, and an empty text is one empty part.
    const QStringList parts = text.split(u',');
    if (parts.size() != count)
        return std::nullopt;
    QList<int> numbers;
    for (const QString& part : parts) {
        bool ok = false;
        // Spaces around numbers are allowed: "1, 2" parses.
        const int n = part.trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
        numbers.append(n);
    }
    return numbers;
}

QString numberListText(const QList<int>& numbers)
{
    QStringList parts;
    for (const int n : numbers)
        parts.append(QString::number(n));
    return parts.join(u',');
}

std::optional<QRect> parseWindowGeometry(const QString& text)
{
    const auto numbers = parseNumberList(text, 4);
    // A negative x or y is accepted, and only the width and height must be positive.
    if (!numbers || numbers->at(2) <= 0 || numbers->at(3) <= 0)
        return std::nullopt;
    return QRect(numbers->at(0), numbers->at(1), numbers->at(2), numbers->at(3));
}

QString windowGeometryText(const QRect& client)
{
    return numberListText({client.x(), client.y(), client.width(), client.height()});
}

std::optional<QList<int>> parseColumnWidths(const QString& text, int count)
{
    auto widths = parseNumberList(text, count);
    if (!widths || std::any_of(widths->cbegin(), widths->cend(), [](int w) { return w < 1; }))
        return std::nullopt;
    return widths;
}

std::optional<QList<int>> parseColumnOrder(const QString& text, int count)
{
    auto order = parseNumberList(text, count);
    if (!order)
        return std::nullopt;
    // The sorted copy equals 0..count-1 exactly when the order is a permutation. "0,2,2" sorts to
    // 0,2,2 and fails at index 1.
    QList<int> sorted = *order;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < count; ++i) {
        if (sorted.at(i) != i)
            return std::nullopt;
    }
    return order;
}

QStringList columnTextSamples(int column, const platform::ProcessFormatSettings& formats)
{
    QStringList samples;
    switch (column) {
    case 1: {
        const platform::DateTextFormat dates(formats);
        // 12 months × 7 consecutive days × 2 hours gives 168 dates. Any seven consecutive days
        // cover every weekday, and the hours 10 and 22 give a morning and an evening time with
        // two-digit hours.
        for (int month = 1; month <= 12; ++month)
            for (int day = 22; day <= 28; ++day)
                for (const int hour : {10, 22})
                    samples.append(
                        dates.format(platform::localMinuteFromCivil(2024, month, day, hour, 58)));
        break;
    }
    case 2:
        samples = {fileTypeText(), folderTypeText()};
        break;
    case 3:
        // A 15-digit size stands for the widest size text, and the pending text is added beside
        // it.
        samples << sizeText(999'999'999'999'999, formats) << pendingSizeText();
        break;
    case 4:
        samples.append(QStringLiteral("99999"));
        break;
    case kChangeColumn: {
        RecordChange grown{RecordChange::Changed, true, true, 999'999'999'999};
        samples << changeText(grown, formats) << changeText({RecordChange::Removed}, formats);
        break;
    }
    // Column 0 and any unknown column get an empty list.
    default:
        break;
    }
    return samples;
}
