/*
 * Builds ProcessFormatSettings either from fixed presets (US English, German) or from the C
 * library's current locale through nl_langinfo, and derives the program's list and thousands
 * separators from them. readProcessFormatSettings switches the whole process to the environment's
 * locale and reads the time names and formats unless LC_TIME is the C or POSIX locale. It always
 * reads the radix and thousands separator, then puts LC_NUMERIC back to "C". Because it changes
 * process-wide locale state, it is meant to run once at start-up, as the header says.
 */
#include "platform/format_settings.h"

#include "platform/list_formats.h"

#include <clocale>
#include <langinfo.h>

namespace platform {
namespace {

QStringList nameList(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* n : names)
        out.append(QString::fromUtf8(n));
    return out;
}

// Fills only the four name lists, January and Sunday first. The date and time formats are left as
// they are, so the presets and the C-locale path each keep their own formats.
void setEnglishNames(ProcessFormatSettings& f)
{
    f.shortMonthNames = nameList(
        {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"});
    f.longMonthNames = nameList({"January", "February", "March", "April", "May", "June", "July",
                                 "August", "September", "October", "November", "December"});
    f.shortDayNames = nameList({"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"});
    f.longDayNames =
        nameList({"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"});
}

QString langInfo(nl_item item)
{
    return QString::fromUtf8(nl_langinfo(item));
}

// Reads `count` consecutive items starting at `first`. The callers pass ABMON_1, MON_1, ABDAY_1
// and DAY_1, and DAY_1 is Sunday, which gives the Sunday-first order the struct asks for.
QStringList langInfoList(nl_item first, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out.append(langInfo(nl_item(first + i)));
    return out;
}

} // namespace

ProcessFormatSettings ProcessFormatSettings::unitedStatesEnglish()
{
    ProcessFormatSettings f;
    f.shortDateFormat = QStringLiteral("%m/%d/%Y");
    // A 12-hour clock; it relies on the default "AM" and "PM" markers of the struct.
    f.shortTimeFormat = QStringLiteral("%I:%M %p");
    f.decimalSeparator = QLatin1Char('.');
    f.thousandSeparator = QStringLiteral(",");
    setEnglishNames(f);
    return f;
}

ProcessFormatSettings ProcessFormatSettings::german()
{
    ProcessFormatSettings f;
    f.shortDateFormat = QStringLiteral("%d.%m.%Y");
    f.shortTimeFormat = QStringLiteral("%H:%M");
    // Cleared because the German formats use a 24-hour clock and need no markers.
    f.amText.clear();
    f.pmText.clear();
    f.decimalSeparator = QLatin1Char(',');
    f.thousandSeparator = QStringLiteral(".");
    f.shortMonthNames = nameList(
        {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"});
    f.longMonthNames = nameList({"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli",
                                 "August", "September", "Oktober", "November", "Dezember"});
    f.shortDayNames = nameList({"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"});
    f.longDayNames =
        nameList({"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"});
    return f;
}

AppFormatSettings AppFormatSettings::fromProcessFormats(const ProcessFormatSettings& formats)
{
    AppFormatSettings a;
    // A ',' decimal separator would split a number such as 2,5 across CSV fields, so those locales
    // get ';'. German gives ';' and US English gives ','.
    a.listSeparator =
        formats.decimalSeparator == QLatin1Char(',') ? QLatin1Char(';') : QLatin1Char(',');
    // Only the first character of the thousands separator is kept. An empty separator gives a null
    // QChar, meaning no grouping.
    a.thousandSeparator =
        formats.thousandSeparator.isEmpty() ? QChar() : formats.thousandSeparator.at(0);
    return a;
}

ProcessFormatSettings readProcessFormatSettings()
{
    // Without this call nl_langinfo would answer for the C locale, whatever the environment
    // selects.
    std::setlocale(LC_ALL, "");
    ProcessFormatSettings f;
    const QString name = QString::fromLatin1(std::setlocale(LC_TIME, nullptr));
    // The "C." prefix also treats names such as "C.UTF-8" as the plain C locale.
    const bool plainC = name == QLatin1String("C") || name == QLatin1String("POSIX") ||
                        name.startsWith(QLatin1String("C."));
    if (plainC) {
        setEnglishNames(f); // defaults: 2024-03-14 14:05
    } else {
        f.amText = langInfo(AM_STR);
        f.pmText = langInfo(PM_STR);
        // A 12-hour clock needs two markers that tell its halves apart.
        const bool markers = !f.amText.trimmed().isEmpty() && !f.pmText.trimmed().isEmpty() &&
                             f.amText.compare(f.pmText, Qt::CaseInsensitive) != 0;
        f.shortDateFormat = listDateFormat(langInfo(D_FMT));
        f.shortTimeFormat = listTimeFormat(langInfo(T_FMT), langInfo(T_FMT_AMPM), markers);
        f.shortMonthNames = langInfoList(ABMON_1, 12);
        f.longMonthNames = langInfoList(MON_1, 12);
        f.shortDayNames = langInfoList(ABDAY_1, 7);
        f.longDayNames = langInfoList(DAY_1, 7);
    }
    const QString radix = langInfo(RADIXCHAR);
    // An empty radix falls back to '.', so decimalSeparator is never null.
    f.decimalSeparator = radix.isEmpty() ? QLatin1Char('.') : radix.at(0);
    f.thousandSeparator = langInfo(THOUSEP);
    // Numbers of the program are formatted by the program: keep the C
    // library's own number formatting neutral.
    std::setlocale(LC_NUMERIC, "C");
    return f;
}

} // namespace platform
