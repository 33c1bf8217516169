// The update check's reply, as the vendor's server (or anyone between)
// sends it, and the stored download page of the update store.
//
// Input: the reply's bytes, read as UTF-8 as the check reads them; the same
// text is also used as a stored page and as an integer text.
// Invariants:
//  - replyLines: no line holds CR or LF, and the lines joined by LF give the
//    reply with every CR LF and CR made LF and one final line break left
//    out ("" has no line);
//  - tagValue: a value that is not empty is exactly what stands between
//    "<name>" and "</name>" of a line that is nothing else;
//  - parseUpdateReply: a reply that begins with "ERROR" gives only the
//    error; otherwise the version is the first line's "version" value and
//    the url the second line's "url" value, each present when its line is;
//  - strictInteger accepts only an optional sign and ASCII digits, with the
//    value they spell, and accepts every such text whose value fits 32 bits;
//    versionReadsAsInteger is strictInteger of the text without ".";
//  - unscrambleUrl ends without fault on any text, gives nothing for a text
//    of odd length, and reads back what scrambleUrl made of a valid text.
// No crash, no sanitizer report.
#include "vendor/update_reply.h"
#include "vendor/url_scramble.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkLines(const QString& reply)
{
    const QStringList lines = replyLines(reply);
    for (const QString& line : lines)
        check(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')));
    QString expected = reply;
    expected.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    expected.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (expected.endsWith(QLatin1Char('\n')))
        expected.chop(1);
    if (reply.isEmpty())
        check(lines.isEmpty());
    else
        check(lines.join(QLatin1Char('\n')) == expected);
}

void checkTag(const QString& line, const QString& name)
{
    const QString value = tagValue(line, name);
    if (!value.isEmpty())
        check(line == QLatin1Char('<') + name + QLatin1Char('>') + value + QLatin1String("</") +
                          name + QLatin1Char('>'));
}

void checkParse(const QString& reply)
{
    const UpdateReply parsed = parseUpdateReply(reply);
    if (reply.startsWith(QLatin1String("ERROR"))) {
        check(parsed.error && !parsed.version && !parsed.url);
        return;
    }
    const QStringList lines = replyLines(reply);
    check(!parsed.error);
    check(parsed.version.has_value() == (lines.size() >= 1));
    check(parsed.url.has_value() == (lines.size() >= 2));
    if (parsed.version)
        check(*parsed.version == tagValue(lines[0], QStringLiteral("version")));
    if (parsed.url)
        check(*parsed.url == tagValue(lines[1], QStringLiteral("url")));
}

void checkInteger(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    const std::optional<int> value = strictInteger(text);
    const bool wellFormed = form.match(text).hasMatch();
    bool fits = false;
    qlonglong wide = 0;
    if (wellFormed) {
        // Digits only: leading zeros do not change the value.
        QString digits = text;
        const bool negative = digits.startsWith(QLatin1Char('-'));
        if (negative || digits.startsWith(QLatin1Char('+')))
            digits.remove(0, 1);
        while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
            digits.remove(0, 1);
        if (digits.size() <= 10) {
            wide = digits.toLongLong() * (negative ? -1 : 1);
            fits = wide >= INT32_MIN && wide <= INT32_MAX;
        }
    }
    check(value.has_value() == (wellFormed && fits));
    if (value)
        check(*value == wide);
    QString noDots = text;
    noDots.remove(QLatin1Char('.'));
    check(versionReadsAsInteger(text) == strictInteger(noDots).has_value());
}

void checkScramble(const QString& text)
{
    const QString plain = unscrambleUrl(text);
    if (text.size() % 2 != 0)
        check(plain.isEmpty());
    if (text.isValidUtf16())
        check(unscrambleUrl(scrambleUrl(text)) == text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString reply = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    checkLines(reply);
    checkParse(reply);
    const QStringList lines = replyLines(reply);
    for (const QString& line : lines) {
        checkTag(line, QStringLiteral("version"));
        checkTag(line, QStringLiteral("url"));
    }
    checkInteger(reply);
    checkScramble(reply);
    return 0;
}
