#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// file: URIs of listed items for the desktop (launcher, file manager,
// clipboard). They are built from the path's raw bytes, so names that are
// not UTF-8 survive.
namespace platform {

// "file://" and the path's bytes, every byte percent-encoded except the
// unreserved characters and "/". A trailing "/" (a folder's own record) is
// left out; the root stays "file:///".
QByteArray fileUri(const QString& path);

// The same URI as a QUrl; its toEncoded() gives fileUri(path) back.
QUrl fileUrl(const QString& path);

// The folder that holds the item: the path up to its last "/" (a trailing
// "/" ignored); "/" for an item in the root and for the root itself.
QString parentFolder(const QString& path);

} // namespace platform
