/*
 * Tests how a count of local minutes becomes the date-time text of a locale's formats and back. It
 * covers format, parse, the minute a text shows and the UTF-8 output, as well as how C-library
 * time and date formats are cut down to list forms. The locales in kLocaleRows are compiled once
 * in initTestCase, switched per row with locales_.use and read with readProcessFormatSettings;
 * cleanupTestCase restores the environment. Table rows either name such a locale or give patterns
 * with US names, and formatsOfRow turns the current row into settings. Round trips require format
 * then parse to return the same minute, for fixed dates and for the spread of edgeMinutes.
 */
#include "compiled_locales.h"

#include "platform/date_text.h"
#include "platform/list_formats.h"
#include "platform/local_time.h"
#include "platform/path_codec.h"

#include <QTest>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using platform::ProcessFormatSettings;

namespace {

// Carried through int columns of the tables; formatsOf maps each value to settings.
enum Formats { UnitedStates, German, Default };

// Any other value, Default included, gives default-constructed settings, whose text the default
// rows expect in the "2024-03-14 14:05" form.
ProcessFormatSettings formatsOf(int which)
{
    switch (which) {
    case UnitedStates:
        return ProcessFormatSettings::unitedStatesEnglish();
    case German:
        return ProcessFormatSettings::german();
    default:
        return ProcessFormatSettings();
    }
}

// Locales of the C library: 12- and 24-hour clocks, time zones in the time
// format, units after the seconds, era and alternative-digit forms, names of
// months and days, right-to-left scripts. The text of 2024-03-14 14:05.
struct LocaleRow {
    // Locale name, passed to CompiledLocales and used as the QTest row name.
    const char* locale;
    // Expected text of 2024-03-14 14:05 under that locale, compared after decoding from UTF-8.
    const char* afternoon;
};
// The table feeds initTestCase, realLocales_data and addFormatRows, so one more row compiles,
// checks and round-trips one more locale.
const LocaleRow kLocaleRows[] = {
    {"en_US", "03/14/2024 02:05 PM"}, // %r: the 12-hour format
    {"de_DE", "14.03.2024 14:05"},
    {"en_IN", "14/03/24 02:05 PM"},          // %Z after the time
    {"th_TH", "14/03/24 14:05"},             // %Ey
    {"ja_JP", "2024年03月14日 14時05分"},    // unit after the seconds
    {"ko_KR", "2024년 03월 14일 14시 05분"}, // units and blanks
    {"zh_CN", "2024年03月14日 14时05分"},
    {"zh_HK", "2024年03月14日 星期四 下午 02時05分"}, // marker first, %Z, day name
    {"zh_SG", "2024年03月14日 14时05分"},             // unit, then %Z
    {"ar_EG", "14 مار, 2024 02:05 م"},                // %Z first, right to left
    {"he_IL", "14/03/24 14:05"},                      // right to left
    {"fa_IR", "24/03/14 14:05"},                      // %O forms, right to left
    {"ps_AF", "د 2024 د مارچ 14 14:05"},              // right to left, month name, %e
    {"my_MM", "2024 မတ် 14 ကြာသပတေး 02:05 ညနေ"},       // %OC%Oy, %OI, day name
    {"or_IN", "14-03-24 02:05 PM"},                   // %O forms, 12-hour
    {"lzh_TW", "2024年三月14日 14時05分"},            // %OC%Oy, month name, units
    {"bo_CN", "པསྱི་ལོ24ཟལ03ཚེས14 ཆུ་ཚོད14ཀསར་མ05"},        // labels before the numbers
    {"sq_AL", "14.3.24 02:05.MD"},                    // marker after a dot, %Z
    {"gez_ER", "14/03/2024  2:05፡ምሴት"},               // %l, wordspace before the marker
    {"ms_MY", "Khamis 14 Mac 2024 14:05"},            // 12-hour format without markers
    {"hy_AM", "03/14/24 14:05"},                      // %r without a 12-hour format
    {"nb_NO", "14. mars 2024 kl. 14.05"},             // %z, literal text
    {"eu_ES", "og., 2024.eko marren 14a 14:05"},      // suffixes after the fields
    {"ru_RU", "14.03.2024 14:05"},
};

} // namespace

