#pragma once

#include <QChar>
#include <QRgb>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <random>

// The letter rain of the about window, without any widget: a grid of
// character cells over which drops fall. Each step says what to draw through
// a RainCanvas; the window paints that on its backing image, the tests record
// it.
//
// Grid coordinates are cells: column x covers pixels [x * CharWidth,
// (x + 1) * CharWidth), row y covers [y * CharHeight, (y + 1) * CharHeight).
// Rows may lie below the last visible row (a head reaches matrixHeight + 1).

struct RainDrop {
    int column = 0;
    int row = 0;        // the row of the head
    int period = 1;     // 1..3: moves one row every `period` ticks
    int brightness = 0; // 0..99
};

// What a step draws.
class RainCanvas {
public:
    virtual ~RainCanvas();
    // Fills the whole surface with black.
    virtual void clear() = 0;
    // Fills one cell with black.
    virtual void eraseCell(int column, int row) = 0;
    // Draws a character in a cell, in the colour, on an opaque black cell.
    virtual void drawChar(int column, int row, QChar c, QRgb color) = 0;
};

// The rain's source of chance: a whole number in [0, bound), bound >= 1.
// The program uses a seeded generator; tests may script the sequence.
class RainRandom {
public:
    virtual ~RainRandom();
    virtual int below(int bound) = 0;
};

// A Mersenne twister with a fixed or a random seed.
class SeededRainRandom : public RainRandom {
public:
    explicit SeededRainRandom(std::uint32_t seed);
    // Seeded from the system's entropy source.
    SeededRainRandom();
    int below(int bound) override;

private:
    std::mt19937 engine_;
};

class LetterRain {
public:
    static constexpr int MaxDrops = 5000;
    static constexpr int CharWidth = 8;
    static constexpr int CharHeight = 12;
    // The trail is wiped this many rows above the head.
    static constexpr int EraseDistance = 40;

    explicit LetterRain(RainRandom& random);

    // Starts the rain for a surface of the given size: the tick counter goes
    // back to 0 and the grid takes its size from these values for good.
    void start(int bitmapWidth, int bitmapHeight, RainCanvas& canvas);
    bool started() const { return started_; }

    // Clears the surface and lays out the drops anew on the grid of the size
    // given at start (a later change of the surface's size does not change
    // the grid). Does nothing before start.
    void initialise(RainCanvas& canvas);

    // Adds a drop in the next column (cycling), at a random row, with a
    // random period and brightness. Does nothing when MaxDrops exist or the
    // grid has no column.
    void addDrop();

    // One step of the timer: every drop is drawn with a random character of
    // Chars, then moved down if the tick counter is a multiple of its period;
    // a drop that passed matrixHeight + 1 starts again in row 0 with a new
    // period and brightness.
    void tick(RainCanvas& canvas);

    // Draws one drop with the character: erases the cell EraseDistance rows
    // above the head (wrapped into the grid), draws the trail one row above
    // the head (not for a head in row 0), then the head.
    void drawDrop(const RainDrop& drop, QChar c, RainCanvas& canvas) const;

    // The row erased for a head row: head - EraseDistance, raised by
    // matrixHeight + 1 until it is not negative.
    int erasedRow(int headRow) const;

    static QRgb headColor(int brightness);
    static QRgb trailColor(int brightness);

    int matrixWidth() const { return matrixWidth_; }
    int matrixHeight() const { return matrixHeight_; }
    int bitmapWidth() const { return bitmapWidth_; }
    int bitmapHeight() const { return bitmapHeight_; }
    int dropCount() const { return count_; }
    const RainDrop& drop(int index) const { return drops_[index]; }
    // For tests: put a drop into a chosen state.
    RainDrop& drop(int index) { return drops_[index]; }
    quint64 tickCount() const { return tickCount_; }

    // The characters the rain is made of.
    static QString chars();

private:
    RainRandom& random_;
    std::array<RainDrop, MaxDrops> drops_{};
    int count_ = 0;
    quint64 tickCount_ = 0;
    int bitmapWidth_ = 0;
    int bitmapHeight_ = 0;
    int matrixWidth_ = 0;
    int matrixHeight_ = 0;
    bool started_ = false;
};
