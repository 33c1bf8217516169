/*
 * Turns a local minute into the list's date text and reads such a text back. compile splits the
 * short date format, one blank and the short time format into tokens of literal text and
 * strftime-like fields. appendTo, appendUtf8 and parse all walk that same token list, so the
 * writer and the reader agree field by field. The constructor compiles first; prepareShownMinute
 * and prepareUtf8 then derive tables from the tokens and the locale's names. shownMinute uses
 * those tables to predict what reading a written text back yields, or writes and parses the text
 * when neighbouring digit fields make it ambiguous.
 */
#include "platform/date_text.h"

#include "platform/local_time.h"
#include "platform/path_codec.h"

#include <array>
#include <string_view>

namespace platform {
namespace {

// Collects characters and appends them to the target text in runs, so that
// a date text costs one or two appends instead of one per character.
// A number as a date text shows it: a minus sign, `pad` up to `width`
// digits, the digits; written into `text`, which the view is of.
std::string_view numberText(int64_t value, int width, char pad, std::array<char, 32>& text)
{
    // Digits are written backwards from the end of the caller's buffer, and the returned view
    // points into it, so the view is only good until the buffer is reused. 32 bytes hold the 20
    // digits of any 64-bit magnitude plus a sign and padding.
    char* const end = text.data() + text.size();
    char* p = end;
    // The magnitude is taken in unsigned arithmetic so that negating the most negative int64_t
    // does not overflow.
    uint64_t v = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
    int n = 0;
    do {
        *--p = char('0' + v % 10);
        v /= 10;
        ++n;
    } while (v);
    // Padding counts against the digits only, and the sign goes in front of it. -7 with width 2
    // and pad '0' gives "-07", 5 with pad ' ' gives " 5", and 123 with width 2 stays "123".
    for (; n < width; ++n)
        *--p = pad;
    if (value < 0)
        *--p = '-';
    return std::string_view(p, size_t(end - p));
}

// Single characters go into a fixed buffer of 64. The buffer is appended in one call when it is
// full, before a whole QString is added, or on destruction, so the target holds the complete text
// only once the buffer goes out of scope.
class TextBuffer {
public:
    explicit TextBuffer(QString& target) : target_(target) {}
    ~TextBuffer() { flush(); }
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    void add(QChar c)
    {
        if (n_ == kSize)
            flush();
        buf_[n_++] = c;
    }
    void add(const QString& s)
    {
        // Flushes first so that characters added earlier stay in front of the string.
        flush();
        target_.append(s);
    }
    void addNumber(std::string_view number)
    {
        for (char ch : number)
            add(QLatin1Char(ch));
    }

private:
    void flush()
    {
        if (n_)
            target_.append(buf_, n_);
        n_ = 0;
    }
    static constexpr int kSize = 64;
    QChar buf_[kSize];
    int n_ = 0;
    QString& target_;
};

// An index outside the locale's list gives an empty text, so a short or empty list of names writes
// nothing for that month or day instead of failing.
QString nameAt(const QStringList& names, int index)
{
    return index >= 0 && index < names.size() ? names.at(index) : QString();
}

// The minute that the fields read from a date text name, or nothing when
// they name none. A year of century without a century is 1969 to 2068.
std::optional<int64_t> minuteFromFields(int64_t year, int64_t century, int64_t yearOfCentury,
                                        int month, int day, int hour, int minute, bool twelveHour,
                                        int pm)
{
    // With %C, century 20 and year 24 give 2024. Without it, 68 gives 2068 and 69 gives 1969. A
    // field the format lacks stays -1 and fails the range check below, so a format without a year,
    // month, day, hour or minute never parses.
    if (yearOfCentury >= 0) {
        if (century >= 0)
            year = century * 100 + yearOfCentury;
        else
            year = yearOfCentury < 69 ? 2000 + yearOfCentury : 1900 + yearOfCentury;
    }
    if (year < 0 || month < 1 || month > 12 || day < 1 || hour < 0 || minute < 0 || minute > 59 ||
        day > daysInMonth(year, month))
        return std::nullopt;
    // Hour 12 maps to 0 before the afternoon is added: 12 with pm 0 is hour 0, 12 with pm 1 is 12,
    // and 3 with pm 1 is 15. pm -1 (no marker read) leaves a morning hour.
    if (twelveHour) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        hour %= 12;
        if (pm == 1)
            hour += 12;
    } else if (hour > 23) {
        return std::nullopt;
    }
    return localMinuteFromCivil(year, month, day, hour, minute);
}

} // namespace