class TestDateText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void otherPatterns_data();
    void otherPatterns();
    void rejectsInvalidTexts_data();
    void rejectsInvalidTexts();
    void listTimeFormatCases_data();
    void listTimeFormatCases();
    void listDateFormatCases_data();
    void listDateFormatCases();
    void realLocales_data();
    void realLocales();
    void shownMinuteIsWhatTheTextReads_data();
    void shownMinuteIsWhatTheTextReads();
    void utf8TextIsTheTextInUtf8_data();
    void utf8TextIsTheTextInUtf8();
    void initTestCase();
    // Runs after the last test, handing the environment back through CompiledLocales.
    void cleanupTestCase() { CompiledLocales::restoreEnvironment(); }

private:
    // Static because it only adds QTest columns and rows. Two _data functions share it, so both
    // tests run over the same rows.
    static void addFormatRows();
    // The formats of the current row of addFormatRows.
    ProcessFormatSettings formatsOfRow();

    // Holds the compiled locales for the whole run; use() selects one for the current row.
    CompiledLocales locales_;
};

// Compiles every locale of kLocaleRows before any row runs. compile returns the names that failed,
// and they are joined into the failure message.
void TestDateText::initTestCase()
{
    QStringList sources;
    for (const LocaleRow& row : kLocaleRows)
        sources << QString::fromUtf8(row.locale);
    const QStringList failed = locales_.compile(sources);
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join(QLatin1Char(' '))));
}

// Rows cover the 12-hour edges: hour 0 shows as 12 AM and hour 12 as 12 PM, so 00:30 reads "12:30
// AM". They also cover leap days in 2024 and 2000, 1900 as a year without one, and dates before
// 1970 back to 1601.
void TestDateText::roundTrip_data()
{
    QTest::addColumn<int>("formats");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<QString>("text");

    QTest::newRow("us") << int(UnitedStates) << 2024 << 3 << 14 << 14 << 5 << "03/14/2024 02:05 PM";
    QTest::newRow("us, midnight") << int(UnitedStates) << 2024 << 3 << 14 << 0 << 0
                                  << "03/14/2024 12:00 AM";
    QTest::newRow("us, after midnight")
        << int(UnitedStates) << 2024 << 3 << 14 << 0 << 30 << "03/14/2024 12:30 AM";
    QTest::newRow("us, noon") << int(UnitedStates) << 2024 << 3 << 14 << 12 << 0
                              << "03/14/2024 12:00 PM";
    QTest::newRow("us, before noon")
        << int(UnitedStates) << 2024 << 3 << 14 << 11 << 59 << "03/14/2024 11:59 AM";
    QTest::newRow("us, last minute")
        << int(UnitedStates) << 2023 << 12 << 31 << 23 << 59 << "12/31/2023 11:59 PM";
    QTest::newRow("us, leap day") << int(UnitedStates) << 2024 << 2 << 29 << 9 << 1
                                  << "02/29/2024 09:01 AM";
    QTest::newRow("us, before 1970")
        << int(UnitedStates) << 1969 << 12 << 31 << 23 << 59 << "12/31/1969 11:59 PM";
    QTest::newRow("german") << int(German) << 2024 << 3 << 14 << 14 << 5 << "14.03.2024 14:05";
    QTest::newRow("german, midnight")
        << int(German) << 2024 << 3 << 14 << 0 << 0 << "14.03.2024 00:00";
    QTest::newRow("german, leap day of 2000")
        << int(German) << 2000 << 2 << 29 << 12 << 0 << "29.02.2000 12:00";
    QTest::newRow("german, 1900") << int(German) << 1900 << 3 << 1 << 0 << 0 << "01.03.1900 00:00";
    QTest::newRow("default") << int(Default) << 2024 << 3 << 14 << 14 << 5 << "2024-03-14 14:05";
    QTest::newRow("default, leap day")
        << int(Default) << 2024 << 2 << 29 << 23 << 59 << "2024-02-29 23:59";
    QTest::newRow("default, epoch")
        << int(Default) << 1970 << 1 << 1 << 0 << 0 << "1970-01-01 00:00";
    QTest::newRow("default, minute before epoch")
        << int(Default) << 1969 << 12 << 31 << 23 << 59 << "1969-12-31 23:59";
    QTest::newRow("default, 1601")
        << int(Default) << 1601 << 1 << 1 << 0 << 0 << "1601-01-01 00:00";
}

