#include "platform/date_text.h"
#include "platform/local_time.h"

#include <QTest>

using platform::ProcessFormatSettings;

namespace {

enum Formats { UnitedStates, German, Default };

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
    void timeFormatWithoutSeconds_data();
    void timeFormatWithoutSeconds();
};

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
    QCOMPARE(format.parse(text), std::optional<int64_t>());
}

void TestDateText::timeFormatWithoutSeconds_data()
{
    QTest::addColumn<QString>("timeFormat");
    QTest::addColumn<QString>("ampmFormat");
    QTest::addColumn<QString>("expected");

    QTest::newRow("%r") << "%r"
                        << "%I:%M:%S %p"
                        << "%I:%M %p";
    QTest::newRow("%r, no 12-hour format") << "%r"
                                           << ""
                                           << "%I:%M %p";
    QTest::newRow("%r, marker first") << "%r"
                                      << "%p %I:%M:%S"
                                      << "%p %I:%M";
    QTest::newRow("%T") << "%T"
                        << ""
                        << "%H:%M";
    QTest::newRow("%R") << "%R"
                        << ""
                        << "%H:%M";
    QTest::newRow("colons") << "%H:%M:%S"
                            << "%I:%M:%S %p"
                            << "%H:%M";
    QTest::newRow("dots") << "%H.%M.%S"
                          << ""
                          << "%H.%M";
    QTest::newRow("blank-padded hour") << "%l:%M:%S %p"
                                       << ""
                                       << "%l:%M %p";
    QTest::newRow("empty") << ""
                           << ""
                           << "%H:%M";
}

void TestDateText::timeFormatWithoutSeconds()
{
    QFETCH(QString, timeFormat);
    QFETCH(QString, ampmFormat);
    QFETCH(QString, expected);
    QCOMPARE(platform::timeFormatWithoutSeconds(timeFormat, ampmFormat), expected);
}

QTEST_GUILESS_MAIN(TestDateText)
#include "tst_date_text.moc"