DateTextFormat::DateTextFormat(const ProcessFormatSettings& formats)
    : am_(formats.amText), pm_(formats.pmText), shortMonths_(formats.shortMonthNames),
      longMonths_(formats.longMonthNames), shortDays_(formats.shortDayNames),
      longDays_(formats.longDayNames)
{
    // The order matters. compile fills tokens_, which prepareShownMinute scans for neighbouring
    // digit fields and prepareUtf8 gives each token's UTF-8 literal; both also use the names and
    // markers copied in above.
    compile(formats.shortDateFormat + QLatin1Char(' ') + formats.shortTimeFormat);
    prepareShownMinute();
    prepareUtf8();
}

void DateTextFormat::prepareUtf8()
{
    const auto piece = [this](const QString& text) {
        // Any invalid piece clears piecesValid_ for good. The pieces are still converted, but
        // appendUtf8 then ignores them.
        piecesValid_ = piecesValid_ && QStringView(text).isValidUtf16();
        return toValidUtf8(text).toStdString();
    };
    for (Token& t : tokens_)
        t.literalUtf8 = piece(t.literal);
    for (int i = 0; i < 12; ++i) {
        utf8_.shortMonths[i] = piece(nameAt(shortMonths_, i));
        utf8_.longMonths[i] = piece(nameAt(longMonths_, i));
    }
    for (int i = 0; i < 7; ++i) {
        utf8_.shortDays[i] = piece(nameAt(shortDays_, i));
        utf8_.longDays[i] = piece(nameAt(longDays_, i));
    }
    // Filled in the same [lower case][afternoon] order that appendUtf8 uses for its lookup by the
    // token's lowerCase and by hour >= 12.
    for (int lower = 0; lower < 2; ++lower) {
        for (int afternoon = 0; afternoon < 2; ++afternoon) {
            const QString& marker = afternoon ? pm_ : am_;
            utf8_.markers[lower][afternoon] = piece(lower ? marker.toLower() : marker);
        }
    }
}

int DateTextFormat::readName(QStringView text, const QStringList& names, qsizetype& length)
{
    // The longest name the text begins with, in any case.
    int best = -1;
    length = 0;
    for (int k = 0; k < names.size(); ++k) {
        const QString& name = names.at(k);
        // Only a strictly longer match replaces the best one, so of two names equal ignoring case
        // the earlier index wins. With names "Ma" and "Mai", the text "Mai 3" gives the index of
        // "Mai" and length 3; no match gives -1 and length 0.
        if (!name.isEmpty() && name.size() > length && text.startsWith(name, Qt::CaseInsensitive)) {
            best = k;
            length = name.size();
        }
    }
    return best;
}

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