// The minute must format to the row's exact text, and parsing that text must give the same minute
// back.
void TestDateText::roundTrip()
{
    QFETCH(int, formats);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(QString, text);

    const platform::DateTextFormat format(formatsOf(formats));
    const int64_t value = platform::localMinuteFromCivil(year, month, day, hour, minute);
    QCOMPARE(format.format(value), text);
    const std::optional<int64_t> read = format.parse(text);
    QVERIFY(read.has_value());
    QCOMPARE(*read, value);
}

// Each row swaps in strftime-style patterns. "%-" drops leading zeros, while %e, %k and %l pad
// with a blank, as in " 5.03.2024  9:07". %b, %B and %a give names, %P a lower-case marker and %y
// two digits. 09:07 and 23:45 test both halves of a 12-hour clock.
void TestDateText::otherPatterns_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("morning"); // 2024-03-05 09:07
    QTest::addColumn<QString>("evening"); // 2024-11-25 23:45

    QTest::newRow("no leading zeros") << "%-m/%-d/%Y"
                                      << "%-I:%M %p"
                                      << "3/5/2024 9:07 AM"
                                      << "11/25/2024 11:45 PM";
    QTest::newRow("blank padded") << "%e.%m.%Y"
                                  << "%k:%M"
                                  << " 5.03.2024  9:07"
                                  << "25.11.2024 23:45";
    QTest::newRow("month names") << "%d %b %Y"
                                 << "%H:%M"
                                 << "05 Mar 2024 09:07"
                                 << "25 Nov 2024 23:45";
    QTest::newRow("day names, lower-case marker") << "%a %d %B %Y"
                                                  << "%l:%M %P"
                                                  << "Tue 05 March 2024  9:07 am"
                                                  << "Mon 25 November 2024 11:45 pm";
    QTest::newRow("two-digit year") << "%d/%m/%y"
                                    << "%H:%M"
                                    << "05/03/24 09:07"
                                    << "25/11/24 23:45";
}

void TestDateText::otherPatterns()
{
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QString, morning);
    QFETCH(QString, evening);

    // Starting from the US settings keeps their month, day and marker names, so only the two
    // patterns change.
    ProcessFormatSettings formats = ProcessFormatSettings::unitedStatesEnglish();
    formats.shortDateFormat = date;
    formats.shortTimeFormat = time;
    const platform::DateTextFormat format(formats);
    const int64_t first = platform::localMinuteFromCivil(2024, 3, 5, 9, 7);
    const int64_t second = platform::localMinuteFromCivil(2024, 11, 25, 23, 45);
    QCOMPARE(format.format(first), morning);
    QCOMPARE(format.format(second), evening);
    QCOMPARE(format.parse(morning).value_or(-1), first);
    QCOMPARE(format.parse(evening).value_or(-1), second);
}

