// The filters of a search and the choice of a name check: what they do to
// the search options, their status text, their faults, and how settings.ini
// keeps them.

#include "session/name_check_choice.h"
#include "session/search_filters.h"
#include "session/settings_store.h"

#include <QTemporaryDir>
#include <QTest>
#include <climits>
#include <ctime>

namespace {

// Builds a SizeLimit. on defaults to true, so most rows need only an amount and a unit.
SizeLimit size(int64_t amount, SizeUnit unit, bool on = true)
{
    SizeLimit limit;
    limit.on = on;
    limit.amount = amount;
    limit.unit = unit;
    return limit;
}

// Runs with TZ set to a zone, restored afterwards.
class ZoneScope {
public:
    explicit ZoneScope(const QByteArray& zone)
        : old_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        // tzset makes the C library read TZ again, so later local time conversions use the zone
        // just set.
        tzset();
    }
    ~ZoneScope()
    {
        // had_ tells an unset TZ apart from an empty one, so the earlier state is restored
        // exactly.
        if (had_)
            qputenv("TZ", old_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray old_;
    bool had_;
};

} // namespace

Q_DECLARE_METATYPE(SizeLimit)
Q_DECLARE_METATYPE(SearchFilters)

class TestSearchFilters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sizeInBytes_data();
    void sizeInBytes();
    void localMidnight_data();
    void localMidnight();
    void optionsOfASearch();
    void summaryText_data();
    void summaryText();
    void excludeMasks();
    void conflicts();
    void storedAndRestored();
    void damagedValuesTurnALimitOff();
    void nameCheckChoice();
};

void TestSearchFilters::sizeInBytes_data()
{
    QTest::addColumn<SizeLimit>("limit");
    QTest::addColumn<qint64>("bytes");
    QTest::newRow("bytes") << size(500, SizeUnit::Bytes) << qint64(500);
    QTest::newRow("KB") << size(1, SizeUnit::KB) << qint64(1024);
    QTest::newRow("MB") << size(3, SizeUnit::MB) << qint64(3) * 1024 * 1024;
    QTest::newRow("GB") << size(250, SizeUnit::GB) << (qint64(250) << 30);
    QTest::newRow("TB") << size(2, SizeUnit::TB) << (qint64(2) << 40);
    // INT_MAX terabytes is about 2^31 times 2^40, far above LLONG_MAX (2^63 - 1), so bytes() stops
    // at LLONG_MAX instead of wrapping.
    QTest::newRow("largest TB saturates") << size(INT_MAX, SizeUnit::TB) << qint64(LLONG_MAX);
    // Zero stays zero in any unit.
    QTest::newRow("zero") << size(0, SizeUnit::TB) << qint64(0);
}

void TestSearchFilters::sizeInBytes()
{
    QFETCH(SizeLimit, limit);
    QFETCH(qint64, bytes);
    QCOMPARE(limit.bytes(), bytes);
}

void TestSearchFilters::localMidnight_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<qint64>("utcSeconds");
    // 1704067200 is 2024-01-01 00:00 UTC.
    QTest::newRow("UTC") << QByteArray("UTC0") << QDate(2024, 1, 1) << qint64(1704067200);
    // POSIX TZ strings count hours west of UTC, so CET-1 is one hour east. Local midnight is then
    // 23:00 UTC the day before, 3600 seconds earlier.
    QTest::newRow("east of UTC") << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3") << QDate(2024, 1, 1)
                                 << qint64(1704067200 - 3600);
    // The day a change to summer time begins (at 02:00): its midnight is
    // still winter time.
    QTest::newRow("west, summer time starts that day")
        << QByteArray("EST5EDT,M3.2.0,M11.1.0") << QDate(2024, 3, 10) << qint64(1710046800);
    // A day later EDT (UTC-4) applies: 1710028800 + 86400 + 14400 = 1710129600.
    QTest::newRow("west, in summer time")
        << QByteArray("EST5EDT,M3.2.0,M11.1.0") << QDate(2024, 3, 11) << qint64(1710129600);
}

void TestSearchFilters::localMidnight()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDate, day);
    QFETCH(qint64, utcSeconds);
    ZoneScope scope(zone);
    QCOMPARE(localMidnightUtcSeconds(day), utcSeconds);
}