void DateTextFormat::prepareShownMinute()
{
    // The length output of readName is not needed here.
    qsizetype length = 0;
    for (int longName = 0; longName < 2; ++longName) {
        const QStringList& months = longName ? longMonths_ : shortMonths_;
        // A month's own name normally reads back as its own index. It reads as an earlier index
        // when an earlier name equals it ignoring case, and as -1 when the name is empty or
        // missing, which readableMinute treats as unreadable.
        for (int i = 0; i < 12; ++i)
            monthRead_[longName][i] = readName(nameAt(months, i), months, length);
        const QStringList& days = longName ? longDays_ : shortDays_;
        for (int i = 0; i < 7; ++i)
            dayReads_[longName][i] = readName(nameAt(days, i), days, length) >= 0;
    }
    // As parse() reads a marker: the longer one first when both fit.
    for (int lower = 0; lower < 2; ++lower) {
        for (int afternoon = 0; afternoon < 2; ++afternoon) {
            const QString& written = afternoon ? pm_ : am_;
            const QString text = lower ? written.toLower() : written;
            const auto fits = [&text](const QString& marker) {
                return !marker.isEmpty() && text.startsWith(marker, Qt::CaseInsensitive);
            };
            // Mirrors the choice in parse: with markers "AM" and "PM", the lower-case "pm" still
            // reads as afternoon (1). When the written marker is empty but the other is not,
            // nothing fits and the text is unreadable.
            const bool amFits = fits(am_), pmFits = fits(pm_);
            int read = kUnreadable;
            if (pmFits && (!amFits || pm_.size() > am_.size()))
                read = 1;
            else if (amFits)
                read = 0;
            else if (am_.isEmpty() && pm_.isEmpty())
                read = kNoMarker;
            afternoonRead_[lower][afternoon] = read;
        }
    }
    // A field of digits runs into digits that follow it directly (a year
    // of five digits, a day written without padding).
    const auto isNumber = [](Field f) {
        return f == Field::Day || f == Field::Month || f == Field::Year4 || f == Field::Year2 ||
               f == Field::Century || f == Field::Hour24 || f == Field::Hour12 ||
               f == Field::Minute;
    };
    // Examples are "%d%m", "%H%M", or %Y followed by the literal "1". parse reads digits greedily,
    // so where such fields end depends on the values and can only be found by reading the text.
    for (size_t i = 0; i + 1 < tokens_.size(); ++i) {
        const Token& next = tokens_[i + 1];
        if (isNumber(tokens_[i].field) &&
            (isNumber(next.field) ||
             (next.field == Field::Literal && !next.literal.isEmpty() && isDigit(next.literal[0]))))
            fieldsSeparated_ = false;
    }
}

int64_t DateTextFormat::shownMinute(int64_t localMinute) const
{
    // The exact but slower way. In both branches, a text that reads as no date counts as showing
    // the minute itself.
    if (!fieldsSeparated_)
        return parse(format(localMinute)).value_or(localMinute);
    return readableMinute(localMinute).value_or(localMinute);
}

// What parse() gives for the text of localMinute, field by field from the
// minute instead of from the text; nothing where parse() finds no date.
std::optional<int64_t> DateTextFormat::readableMinute(int64_t localMinute) const
{
    const CivilMinute c = civilFromLocalMinute(localMinute);
    int64_t year = -1, century = -1, yearOfCentury = -1;
    int month = -1, day = -1, hour = -1, minute = -1;
    bool twelveHour = false;
    int pm = -1;
    // Each field takes the value parse would read from its text, and minuteFromFields combines
    // them as parse does, so nothing has to be written out.
    for (const Token& t : tokens_) {
        switch (t.field) {
        case Field::Literal:
            break;
        case Field::Day:
            day = c.day;
            break;
        case Field::Month:
            month = c.month;
            break;
        case Field::Year4:
            // Up to nine digits, never a sign.
            if (c.year < 0 || c.year > 999999999)
                return std::nullopt;
            year = c.year;
            break;
        case Field::Year2:
            // The remainder is made non-negative, as numberOf writes it: year -1 gives 99, 2024
            // gives 24.
            yearOfCentury = ((c.year % 100) + 100) % 100;
            break;
        case Field::Century: {
            // Floor division by 100, as in numberOf: 1999 gives 19 and -1 gives -1. parse reads
            // exactly two digits, so only 0..99 comes back.
            const int64_t written = c.year >= 0 ? c.year / 100 : -((99 - c.year) / 100);
            if (written < 0 || written > 99)
                return std::nullopt;
            century = written;
            break;
        }
        case Field::MonthName: {
            // The month read back can differ from c.month when names repeat, which is why the
            // table decides it and not the minute.
            const int k = monthRead_[t.longName][c.month - 1];
            if (k < 0)
                return std::nullopt;
            month = k + 1;
            break;
        }
        case Field::DayName:
            if (!dayReads_[t.longName][c.weekday])
                return std::nullopt;
            break;
        case Field::Hour24:
            hour = c.hour;
            break;
        case Field::Hour12:
            // Hours 0 and 12 show as 12, and 13 shows as 1; minuteFromFields turns them back using
            // the marker read.
            hour = (c.hour + 11) % 12 + 1;
            twelveHour = true;
            break;
        case Field::Minute:
            minute = c.minute;
            break;
        case Field::AmPm: {
            // The marker written for this hour and case, as parse reads it. kNoMarker leaves pm at
            // -1, as parse does when both markers are empty.
            const int read = afternoonRead_[t.lowerCase][c.hour >= 12];
            if (read == kUnreadable)
                return std::nullopt;
            if (read != kNoMarker)
                pm = read;
            break;
        }
        }
    }
    return minuteFromFields(year, century, yearOfCentury, month, day, hour, minute, twelveHour, pm);
}

