#pragma once

#include "platform/format_settings.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct CivilMinute;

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
    // Appends the text of localMinute to out as valid UTF-8: the bytes of
    // platform::toValidUtf8(format(localMinute)), without a QString.
    void appendUtf8(std::string& out, int64_t localMinute) const;

    // Reads a text written with these formats back into its local minute;
    // nothing when the text is not a valid date and time.
    std::optional<int64_t> parse(QStringView text) const;

    // The minute that the text of localMinute shows, worked out from the
    // minute itself: parse(format(localMinute)) wherever that text can be
    // read (a two-digit year names a year from 1969 to 2068, a 12-hour
    // time without markers a morning hour), and localMinute itself where it
    // cannot (a year before 0 or beyond 999,999,999).
    int64_t shownMinute(int64_t localMinute) const;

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
        std::string literalUtf8;
    };
    // The names and markers as UTF-8 (an index the lists lack: empty).
    struct Utf8Texts {
        std::string shortMonths[12], longMonths[12], shortDays[7], longDays[7];
        std::string markers[2][2]; // [lower case][afternoon]
    };

    void compile(const QString& pattern);
    void prepareShownMinute();
    void prepareUtf8();
    // What a field that shows a number shows for a minute; nothing for the
    // other fields.
    struct FieldNumber {
        int64_t value;
        int width;
        char pad;
    };
    static std::optional<FieldNumber> numberOf(const Token& t, const CivilMinute& c);
    std::optional<int64_t> readableMinute(int64_t localMinute) const;
    static int readName(QStringView text, const QStringList& names, qsizetype& length);

    std::vector<Token> tokens_;
    QString am_, pm_;
    QStringList shortMonths_, longMonths_, shortDays_, longDays_;

    Utf8Texts utf8_;
    // Every literal, name and marker is valid UTF-16, so the UTF-8 of the
    // text is the UTF-8 of its pieces one after the other. Otherwise
    // (a lone surrogate that could pair with its neighbour) appendUtf8
    // converts the whole text.
    bool piecesValid_ = true;

    // What reading back the text of each name or marker gives, worked out
    // once: the month read for month i (-1: none), whether day name i reads,
    // and for the morning and afternoon markers (upper, lower case) the
    // afternoon flag read (kNoMarker: no marker exists; kUnreadable).
    static constexpr int kNoMarker = -1;
    static constexpr int kUnreadable = -2;
    int monthRead_[2][12] = {};
    bool dayReads_[2][7] = {};
    int afternoonRead_[2][2] = {};
    // The texts can be told apart field by field: no field of digits is
    // followed directly by digits. Otherwise shownMinute reads the text.
    bool fieldsSeparated_ = true;
};

} // namespace platform
