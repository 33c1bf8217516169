/*
 * Tests the list view's column sort: the header-click state, the exact order the list's quicksort
 * gives equal keys, the comparison function for each column, date and length text parsing, and the
 * errors raised on unreadable texts. Helpers turn Row values into ResultList records through
 * append. ReferenceSort reorders copied TMyRecords with the same SortResultList and per-column
 * comparators, and sortResultListByColumn must match it position by position, ties included. Each
 * slot ending in _data feeds rows through QTest to the slot of the same name, which fetches them
 * with QFETCH.
 */
#include "listview/column_sort.h"
#include "listview/result_quicksort.h"
#include "listview/row_texts.h"

#include "platform/local_time.h"
#include "platform/path_codec.h"
#include "search/result_list.h"
#include "search/search_error.h"

#include <QTest>
#include <algorithm>
#include <climits>
#include <random>

namespace {

// Built once on first call as a function-local static and handed out by reference.
// everyShownDateSorts copies it before changing shortDateFormat, so the other tests keep the US
// settings.
const platform::ProcessFormatSettings& usFormats()
{
    static const auto formats = platform::ProcessFormatSettings::unitedStatesEnglish();
    return formats;
}

// One record as a test describes it. The defaults (a file, size 0, kNoLocalMinute) give a record
// with an unknown date, which the date tests show as empty text that sorts first.
struct Row {
    QString path; // a folder's own record ends in "/"
    bool folder = false;
    qint64 size = 0;
    int64_t minute = platform::kNoLocalMinute;
};

// Takes its arguments in civil order: year, month, day, hour, minute. everyShownDateSorts also
// passes years outside four digits, such as -1199 and 1000000000.
int64_t minuteOf(int year, int month, int day, int hour, int minute)
{
    return platform::localMinuteFromCivil(year, month, day, hour, minute);
}

// Turns a Row into a NewRecord and appends it. The name part starts after the last slash, but an
// own folder record ending in "/" keeps offset 0, so its name is the whole path.
void append(ResultList& list, const Row& row, NameProblems problems = NameProblems(),
            RecordChange change = RecordChange())
{
    const std::string bytes = platform::encodePath(row.path);
    const bool ownRecord = row.path.endsWith(QLatin1Char('/'));
    const size_t slash = bytes.rfind('/');
    NewRecord r;
    r.fullPath = bytes;
    // Example: "/r/b" has its last slash at byte 2, so nameOffset is 3 and the name is "b". For
    // "/r/x/" the offset stays 0, which is why "/r/x/" sorts before "/r/A" in sortsByColumn ('/'
    // comes before 'A').
    r.nameOffset = ownRecord || slash == std::string::npos ? 0 : slash + 1;
    // The length is counted in UTF-16 code units of the QString, not in encoded bytes. "/r/ab.txt"
    // gives 9, which the length-column test relies on.
    r.length16 = uint32_t(row.path.size());
    r.folder = row.folder;
    r.size = row.size;
    r.localMinute = row.minute;
    r.problems = problems;
    r.change = change;
    list.append(r);
}

// Appends in vector order with no name problems and a default change, so record i is rows[i].
void fill(ResultList& list, const std::vector<Row>& rows)
{
    for (const Row& row : rows)
        append(list, row);
}

// Full names in current list order; tests compare this list after a sort.
QStringList paths(const ResultList& list)
{
    QStringList out;
    for (qsizetype i = 0; i < list.count(); ++i)
        out.append(list.fullNameAt(i));
    return out;
}

// Only the part from nameOffset on, so an own folder record yields its whole path.
QStringList names(const ResultList& list)
{
    QStringList out;
    for (qsizetype i = 0; i < list.count(); ++i)
        out.append(list.nameAt(i));
    return out;
}

// The list's quicksort (pinned by TestColumnSort::quicksortOrders) on whole
// records, comparing record fields with a fresh date parse in every
// comparison: what the column sort, which compares prepared keys, must match,
// ties included.
class ReferenceSort {
public:
    // dates_ is kept by reference, so the DateTextFormat passed in must outlive this object. The
    // tests use it within one full expression while the ResultList that owns the format is alive.
    ReferenceSort(int column, bool descending, const platform::DateTextFormat& dates)
        : column_(column), descending_(descending), dates_(dates)
    {
    }

