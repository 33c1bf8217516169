/*
 * Turns a listed path into a file: URI built from the path's encoded bytes, and finds the folder
 * that holds an item. Both cut trailing slashes the same way through withoutTrailingSlash, and
 * fileUrl wraps the same bytes in a QUrl.
 */
#include "platform/desktop/file_uri.h"

#include "platform/path_codec.h"

namespace platform {
namespace {

QString withoutTrailingSlash(const QString& path)
{
    qsizetype end = path.size();
    // The loop stops at length 1, so "/" and "///" both stay "/", while "/a/b//" becomes "/a/b".
    while (end > 1 && path[end - 1] == u'/')
        --end;
    return path.left(end);
}

} // namespace

QByteArray fileUri(const QString& path)
{
    const std::string bytes = encodePath(withoutTrailingSlash(path));
    const QByteArray raw(bytes.data(), qsizetype(bytes.size()));
    return QByteArrayLiteral("file://") + raw.toPercentEncoding("/");
}

QUrl fileUrl(const QString& path)
{
    return QUrl::fromEncoded(fileUri(path), QUrl::StrictMode);
}

QString parentFolder(const QString& path)
{
    const QString item = withoutTrailingSlash(path);
    const qsizetype slash = item.lastIndexOf(u'/');
    // A slash at index 0 is an item in the root ("/x"), and -1 is a path with no slash; both
    // answer "/".
    if (slash <= 0)
        return QStringLiteral("/");
    return item.left(slash);
}

} // namespace platform
