/*
 * Parses the update server's reply. A reply starting with ERROR marks a failure. Otherwise the
 * first line must be exactly a version tag pair and the second a url tag pair; a missing or
 * malformed line leaves its value empty. VersionReadsAsInteger tells whether a version, with its
 * dots removed, is a whole number that fits in an int.
 */
#include "services/update_reply.h"

QStringList ReplyLines(const QString& reply)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = reply.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = reply[i];
        // CR, LF and CRLF each end one line, with CRLF counted once. Example: "a\r\nb\n\nc" gives
        // "a", "b", "", "c"; a trailing break adds no empty line.
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(reply.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < n && reply[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
        ++i;
    }
    if (start < n)
        lines.append(reply.mid(start));
    return lines;
}

QString TagValue(const QString& line, const QString& name)
{
    const QString open = QLatin1Char('<') + name + QLatin1Char('>');
    const QString close = QStringLiteral("</") + name + QLatin1Char('>');
    // The whole line must be the tag pair, with nothing around it: "<url>x</url>" gives "x", while
    // " <url>x</url>" gives an empty string.
    if (line.size() < open.size() + close.size() || !line.startsWith(open) || !line.endsWith(close))
        return QString();
    return line.mid(open.size(), line.size() - open.size() - close.size());
}

UpdateReply ParseUpdateReply(const QString& reply)
{
    UpdateReply parsed;
    if (reply.startsWith(QLatin1StringView("ERROR"))) {
        parsed.error = true;
        return parsed;
    }
    const QStringList lines = ReplyLines(reply);
    if (lines.size() >= 1)
        parsed.version = TagValue(lines[0], QStringLiteral("version"));
    if (lines.size() >= 2)
        parsed.url = TagValue(lines[1], QStringLiteral("url"));
    return parsed;
}

bool VersionReadsAsInteger(const QString& version)
{
    QString digits = version;
    digits.remove(QLatin1Char('.'));
    qsizetype i = 0;
    // One leading sign is allowed, then digits only, and toInt rejects values outside the int
    // range. Example: "5.2" gives true, "1.0-beta" gives false, and "" or "." gives false.
    if (!digits.isEmpty() && (digits[0] == QLatin1Char('+') || digits[0] == QLatin1Char('-')))
        i = 1;
    if (i == digits.size())
        return false;
    for (qsizetype j = i; j < digits.size(); ++j) {
        if (digits[j] < QLatin1Char('0') || digits[j] > QLatin1Char('9'))
            return false;
    }
    bool ok = false;
    digits.toInt(&ok);
    return ok;
}