    // Sorts whole records with the same quicksort the list uses, so records with equal keys end up
    // wherever that algorithm puts them, not in a stable order.
    void sort(std::vector<TMyRecord>& records)
    {
        SortResultList(records,
                       [this](const TMyRecord& l, const TMyRecord& r) { return compare(l, r); });
    }

private:
    // Picks the field by column: 0 name, 1 date text, 2 type, 3 size, 4 length text. Any other
    // column leaves c at 0, so every pair ties. Case 1 parses both FDate texts in every comparison
    // and throws on unreadable text. Case 4 uses ',' as the separator, the same one the tests pass
    // to sortResultListByColumn.
    int compare(const TMyRecord& left, const TMyRecord& right) const
    {
        int c = 0;
        switch (column_) {
        case 0:
            c = compareNames(left.FName, right.FName);
            break;
        case 1:
            c = CompareDateTexts(left.FDate, right.FDate, dates_);
            break;
        case 2:
            c = compareTypes(left.FType, right.FType);
            break;
        case 3:
            c = compareSizes(left.FSize, right.FSize);
            break;
        case 4:
            c = CompareLengthTexts(left.FLength, right.FLength, QLatin1Char(','));
            break;
        }
        // Descending negates the result instead of reversing the ascending order. Equal keys
        // therefore land where the quicksort puts them under the negated comparator, which need
        // not be the reverse of their ascending order.
        return descending_ ? -c : c;
    }

    int column_;
    bool descending_;
    // A reference, not a copy: see the constructor.
    const platform::DateTextFormat& dates_;
};

// Small lists with many equal keys in every column.
std::vector<Row> handMadeRows()
{
    // Three dates, d3 being the earliest and before 1970, reused across rows so the date column
    // has many ties.
    const int64_t d1 = minuteOf(2024, 3, 14, 14, 5);
    const int64_t d2 = minuteOf(2023, 12, 31, 23, 59);
    const int64_t d3 = minuteOf(1969, 7, 20, 20, 17);
    // Fifteen rows. Names "a", "b", "B" recur in several folders; sizes -1, 0 and 7 repeat; four
    // are own folder records ending in "/". Every column therefore has runs of equal keys.
    return {
        {"/r/", true, 500, d1},     {"/r/b", false, 7, d1},      {"/r/B", false, -1, d2},
        {"/r/a", false, 0, d1},     {"/r/x/", true, 7, d3},      {"/r/x/a", false, 7, d3},
        {"/r/x/Ab", false, -1, d1}, {"/r/x/b", false, 0, d2},    {"/r/y/", true, 0, d2},
        {"/r/y/a", false, 7, d2},   {"/r/y/bb", false, 7, d1},   {"/r/y/B", false, 0, d3},
        {"/r/y/zz/", true, -1, d1}, {"/r/y/zz/a", false, 7, d1}, {"/r/c", false, 7, d1},
    };
}

// A fixed seed makes each list reproducible. Each row gets its own folder "/r/NN", so full paths
// differ, while leaf names, sizes and dates repeat. "b" appears twice in leafNames, so it is drawn
// about twice as often. The order of the random() calls fixes every list: drawing in another order
// changes the rows for every seed.
std::vector<Row> randomRows(unsigned seed, int count)
{
    std::mt19937 random(seed);
    const QStringList leafNames = {"a", "b", "B", "Ab", "a.txt", "b"};
    const int64_t dates[] = {minuteOf(2024, 3, 14, 14, 5), minuteOf(2024, 3, 14, 0, 0),
                             minuteOf(12345, 1, 1, 12, 0), platform::kNoLocalMinute};
    // -1 is an unknown size, which sorts before 0 (see comparisons and sortsByColumn).
    const qint64 sizes[] = {-1, 0, 7, 1 << 20};
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i) {
        Row row;
        // Pads to two digits, so i = 7 gives "/r/07". The callers ask for at most 85 rows, so
        // every folder name keeps two digits.
        const QString folder = QStringLiteral("/r/%1").arg(i, 2, 10, QLatin1Char('0'));
        // About one row in four becomes a folder record. Such a row draws no leaf name, which
        // shifts the draws for the rows after it.
        row.folder = random() % 4 == 0;
        row.path = row.folder ? folder + QLatin1Char('/')
                              : folder + QLatin1Char('/') + leafNames.at(int(random() % 6));
        row.size = sizes[random() % 4];
        row.minute = dates[random() % 4];
        rows.push_back(row);
    }
    return rows;
}

} // namespace

// Each private slot is run by QTest as one test. A slot ending in _data supplies the table for the
// slot without that suffix.
class TestColumnSort : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void headerClicks();
    void quicksortOrders_data();
    void quicksortOrders();
    void comparisons();
    void dateComparison_data();
    void dateComparison();
    void unreadableTextsThrow_data();
    void unreadableTextsThrow();
    void sortsByColumn_data();
    void sortsByColumn();
    void equalKeysFollowTheQuicksort_data();
    void equalKeysFollowTheQuicksort();
    void unknownAndUnreadableDates();
    void everyShownDateSorts_data();
    void everyShownDateSorts();
    void shortListsNeedNoKeys();
    void recordsAppendedMeanwhileStayBehind();
    void sortsByProblemText();
    void sortsBySizeDifference();
    void pendingTotalsKeepTheirOrder_data();
    void pendingTotalsKeepTheirOrder();
};

