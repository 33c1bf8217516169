/*
 * Parses the vendor's update reply: parseUpdateReply splits the text with replyLines, then takes
 * the version tag from the first line and the url tag from the second through tagValue.
 * strictInteger and versionReadsAsInteger decide whether a version text is a plain number. None of
 * the functions keeps state.
 */
#include "vendor/update_reply.h"

QStringList replyLines(const QString& reply)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = reply.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = reply[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // The break itself is not kept, and two breaks in a row give an empty entry: "a\n\nb"
            // gives "a", "", "b".
            lines.append(reply.mid(start, i - start));
            // CR LF counts as one break: i steps over the LF so that start lands after it.
            if (c == QLatin1Char('\r') && i + 1 < n && reply[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
        ++i;
    }
    // Text after the last break becomes the final line; a break at the very end adds none.
    if (start < n)
        lines.append(reply.mid(start));
    return lines;
}

QString tagValue(const QString& line, const QString& name)
{
    const QString open = QLatin1Char('<') + name + QLatin1Char('>');
    const QString close = QStringLiteral("</") + name + QLatin1Char('>');
    // The length test refuses lines shorter than both tags, where they would overlap; e.g. for
    // "url", "<url>x</url>" gives "x" and "<url></url>" gives an empty text.
    if (line.size() < open.size() + close.size() || !line.startsWith(open) || !line.endsWith(close))
        return QString();
    return line.mid(open.size(), line.size() - open.size() - close.size());
}

UpdateReply parseUpdateReply(const QString& reply)
{
    UpdateReply parsed;
    // The check is made on the whole reply, case-sensitive, before any splitting.
    if (reply.startsWith(QLatin1StringView("ERROR"))) {
        parsed.error = true;
        return parsed;
    }
    const QStringList lines = replyLines(reply);
    if (lines.size() >= 1)
        parsed.version = tagValue(lines[0], QStringLiteral("version"));
    if (lines.size() >= 2)
        parsed.url = tagValue(lines[1], QStringLiteral("url"));
    return parsed;
}

std::optional<int> strictInteger(const QString& text)
{
    qsizetype i = 0;
    if (!text.isEmpty() && (text[0] == QLatin1Char('+') || text[0] == QLatin1Char('-')))
        i = 1;
    // An empty text or a lone sign has no digits and is refused.
    if (i == text.size())
        return std::nullopt;
    for (qsizetype j = i; j < text.size(); ++j) {
        if (text[j] < QLatin1Char('0') || text[j] > QLatin1Char('9'))
            return std::nullopt;
    }
    // Only ASCII digits reach toInt, which then refuses values beyond 32 bits, e.g. "2147483648".
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

bool versionReadsAsInteger(const QString& version)
{
    QString digits = version;
    // E.g. "1.2.3" becomes "123" and passes; "1..2" becomes "12" and passes as well.
    digits.remove(QLatin1Char('.'));
    return strictInteger(digits).has_value();
}
