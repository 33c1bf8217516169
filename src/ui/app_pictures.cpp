/*
 * Draws the program's pictures with QPainter into square transparent images, so each can be made
 * at any pixel size. Each drawing works in a 16-unit square and takes only a painter; drawn makes
 * the image, turns on antialiasing and scales the painter from 16 units to the asked size before
 * calling it. The icon reuses the folder drawing and paints a lens over it.
 */
#include "ui/app_pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QImage blank(int size)
{
    // Premultiplied ARGB filled with transparent, so whatever a drawing leaves untouched stays
    // see-through.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A folder in a 16-unit square.
void drawFolder(QPainter& p)
{
    QPainterPath tab;
    tab.moveTo(1, 3.5);
    tab.lineTo(6, 3.5);
    tab.lineTo(7.5, 5);
    tab.lineTo(14.5, 5);
    tab.lineTo(14.5, 13.5);
    tab.lineTo(1, 13.5);
    tab.closeSubpath();
    p.setPen(QPen(QColor(0xB0, 0x80, 0x20), 1));
    p.setBrush(QColor(0xF0, 0xC8, 0x50));
    p.drawPath(tab);
    // The front panel is painted over the lower part of the tab path with a lighter fill and the
    // same pen, so the tab shows only above y 6.5.
    p.setBrush(QColor(0xFA, 0xDC, 0x78));
    p.drawRect(QRectF(1, 6.5, 13.5, 7));
}

// A sheet with a folded corner in a 16-unit square.
void drawDocument(QPainter& p)
{
    QPainterPath sheet;
    sheet.moveTo(3, 1.5);
    sheet.lineTo(10, 1.5);
    sheet.lineTo(13.5, 5);
    sheet.lineTo(13.5, 14.5);
    sheet.lineTo(3, 14.5);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(0x70, 0x70, 0x78), 1));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    QPainterPath corner;
    corner.moveTo(10, 1.5);
    corner.lineTo(10, 5);
    corner.lineTo(13.5, 5);
    p.setBrush(QColor(0xE0, 0xE0, 0xE8));
    p.drawPath(corner);
    p.setPen(QPen(QColor(0xA0, 0xA8, 0xC0), 1));
    // Three lines, at y 7.5, 9.5 and 11.5; the half unit centres the 1-unit pen on a pixel row at
    // size 16.
    for (int y = 7; y <= 12; y += 2)
        p.drawLine(QPointF(5, y + 0.5), QPointF(11.5, y + 0.5));
}

template <typename Draw> QImage drawn(int size, Draw draw)
{
    QImage image = blank(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // For size 32 the factor is 2 and the 16-unit square fills the image; a size that is no
    // multiple of 16 gives a fractional scale.
    p.scale(size / 16.0, size / 16.0);
    draw(p);
    return image;
}

} // namespace

QImage folderPicture(int size)
{
    return drawn(size, drawFolder);
}

QImage documentPicture(int size)
{
    return drawn(size, drawDocument);
}

QImage appIconPicture(int size)
{
    return drawn(size, [](QPainter& p) {
        // A folder with a list in front of it and a magnifying glass.
        drawFolder(p);
        p.setPen(QPen(QColor(0x20, 0x50, 0xA0), 1.6));
        p.setBrush(QColor(0xD8, 0xE8, 0xFF, 0xD0));
        p.drawEllipse(QPointF(8.5, 9), 3.2, 3.2);
        p.setPen(QPen(QColor(0x20, 0x50, 0xA0), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10.8, 11.3), QPointF(14.2, 14.7));
    });
}

QImage hintPicture(int size)
{
    return drawn(size, [](QPainter& p) {
        // An information sign.
        p.setPen(QPen(QColor(0x20, 0x50, 0xA0), 0.8));
        p.setBrush(QColor(0x30, 0x70, 0xD0));
        p.drawEllipse(QPointF(8, 8), 7, 7);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(8, 4.6), 1.2, 1.2);
        p.drawRoundedRect(QRectF(6.9, 6.7, 2.2, 6), 0.6, 0.6);
    });
}