// Replays clicks and search starts against ColumnSortState, checking the column and direction
// after each step.
void TestColumnSort::headerClicks()
{
    struct Step {
        int click; // -1: a search starts
        int column;
        bool descending;
    };
    const Step steps[] = {
        {0, 0, true},   // first click on column 0 after start sorts descending
        {0, 0, false},  // second click ascending
        {3, 3, false},  // another column: ascending
        {3, 3, true},   // same column again: inverted
        {2, 2, false},  // another column resets the direction
        {3, 3, false},  // back to the size column: ascending again
        {3, 3, true},   //
        {-1, 0, true},  // a search start keeps the direction
        {0, 0, false},  // so column 0 now inverts it
        {-1, 0, false}, //
        {4, 4, false},  //
    };
    // The state starts at column 0 ascending, so the first click on column 0 flips it to
    // descending.
    ColumnSortState state;
    QCOMPARE(state.SortedColumn, 0);
    QCOMPARE(state.Descending, false);
    int n = 0;
    for (const Step& step : steps) {
        if (step.click < 0)
            state.searchStarted();
        else
            state.columnClicked(step.click);
        // The step index in the message shows which step in the table failed.
        QVERIFY2(state.SortedColumn == step.column && state.Descending == step.descending,
                 qPrintable(QStringLiteral("step %1").arg(n)));
        ++n;
    }
}

void TestColumnSort::quicksortOrders_data()
{
    // Items are a key digit and a tag letter; only the key is compared.
    // The orders were worked out by hand from the steps in
    // result_quicksort.h: equal keys do not keep their order.
    QTest::addColumn<QString>("items");
    QTest::addColumn<QString>("sorted"); // the tags in their final order

    QTest::newRow("none") << ""
                          << "";
    QTest::newRow("one") << "1a"
                         << "a";
    // Two items are compared once, and swapped only when out of order.
    QTest::newRow("two equal") << "1a 1b"
                               << "a b";
    QTest::newRow("two swapped") << "2a 1b"
                                 << "b a";
    QTest::newRow("three distinct") << "3a 1b 2c"
                                    << "b c a";
    QTest::newRow("sorted") << "1a 2b 3c 4d"
                            << "a b c d";
    QTest::newRow("reversed") << "4a 3b 2c 1d"
                              << "d c b a";
    // The pivot is a copy: the item it came from moves past it.
    QTest::newRow("pivot moves") << "1a 2b 1c"
                                 << "a c b";
    // Equal keys: every scan stops at once and swaps.
    QTest::newRow("three equal") << "1a 1b 1c"
                                 << "c b a";
    QTest::newRow("four equal") << "1a 1b 1c 1d"
                                << "d c b a";
    QTest::newRow("six equal") << "1a 1b 1c 1d 1e 1f"
                               << "d e f a b c";
    // The larger part (left) is looped over, the smaller one recursed into.
    QTest::newRow("mixed ties") << "2a 1b 2c 1d 2e"
                                << "d b e c a";
}

