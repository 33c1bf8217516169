/*
 * Runs the letter rain as a grid of drops that move down on each tick, sending all drawing through
 * a RainCanvas and taking all chance from a RainRandom. start fixes the grid size and calls
 * initialise, which clears the canvas and lays out two drops per column; tick draws every drop and
 * moves each by its period. Colours are shades of green scaled by brightness.
 */
#include "services/letter_rain.h"

RainCanvas::~RainCanvas() = default;
RainRandom::~RainRandom() = default;

SeededRainRandom::SeededRainRandom(std::uint32_t seed) : engine_(seed) {}

SeededRainRandom::SeededRainRandom() : engine_(std::random_device{}()) {}

int SeededRainRandom::below(int bound)
{
    return std::uniform_int_distribution<int>(0, bound - 1)(engine_);
}

LetterRain::LetterRain(RainRandom& random) : random_(random) {}

QString LetterRain::chars()
{
    return QStringLiteral("kestrab");
}

void LetterRain::start(int bitmapWidth, int bitmapHeight, RainCanvas& canvas)
{
    tickCount_ = 0;
    bitmapWidth_ = bitmapWidth;
    bitmapHeight_ = bitmapHeight;
    started_ = true;
    initialise(canvas);
}

void LetterRain::initialise(RainCanvas& canvas)
{
    if (!started_)
        return;
    canvas.clear();
    matrixWidth_ = bitmapWidth_ / CharWidth;
    matrixHeight_ = bitmapHeight_ / CharHeight;
    count_ = 0;
    // Drop i goes to column i % matrixWidth, so each column gets two drops at random rows; a
    // 160-pixel-wide surface gives 20 columns and 40 drops.
    for (int i = 0; i < 2 * matrixWidth_; ++i)
        addDrop();
}

void LetterRain::addDrop()
{
    if (count_ >= MaxDrops || matrixWidth_ <= 0)
        return;
    RainDrop& d = drops_[count_];
    d.column = count_ % matrixWidth_;
    d.row = matrixHeight_ > 0 ? random_.below(matrixHeight_) : 0;
    d.period = 1 + random_.below(3);
    d.brightness = random_.below(100);
    ++count_;
}

void LetterRain::tick(RainCanvas& canvas)
{
    const QString set = chars();
    for (int i = 0; i < count_; ++i) {
        RainDrop& d = drops_[i];
        drawDrop(d, set.at(random_.below(set.size())), canvas);
        // A drop with period 3 moves only on ticks 0, 3, 6 and so on.
        if (tickCount_ % static_cast<quint64>(d.period) == 0) {
            ++d.row;
            if (d.row > matrixHeight_ + 1) {
                d.row = 0;
                d.period = 1 + random_.below(3);
                d.brightness = random_.below(100);
            }
        }
    }
    ++tickCount_;
}

int LetterRain::erasedRow(int headRow) const
{
    int r = headRow - EraseDistance;
    const int step = matrixHeight_ + 1;
    // With matrixHeight 30 the step is 31; head row 5 gives -35, raised by two steps of 31 to 27.
    if (r < 0)
        r += ((-r + step - 1) / step) * step;
    return r;
}

void LetterRain::drawDrop(const RainDrop& drop, QChar c, RainCanvas& canvas) const
{
    canvas.eraseCell(drop.column, erasedRow(drop.row));
    if (drop.row > 0)
        canvas.drawChar(drop.column, drop.row - 1, c, trailColor(drop.brightness));
    canvas.drawChar(drop.column, drop.row, c, headColor(drop.brightness));
}

namespace {

QRgb greenish(int b)
{
    // The full value 255 gives (150, 255, 100).
    return qRgb(b * 150 / 255, b, b * 100 / 255);
}

} // namespace

QRgb LetterRain::headColor(int brightness)
{
    return greenish(brightness * 255 / 100);
}

QRgb LetterRain::trailColor(int brightness)
{
    // The trail is a third of the head: brightness 99 gives green 252 for the head, (148, 252,
    // 98), and 84 for the trail.
    return greenish(brightness * 255 / 100 / 3);
}
