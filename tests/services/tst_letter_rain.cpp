/*
 * Drives LetterRain with a scripted or seeded number source and a canvas that records every
 * drawing call. It then checks the grid laid out from pixel sizes, the drops created, the cells
 * erased and drawn, and the colours picked. ScriptedRandom hands back a fixed list of numbers and
 * logs each bound asked for, so a test can fix every row, period, brightness and character and
 * also check the order of the draws. RecordingCanvas turns each clear, erase and draw call into an
 * Op value, so QCOMPARE can match whole lists. A test calls start first; initialise does nothing
 * before start has set a grid.
 */
#include "services/letter_rain.h"

#include <QList>
#include <QTest>

namespace {

// Hands out the given numbers in order; remembers any misuse.
class ScriptedRandom : public RainRandom {
public:
    // Values are handed out front first, and add appends more, so a test can script the draws of
    // one tick just before running it.
    explicit ScriptedRandom(QList<int> values = {}) : values_(std::move(values)) {}

    // Every call logs its bound, even when the list is empty. Then it returns 0 and sets
    // exhausted, which tests check to prove that no more draws were made than scripted. A value
    // outside 0..bound-1 is still returned but sets outOfRange.
    int below(int bound) override
    {
        bounds.append(bound);
        if (values_.isEmpty()) {
            exhausted = true;
            return 0;
        }
        const int v = values_.takeFirst();
        if (v < 0 || v >= bound)
            outOfRange = true;
        return v;
    }

    void add(const QList<int>& more) { values_ += more; }

    QList<int> bounds; // the bound of every call, in order
    bool exhausted = false;
    bool outOfRange = false;

private:
    QList<int> values_;
};

// One drawing step as the canvas received it.
struct Op {
    enum Kind { Clear, Erase, Char };
    Kind kind = Clear;
    int column = 0;
    int row = 0;
    QChar c;
    QRgb color = 0;
    // Defaulted equality compares all five fields, which lets QCOMPARE work on QList<Op>; every
    // clear op keeps the default fields, so all clear ops compare equal.
    bool operator==(const Op&) const = default;
};

Op clearOp()
{
    return Op{};
}

Op eraseOp(int column, int row)
{
    Op op;
    op.kind = Op::Erase;
    op.column = column;
    op.row = row;
    return op;
}

Op charOp(int column, int row, QChar c, QRgb color)
{
    // Built from an erase op, so column and row are set in one place.
    Op op = eraseOp(column, row);
    op.kind = Op::Char;
    op.c = c;
    op.color = color;
    return op;
}

// QTest picks up this overload for failure messages. It prints the kind as its enum number and the
// colour in hex, padded to at least six digits.
char* toString(const Op& op)
{
    return QTest::toString(QStringLiteral("{%1 %2,%3 '%4' #%5}")
                               .arg(int(op.kind))
                               .arg(op.column)
                               .arg(op.row)
                               .arg(op.c)
                               .arg(op.color, 6, 16, QLatin1Char('0')));
}

// Keeps every call in order, so tests can compare the exact sequence, down to start emitting a
// single clear.
class RecordingCanvas : public RainCanvas {
public:
    void clear() override { ops.append(clearOp()); }
    void eraseCell(int column, int row) override { ops.append(eraseOp(column, row)); }
    void drawChar(int column, int row, QChar c, QRgb color) override
    {
        ops.append(charOp(column, row, c, color));
    }
    QList<Op> ops;
};

// The three numbers an added drop takes: row, period - 1, brightness.
QList<int> dropDraws(int row, int period, int brightness)
{
    // The period is scripted as period - 1 because the drop's period is its draw below 3 plus one,
    // giving 1 to 3; the start test shows this with draw i % 3 and period 1 + i % 3.
    return {row, period - 1, brightness};
}

} // namespace

class TestLetterRain : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void start_laysOutTwoDropsPerColumn();
    void initialise_beforeStartDoesNothing();
    void initialise_keepsTheGridOfTheStart();
    void addDrop_stopsAtTheCap();
    void gridWithoutColumns_hasNoDrops();
    void drawDrop_data();
    void drawDrop();
    void colours_data();
    void colours();
    void tick_drawsThenMovesByPeriod();
    void tick_restartsBelowTheLastRow();
    void seededRain_staysInsideItsGrid();
};