// The comparator looks only at the first character, the key digit. The tags left over after
// sorting show where items with equal keys went.
void TestColumnSort::quicksortOrders()
{
    QFETCH(QString, items);
    QFETCH(QString, sorted);

    std::vector<QString> list;
    for (const QString& item : items.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        list.push_back(item);
    int comparisons = 0;
    SortResultList(list, [&comparisons](const QString& a, const QString& b) {
        ++comparisons;
        // Returns the difference of the key characters: "2a" against "1b" gives 1, so "2a" sorts
        // after.
        return a.at(0).unicode() - b.at(0).unicode();
    });
    QStringList tags;
    for (const QString& item : list)
        tags << item.mid(1);
    QCOMPARE(tags.join(QLatin1Char(' ')), sorted);
    // Pins how many comparisons are made: none for zero or one item, exactly one for two.
    if (list.size() < 2)
        QCOMPARE(comparisons, 0);
    if (list.size() == 2)
        QCOMPARE(comparisons, 1);
}

// Checks each column comparator directly with small inputs.
void TestColumnSort::comparisons()
{
    // Names compare by UTF-16 code unit, case-sensitive: 'B' (0x42) comes before 'a' (0x61). "Ab"
    // comes before "B" because 'A' < 'B', a prefix comes before its extension, and the empty name
    // comes first.
    QCOMPARE(compareNames(u"B", u"a"), -1);
    QCOMPARE(compareNames(u"a", u"B"), 1);
    QCOMPARE(compareNames(u"Ab", u"B"), -1);
    QCOMPARE(compareNames(u"a", u"ab"), -1);
    QCOMPARE(compareNames(u"same", u"same"), 0);
    QCOMPARE(compareNames(u"", u"a"), -1);
    // Code units, not code points: U+FFFF comes after the surrogates of U+10000.
    QCOMPARE(compareNames(u"\uFFFF", u"\U00010000"), 1);
    QCOMPARE(compareTypes(u"File", u"Folder"), -1);
    QCOMPARE(compareTypes(u"Folder", u"Folder"), 0);

    // The extreme values check a result that a plain subtraction of the two sizes would overflow
    // on.
    QCOMPARE(compareSizes(-1, 0), -1);
    QCOMPARE(compareSizes(7, 7), 0);
    QCOMPARE(compareSizes(LLONG_MAX, LLONG_MIN), 1);
    QCOMPARE(compareSizes(LLONG_MIN, LLONG_MAX), -1);

    // Lengths compare as numbers, not text: "9" comes before "10". The separator is dropped before
    // reading, so "1.234" equals "1234" with '.', and QChar() means no separator at all. The
    // largest qint64 text is read as a number and sorts after "-1".
    QCOMPARE(CompareLengthTexts(u"9", u"10", QLatin1Char(',')), -1);
    QCOMPARE(CompareLengthTexts(u"100", u"99", QLatin1Char(',')), 1);
    QCOMPARE(CompareLengthTexts(u"1,234", u"999", QLatin1Char(',')), 1);
    QCOMPARE(CompareLengthTexts(u"1.234", u"1234", QLatin1Char('.')), 0);
    QCOMPARE(CompareLengthTexts(u"1234", u"999", QChar()), 1);
    QCOMPARE(CompareLengthTexts(u"9223372036854775807", u"-1", QLatin1Char(',')), 1);
}

// In US texts 12:00 AM is midnight, the first minute of the day, and 12 PM is noon. German texts
// are day.month.year on a 24-hour clock. An empty text is an unknown date and sorts before any
// date, even 1900.
void TestColumnSort::dateComparison_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<int>("expected");

    QTest::newRow("us, same minute") << false << "03/14/2024 02:05 PM"
                                     << "03/14/2024 02:05 PM" << 0;
    QTest::newRow("us, pm after am") << false << "03/14/2024 02:05 PM"
                                     << "03/14/2024 11:05 AM" << 1;
    QTest::newRow("us, midnight first") << false << "03/14/2024 12:00 AM"
                                        << "03/14/2024 01:00 AM" << -1;
    QTest::newRow("us, noon after morning") << false << "03/14/2024 12:00 PM"
                                            << "03/14/2024 11:59 AM" << 1;
    QTest::newRow("us, year before month") << false << "12/31/2023 11:59 PM"
                                           << "01/01/2024 12:00 AM" << -1;
    QTest::newRow("us, before 1970") << false << "07/20/1969 08:17 PM"
                                     << "01/01/1970 12:00 AM" << -1;
    QTest::newRow("german, same minute") << true << "14.03.2024 14:05"
                                         << "14.03.2024 14:05" << 0;
    QTest::newRow("german, later hour") << true << "14.03.2024 14:05"
                                        << "14.03.2024 09:59" << 1;
    QTest::newRow("german, month before day") << true << "31.01.2024 10:00"
                                              << "01.02.2024 09:00" << -1;
    // A date that could not be read is empty and comes first.
    QTest::newRow("us, unknown before a date") << false << ""
                                               << "03/14/2024 02:05 PM" << -1;
    QTest::newRow("german, unknown before 1900") << true << ""
                                                 << "01.01.1900 00:00" << -1;
    QTest::newRow("two unknown dates") << false << ""
                                       << "" << 0;
}

void TestColumnSort::dateComparison()
{
    QFETCH(bool, german);
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(int, expected);
    const platform::DateTextFormat format(german ? platform::ProcessFormatSettings::german()
                                                 : usFormats());
    QCOMPARE(CompareDateTexts(left, right, format), expected);
    // Swapping the operands must negate the result, so each row also checks antisymmetry.
    QCOMPARE(CompareDateTexts(right, left, format), -expected);
}

