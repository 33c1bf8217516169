#pragma once

#include <QString>
#include <QUrl>

// The address the update popup opens for a download page received from the
// vendor: the page itself when it is an absolute "http" or "https" address
// with a host and without blanks or control characters; otherwise (empty, a
// file path, "file:", another scheme, a malformed text) "http://" +
// VendorHost().
QUrl downloadPageUrl(const QString& page);
