#pragma once

#include <QString>
#include <QUrl>

// Host name of the vendor's web site, fixed by the build
// (-DTINDREL_VENDOR_HOST=...).
QString VendorHost();

// The vendor's help page of a product: "/help/" + the product name with the
// letters A to Z lowered and blanks turned into "-" + "/".
QUrl OnlineHelpUrl(const QString& productName);