// Unreadable texts raise a SearchError of class "ConvertError" whose message quotes the text. A
// readable left with an unreadable right reports the right one; when both are unreadable the left
// is reported. A single blank is not read as the empty unknown date, and an empty length text
// fails, unlike an empty date.
void TestColumnSort::unreadableTextsThrow_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("message");

    QTest::newRow("blank date") << 1 << " "
                                << "03/14/2024 02:05 PM"
                                << "' ' is not a valid date and time";
    QTest::newRow("right date") << 1 << "03/14/2024 02:05 PM"
                                << "14.03.2024 14:05"
                                << "'14.03.2024 14:05' is not a valid date and time";
    QTest::newRow("both dates, left first") << 1 << "x"
                                            << "y"
                                            << "'x' is not a valid date and time";
    QTest::newRow("length with letters") << 4 << "12a"
                                         << "9"
                                         << "'12a' is not a valid integer value";
    QTest::newRow("empty length") << 4 << "9"
                                  << ""
                                  << "'' is not a valid integer value";
}

void TestColumnSort::unreadableTextsThrow()
{
    QFETCH(int, column);
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(QString, message);
    const platform::DateTextFormat format(usFormats());
    try {
        if (column == 1)
            CompareDateTexts(left, right, format);
        else
            CompareLengthTexts(left, right, QLatin1Char(','));
        // Reached only if the comparison returned normally. Only SearchError is caught, so any
        // other exception escapes and fails the test.
        QFAIL("no error raised");
    } catch (const SearchError& e) {
        QCOMPARE(e.className(), QStringLiteral("ConvertError"));
        QCOMPARE(e.message(), message);
    }
}

// Each row is encoded "path|size|folder". A third field of any text marks a folder.
void TestColumnSort::sortsByColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QStringList>("rows"); // path|size|folder
    QTest::addColumn<QStringList>("expected");

    const QStringList names = {"/r/b", "/r/B", "/r/a", "/r/Ab"};
    QTest::newRow("names ascending")
        << 0 << false << names << QStringList{"/r/Ab", "/r/B", "/r/a", "/r/b"};
    QTest::newRow("names descending")
        << 0 << true << names << QStringList{"/r/b", "/r/a", "/r/B", "/r/Ab"};
    QTest::newRow("names, own record by full path")
        << 0 << false << QStringList{"/r/z", "/r/x/", "/r/A"}
        << QStringList{"/r/x/", "/r/A", "/r/z"};

    // Beyond the first four code units, and code units above the surrogates.
    QTest::newRow("names, long prefixes and surrogates")
        << 0 << false << QStringList{"/r/abcdX", QString::fromUtf8("/r/\xF0\x90\x80\x80"),
                                     "/r/abcdA", QString::fromUtf8("/r/\xEF\xBF\xBF"),
                                     "/r/abc",   "/r/abcdA0"}
        << QStringList{"/r/abc",
                       "/r/abcdA",
                       "/r/abcdA0",
                       "/r/abcdX",
                       QString::fromUtf8("/r/\xF0\x90\x80\x80"),
                       QString::fromUtf8("/r/\xEF\xBF\xBF")};

    // "/r/b" has the unknown size -1 and sorts first, before "/r/c" with size 0.
    const QStringList sized = {"/r/a|5", "/r/b|-1", "/r/c|0", "/r/d|100"};
    QTest::newRow("sizes, unknown first")
        << 3 << false << sized << QStringList{"/r/b", "/r/c", "/r/a", "/r/d"};
    QTest::newRow("sizes descending")
        << 3 << true << sized << QStringList{"/r/d", "/r/a", "/r/c", "/r/b"};

    // Type texts compare as "File" before "Folder", so the file comes first.
    QTest::newRow("types, files first")
        << 2 << false << QStringList{"/r/x/|0|folder", "/r/a"} << QStringList{"/r/a", "/r/x/"};

    // Lengths 9, 100 and 10: numeric order, not textual.
    const QStringList lengths = {"/r/ab.txt", QStringLiteral("/r/") + QString(97, QLatin1Char('n')),
                                 "/r/abc.txt"};
    QTest::newRow("lengths, 9 before 10")
        << 4 << false << lengths << QStringList{lengths[0], lengths[2], lengths[1]};
}

void TestColumnSort::sortsByColumn()
{
    QFETCH(int, column);
    QFETCH(bool, descending);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, expected);

    ResultList list(usFormats());
    for (const QString& line : rows) {
        const QStringList parts = line.split(QLatin1Char('|'));
        Row row;
        row.path = parts.at(0);
        // A missing size field gives size 0.
        row.size = parts.size() > 1 ? parts.at(1).toLongLong() : 0;
        row.folder = parts.size() > 2;
        // Every row gets the same date, so the date plays no part here.
        row.minute = minuteOf(2024, 3, 14, 14, 5);
        append(list, row);
    }
    sortResultListByColumn(list, column, descending, list.dateFormat(), QLatin1Char(','));
    QCOMPARE(paths(list), expected);
}

