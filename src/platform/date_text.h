#pragma once

#include "platform/format_settings.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// The date text of the list: short date format, one blank, short time
// format, from a local minute (local_time.h). Compiled once from the
// formats; format() and parse() are exact inverses for every text format()
// writes.
class DateTextFormat {
public:
    explicit DateTextFormat(const ProcessFormatSettings& formats);

    QString format(int64_t localMinute) const;
    // Appends the text of localMinute to out.
    void appendTo(QString& out, int64_t localMinute) const;

    // Reads a text written with these formats back into its local minute;
    // nothing when the text is not a valid date and time.
    std::optional<int64_t> parse(QStringView text) const;

private:
    enum class Field {
        Literal,
        Day,       // %d (zero-padded), %e (blank-padded), %-d
        Month,     // %m, %-m
        Year4,     // %Y
        Year2,     // %y
        Century,   // %C (with %y: the year)
        MonthName, // %b %B
        DayName,   // %a %A (formatted, skipped when read)
        Hour24,    // %H %k %-H
        Hour12,    // %I %l %-I
        Minute,    // %M
        AmPm,      // %p, %P (lower case)
    };
    enum class Pad { Zero, Blank, None };
    struct Token {
        Field field;
        Pad pad = Pad::Zero;
        bool longName = false;
        bool lowerCase = false;
        QString literal;
    };

    void compile(const QString& pattern);

    std::vector<Token> tokens_;
    QString am_, pm_;
    QStringList shortMonths_, longMonths_, shortDays_, longDays_;
};

} // namespace platform