void DateTextFormat::compile(const QString& pattern)
{
    // Consecutive literal characters join one token, so "%d.%m.%Y %H:%M" becomes Day, ".", Month,
    // ".", Year4, " ", Hour24, ":", Minute.
    auto literal = [this](QChar c) {
        if (tokens_.empty() || tokens_.back().field != Field::Literal)
            tokens_.push_back(
                Token{Field::Literal, Pad::Zero, false, false, QString(), std::string()});
        tokens_.back().literal.append(c);
    };
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // A % as the last character has no conversion after it and is kept as literal text.
        if (c != QLatin1Char('%') || i + 1 >= pattern.size()) {
            literal(c);
            continue;
        }
        qsizetype j = i + 1;
        std::optional<Pad> flagPad;
        // Flags stop one short of the end so that a conversion character is left. The last of
        // several flags wins, and ^ and # are skipped with no effect.
        while (j + 1 < pattern.size() && QStringLiteral("-_0^#").contains(pattern.at(j))) {
            if (pattern.at(j) == QLatin1Char('-'))
                flagPad = Pad::None;
            else if (pattern.at(j) == QLatin1Char('_'))
                flagPad = Pad::Blank;
            else if (pattern.at(j) == QLatin1Char('0'))
                flagPad = Pad::Zero;
            ++j;
        }
        // %E and %O forms are written as their plain counterparts.
        if (j + 1 < pattern.size() &&
            (pattern.at(j) == QLatin1Char('E') || pattern.at(j) == QLatin1Char('O')))
            ++j;
        Token t{Field::Literal, Pad::Zero, false, false, QString(), std::string()};
        // A pattern that ends in flags or in E/O reaches this switch with that character and falls
        // to default, writing nothing.
        switch (pattern.at(j).unicode()) {
        case 'd':
            t.field = Field::Day;
            break;
        case 'e':
            t.field = Field::Day;
            t.pad = Pad::Blank;
            break;
        case 'm':
            t.field = Field::Month;
            break;
        case 'Y':
            t.field = Field::Year4;
            t.pad = Pad::None;
            break;
        case 'y':
            t.field = Field::Year2;
            break;
        case 'C':
            t.field = Field::Century;
            break;
        case 'b':
        case 'h':
            t.field = Field::MonthName;
            break;
        case 'B':
            t.field = Field::MonthName;
            t.longName = true;
            break;
        case 'a':
            t.field = Field::DayName;
            break;
        case 'A':
            t.field = Field::DayName;
            t.longName = true;
            break;
        case 'H':
            t.field = Field::Hour24;
            break;
        case 'k':
            t.field = Field::Hour24;
            t.pad = Pad::Blank;
            break;
        case 'I':
            t.field = Field::Hour12;
            break;
        case 'l':
            t.field = Field::Hour12;
            t.pad = Pad::Blank;
            break;
        case 'M':
            t.field = Field::Minute;
            break;
        case 'p':
            t.field = Field::AmPm;
            break;
        case 'P':
            t.field = Field::AmPm;
            t.lowerCase = true;
            break;
        case '%':
            literal(QLatin1Char('%'));
            i = j;
            continue;
        default:
            // A conversion the list has no use for writes nothing.
            i = j;
            continue;
        }
        // Year4 keeps Pad::None whatever the flag; numberOf writes it at least four digits wide
        // either way.
        if (flagPad && t.field != Field::Year4)
            t.pad = *flagPad;
        tokens_.push_back(t);
        i = j;
    }
}

QString DateTextFormat::format(int64_t localMinute) const
{
    QString out;
    out.reserve(24);
    appendTo(out, localMinute);
    return out;
}

