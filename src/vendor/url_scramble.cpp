/*
 * Turns a download address into hexadecimal text and back. Each UTF-8 byte is XOR-ed with the high
 * byte of a 16-bit key, and the key then advances from the scrambled byte through nextKey. Because
 * the key depends only on the start key and the bytes already written, unscrambleUrl rebuilds the
 * same key sequence from the stored digits alone.
 */
#include "vendor/url_scramble.h"

#include <QByteArray>
#include <cstdint>

namespace {

constexpr uint16_t kStartKey = 0x6A3D;
constexpr uint16_t kKeyBase = 0xC1F7;
constexpr uint16_t kKeyFactor = 0x2E5B;

uint16_t nextKey(uint16_t key, uint8_t written)
{
    // The uint16_t casts make the arithmetic wrap modulo 65536, so the next key depends on the
    // whole previous key and on the byte just written.
    return uint16_t(kKeyBase - uint16_t(key + written) * kKeyFactor);
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    // Only upper-case letters are accepted; unscrambleUrl upper-cases its input before reading it.
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

QString scrambleUrl(const QString& text)
{
    static const char digits[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QString out;
    out.reserve(bytes.size() * 2);
    uint16_t key = kStartKey;
    for (const char ch : bytes) {
        const uint8_t written = uint8_t(uint8_t(ch) ^ uint8_t(key >> 8));
        out += QLatin1Char(digits[written >> 4]);
        out += QLatin1Char(digits[written & 0xF]);
        // The key advances from the scrambled byte, not the plain one, which lets unscrambleUrl
        // follow it from the digits.
        key = nextKey(key, written);
    }
    return out;
}

QString unscrambleUrl(const QString& stored)
{
    const QString upper = stored.toUpper();
    // An odd count cannot be split into pairs, so the whole text is refused; an empty text gives
    // an empty result.
    if (upper.size() % 2 != 0)
        return QString();
    QByteArray bytes;
    bytes.reserve(upper.size() / 2);
    uint16_t key = kStartKey;
    for (qsizetype i = 0; i < upper.size(); i += 2) {
        const int high = hexDigit(upper[i]);
        const int low = hexDigit(upper[i + 1]);
        if (high < 0 || low < 0)
            return QString();
        const uint8_t written = uint8_t(high * 16 + low);
        bytes.append(char(written ^ uint8_t(key >> 8)));
        key = nextKey(key, written);
    }
    return QString::fromUtf8(bytes);
}
