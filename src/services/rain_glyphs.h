#pragma once

#include <QChar>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QRgb>

// The rain's characters drawn once per character and colour, each on an
// opaque black cell of LetterRain's size, for one device pixel ratio. Copying
// a finished cell costs far less than laying out a character at every tick.
class RainGlyphs {
public:
    explicit RainGlyphs(QFont font);

    // Drops the cells when the ratio changes.
    void setDevicePixelRatio(qreal ratio);
    const QImage& glyph(QChar c, QRgb color);

private:
    QFont font_;
    qreal ratio_ = 1.0;
    QHash<quint64, QImage> cells_;
};