// 5 columns × 2 directions × 4 lists give 40 rows.
void TestColumnSort::equalKeysFollowTheQuicksort_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<int>("list"); // 0: hand-made, else what starts the random list

    for (int column = 0; column < 5; ++column) {
        for (bool descending : {false, true}) {
            for (int list : {0, 1, 2, 3}) {
                QTest::addRow("column %d %s, list %d", column, descending ? "desc" : "asc", list)
                    << column << descending << list;
            }
        }
    }
}

void TestColumnSort::equalKeysFollowTheQuicksort()
{
    QFETCH(int, column);
    QFETCH(bool, descending);
    QFETCH(int, list);

    const std::vector<Row> rows =
        list == 0 ? handMadeRows() : randomRows(unsigned(list), 10 + 25 * list);
    ResultList results(usFormats());
    fill(results, rows);
    // Distinct icon slots show that whole records move.
    for (qsizetype i = 0; i < results.count(); ++i)
        results.setImageIndex(i, qint32(100 + i));

    // Copies are taken before the column sort runs, so the reference sorts the same starting
    // order.
    std::vector<TMyRecord> expected;
    for (qsizetype i = 0; i < results.count(); ++i)
        expected.push_back(results.at(i));
    ReferenceSort(column, descending, results.dateFormat()).sort(expected);

    sortResultListByColumn(results, column, descending, results.dateFormat(), QLatin1Char(','));
    QCOMPARE(results.count(), qsizetype(expected.size()));
    for (qsizetype i = 0; i < results.count(); ++i) {
        const TMyRecord got = results.at(i);
        QCOMPARE(got.FFullName, expected[size_t(i)].FFullName);
        QCOMPARE(got.FImageIndex, expected[size_t(i)].FImageIndex);
    }
}

// "/r/lost/" has both an unknown date and the unknown size -1.
void TestColumnSort::unknownAndUnreadableDates()
{
    ResultList list(usFormats());
    append(list, Row{"/r/b.txt", false, 1, minuteOf(2020, 1, 1, 0, 0)});
    append(list, Row{"/r/lost/", true, -1, platform::kNoLocalMinute});
    append(list, Row{"/r/a.txt", false, 1, minuteOf(1999, 1, 1, 0, 0)});

    // An unknown (empty) date sorts before every date, and last descending.
    sortResultListByColumn(list, 1, false, list.dateFormat(), QLatin1Char(','));
    QCOMPARE(paths(list), (QStringList{"/r/lost/", "/r/a.txt", "/r/b.txt"}));
    sortResultListByColumn(list, 1, true, list.dateFormat(), QLatin1Char(','));
    QCOMPARE(paths(list), (QStringList{"/r/b.txt", "/r/a.txt", "/r/lost/"}));
}

// Every date the list shows sorts, also one whose text cannot be read back
// (a year before 0, a year of ten digits), in its place in time; where the
// texts can be read, they order the records (a two-digit year names a year
// from 1969 to 2068, whatever the record's year is).
void TestColumnSort::everyShownDateSorts_data()
{
    QTest::addColumn<QString>("dateFormat");
    QTest::addColumn<QStringList>("texts");     // of the records below, in list order
    QTest::addColumn<QStringList>("ascending"); // empty: as the texts order them

    // The year-0 record is shown as "0000". The expected order follows each record's place in
    // time, whatever its text reads as. The names are the year strings and "lost", so names(list)
    // can be compared with this column.
    QTest::newRow("four-digit year")
        << "%m/%d/%Y"
        << QStringList{"03/01/-1199 10:00 AM",
                       "03/01/1950 10:00 AM",
                       "03/01/2024 10:00 AM",
                       "03/01/14645 10:00 AM",
                       "03/01/1000000000 10:00 AM",
                       "03/01/0000 10:00 AM",
                       ""}
        << QStringList{"lost", "-1199", "0", "1950", "2024", "14645", "1000000000"};
    // 01 is 2001, 50 is 2050; two records show the year 2000.
    QTest::newRow("two-digit year") << "%m/%d/%y"
                                    << QStringList{"03/01/01 10:00 AM",
                                                   "03/01/50 10:00 AM",
                                                   "03/01/24 10:00 AM",
                                                   "03/01/45 10:00 AM",
                                                   "03/01/00 10:00 AM",
                                                   "03/01/00 10:00 AM",
                                                   ""}
                                    << QStringList{};
}

