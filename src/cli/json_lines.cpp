/*
 * Builds the lister's JSON Lines text into a caller's string. JsonLineWriter::append writes one
 * object per record and passes each path, name and problem through appendJsonText, which writes a
 * JSON string for valid UTF-8 and otherwise a base64 object. File times go through IsoTimeText,
 * which finds the local offset with a per-hour cache and then works out the civil date by its own
 * day-count arithmetic. The writer also keeps the last time and its text, so neighbouring records
 * with equal times reuse the text already formatted.
 */
#include "cli/json_lines.h"

#include "platform/local_time.h"

#include <ctime>

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// The length of the valid UTF-8 sequence starting at p, or 0.
size_t utf8SequenceLength(const unsigned char* p, const unsigned char* end)
{
    const unsigned char c = p[0];
    if (c < 0x80)
        return 1;
    // The bounds test comes before the read, so a sequence cut short by the end of the text gives
    // 0 instead of reading past `end`.
    auto continuation = [&](size_t i) { return p + i < end && (p[i] & 0xC0) == 0x80; };
    // 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms.
    if (c >= 0xC2 && c <= 0xDF)
        return continuation(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!continuation(1) || !continuation(2))
            return 0;
        // E0 80 80, for example, would spell in three bytes a value that fits in two.
        if (c == 0xE0 && p[1] < 0xA0)
            return 0; // overlong
        if (c == 0xED && p[1] >= 0xA0)
            return 0; // a surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3))
            return 0;
        if (c == 0xF0 && p[1] < 0x90)
            return 0; // overlong
        if (c == 0xF4 && p[1] >= 0x90)
            return 0; // above U+10FFFF
        return 4;
    }
    // Continuation bytes (0x80..0xBF) in lead position and bytes above 0xF4 end here.
    return 0;
}

// Appends text as a JSON string in one pass; false (with `out` as it was)
// when the text is not valid UTF-8.
bool appendEscapedString(std::string& out, std::string_view text)
{
    // Remembered so that a failure can cut `out` back, dropping the opening quote and any run
    // already appended.
    const size_t start = out.size();
    out.push_back('"');
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    // Start of the current run of bytes that need no escape; flush appends a whole run in one call
    // instead of byte by byte.
    const auto* plainFrom = p;
    auto flush = [&](const unsigned char* upTo) {
        out.append(reinterpret_cast<const char*>(plainFrom), size_t(upTo - plainFrom));
    };
    while (p < end) {
        const unsigned char c = *p;
        // Valid multi-byte sequences stay as raw bytes inside the string; only their validity is
        // checked.
        if (c >= 0x80) {
            const size_t n = utf8SequenceLength(p, end);
            if (n == 0) {
                out.resize(start);
                return false;
            }
            p += n;
            continue;
        }
        if (c >= 0x20 && c != '"' && c != '\\') {
            ++p;
            continue;
        }
        // The run ends before this byte, and the next run starts just after it.
        flush(p);
        plainFrom = ++p;
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\t':
            out.append("\\t");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        default:
            out.append("\\u00");
            out.push_back(kHexDigits[c >> 4]);
            out.push_back(kHexDigits[c & 15]);
        }
    }
    flush(end);
    out.push_back('"');
    return true;
}

void appendDecimal(std::string& out, int64_t value)
{
    char digits[24];
    char* p = digits + sizeof digits;
    // Negating in unsigned arithmetic avoids overflow for INT64_MIN: 0 - uint64_t(INT64_MIN) is
    // 2^63. Digits fill the buffer from its end, and do-while makes 0 print as "0".
    uint64_t v = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
    do {
        *--p = char('0' + v % 10);
        v /= 10;
    } while (v);
    if (value < 0)
        *--p = '-';
    out.append(p, size_t(digits + sizeof digits - p));
}

// Expects 0..99; only two digits are written.
void appendTwoDigits(std::string& out, int value)
{
    out.push_back(char('0' + value / 10));
    out.push_back(char('0' + value % 10));
}