// Drop i gets column i % 10, so drops 0 to 9 and 10 to 19 each cover every column once. The
// scripted draws give drop i row i % 5, period 1 + i % 3 and brightness i * 7 % 100, all inside
// their bounds.
void TestLetterRain::start_laysOutTwoDropsPerColumn()
{
    // 80 x 60 pixels: 10 columns of 8, 5 rows of 12.
    QList<int> draws;
    for (int i = 0; i < 20; ++i)
        draws += dropDraws(i % 5, 1 + i % 3, (i * 7) % 100);
    ScriptedRandom random(draws);
    LetterRain rain(random);
    RecordingCanvas canvas;
    rain.start(80, 60, canvas);

    QCOMPARE(rain.matrixWidth(), 10);
    QCOMPARE(rain.matrixHeight(), 5);
    QCOMPARE(rain.tickCount(), 0u);
    // Start only clears; nothing is drawn until the first tick.
    QCOMPARE(canvas.ops, QList<Op>{clearOp()});
    QCOMPARE(rain.dropCount(), 20);
    for (int i = 0; i < 20; ++i) {
        QCOMPARE(rain.drop(i).column, i % 10);
        QCOMPARE(rain.drop(i).row, i % 5);
        QCOMPARE(rain.drop(i).period, 1 + i % 3);
        QCOMPARE(rain.drop(i).brightness, (i * 7) % 100);
    }
    // Row below the grid height, period from three, brightness from 100.
    QCOMPARE(random.bounds.mid(0, 3), (QList<int>{5, 3, 100}));
    // Exactly 60 values were scripted, three per drop, and none ran out.
    QVERIFY(!random.exhausted);
    QVERIFY(!random.outOfRange);
}

void TestLetterRain::initialise_beforeStartDoesNothing()
{
    ScriptedRandom random;
    LetterRain rain(random);
    RecordingCanvas canvas;
    // With no started grid there is nothing to clear or fill, and no numbers are drawn.
    rain.initialise(canvas);
    QVERIFY(canvas.ops.isEmpty());
    QCOMPARE(rain.dropCount(), 0);
    QVERIFY(random.bounds.isEmpty());
}

void TestLetterRain::initialise_keepsTheGridOfTheStart()
{
    // Seeded, so the run repeats. 446 x 374 pixels give 55 columns and 31 rows.
    SeededRainRandom random(7);
    LetterRain rain(random);
    RecordingCanvas canvas;
    rain.start(446, 374, canvas);
    for (int i = 0; i < 5; ++i)
        rain.tick(canvas);
    rain.addDrop();
    // Two drops per column plus the one just added.
    QCOMPARE(rain.dropCount(), 2 * 55 + 1);

    canvas.ops.clear();
    rain.initialise(canvas);
    QCOMPARE(canvas.ops.first(), clearOp());
    QCOMPARE(rain.matrixWidth(), 446 / 8);
    QCOMPARE(rain.matrixHeight(), 374 / 12);
    // initialise rebuilds the drops for the stored grid, so the extra drop is gone.
    QCOMPARE(rain.dropCount(), 2 * 55);
    // Only start resets the tick counter.
    QCOMPARE(rain.tickCount(), 5u);
}

void TestLetterRain::addDrop_stopsAtTheCap()
{
    // 3000 columns would ask for 6000 drops.
    SeededRainRandom random(1);
    LetterRain rain(random);
    RecordingCanvas canvas;
    // The height of 120 gives 10 rows; the width alone pushes the count to the cap.
    rain.start(3000 * LetterRain::CharWidth, 120, canvas);
    QCOMPARE(rain.dropCount(), LetterRain::MaxDrops);
    // Drops take their columns by index modulo the column count, so the last capped drop sits in
    // column (MaxDrops - 1) % 3000.
    QCOMPARE(rain.drop(LetterRain::MaxDrops - 1).column, (LetterRain::MaxDrops - 1) % 3000);
    rain.addDrop();
    QCOMPARE(rain.dropCount(), LetterRain::MaxDrops);
}

void TestLetterRain::gridWithoutColumns_hasNoDrops()
{
    // Narrower than one cell and shorter than one row.
    ScriptedRandom random;
    LetterRain rain(random);
    RecordingCanvas canvas;
    // 7 x 11 pixels give 0 columns and 0 rows. The empty ScriptedRandom would set exhausted if any
    // drop drew a number.
    rain.start(7, 11, canvas);
    rain.addDrop();
    rain.tick(canvas);
    QCOMPARE(rain.dropCount(), 0);
    QCOMPARE(canvas.ops, QList<Op>{clearOp()});
    // tick still counts on an empty grid.
    QCOMPARE(rain.tickCount(), 1u);
}