void TestColumnSort::everyShownDateSorts()
{
    QFETCH(QString, dateFormat);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, ascending);

    // A copy, so overriding shortDateFormat leaves the shared usFormats() untouched.
    platform::ProcessFormatSettings formats = usFormats();
    formats.shortDateFormat = dateFormat;
    ResultList list(formats);
    // Six records in this order, then "/r/lost" with an unknown date, matching the texts column.
    // QByteArray::toInt reads every year here, including 1000000000, which fits in an int.
    for (const char* year : {"-1199", "1950", "2024", "14645", "1000000000", "0"})
        append(list, Row{QStringLiteral("/r/") + QLatin1String(year), false, 1,
                         minuteOf(QByteArray(year).toInt(), 3, 1, 10, 0)});
    append(list, Row{"/r/lost", false, 1, platform::kNoLocalMinute});
    std::vector<TMyRecord> records;
    QStringList shown;
    for (qsizetype i = 0; i < list.count(); ++i) {
        records.push_back(list.at(i));
        shown << records.back().FDate;
    }
    // First checks what the list shows, so the table documents the texts being sorted.
    QCOMPARE(shown, texts);

    for (const bool descending : {false, true}) {
        sortResultListByColumn(list, 1, descending, list.dateFormat(), QLatin1Char(','));
        QStringList expected;
        // With no order given, the reference sort parses the shown texts, so two-digit years are
        // ordered as the texts read. The given order is reversed for descending, which holds
        // because all seven keys differ.
        if (ascending.isEmpty()) {
            std::vector<TMyRecord> sorted = records;
            ReferenceSort(1, descending, list.dateFormat()).sort(sorted);
            for (const TMyRecord& r : sorted)
                expected << r.FName;
        } else {
            expected = ascending;
            if (descending)
                std::reverse(expected.begin(), expected.end());
        }
        QCOMPARE(names(list), expected);
    }
}

void TestColumnSort::shortListsNeedNoKeys()
{
    // Fewer than two records are never compared, so an unreadable date is
    // not met.
    ResultList list(usFormats());
    sortResultListByColumn(list, 1, false, list.dateFormat(), QLatin1Char(','));
    QCOMPARE(list.count(), 0);
    // One record whose date is unknown; the descending sort must leave it as it is without
    // comparing anything.
    append(list, Row{"/r/lost/", true, -1, platform::kNoLocalMinute});
    sortResultListByColumn(list, 1, true, list.dateFormat(), QLatin1Char(','));
    QCOMPARE(paths(list), QStringList{"/r/lost/"});
}

// computeSortOrder returns original indices in sorted order: names c, a, b give {1, 2, 0}.
// reorderPrefix applies this order only to the records it covers, so "/r/0", appended afterwards,
// stays at index 3 even though "0" would sort before the letters.
void TestColumnSort::recordsAppendedMeanwhileStayBehind()
{
    ResultList list(usFormats());
    fill(list, {{"/r/c"}, {"/r/a"}, {"/r/b"}});
    const std::vector<qsizetype> order =
        computeSortOrder(list, 0, false, list.dateFormat(), QLatin1Char(','));
    QCOMPARE(order, (std::vector<qsizetype>{1, 2, 0}));
    append(list, Row{"/r/0"});
    list.reorderPrefix(order);
    QCOMPARE(names(list), (QStringList{"a", "b", "c", "0"}));
}

void TestColumnSort::sortsByProblemText()
{
    // Builds a NameProblems set from the given rules in order.
    const auto problems = [](std::initializer_list<NameRule> rules) {
        NameProblems p;
        for (const NameRule rule : rules)
            p.add(rule);
        return p;
    };
    ResultList list(usFormats());
    append(list, Row{"/r/a."}, problems({NameRule::EndsWithDot}));
    append(list, Row{"/r/b"});
    append(list, Row{"/r/con"}, problems({NameRule::ReservedDeviceName}));
    // EndsWithDot is added first, yet the text shown later lists the reserved-name problem first.
    append(list, Row{"/r/con."}, problems({NameRule::EndsWithDot, NameRule::ReservedDeviceName}));
    // "Name ends with a dot" < "Name is reserved for a device" < "Name is
    // reserved for a device; Name ends with a dot"; no problem comes first.
    sortResultListByColumn(list, kProblemColumn, false, list.dateFormat(), QLatin1Char(','));
    // With no problems "b" sorts first; the rest follow their problem texts.
    QCOMPARE(names(list), (QStringList{"b", "a.", "con", "con."}));
    QCOMPARE(list.at(3).FProblem,
             QStringLiteral("Name is reserved for a device; Name ends with a dot"));
    sortResultListByColumn(list, kProblemColumn, true, list.dateFormat(), QLatin1Char(','));
    QCOMPARE(names(list), (QStringList{"con.", "con", "a.", "b"}));
    // "b" is now last, and its empty problem set moved with it.
    QVERIFY(list.problemsAt(3).isEmpty());
    // Past the last column nothing moves.
    sortResultListByColumn(list, kListColumnCount, false, list.dateFormat(), QLatin1Char(','));
    QCOMPARE(names(list), (QStringList{"con.", "con", "a.", "b"}));
}

