#pragma once

#include "vendor/post_form.h"

#include <QString>
#include <QStringList>
#include <optional>

// One request to the vendor's web site: the post goes to the secure address
// ("https://" + host + path) first; when that fails it is made once more to
// the plain address ("http://" + host + path). The reply of the first attempt
// that returns is used unchanged.
//
// The plain attempt is not made when the secure one failed because the
// server's certificate did not verify (the fields would otherwise go in clear
// text to whoever presented it) or because it was cancelled.
//
// Nothing when the request failed.
std::optional<QString> postToVendor(const QString& path, const QStringList& fields, int timeoutMs,
                                    const std::atomic<bool>* cancel = nullptr);
