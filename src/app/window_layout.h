#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {
struct ProcessFormatSettings;
}

// The window's size, place and column layout as settings.ini keeps them,
// and the rules that keep a window on its screen. Geometry is in the
// device-independent pixels of the window system (a scale factor of 2
// halves the pixels of the screen).

namespace WindowLayoutKeys {
// "x,y,width,height" of the window's client area (the frame excluded).
inline constexpr QLatin1String WindowGeometry("WindowGeometry");
// "ON" when the window was maximized; the geometry is then the one it
// returns to.
inline constexpr QLatin1String WindowMaximized("WindowMaximized");
// Widths of the six columns in column order (the order of the texts of a
// row, then Problem), "335,175,70,140,60,300"; earlier versions wrote five.
inline constexpr QLatin1String ColumnWidths("ColumnWidths");
// The column shown at each place from the left, "0,1,2,3,4,5"; earlier
// versions wrote five.
inline constexpr QLatin1String ColumnOrder("ColumnOrder");
} // namespace WindowLayoutKeys

// Places a client area of `client`'s size and position so that the window,
// frame included, lies inside `available`: a window larger than the area is
// made as large as the area, one partly outside is moved in. `minimum` is
// the least client size; where even that does not fit, the frame's top left
// corner stays inside the area, so the title bar can be reached.
QRect fitClientIntoArea(const QRect& client, const QMargins& frame, const QRect& available,
                        const QSize& minimum = QSize(0, 0));

// A client area of `size` whose frame is centred in `available`, then
// fitted as above.
QRect centredClientInArea(const QSize& size, const QMargins& frame, const QRect& available,
                          const QSize& minimum = QSize(0, 0));

// "x,y,width,height"; nothing for another text or a size that is not
// positive.
std::optional<QRect> parseWindowGeometry(const QString& text);
QString windowGeometryText(const QRect& client);

// A comma-separated list of `count` whole numbers; nothing when the text
// holds another count or something that is not a number.
std::optional<QList<int>> parseNumberList(const QString& text, int count);
QString numberListText(const QList<int>& numbers);

// The stored column widths: each at least 1 pixel; nothing when the text
// does not hold `count` of them.
std::optional<QList<int>> parseColumnWidths(const QString& text, int count);
// The stored column order: a permutation of 0..count-1, else nothing.
std::optional<QList<int>> parseColumnOrder(const QString& text, int count);

// Texts a column of the list may show under these formats, among them the
// widest (dates of every month and weekday, morning and afternoon, at two
// digit hours; the type names; a 15-digit size; a 5-digit length). The
// name column has none: names are as wide as they come.
QStringList columnTextSamples(int column, const platform::ProcessFormatSettings& formats);