void TestLetterRain::drawDrop_data()
{
    QTest::addColumn<int>("height"); // pixels: matrixHeight = height / 12
    QTest::addColumn<int>("headRow");
    QTest::addColumn<int>("erasedRow");

    // matrixHeight 30: rows wrap by 31.
    QTest::newRow("head in row 0 on a grid of 5 rows") << 60 << 0 << 2;
    QTest::newRow("head in row 0") << 360 << 0 << 22;
    QTest::newRow("head in row 1") << 360 << 1 << 23;
    QTest::newRow("head in row 5 wraps twice") << 360 << 5 << 27;
    QTest::newRow("head in row 5, taller grid wraps once") << 600 << 5 << 16;
    QTest::newRow("head 40 rows down erases row 0") << 600 << 40 << 0;
    QTest::newRow("head below the grid") << 600 << 51 << 11;
    // With no rows, values wrap by 1, so the erased row is 0.
    QTest::newRow("grid of no rows") << 11 << 0 << 0;
}

void TestLetterRain::drawDrop()
{
    QFETCH(int, height);
    QFETCH(int, headRow);
    QFETCH(int, erasedRow);

    SeededRainRandom random(3);
    LetterRain rain(random);
    RecordingCanvas canvas;
    // A width of 16 pixels gives two columns, so column 1 exists.
    rain.start(16, height, canvas);
    canvas.ops.clear();
    const RainDrop drop{1, headRow, 2, 60};
    rain.drawDrop(drop, QLatin1Char('s'), canvas);

    // The order is: erase the row where the trail ends; then draw the trail one row above the head
    // in the dim colour, when such a row exists; then draw the head in the bright colour.
    QList<Op> expected{eraseOp(1, erasedRow)};
    if (headRow > 0)
        expected.append(charOp(1, headRow - 1, QLatin1Char('s'), LetterRain::trailColor(60)));
    expected.append(charOp(1, headRow, QLatin1Char('s'), LetterRain::headColor(60)));
    QCOMPARE(canvas.ops, expected);
    // erasedRow exposes the same wrap that drawDrop used.
    QCOMPARE(rain.erasedRow(headRow), erasedRow);
}

void TestLetterRain::colours_data()
{
    QTest::addColumn<int>("brightness");
    QTest::addColumn<QRgb>("head");
    QTest::addColumn<QRgb>("trail");

    // Brightness 0 gives black for both the head and the trail.
    QTest::newRow("dark") << 0 << qRgb(0, 0, 0) << qRgb(0, 0, 0);
    QTest::newRow("dim") << 1 << qRgb(1, 2, 0) << qRgb(0, 0, 0);
    // Each trail component is the head component divided by 3, rounded down: 74, 127, 49 give 24,
    // 42, 16.
    QTest::newRow("half") << 50 << qRgb(74, 127, 49) << qRgb(24, 42, 16);
    QTest::newRow("brightest") << 99 << qRgb(148, 252, 98) << qRgb(49, 84, 32);
}

void TestLetterRain::colours()
{
    QFETCH(int, brightness);
    QFETCH(QRgb, head);
    QFETCH(QRgb, trail);
    QCOMPARE(LetterRain::headColor(brightness), head);
    QCOMPARE(LetterRain::trailColor(brightness), trail);
}

