/*
 * Reads option values that are more than a word: byte sizes with a 1024-based suffix, and points
 * in time given as days back from now or as a local date and time. The small helpers check the
 * characters first (allDigits, hasShape), so that readDecimal and digitsAt only run over text of
 * the right form. readDecimal also bounds the number, so that the later shift or multiplication
 * stays within int64.
 */
#include "cli/option_values.h"

#include "platform/local_time.h"

#include <algorithm>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Decimal digits only, at most `high`.
bool readDecimal(std::string_view text, uint64_t high, uint64_t& number)
{
    if (text.empty())
        return false;
    uint64_t value = 0;
    for (const char c : text) {
        if (!isDigit(c))
            return false;
        const uint64_t digit = uint64_t(c - '0');
        // Refuses value * 10 + digit > high without computing it: with high 255 and value 25,
        // digit 6 gives (255 - 6) / 10 = 24 < 25 and is refused (256), while digit 5 gives 25 and
        // is taken (255).
        if (value > (high - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    number = value;
    return true;
}

bool allDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}

// Two or four digits at `at`, which the caller has checked are digits.
int digitsAt(std::string_view text, size_t at, size_t count)
{
    // No range check is needed here, since hasShape has already matched these positions against
    // '9'.
    int value = 0;
    for (size_t i = at; i < at + count; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// Whether text has the shape of the pattern, where '9' stands for a digit
// and any other character for itself.
bool hasShape(std::string_view text, std::string_view pattern)
{
    if (text.size() != pattern.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (pattern[i] == '9' ? !isDigit(text[i]) : text[i] != pattern[i])
            return false;
    }
    return true;
}

} // namespace

std::string readByteSize(std::string_view option, std::string_view text, int64_t& bytes)
{
    const std::string name(option);
    // A minus sign gets its own message before the suffix is looked at.
    if (!text.empty() && text.front() == '-')
        return name + " cannot be negative";
    int shift = 0;
    std::string_view digits = text;
    if (!digits.empty()) {
        switch (digits.back()) {
        case 'k':
        case 'K':
            shift = 10;
            break;
        case 'm':
        case 'M':
            shift = 20;
            break;
        case 'g':
        case 'G':
            shift = 30;
            break;
        case 't':
        case 'T':
            shift = 40;
            break;
        default:
            break;
        }
        // A suffix alone ("K") leaves empty digits, which allDigits refuses.
        if (shift != 0)
            digits.remove_suffix(1);
    }
    if (!allDigits(digits))
        return name + " takes a number of bytes, optionally followed by K, M, G or T "
                      "(1024-based: 1K is 1024 bytes)";
    uint64_t value = 0;
    // The bound INT64_MAX >> shift keeps value << shift within int64: with T (shift 40), 8388607T
    // is 9223370937343148032 bytes and is taken, while 8388608T would be 2^63 and is refused.
    if (!readDecimal(digits, uint64_t(INT64_MAX) >> shift, value))
        return name + " takes at most 9223372036854775807 bytes (8388607T)";
    bytes = int64_t(value << shift);
    return {};
}

std::string readPointInTime(std::string_view option, std::string_view text, int64_t now,
                            int64_t& utcSeconds)
{
    const std::string name(option);
    if (allDigits(text)) {
        // The bound keeps days * 86400 within int64, and the subtraction from now is checked on
        // its own: "7" with now 1000000 gives 1000000 - 604800 = 395200.
        constexpr uint64_t kMostDays = uint64_t(INT64_MAX) / 86400;
        uint64_t days = 0;
        if (!readDecimal(text, kMostDays, days) ||
            __builtin_sub_overflow(now, int64_t(days) * 86400, &utcSeconds))
            return name + " takes at most " + std::to_string(kMostDays) + " days";
        return {};
    }
    const bool dateOnly = hasShape(text, "9999-99-99");
    const bool withMinutes =
        hasShape(text, "9999-99-99 99:99") || hasShape(text, "9999-99-99T99:99");
    const bool withSeconds =
        hasShape(text, "9999-99-99 99:99:99") || hasShape(text, "9999-99-99T99:99:99");
    if (!dateOnly && !withMinutes && !withSeconds) {
        // Text such as "-3" is told that days count back, instead of getting the general message.
        if (!text.empty() && text.front() == '-' && allDigits(text.substr(1)))
            return name + " takes a number of days back from now, not a negative one";
        return name + " takes a date (YYYY-MM-DD), a date and time (YYYY-MM-DD HH:MM[:SS]) or a "
                      "number of days";
    }
    // The shapes fix the positions: year 0 to 3, month 5 to 6, day 8 to 9, then a blank or T at
    // 10, hour 11 to 12, minute 14 to 15 and seconds 17 to 18.
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    if (month < 1 || month > 12 || day < 1 || day > platform::daysInMonth(year, month))
        return name + ": " + std::string(text.substr(0, 10)) + " is not a valid date";
    int hour = 0, minute = 0, second = 0;
    if (!dateOnly) {
        hour = digitsAt(text, 11, 2);
        minute = digitsAt(text, 14, 2);
        second = withSeconds ? digitsAt(text, 17, 2) : 0;
        if (hour > 23 || minute > 59 || second > 59)
            return name + ": " + std::string(text.substr(11)) + " is not a valid time of day";
    }
    // The local minute count, times 60 plus the seconds, is turned into UTC by the process's time
    // zone.
    utcSeconds = platform::utcOfLocalTime(
        platform::localMinuteFromCivil(year, month, day, hour, minute) * 60 + second);
    return {};
}
