#pragma once

#include <QString>
#include <QUrl>

// The vendor's help page of a product: "/help/" + the product name with the
// letters A to Z lowered and blanks turned into "-" + "/".
QUrl onlineHelpUrl(const QString& productName);