// Each text must fail to parse. The rows cover fields out of range, February 29 in a year without
// it, hours outside 1 to 12 with a marker or 24 without one, and a missing or extra marker. They
// also cover trailing text or a blank, a leading blank, and any shape other than the pattern's.
void TestDateText::rejectsInvalidTexts_data()
{
    QTest::addColumn<int>("formats");
    QTest::addColumn<QString>("text");

    QTest::newRow("us, empty") << int(UnitedStates) << "";
    QTest::newRow("us, month 13") << int(UnitedStates) << "13/01/2024 01:00 PM";
    QTest::newRow("us, month 0") << int(UnitedStates) << "00/01/2024 01:00 PM";
    QTest::newRow("us, February 30") << int(UnitedStates) << "02/30/2024 01:00 PM";
    QTest::newRow("us, February 29 of 2023") << int(UnitedStates) << "02/29/2023 01:00 PM";
    QTest::newRow("us, hour 0") << int(UnitedStates) << "03/14/2024 00:05 AM";
    QTest::newRow("us, hour 13") << int(UnitedStates) << "03/14/2024 13:05 PM";
    QTest::newRow("us, minute 60") << int(UnitedStates) << "03/14/2024 02:60 PM";
    QTest::newRow("us, no marker") << int(UnitedStates) << "03/14/2024 02:05";
    QTest::newRow("us, trailing text") << int(UnitedStates) << "03/14/2024 02:05 PM x";
    QTest::newRow("us, trailing blank") << int(UnitedStates) << "03/14/2024 02:05 PM ";
    QTest::newRow("us, German text") << int(UnitedStates) << "14.03.2024 14:05";
    QTest::newRow("german, hour 24") << int(German) << "14.03.2024 24:00";
    QTest::newRow("german, day 0") << int(German) << "00.03.2024 14:05";
    QTest::newRow("german, 1900 not leap") << int(German) << "29.02.1900 10:00";
    QTest::newRow("german, marker") << int(German) << "14.03.2024 02:05 PM";
    QTest::newRow("german, date only") << int(German) << "14.03.2024";
    QTest::newRow("default, T separator") << int(Default) << "2024-03-14T14:05";
    QTest::newRow("default, leading blank") << int(Default) << " 2024-03-14 14:05";
    QTest::newRow("default, seconds") << int(Default) << "2024-03-14 14:05:00";
    QTest::newRow("default, short year") << int(Default) << "24-03-14 14:05";
}

void TestDateText::rejectsInvalidTexts()
{
    QFETCH(int, formats);
    QFETCH(QString, text);
    const platform::DateTextFormat format(formatsOf(formats));
    // A rejected text gives an empty optional, not the nearest valid minute.
    QCOMPARE(format.parse(text), std::optional<int64_t>());
}

// listTimeFormat cuts a locale's time format down to hours and minutes. The seconds go together
// with the separator, blank or unit that joins them, and so do zones and unknown conversions. %r
// becomes the 12-hour format, or "%I:%M %p" when that format is empty, and %T and %R become
// "%H:%M". %O prefixes are dropped and a literal "%%" stays. With markers false, a 12-hour form
// becomes "%H:%M", and an empty format also gives "%H:%M".
void TestDateText::listTimeFormatCases_data()
{
    QTest::addColumn<QString>("timeFormat");
    QTest::addColumn<QString>("ampmFormat");
    QTest::addColumn<bool>("markers");
    QTest::addColumn<QString>("expected");

    // Formats as the C library's locales hold them.
    const QString ampm = QStringLiteral("%I:%M:%S %p");
    QTest::newRow("%r") << "%r" << ampm << true << "%I:%M %p";
    QTest::newRow("%r, no 12-hour format") << "%r"
                                           << "" << true << "%I:%M %p";
    QTest::newRow("%r, marker first") << "%r"
                                      << "%p %I:%M:%S" << true << "%p %I:%M";
    QTest::newRow("%T") << "%T"
                        << "" << false << "%H:%M";
    QTest::newRow("%R") << "%R"
                        << "" << false << "%H:%M";
    QTest::newRow("dots") << "%H.%M.%S"
                          << "" << false << "%H.%M";
    QTest::newRow("blank-padded hour") << "%l:%M:%S %p"
                                       << "" << true << "%l:%M %p";
    QTest::newRow("zone last") << "%I:%M:%S %p %Z" << ampm << true << "%I:%M %p";
    QTest::newRow("zone first") << "%Z %I:%M:%S %p" << ampm << true << "%I:%M %p";
    QTest::newRow("numeric zone") << "kl. %H.%M %z"
                                  << "" << false << "kl. %H.%M";
    QTest::newRow("seconds unit") << "%H時%M分%S秒" << ampm << true << "%H時%M分";
    QTest::newRow("units and blanks") << "%H시 %M분 %S초" << ampm << true << "%H시 %M분";
    QTest::newRow("marker first, unit, zone")
        << "%p %I時%M分%S秒 %Z" << ampm << true << "%p %I時%M分";
    QTest::newRow("labels before the numbers") << "ཆུ་ཚོད%Hཀསར་མ%Mཀསར་ཆ%S"
                                               << "" << true << "ཆུ་ཚོད%Hཀསར་མ%M";
    QTest::newRow("marker after a dot") << "%I:%M:%S.%p %Z" << ampm << true << "%I:%M.%p";
    QTest::newRow("wordspace before the marker") << "%l:%M:%S፡%p"
                                                 << "" << true << "%l:%M፡%p";
    QTest::newRow("alternative digits") << "%OI:%OM:%OS %p"
                                        << "" << true << "%I:%M %p";
    QTest::newRow("12-hour clock without markers") << "%I:%M:%S %p %Z" << ampm << false << "%H:%M";
    QTest::newRow("%r without markers") << "%r"
                                        << "" << false << "%H:%M";
    QTest::newRow("unknown conversion") << "%H:%M:%S %j"
                                        << "" << false << "%H:%M";
    QTest::newRow("percent sign") << "%H:%M %%"
                                  << "" << false << "%H:%M %%";
    QTest::newRow("empty") << ""
                           << "" << false << "%H:%M";
}

