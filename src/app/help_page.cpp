#include "app/help_page.h"

#include "services/vendor_host.h"

QUrl OnlineHelpUrl(const QString& productName)
{
    QString page = productName;
    for (QChar& c : page) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
        else if (c == QLatin1Char(' '))
            c = QLatin1Char('-');
    }
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(VendorHost());
    url.setPath(QStringLiteral("/help/") + page + QLatin1Char('/'));
    return url;
}