std::optional<DateTextFormat::FieldNumber> DateTextFormat::numberOf(const Token& t,
                                                                    const CivilMinute& c)
{
    // Width 1 means no padding. Day, Month and the hours follow the token's pad, so day 5 gives
    // "05" for %d, " 5" for %e and "5" for %-d. Minute, Year2 and Century are always two
    // zero-padded digits, matching the fixed counts parse reads.
    const int width = t.pad == Pad::None ? 1 : 2;
    const char pad = t.pad == Pad::Blank ? ' ' : '0';
    switch (t.field) {
    case Field::Day:
        return FieldNumber{c.day, width, pad};
    case Field::Month:
        return FieldNumber{c.month, width, pad};
    case Field::Year4:
        return FieldNumber{c.year, 4, '0'};
    case Field::Year2:
        return FieldNumber{((c.year % 100) + 100) % 100, 2, '0'};
    case Field::Century:
        return FieldNumber{c.year >= 0 ? c.year / 100 : -((99 - c.year) / 100), 2, '0'};
    case Field::Hour24:
        return FieldNumber{c.hour, width, pad};
    case Field::Hour12:
        return FieldNumber{(c.hour + 11) % 12 + 1, width, pad};
    case Field::Minute:
        return FieldNumber{c.minute, 2, '0'};
    case Field::Literal:
    case Field::MonthName:
    case Field::DayName:
    case Field::AmPm:
        break;
    }
    return std::nullopt;
}

void DateTextFormat::appendTo(QString& target, int64_t localMinute) const
{
    const CivilMinute c = civilFromLocalMinute(localMinute);
    // out flushes into target when it is destroyed at the end of this function. digits is reused
    // for every number.
    TextBuffer out(target);
    std::array<char, 32> digits;
    for (const Token& t : tokens_) {
        if (const std::optional<FieldNumber> n = numberOf(t, c)) {
            out.addNumber(numberText(n->value, n->width, n->pad, digits));
            continue;
        }
        switch (t.field) {
        case Field::Literal:
            for (QChar ch : t.literal)
                out.add(ch);
            break;
        case Field::MonthName:
            out.add(nameAt(t.longName ? longMonths_ : shortMonths_, c.month - 1));
            break;
        case Field::DayName:
            out.add(nameAt(t.longName ? longDays_ : shortDays_, c.weekday));
            break;
        case Field::AmPm: {
            // Hours 0 to 11 take the morning marker and 12 to 23 the afternoon one.
            const QString& marker = c.hour < 12 ? am_ : pm_;
            out.add(t.lowerCase ? marker.toLower() : marker);
            break;
        }
        default:
            break;
        }
    }
}

void DateTextFormat::appendUtf8(std::string& out, int64_t localMinute) const
{
    // Without valid pieces, the whole text is built and converted in one go, at the cost of a
    // QString per call.
    if (!piecesValid_) {
        QString text;
        appendTo(text, localMinute);
        out.append(toValidUtf8(text).toStdString());
        return;
    }
    const CivilMinute c = civilFromLocalMinute(localMinute);
    std::array<char, 32> digits;
    // The same token walk as appendTo. Digits, signs and pad characters are ASCII, so their bytes
    // are already UTF-8.
    for (const Token& t : tokens_) {
        if (const std::optional<FieldNumber> n = numberOf(t, c)) {
            out.append(numberText(n->value, n->width, n->pad, digits));
            continue;
        }
        switch (t.field) {
        case Field::Literal:
            out.append(t.literalUtf8);
            break;
        case Field::MonthName:
            out.append((t.longName ? utf8_.longMonths : utf8_.shortMonths)[c.month - 1]);
            break;
        case Field::DayName:
            out.append((t.longName ? utf8_.longDays : utf8_.shortDays)[c.weekday]);
            break;
        case Field::AmPm:
            out.append(utf8_.markers[t.lowerCase][c.hour >= 12]);
            break;
        default:
            break;
        }
    }
}