// Rounds toward negative infinity, unlike C++ division: floorDivide(-1, 3600) is -1 where -1 /
// 3600 is 0, so the second before 1970 lands in hour -1 and day -1.
int64_t floorDivide(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The civil date of a day count since 1970-01-01 (proleptic Gregorian).
void civilFromDays(int64_t days, int64_t& year, int& month, int& day)
{
    // The year is counted from March (mp 0 is March, month = mp + 3), so January and February take
    // the +1 at the end. Trace for days 0: shifted 719468, era 4, dayOfEra 135080, yearOfEra 369,
    // dayOfYear 306, mp 10, so day 1, month 1, year 369 + 1600 + 1 = 1970.
    days += 719468;
    const int64_t era = floorDivide(days, 146097);
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    day = int(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

} // namespace

// Each three bytes give four characters; a tail of one byte gives two characters and "==", a tail
// of two gives three and "=". Empty input appends nothing.
void appendBase64(std::string& out, std::string_view bytes)
{
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t n = bytes.size();
    for (; n >= 3; p += 3, n -= 3) {
        const uint32_t v = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        out.push_back(kAlphabet[v >> 18]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(kAlphabet[(v >> 6) & 63]);
        out.push_back(kAlphabet[v & 63]);
    }
    if (n > 0) {
        // p[1] is read only when a second byte is left.
        const uint32_t v = uint32_t(p[0]) << 16 | (n > 1 ? uint32_t(p[1]) << 8 : 0);
        out.push_back(kAlphabet[v >> 18]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(n > 1 ? kAlphabet[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
}

void appendJsonText(std::string& out, std::string_view bytes)
{
    // On failure appendEscapedString has already cut `out` back, so the object takes the place of
    // any partial string.
    if (appendEscapedString(out, bytes))
        return;
    out.append("{\"bytes\":\"");
    appendBase64(out, bytes);
    out.append("\"}");
}

long IsoTimeText::offsetAt(int64_t utcSeconds)
{
    return platform::utcOffsetAt(utcSeconds);
}

void IsoTimeText::append(std::string& out, int64_t utcSeconds)
{
    const int64_t hour = floorDivide(utcSeconds, 3600);
    long offset;
    constexpr int64_t kFar = int64_t(1) << 50; // beyond: no cache, nothing to overflow
    if (utcSeconds > kFar || utcSeconds < -kFar) {
        offset = offsetAt(utcSeconds);
    } else if (hour == cachedHour_ && cachedUniform_) {
        offset = cachedOffset_;
    } else if (hour == cachedHour_) {
        offset = offsetAt(utcSeconds);
    } else {
        // One offset for the whole hour when it is the same at both ends.
        cachedHour_ = hour;
        cachedOffset_ = offsetAt(hour * 3600);
        cachedUniform_ = offsetAt(hour * 3600 + 3599) == cachedOffset_;
        offset = cachedUniform_ ? cachedOffset_ : offsetAt(utcSeconds);
    }
    // Whole minutes, so that the text names the exact instant (historical
    // local mean times had offsets with seconds).
    offset -= offset % 60;
    int64_t local;
    // A compiler builtin; when the sum would overflow, the UTC time is written with +00:00.
    if (__builtin_add_overflow(utcSeconds, int64_t(offset), &local)) {
        offset = 0;
        local = utcSeconds;
    }
    // Floor division keeps secondOfDay in 0..86399: local -1 gives day -1 and second 86399, i.e.
    // 1969-12-31T23:59:59.
    const int64_t days = floorDivide(local, 86400);
    const int64_t secondOfDay = local - days * 86400;
    int64_t year;
    int month, day;
    civilFromDays(days, year, month, day);
    if (year < 0) {
        out.push_back('-');
        year = -year;
    }
    // Years pad to four digits (42 becomes "0042"); years past 9999 are simply longer.
    if (year < 1000)
        out.append(year < 10 ? "000" : year < 100 ? "00" : "0");
    appendDecimal(out, year);
    out.push_back('-');
    appendTwoDigits(out, month);
    out.push_back('-');
    appendTwoDigits(out, day);
    out.push_back('T');
    appendTwoDigits(out, int(secondOfDay / 3600));
    out.push_back(':');
    appendTwoDigits(out, int(secondOfDay / 60 % 60));
    out.push_back(':');
    appendTwoDigits(out, int(secondOfDay % 60));
    const long minutes = (offset < 0 ? -offset : offset) / 60;
    out.push_back(offset < 0 ? '-' : '+');
    // % 100 keeps the hour part of the offset to two digits.
    appendTwoDigits(out, int(minutes / 60 % 100));
    out.push_back(':');
    appendTwoDigits(out, int(minutes % 60));
}

void JsonLineWriter::append(std::string& out, const ResultList::RawView& r,
                            std::optional<int64_t> mtime, bool complete,
                            std::optional<std::string_view> problem)
{
    // A folder's own record ends in "/" and is named by its whole path.
    std::string_view name = r.fullPath;
    // A file's name is the text after its last '/', or the whole path when there is none:
    // "a/b/c.txt" gives "c.txt", "a/b/" stays "a/b/".
    if (name.empty() || name.back() != '/') {
        const size_t slash = name.rfind('/');
        if (slash != std::string_view::npos)
            name.remove_prefix(slash + 1);
    }
    out.append("{\"path\":");
    appendJsonText(out, r.fullPath);
    out.append(",\"name\":");
    appendJsonText(out, name);
    out.append(r.folder ? ",\"type\":\"folder\",\"size\":" : ",\"type\":\"file\",\"size\":");
    // A negative size means no size is known.
    if (r.size < 0)
        out.append("null");
    else
        appendDecimal(out, r.size);
    if (diskUsage)
        out.append(",\"size_kind\":\"disk\"");
    out.append(",\"mtime\":");
    if (mtime) {
        // Neighbouring records often share their time.
        if (*mtime != lastTime_ || lastTimeText_.empty()) {
            lastTime_ = *mtime;
            lastTimeText_.clear();
            times_.append(lastTimeText_, *mtime);
        }
        out.push_back('"');
        out.append(lastTimeText_);
        out.push_back('"');
    } else {
        out.append("null");
    }
    out.append(",\"length\":");
    appendDecimal(out, int64_t(r.length16));
    if (problem) {
        out.append(",\"problem\":");
        appendJsonText(out, *problem);
    }
    if (!complete)
        out.append(",\"complete\":false");
    if (r.notRead)
        out.append(",\"not_read\":true");
    switch (r.change.kind) {
    case RecordChange::None:
        break;
    case RecordChange::Added:
        out.append(",\"change\":\"added\"");
        break;
    case RecordChange::Removed:
        out.append(",\"change\":\"removed\"");
        break;
    case RecordChange::Changed:
        // A change writes both flags, true or false, so each changed line has the same keys.
        out.append(r.change.sizeChanged ? ",\"change\":\"changed\",\"size_changed\":true"
                                        : ",\"change\":\"changed\",\"size_changed\":false");
        out.append(r.change.timeChanged ? ",\"time_changed\":true" : ",\"time_changed\":false");
        break;
    }
    // Every change kind except None carries a size_delta.
    if (!r.change.isNone()) {
        out.append(",\"size_delta\":");
        appendDecimal(out, r.change.sizeDelta);
    }
    out.append("}\n");
}