void TestDateText::listTimeFormatCases()
{
    QFETCH(QString, timeFormat);
    QFETCH(QString, ampmFormat);
    QFETCH(bool, markers);
    QFETCH(QString, expected);
    QCOMPARE(platform::listTimeFormat(timeFormat, ampmFormat, markers), expected);
}

// listDateFormat expands %D and %F, removes the %E and %O modifiers and drops a zone. It keeps
// literal text, names and the "%-" flag. A format with no year, or an empty one, falls back to
// "%Y-%m-%d".
void TestDateText::listDateFormatCases_data()
{
    QTest::addColumn<QString>("dateFormat");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << "%d.%m.%Y"
                           << "%d.%m.%Y";
    QTest::newRow("%D") << "%D"
                        << "%m/%d/%y";
    QTest::newRow("%F") << "%F"
                        << "%Y-%m-%d";
    QTest::newRow("era year") << "%d/%m/%Ey"
                              << "%d/%m/%y";
    QTest::newRow("alternative digits and century") << "%OC%Oy年%B%Od日"
                                                    << "%C%y年%B%d日";
    QTest::newRow("no leading zeros") << "%-d/%-m/%y"
                                      << "%-d/%-m/%y";
    QTest::newRow("names and suffixes") << "%a, %Y.eko %bren %da"
                                        << "%a, %Y.eko %bren %da";
    QTest::newRow("zone") << "%d.%m.%Y %Z"
                          << "%d.%m.%Y";
    QTest::newRow("no year") << "%d.%m."
                             << "%Y-%m-%d";
    QTest::newRow("empty") << ""
                           << "%Y-%m-%d";
}

void TestDateText::listDateFormatCases()
{
    QFETCH(QString, dateFormat);
    QFETCH(QString, expected);
    QCOMPARE(platform::listDateFormat(dateFormat), expected);
}

void TestDateText::realLocales_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("afternoon"); // 2024-03-14 14:05
    // One row per compiled locale, named after it.
    for (const LocaleRow& row : kLocaleRows)
        QTest::newRow(row.locale) << QString::fromUtf8(row.locale)
                                  << QString::fromUtf8(row.afternoon);
}

// The first minute must give the table's text for the locale. All four minutes (afternoon,
// morning, midnight, half past noon) must format with no leftover '%', contain the minute as two
// ASCII digits even where the locale uses other digits, and parse back to themselves.
void TestDateText::realLocales()
{
    QFETCH(QString, locale);
    QFETCH(QString, afternoon);
    // use must come before readProcessFormatSettings, since that call reads the formats of the
    // locale then in use.
    locales_.use(locale);
    const ProcessFormatSettings formats = platform::readProcessFormatSettings();
    const platform::DateTextFormat format(formats);

    const int64_t minutes[] = {
        platform::localMinuteFromCivil(2024, 3, 14, 14, 5),
        platform::localMinuteFromCivil(2024, 3, 5, 9, 7),
        platform::localMinuteFromCivil(2023, 12, 31, 0, 0),
        platform::localMinuteFromCivil(2024, 11, 25, 12, 30),
    };
    QCOMPARE(format.format(minutes[0]), afternoon);
    for (const int64_t minute : minutes) {
        const QString text = format.format(minute);
        QVERIFY2(!text.contains(QLatin1Char('%')), qPrintable(text));
        const platform::CivilMinute c = platform::civilFromLocalMinute(minute);
        const QString mm = QStringLiteral("%1").arg(c.minute, 2, 10, QLatin1Char('0'));
        QVERIFY2(text.contains(mm), qPrintable(text));
        QCOMPARE(format.parse(text).value_or(-1), minute);
    }
}

