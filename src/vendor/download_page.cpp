/*
 * Checks a download page address received from the vendor and falls back to the vendor's home
 * address when it does not pass.
 */
#include "vendor/download_page.h"

#include "vendor/vendor_host.h"

namespace {

bool isSafeWebAddress(const QString& page)
{
    for (const QChar c : page) {
        if (c.unicode() <= 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control ||
            c.category() == QChar::Other_Format || c.isSpace())
            return false;
    }
    const QString lower = page.toLower();
    if (!lower.startsWith(QLatin1StringView("http://")) &&
        !lower.startsWith(QLatin1StringView("https://")))
        return false;
    const QUrl url(page, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1StringView("http") ||
            url.scheme() == QLatin1StringView("https"));
}

} // namespace

QUrl downloadPageUrl(const QString& page)
{
    if (isSafeWebAddress(page))
        return QUrl(page, QUrl::StrictMode);
    return QUrl(QStringLiteral("http://") + VendorHost());
}
