#include "app/help_page.h"

#include "search/name_filter.h"
#include "vendor/vendor_host.h"

QUrl onlineHelpUrl(const QString& productName)
{
    QString page = lowerAsciiLetters(productName);
    page.replace(QLatin1Char(' '), QLatin1Char('-'));
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(VendorHost());
    url.setPath(QStringLiteral("/help/") + page + QLatin1Char('/'));
    return url;
}
