/*
 * Builds and splits the fields of delimited lines, and escapes text for HTML; none of the
 * functions keeps state. CsvField quotes a value only when it holds the separator, a double quote,
 * CR or LF. SplitDelimitedLine undoes that quoting by walking the line with one index. htmlEscaped
 * replaces four markup characters and copies every other character unchanged.
 */
#include "export/text_fields.h"

QString CsvField(QStringView value, QChar separator)
{
    bool quote = false;
    for (const QChar c : value) {
        if (c == separator || c == QLatin1Char('"') || c == QLatin1Char('\r') ||
            c == QLatin1Char('\n')) {
            quote = true;
            break;
        }
    }
    if (!quote)
        return value.toString();
    QString out;
    // The 8 extra units cover the two enclosing quotes and a few doubled ones; a longer result
    // only makes the string grow.
    out.reserve(value.size() + 8);
    out += QLatin1Char('"');
    for (const QChar c : value) {
        if (c == QLatin1Char('"'))
            out += QLatin1Char('"');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

QStringList SplitDelimitedLine(QStringView line, QChar separator)
{
    QStringList fields;
    const qsizetype n = line.size();
    // An empty line gives no fields, while a line of only the separator gives two empty ones: ","
    // yields ["", ""].
    if (n == 0)
        return fields;
    qsizetype i = 0;
    while (true) {
        QString field;
        // A quoted field, traced: with ',' as separator, "a""b"x,c gives a"bx (the doubled quote
        // becomes one, and the x after the closing quote is kept), then c.
        if (i < n && line[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (line[i] == QLatin1Char('"')) {
                    if (i + 1 < n && line[i + 1] == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i; // the closing quote
                    break;
                }
                field += line[i++];
            }
            // Text between the closing quote and the next separator belongs
            // to the field as well.
            while (i < n && line[i] != separator)
                field += line[i++];
        } else {
            const qsizetype start = i;
            while (i < n && line[i] != separator)
                ++i;
            field = line.mid(start, i - start).toString();
        }
        fields << field;
        if (i >= n)
            break;
        ++i; // the separator
        // A trailing separator yields one final empty field: "a," gives ["a", ""].
        if (i == n) {
            fields << QString();
            break;
        }
    }
    return fields;
}

QString htmlEscaped(QStringView value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        default:
            out += c;
        }
    }
    return out;
}