void TestLetterRain::tick_drawsThenMovesByPeriod()
{
    // A grid of 2 columns and 10 rows; one drop per period 1 and 2.
    ScriptedRandom random;
    // These script rows 3, 6, 0, 0, periods 1, 2, 3, 3 and brightness 10 to 40. 16 x 120 pixels
    // give 2 columns and 10 rows, so drops 0 and 2 sit in column 0, and drops 1 and 3 in column 1.
    random.add(dropDraws(3, 1, 10));
    random.add(dropDraws(6, 2, 20));
    random.add(dropDraws(0, 3, 30));
    random.add(dropDraws(0, 3, 40));
    LetterRain rain(random);
    RecordingCanvas canvas;
    rain.start(16, 120, canvas);
    QCOMPARE(rain.dropCount(), 4);
    // drop returns a reference. Row 9 puts drops 2 and 3 one step from row 10.
    rain.drop(2).row = 9;
    rain.drop(3).row = 9;

    // Tick 0 moves every drop; tick 1 only period 1; tick 2 periods 1, 2.
    const QList<QList<int>> rowsAfter{{4, 7, 10, 10}, {5, 7, 10, 10}, {6, 8, 10, 10}};
    const QString chars = LetterRain::chars();
    for (int t = 0; t < 3; ++t) {
        const QList<int> before{rain.drop(0).row, rain.drop(1).row, rain.drop(2).row,
                                rain.drop(3).row};
        // Four character indices per tick, one per drop in index order, each below the seven
        // characters.
        random.add({t, (t + 1) % 7, 6, 0});
        canvas.ops.clear();
        rain.tick(canvas);
        // Drawn where the head was before moving, with the drawn character.
        QCOMPARE(canvas.ops.at(2), charOp(0, before.at(0), chars.at(t), LetterRain::headColor(10)));
        QCOMPARE(canvas.ops.at(5),
                 charOp(1, before.at(1), chars.at((t + 1) % 7), LetterRain::headColor(20)));
        // Every head is below row 0, so each drop emits an erase, a trail and a head: three ops
        // each. That puts the heads of drops 0 and 1 at indices 2 and 5.
        QCOMPARE(canvas.ops.size(), 4 * 3);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(rain.drop(i).row, rowsAfter.at(t).at(i));
        QCOMPARE(rain.tickCount(), quint64(t + 1));
    }
    QCOMPARE(chars, QStringLiteral("kestrab"));
    // Exactly the scripted values were used: one character draw per drop per tick, and no new
    // drops.
    QVERIFY(!random.exhausted);
    QVERIFY(!random.outOfRange);
}

void TestLetterRain::tick_restartsBelowTheLastRow()
{
    // matrixHeight 10: a head may reach row 11 and restarts past it.
    ScriptedRandom random;
    // 8 x 120 pixels give one column of 10 rows. Both drops sit in column 0 with period 1, so both
    // move every tick.
    random.add(dropDraws(0, 1, 50));
    random.add(dropDraws(0, 1, 50));
    LetterRain rain(random);
    RecordingCanvas canvas;
    rain.start(8, 120, canvas);
    rain.drop(0).row = 10;
    rain.drop(1).row = 11;

    random.add({0});       // drop 0's character; it moves to row 11
    random.add({0, 2, 7}); // drop 1's character, new period 3, brightness 7
    rain.tick(canvas);

    QCOMPARE(rain.drop(0).row, 11);
    QCOMPARE(rain.drop(0).period, 1);
    QCOMPARE(rain.drop(0).brightness, 50);
    // Drop 0 may enter row 11 and keeps its values; drop 1, already at row 11, restarts at row 0
    // instead of moving.
    QCOMPARE(rain.drop(1).row, 0);
    QCOMPARE(rain.drop(1).period, 3);
    QCOMPARE(rain.drop(1).brightness, 7);
    // The new period and brightness are drawn from 3 and 100.
    QCOMPARE(random.bounds.mid(random.bounds.size() - 2), (QList<int>{3, 100}));
    QVERIFY(!random.exhausted);
}

void TestLetterRain::seededRain_staysInsideItsGrid()
{
    // The about window's size, run long enough for every drop to restart.
    SeededRainRandom random(2024);
    LetterRain rain(random);
    RecordingCanvas canvas;
    rain.start(446, 374, canvas);
    for (int t = 0; t < 200; ++t) {
        canvas.ops.clear();
        rain.tick(canvas);
        for (const Op& op : canvas.ops) {
            QVERIFY(op.column >= 0 && op.column < rain.matrixWidth());
            // A head may be drawn one row past matrixHeight just before it restarts, while erased
            // rows come from the wrap into 0..matrixHeight.
            QVERIFY(op.row >= 0 && op.row <= rain.matrixHeight() + 1);
            if (op.kind == Op::Erase)
                QVERIFY(op.row <= rain.matrixHeight());
            if (op.kind == Op::Char)
                QVERIFY(LetterRain::chars().contains(op.c));
        }
    }
    // Restarted drops draw their period below 3 plus one and their brightness below 100, which
    // gives these ranges.
    for (int i = 0; i < rain.dropCount(); ++i) {
        QVERIFY(rain.drop(i).period >= 1 && rain.drop(i).period <= 3);
        QVERIFY(rain.drop(i).brightness >= 0 && rain.drop(i).brightness <= 99);
    }
}

// No application object is created; the rain needs only the recording canvas.
QTEST_APPLESS_MAIN(TestLetterRain)
#include "tst_letter_rain.moc"
