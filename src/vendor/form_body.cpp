/*
 * Encodes a list of name=value entries as a URL-encoded form body.
 */
#include "vendor/form_body.h"

namespace {

QByteArray encodePart(QStringView text)
{
    // The blank is left unencoded only so it can become "+"; the entry "a b=c&d" gives
    // "a+b=c%26d".
    QByteArray encoded = text.toUtf8().toPercentEncoding(QByteArrayLiteral(" "));
    encoded.replace(' ', '+');
    return encoded;
}

} // namespace

QByteArray formBody(const QStringList& fields)
{
    QByteArray body;
    for (const QString& field : fields) {
        if (!body.isEmpty())
            body += '&';
        const qsizetype equals = field.indexOf(QLatin1Char('='));
        const QStringView name = equals < 0 ? QStringView(field) : QStringView(field).left(equals);
        const QStringView value = equals < 0 ? QStringView() : QStringView(field).mid(equals + 1);
        body += encodePart(name);
        body += '=';
        body += encodePart(value);
    }
    return body;
}