// Rows of formats: the real locales, then patterns with the names of the
// United States (and, where monthNames is not empty, those month names).
void TestDateText::addFormatRows()
{
    QTest::addColumn<QString>("locale"); // empty: the patterns below with US names
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QStringList>("monthNames");
    // Locale rows leave date, time and month names empty, because formatsOfRow takes them from the
    // locale instead.
    for (const LocaleRow& row : kLocaleRows)
        QTest::newRow(row.locale) << QString::fromUtf8(row.locale) << QString() << QString()
                                  << QStringList();
    // Each entry is a row name, a date pattern and a time pattern. They include a 12-hour clock
    // with no marker and fields with nothing between them, where a text need not read back as the
    // minute that was formatted.
    const char* const patterns[][3] = {
        {"no leading zeros", "%-m/%-d/%Y", "%-I:%M %p"},
        {"blank padded", "%e.%m.%Y", "%k:%M"},
        {"month and day names", "%a %d %B %Y", "%l:%M %P"},
        {"two-digit year", "%d/%m/%y", "%H:%M"},
        {"century and year", "%C-%y-%m-%d", "%H:%M"},
        {"12-hour without marker", "%Y-%m-%d", "%I:%M"},
        {"fields run together", "%Y%m%d", "%H%M"},
    };
    for (const auto& p : patterns)
        QTest::newRow(p[0]) << QString() << QString::fromUtf8(p[1]) << QString::fromUtf8(p[2])
                            << QStringList();
}

// Must be called from the test function itself, since QFETCH reads the current row. With a locale,
// the row's patterns and names are ignored. Otherwise the US settings take the row's patterns and,
// when given, its short month names.
ProcessFormatSettings TestDateText::formatsOfRow()
{
    QFETCH(QString, locale);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QStringList, monthNames);
    ProcessFormatSettings formats = ProcessFormatSettings::unitedStatesEnglish();
    if (!locale.isEmpty()) {
        locales_.use(locale);
        return platform::readProcessFormatSettings();
    }
    formats.shortDateFormat = date;
    formats.shortTimeFormat = time;
    if (!monthNames.isEmpty())
        formats.shortMonthNames = monthNames;
    return formats;
}

namespace {

// Years a two-digit year gives or does not, years the text cannot show in a
// form it reads (before 0, ten digits), the turns of day and month, leap
// days; and minutes spread from year -3000 to 16000.
std::vector<int64_t> edgeMinutes()
{
    std::vector<int64_t> minutes;
    // The years sit on both sides of two-digit-year boundaries, around year 0, and at four, five
    // and ten digits.
    for (const int64_t year :
         {int64_t(-1199), int64_t(-1), int64_t(0), int64_t(99), int64_t(1900), int64_t(1968),
          int64_t(1969), int64_t(2000), int64_t(2024), int64_t(2068), int64_t(2069), int64_t(2100),
          int64_t(9999), int64_t(10000), int64_t(14645), int64_t(999999999), int64_t(1000000000)}) {
        for (const auto& [month, day] : {std::pair{1, 1}, std::pair{2, 29}, std::pair{12, 31}}) {
            // February 29 is skipped in years where daysInMonth gives fewer days, such as 1900 and
            // 2100, so only real dates are built.
            if (day > platform::daysInMonth(year, month))
                continue;
            // Six times per date: midnight, half past midnight, the minutes around noon, an
            // afternoon minute and the last minute of the day.
            for (const auto& [hour, minute] :
                 {std::pair{0, 0}, std::pair{0, 30}, std::pair{11, 59}, std::pair{12, 0},
                  std::pair{13, 7}, std::pair{23, 59}})
                minutes.push_back(platform::localMinuteFromCivil(year, month, day, hour, minute));
        }
    }
    const int64_t from = platform::localMinuteFromCivil(-3000, 1, 1, 0, 0);
    const int64_t to = platform::localMinuteFromCivil(16000, 1, 1, 0, 0);
    // Each step is 1000003 minutes plus 0 to 6 whole hours in turn, so the time of day and date
    // drift instead of repeating. Over the 19000 years this gives roughly ten thousand minutes.
    for (int64_t m = from, step = 0; m < to; m += 1000003 + (step++ % 7) * 60)
        minutes.push_back(m);
    return minutes;
}

} // namespace

