/*
 * Converts between byte file names and QString without loss. Valid UTF-8 decodes as usual, and
 * each byte that does not begin a valid sequence becomes one unit in U+DC80..U+DCFF. encodePath
 * turns those units back into the raw bytes, so encoding a decoded name returns its original
 * bytes. utf8SequenceLength is the shared validator. decodeInto drives decodePath,
 * appendDecodedPath and decodedLength through different sinks, and forEachCodePoint drives both
 * encoders.
 */
#include "platform/path_codec.h"

#include <cstring>

namespace platform {
namespace {

// Example: the byte 0xFF becomes U+DCFF. Bytes below 0x80 are plain ASCII and are never escaped.
constexpr char16_t kEscapeBase = 0xDC00; // byte b (>= 0x80) becomes U+DC00 + b

template <typename Sink> void decodeInto(std::string_view bytes, Sink&& put)
{
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        // Fast path for runs of ASCII.
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            put(char16_t(b));
            ++i;
            continue;
        }
        char32_t cp;
        const int len = utf8SequenceLength(bytes, i, cp);
        // Only the offending first byte is escaped, and decoding resumes at the next byte: "\xC3("
        // gives U+DCC3 and then '('.
        if (len == 0) {
            put(char16_t(kEscapeBase + b));
            ++i;
        } else if (cp >= 0x10000) {
            cp -= 0x10000;
            put(char16_t(0xD800 + (cp >> 10)));
            put(char16_t(0xDC00 + (cp & 0x3FF)));
            i += len;
        } else {
            put(char16_t(cp));
            i += len;
        }
    }
}

// Writes one to four bytes. A lone surrogate is written as three bytes, and each caller decides
// what to pass in.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

// Walks text as code points; lone surrogates are passed as they are.
template <typename Sink> void forEachCodePoint(QStringView text, Sink&& put)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        // A high surrogate is combined only when a low surrogate follows it; otherwise each unit
        // is passed alone.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
            const char16_t v = text[i + 1].unicode();
            if (v >= 0xDC00 && v <= 0xDFFF) {
                put(char32_t(0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00)));
                ++i;
                continue;
            }
        }
        put(char32_t(u));
    }
}

} // namespace

int utf8SequenceLength(std::string_view s, size_t i, char32_t& cp)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    int len;
    char32_t min;
    // The leads 0xC0, 0xC1 and 0xF5..0xFF are rejected outright. The other leads are checked below
    // against min.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the input is invalid.
    if (i + len > s.size())
        return 0;
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms, values above U+10FFFF and surrogates. E0 80 80 decodes to 0, which
    // is below 0x800.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

// Returns the number of UTF-16 units that were appended.
qsizetype appendDecodedPath(QString& out, std::string_view bytes)
{
    const qsizetype start = out.size();
    out.reserve(start + qsizetype(bytes.size()));
    decodeInto(bytes, [&out](char16_t c) { out.append(QChar(c)); });
    return out.size() - start;
}

QString decodePath(std::string_view bytes)
{
    // Each byte yields at most one unit: a four-byte sequence gives two, and an escaped byte gives
    // one. Sizing by the byte count is therefore enough, and truncate trims the result to the
    // units actually written.
    QString out(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar* data = out.data();
    qsizetype k = 0;
    decodeInto(bytes, [&](char16_t c) { data[k++] = QChar(c); });
    out.truncate(k);
    return out;
}

qsizetype decodedLength(std::string_view bytes)
{
    // An ASCII beginning, eight bytes at a time, is one unit per byte; the
    // rest is decoded from its first byte that is not ASCII.
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        // Any byte with its high bit set ends the fast scan.
        if (word & 0x8080808080808080ull)
            break;
    }
    // Finishes the ASCII prefix byte by byte: the bytes of a word that contained a non-ASCII byte,
    // or the last bytes when fewer than eight remain.
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80)
        ++i;
    qsizetype k = qsizetype(i);
    decodeInto(bytes.substr(i), [&k](char16_t) { ++k; });
    return k;
}

std::string encodePath(QStringView text)
{
    std::string out;
    out.reserve(size_t(text.size()));
    forEachCodePoint(text, [&out](char32_t cp) {
        // Units in U+DC80..U+DCFF become their original bytes. Any other lone surrogate goes
        // through appendUtf8 as three bytes.
        if (cp >= kEscapeBase + 0x80 && cp <= kEscapeBase + 0xFF)
            out.push_back(char(cp - kEscapeBase));
        else
            appendUtf8(out, cp);
    });
    return out;
}

QByteArray toValidUtf8(QStringView text)
{
    std::string out;
    out.reserve(size_t(text.size()));
    forEachCodePoint(text, [&out](char32_t cp) {
        // Every lone surrogate, escapes included, becomes U+FFFD, so the output is always valid
        // UTF-8.
        appendUtf8(out, (cp >= 0xD800 && cp <= 0xDFFF) ? char32_t(0xFFFD) : cp);
    });
    return QByteArray(out.data(), qsizetype(out.size()));
}

std::string encodePathWithoutTrailingSlash(QStringView text)
{
    std::string bytes = encodePath(text);
    // A single "/" is kept for the root, and "/a//" becomes "/a".
    while (bytes.size() > 1 && bytes.back() == '/')
        bytes.pop_back();
    return bytes;
}

} // namespace platform
