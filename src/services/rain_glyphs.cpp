/*
 * Caches rendered rain characters. The first glyph call for a character and colour draws it into
 * an image of the cell size scaled by the ratio; later calls return that image until a new ratio
 * empties the cache.
 */
#include "services/rain_glyphs.h"

#include "services/letter_rain.h"

#include <QPainter>
#include <QtMath>

RainGlyphs::RainGlyphs(QFont font) : font_(std::move(font)) {}

void RainGlyphs::setDevicePixelRatio(qreal ratio)
{
    if (qFuzzyCompare(ratio, ratio_))
        return;
    ratio_ = ratio;
    cells_.clear();
}

const QImage& RainGlyphs::glyph(QChar c, QRgb color)
{
    // The key puts the character code in the high 32 bits and the colour's RGB below, dropping
    // alpha.
    const quint64 key = (quint64(c.unicode()) << 32) | (color & 0xFFFFFFu);
    auto it = cells_.find(key);
    if (it != cells_.end())
        return *it;
    const QRect cell(0, 0, LetterRain::CharWidth, LetterRain::CharHeight);
    QImage image(qCeil(cell.width() * ratio_), qCeil(cell.height() * ratio_), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio_);
    image.fill(Qt::black);
    {
        QPainter p(&image);
        p.setFont(font_);
        p.setPen(QColor(color));
        p.drawText(cell, Qt::AlignLeft | Qt::AlignTop, QString(c));
    }
    return *cells_.insert(key, std::move(image));
}