std::optional<int64_t> DateTextFormat::parse(QStringView text) const
{
    qsizetype pos = 0;
    // Reads greedily up to maxDigits digits. For a blank pad a leading space stands in for one
    // digit: " 5" reads 5 and "15" reads 15, but a lone "5" fails the two-digit minimum. Pad::None
    // accepts one or two digits.
    auto readNumber = [&](int minDigits, int maxDigits, Pad pad) -> std::optional<int64_t> {
        if (pad == Pad::Blank && pos < text.size() && text[pos] == QLatin1Char(' '))
            ++pos, --maxDigits, minDigits = 1;
        int64_t v = 0;
        int n = 0;
        while (n < maxDigits && pos < text.size() && text[pos] >= QLatin1Char('0') &&
               text[pos] <= QLatin1Char('9')) {
            v = v * 10 + (text[pos].unicode() - '0');
            ++pos, ++n;
        }
        if (n < minDigits)
            return std::nullopt;
        return v;
    };
    auto readName = [&](const QStringList& names) -> int {
        qsizetype length = 0;
        // Matches case-insensitively, longest name first, against the rest of the text. A miss
        // returns -1 and leaves pos where it was.
        const int k = DateTextFormat::readName(text.mid(pos), names, length);
        pos += length;
        return k;
    };

    int64_t year = -1;
    int64_t century = -1, yearOfCentury = -1;
    int month = -1, day = -1, hour = -1, minute = -1;
    bool twelveHour = false;
    int pm = -1;
    for (const Token& t : tokens_) {
        const int minDigits = t.pad == Pad::None ? 1 : 2;
        std::optional<int64_t> v;
        switch (t.field) {
        case Field::Literal:
            // Literal text must match exactly, case included, unlike names and markers.
            if (!text.mid(pos).startsWith(t.literal))
                return std::nullopt;
            pos += t.literal.size();
            continue;
        case Field::Day:
            v = readNumber(minDigits, 2, t.pad);
            if (v)
                day = int(*v);
            break;
        case Field::Month:
            v = readNumber(minDigits, 2, t.pad);
            if (v)
                month = int(*v);
            break;
        case Field::Year4:
            v = readNumber(4, 9, Pad::None);
            if (v)
                year = *v;
            break;
        case Field::Year2:
            v = readNumber(2, 2, Pad::Zero);
            if (v)
                yearOfCentury = *v;
            break;
        case Field::Century:
            v = readNumber(2, 2, Pad::Zero);
            if (v)
                century = *v;
            break;
        case Field::MonthName: {
            const int k = readName(t.longName ? longMonths_ : shortMonths_);
            if (k < 0)
                return std::nullopt;
            month = k + 1;
            continue;
        }
        case Field::DayName:
            if (readName(t.longName ? longDays_ : shortDays_) < 0)
                return std::nullopt;
            continue;
        case Field::Hour24:
            v = readNumber(minDigits, 2, t.pad);
            if (v)
                hour = int(*v);
            break;
        case Field::Hour12:
            v = readNumber(minDigits, 2, t.pad);
            if (v)
                hour = int(*v);
            twelveHour = true;
            break;
        case Field::Minute:
            v = readNumber(2, 2, Pad::Zero);
            if (v)
                minute = int(*v);
            break;
        case Field::AmPm: {
            // The longer marker first, in case one begins with the other.
            const auto at = [&](const QString& marker) {
                return !marker.isEmpty() && text.mid(pos).startsWith(marker, Qt::CaseInsensitive);
            };
            const bool amFits = at(am_), pmFits = at(pm_);
            // When both markers are empty nothing is consumed and pm stays -1, which reads as
            // morning. Otherwise a text with neither marker at this point is rejected.
            if (pmFits && (!amFits || pm_.size() > am_.size())) {
                pm = 1;
                pos += pm_.size();
            } else if (amFits) {
                pm = 0;
                pos += am_.size();
            } else if (!am_.isEmpty() || !pm_.isEmpty()) {
                return std::nullopt;
            }
            continue;
        }
        }
        // Reached only by the number fields: one that read no digits rejects the text.
        if (!v)
            return std::nullopt;
    }
    // Text left over after the last token means it was not written with these formats.
    if (pos != text.size())
        return std::nullopt;
    return minuteFromFields(year, century, yearOfCentury, month, day, hour, minute, twelveHour, pm);
}

} // namespace platform