void TestDateText::shownMinuteIsWhatTheTextReads_data()
{
    addFormatRows();
}

// For every edge minute, the parsed text must equal what shownMinute predicts. When parse fails,
// shownMinute must return the minute itself, because value_or supplies it.
void TestDateText::shownMinuteIsWhatTheTextReads()
{
    const platform::DateTextFormat format(formatsOfRow());
    int readable = 0;
    for (const int64_t minute : edgeMinutes()) {
        const QString text = format.format(minute);
        const std::optional<int64_t> read = format.parse(text);
        readable += read.has_value();
        if (format.shownMinute(minute) != read.value_or(minute))
            QFAIL(qPrintable(QStringLiteral("%1: shows %2, the text '%3' reads as %4")
                                 .arg(minute)
                                 .arg(format.shownMinute(minute))
                                 .arg(text, read ? QString::number(*read) : QStringLiteral("-"))));
    }
    // At least one text must parse, so the check above cannot pass just because every parse fails.
    QVERIFY(readable > 0);
}

void TestDateText::utf8TextIsTheTextInUtf8_data()
{
    addFormatRows();
    // Names beyond the first plane, and lone surrogates (a name that is not
    // valid UTF-16) next to a literal that completes them or not.
    const QString high(QChar(0xD83D)), low(QChar(0xDE00));
    // pairs holds month names that contain a surrogate pair. endHigh holds names ending in a lone
    // high surrogate, which the literal low surrogate after %b completes in the second row but
    // which stays alone before a blank in the fourth.
    QStringList pairs, endHigh;
    for (int month = 1; month <= 12; ++month) {
        pairs << QStringLiteral("M\U0001F600%1").arg(month);
        endHigh << QStringLiteral("M%1").arg(month) + high;
    }
    QTest::newRow("names beyond the first plane")
        << QString() << QStringLiteral("%d %b %Y") << QStringLiteral("%H:%M") << pairs;
    QTest::newRow("a pair split between a name and a literal")
        << QString() << QStringLiteral("%b") + low + QStringLiteral("%d/%Y")
        << QStringLiteral("%I:%M %p") << endHigh;
    QTest::newRow("a lone surrogate in the literal")
        << QString() << QStringLiteral("%d") + high + QStringLiteral("%m/%Y")
        << QStringLiteral("%H:%M") << QStringList();
    QTest::newRow("names ending in a lone surrogate")
        << QString() << QStringLiteral("%d %b %Y") << QStringLiteral("%H:%M") << endHigh;
}

// appendUtf8 must add bytes after what the string already holds. Those bytes must equal
// toValidUtf8 applied to the QString from format, so both paths convert a lone surrogate the same
// way.
void TestDateText::utf8TextIsTheTextInUtf8()
{
    const platform::DateTextFormat format(formatsOfRow());
    std::string text = "kept";
    for (const int64_t minute : edgeMinutes()) {
        // Cutting back to the four bytes of "kept" drops the last minute's output but keeps the
        // prefix, so a writer that cleared or overwrote the string would fail the comparison.
        text.resize(4);
        format.appendUtf8(text, minute);
        const QByteArray expected = platform::toValidUtf8(format.format(minute));
        if (std::string_view(text).substr(4) != std::string_view(expected))
            QFAIL(qPrintable(QStringLiteral("%1: '%2', not '%3'")
                                 .arg(minute)
                                 .arg(QString::fromStdString(text), QString::fromUtf8(expected))));
    }
}

// Runs the tests without a GUI application; the moc include supplies the meta-object code for
// TestDateText.
QTEST_GUILESS_MAIN(TestDateText)
#include "tst_date_text.moc"