// The change column sorts by the size difference, the last field of RecordChange. The deltas
// -5,000,000, -100, 0, 4096 and 1,000,000 give the expected order whatever the kind or the two
// flags are.
void TestColumnSort::sortsBySizeDifference()
{
    ResultList list(usFormats());
    const auto add = [&list](const char* path, RecordChange change) {
        append(list, Row{QString::fromLatin1(path)}, NameProblems(), change);
    };
    add("/r/grown", {RecordChange::Changed, true, false, 4096});
    add("/r/removed", {RecordChange::Removed, false, false, -100});
    add("/r/added", {RecordChange::Added, false, false, 1'000'000});
    add("/r/touched", {RecordChange::Changed, false, true, 0});
    add("/r/shrunk", {RecordChange::Changed, true, true, -5'000'000});
    sortResultListByColumn(list, kChangeColumn, false, list.dateFormat(), QLatin1Char(','));
    QCOMPARE(names(list), (QStringList{"shrunk", "removed", "touched", "grown", "added"}));
    // The change goes with its record.
    QCOMPARE(list.changeAt(0), (RecordChange{RecordChange::Changed, true, true, -5'000'000}));
    QCOMPARE(list.at(4).FChange.kind, RecordChange::Added);
    sortResultListByColumn(list, kChangeColumn, true, list.dateFormat(), QLatin1Char(','));
    QCOMPARE(names(list), (QStringList{"added", "grown", "touched", "removed", "shrunk"}));
}

// Pending folders come first ascending and last descending, but in both they keep their appended
// order p1 to p6. The known and unknown sizes (-1, 0, 7, 500, 1,000,000) are sorted among
// themselves.
void TestColumnSort::pendingTotalsKeepTheirOrder_data()
{
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QStringList>("expected");
    const QStringList pending{"/r/p1/", "/r/p2/", "/r/p3/", "/r/p4/", "/r/p5/", "/r/p6/"};
    QTest::newRow("ascending") << false
                               << (pending + QStringList{"/r/unknown", "/r/zero", "/r/seven",
                                                         "/r/done/", "/r/big"});
    QTest::newRow("descending")
        << true
        << (QStringList{"/r/big", "/r/done/", "/r/seven", "/r/zero", "/r/unknown"} + pending);
}

// Folders whose totals are still being summed are sorted apart from every
// size, known or unknown, and keep the order the walk gave them.
void TestColumnSort::pendingTotalsKeepTheirOrder()
{
    QFETCH(bool, descending);
    QFETCH(QStringList, expected);
    ResultList list(usFormats());
    // Builds the NewRecord by hand, leaving nameOffset at its default, and appends it as pending.
    // The returned ticket is what setPendingTotal needs later.
    const auto pending = [&list](const char* path) {
        const std::string bytes(path);
        NewRecord r;
        r.fullPath = bytes;
        r.length16 = uint32_t(bytes.size());
        r.folder = true;
        r.localMinute = platform::kNoLocalMinute;
        return list.appendPending(r);
    };
    pending("/r/p1/");
    append(list, Row{"/r/seven", false, 7});
    pending("/r/p2/");
    pending("/r/p3/");
    append(list, Row{"/r/unknown", false, -1});
    pending("/r/p4/");
    append(list, Row{"/r/big", false, 1'000'000});
    // Only this ticket is kept, so "/r/done/" is the only pending folder given a total.
    const ResultList::PendingTicket done = pending("/r/done/");
    pending("/r/p5/");
    append(list, Row{"/r/zero", false, 0});
    pending("/r/p6/");
    // Gives "/r/done/" the size 500, which places it among the known sizes between "/r/seven" (7)
    // and "/r/big" (1,000,000).
    list.setPendingTotal(done, 500, false);
    sortResultListByColumn(list, 3, descending, list.dateFormat(), QLatin1Char(','));
    QCOMPARE(paths(list), expected);
}

// Runs the slots without a GUI application. The .moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestColumnSort)
#include "tst_column_sort.moc"
