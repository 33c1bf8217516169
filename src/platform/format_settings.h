#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace platform {

// The user's locale formats for date texts, grouped numbers and elapsed
// times. Read once at start-up (readProcessFormatSettings) and passed
// explicitly to whatever formats or parses, so tests can fix them.
//
// The date and time formats use the C library's conversions: %d %e %m %y %Y
// %C %b %B %a %A for dates, %H %k %I %l %M %p %P for times; %% is a percent
// sign, a "-" flag (%-d) drops the leading zero, "_" pads with a blank.
// %E and %O forms count as their plain counterparts; other conversions
// write nothing. The time format holds hours and minutes only
// (list_formats.h turns the locale's formats into such ones).
struct ProcessFormatSettings {
    QString shortDateFormat = QStringLiteral("%Y-%m-%d");
    QString shortTimeFormat = QStringLiteral("%H:%M");
    QString amText = QStringLiteral("AM");
    QString pmText = QStringLiteral("PM");
    QStringList shortMonthNames; // 12 names, January first
    QStringList longMonthNames;
    QStringList shortDayNames; // 7 names, Sunday first
    QStringList longDayNames;
    QChar decimalSeparator = QLatin1Char('.');
    QString thousandSeparator; // empty: no grouping

    // 03/14/2024 02:05 PM, 1,234,567, 2.500
    static ProcessFormatSettings unitedStatesEnglish();
    // 14.03.2024 14:05, 1.234.567, 2,500
    static ProcessFormatSettings german();
};

// The program's own copy of two characters of the user's locale: the list
// separator (CSV and spreadsheet lines) and the thousands separator (the
// length comparison of the sort). A null QChar when the locale has none.
struct AppFormatSettings {
    QChar listSeparator = QLatin1Char(',');
    QChar thousandSeparator = QLatin1Char(',');

    static AppFormatSettings fromProcessFormats(const ProcessFormatSettings& formats);
};

// Reads the formats of the locale that the environment selects (LC_ALL,
// LC_TIME, LC_NUMERIC, LANG) with the C library. Under the C or POSIX
// locale the date reads 2024-03-14 14:05.
ProcessFormatSettings readProcessFormatSettings();

} // namespace platform