void TestSearchFilters::optionsOfASearch()
{
    // In UTC0 each day's limit is its UTC midnight, so the expected seconds below follow directly
    // from the dates.
    ZoneScope scope("UTC0");
    SearchOptions untouched;
    untouched.maxDepth = 7;
    untouched.excludeMasks = {"keep"};
    SearchOptions options = untouched;
    // Limits that are off keep their values and change nothing.
    SearchFilters off;
    off.minSize = size(5, SizeUnit::KB, false);
    off.modifiedFrom = {false, QDate(2024, 1, 1)};
    off.maxDepth = 2;
    applySearchFilters(off, options);
    // Each limit that is off leaves its option empty, and maxDepth 2 without depthOn leaves the 7
    // in place.
    QVERIFY(!options.minSize && !options.maxSize && !options.newerThan && !options.olderThan);
    QCOMPARE(options.maxDepth, 7);
    QCOMPARE(options.excludeMasks, QStringList{"keep"});

    SearchFilters on;
    on.minSize = size(1, SizeUnit::MB);
    on.maxSize = size(2, SizeUnit::GB);
    on.modifiedFrom = {true, QDate(2024, 1, 1)};
    on.modifiedBefore = {true, QDate(2024, 2, 1)};
    on.depthOn = true;
    on.maxDepth = 0;
    // The masks are split at semicolons, blanks around them are trimmed, quotes are removed, and
    // empty entries are skipped.
    on.excludeMasks = " *.o ; \".git dir\";; [ab]* ";
    options = untouched;
    applySearchFilters(on, options);
    QCOMPARE(options.minSize, std::optional<int64_t>(1 << 20));
    QCOMPARE(options.maxSize, std::optional<int64_t>(int64_t(2) << 30));
    // Both dates become their midnights: 1704067200 for 2024-01-01 and, 31 days later, 1706745600
    // for 2024-02-01.
    QCOMPARE(options.newerThan, std::optional<int64_t>(1704067200));
    QCOMPARE(options.olderThan, std::optional<int64_t>(1706745600));
    QCOMPARE(options.maxDepth, 0);
    // The new masks are appended after the ones the options already held.
    QCOMPARE(options.excludeMasks, (QStringList{"keep", "*.o", ".git dir", "[ab]*"}));
}

void TestSearchFilters::summaryText_data()
{
    QTest::addColumn<SearchFilters>("filters");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<bool>("active");

    SearchFilters none;
    none.minSize = size(1, SizeUnit::MB, false);
    // A mask text made only of separators counts as no filter. With the size limit off, nothing is
    // active and the summary is empty.
    none.excludeMasks = " ; ";
    QTest::newRow("none on") << none << QString() << false;

    SearchFilters min;
    min.minSize = size(1, SizeUnit::MB);
    QTest::newRow("smallest size") << min << QString::fromUtf8("size ≥ 1 MB") << true;

    SearchFilters all;
    all.minSize = size(500, SizeUnit::Bytes);
    all.maxSize = size(2, SizeUnit::GB);
    all.modifiedFrom = {true, QDate(2024, 1, 1)};
    all.modifiedBefore = {true, QDate(2024, 2, 1)};
    all.depthOn = true;
    all.maxDepth = 2;
    // The two masks, separated by a blank here, are joined with a semicolon in the summary.
    all.excludeMasks = "*.o .git";
    QTest::newRow("all") << all
                         << QString::fromUtf8(
                                "size ≥ 500 bytes, size ≤ 2 GB, modified on or after 2024-01-01, "
                                "modified before 2024-02-01, depth ≤ 2, excluding *.o;.git")
                         << true;

    SearchFilters depthZero;
    // depthOn alone makes the filters active, with maxDepth left at its default 0.
    depthZero.depthOn = true;
    QTest::newRow("depth 0") << depthZero << QString::fromUtf8("depth ≤ 0") << true;
}

void TestSearchFilters::summaryText()
{
    QFETCH(SearchFilters, filters);
    QFETCH(QString, summary);
    QFETCH(bool, active);
    QCOMPARE(filtersSummary(filters), summary);
    QCOMPARE(filters.isActive(), active);
}

void TestSearchFilters::excludeMasks()
{
    QVERIFY(!excludeMasksError(QString()));
    // A quoted mask keeps the semicolon inside it and stays one mask.
    QVERIFY(!excludeMasksError("*.o;[a-c]*;\"a;b\""));
    const std::optional<SearchError> error = excludeMasksError("*.o;[abc;x");
    QVERIFY(error);
    // '[abc' starts after the four characters of '*.o;', so the position 5 is counted from 1.
    QCOMPARE(error->message(), QStringLiteral("'[abc' is an invalid mask at (5)"));
    QCOMPARE(excludeMaskList("a;;b; "), (QStringList{"a", "b"}));
}

void TestSearchFilters::conflicts()
{
    SearchFilters f;
    f.minSize = size(2, SizeUnit::MB);
    // 2 MB is 2048 KB, so the two limits are equal.
    f.maxSize = size(2048, SizeUnit::KB);
    QCOMPARE(filtersConflict(f), QString()); // equal limits select that size
    f.maxSize = size(2047, SizeUnit::KB);
    QCOMPARE(filtersConflict(f),
             QStringLiteral("The smallest size (2 MB) is larger than the largest size (2047 KB): "
                            "no entry could be listed."));
    f.maxSize.on = false;
    QCOMPARE(filtersConflict(f), QString());

    f.modifiedFrom = {true, QDate(2024, 3, 1)};
    // "Modified on or after" includes its day and "Modified before" excludes its day. So 1 March
    // to 2 March covers one day, while equal days cover none.
    f.modifiedBefore = {true, QDate(2024, 3, 2)};
    QCOMPARE(filtersConflict(f), QString()); // one day
    f.modifiedBefore.day = QDate(2024, 3, 1);
    QCOMPARE(filtersConflict(f),
             QStringLiteral("\"Modified before\" (2024-03-01) must be a later day than "
                            "\"Modified on or after\" (2024-03-01): no entry could be listed."));
    // A conflict needs both limits on, so turning either one off clears it.
    f.modifiedFrom.on = false;
    QCOMPARE(filtersConflict(f), QString());
}

void TestSearchFilters::storedAndRestored()
{
    QTemporaryDir dir;
    SettingsStore store;
    store.open(dir.path() + '/');
    QCOMPARE(storedSearchFilters(store), SearchFilters()); // nothing stored: no filters

    SearchFilters f;
    f.minSize = size(10, SizeUnit::KB);
    f.maxSize = size(3, SizeUnit::TB, false); // kept while off
    f.modifiedFrom = {true, QDate(2023, 12, 31)};
    f.modifiedBefore = {false, QDate(2024, 6, 1)};
    f.depthOn = true;
    f.maxDepth = 3;
    f.excludeMasks = "*.tmp;\"a b\"";
    // write returns an empty string when storing succeeds.
    QCOMPARE(store.write(searchFilterSettings(f)), QString());

    SettingsStore again;
    again.open(dir.path() + '/');
    // A second store on the same folder reads back equal filters, including the values of limits
    // that are off.
    QCOMPARE(storedSearchFilters(again), f);
    QCOMPARE(again.read("MinSizeOn"), QStringLiteral("ON"));
    QCOMPARE(again.read("MinSize"), QStringLiteral("10"));
    QCOMPARE(again.read("MinSizeUnit"), QStringLiteral("KB"));
    QCOMPARE(again.read("ModifiedFrom"), QStringLiteral("2023-12-31"));
    QCOMPARE(again.read("ExcludeMasks"), QStringLiteral("*.tmp;\"a b\""));
}

void TestSearchFilters::damagedValuesTurnALimitOff()
{
    QTemporaryDir dir;
    SettingsStore store;
    store.open(dir.path() + '/');
    // Each limit has one fault: a negative amount, a unit in lower case, a day that does not
    // exist, "on" instead of "ON", and a depth that is not a number.
    store.write({{"MinSizeOn", "ON"},
                 {"MinSize", "-3"},
                 {"MinSizeUnit", "MB"},
                 {"MaxSizeOn", "ON"},
                 {"MaxSize", "5"},
                 {"MaxSizeUnit", "mb"},
                 {"ModifiedFromOn", "ON"},
                 {"ModifiedFrom", "2024-02-30"},
                 {"ModifiedBeforeOn", "on"},
                 {"ModifiedBefore", "2024-02-03"},
                 {"MaxDepthOn", "ON"},
                 {"MaxDepth", "two"}});
    const SearchFilters f = storedSearchFilters(store);
    QVERIFY(!f.minSize.on);
    QVERIFY(!f.maxSize.on);
    QVERIFY(!f.modifiedFrom.on);
    QVERIFY(!f.modifiedBefore.on); // only exactly "ON" turns a limit on
    // A limit that is off still keeps a day that parses.
    QCOMPARE(f.modifiedBefore.day, QDate(2024, 2, 3));
    QVERIFY(!f.depthOn);
    QVERIFY(!f.isActive());
}

void TestSearchFilters::nameCheckChoice()
{
    QTemporaryDir dir;
    SettingsStore store;
    store.open(dir.path() + '/');
    QCOMPARE(storedNameCheckChoice(store), NameCheckChoice()); // Windows, no folder
    const NameCheckChoice choice{NameCheckTarget::MacOs, "/Volumes/Backup"};
    store.write(nameCheckChoiceSettings(choice));
    // The target is stored in lower case.
    QCOMPARE(store.read("CheckTarget"), QStringLiteral("macos"));
    QCOMPARE(storedNameCheckChoice(store), choice);
    store.write("CheckTarget", "OneDrive"); // read in any letter case
    QCOMPARE(storedNameCheckChoice(store).target, NameCheckTarget::OneDrive);
    store.write("CheckTarget", "amiga");
    // An unknown target name falls back to Windows, the default.
    QCOMPARE(storedNameCheckChoice(store).target, NameCheckTarget::Windows);

    const auto formats = platform::ProcessFormatSettings::unitedStatesEnglish();
    // A count of zero gives a fixed text, one gives the singular, and larger counts give the
    // plural with commas grouping the thousands.
    QCOMPARE(nameCheckResultText(NameCheckTarget::Windows, 0, formats),
             QStringLiteral("Check for Windows: no problems found"));
    QCOMPARE(nameCheckResultText(NameCheckTarget::MacOs, 1, formats),
             QStringLiteral("Check for macOS: 1 entry with problems"));
    QCOMPARE(nameCheckResultText(NameCheckTarget::OneDrive, 1234, formats),
             QStringLiteral("Check for OneDrive: 1,234 entries with problems"));
}

QTEST_GUILESS_MAIN(TestSearchFilters)
#include "tst_search_filters.moc"
