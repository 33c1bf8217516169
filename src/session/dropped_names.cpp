/*
 * Turns text/uri-list drop data into names, and a dropped path into its folder. droppedNames hands
 * each line to filePathPart: a file URI's path is percent-decoded and given to
 * platform::decodePath, while any other line stays as UTF-8 text.
 */
#include "session/dropped_names.h"

#include "platform/path_codec.h"

namespace {

// The path part of a file URI, still percent-encoded; empty when the URI is
// not a file URI.
QByteArray filePathPart(const QByteArray& uri)
{
    static const QByteArray scheme("file:");
    // The scheme matches in any case, so "FILE:/a" is a file URI too.
    if (!uri.startsWith(scheme) && !uri.toLower().startsWith(scheme))
        return QByteArray();
    QByteArray rest = uri.mid(scheme.size());
    if (rest.startsWith("//")) {
        const qsizetype slash = rest.indexOf('/', 2);
        if (slash < 0)
            return QByteArray();
        rest = rest.mid(slash);
    }
    return rest.startsWith('/') ? rest : QByteArray();
}

} // namespace

QList<QString> droppedNames(const QByteArray& uriList)
{
    QList<QString> names;
    for (QByteArray line : uriList.split('\n')) {
        // A CR LF line end leaves a CR behind after the split on LF.
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QByteArray path = filePathPart(line);
        if (path.isEmpty()) {
            names.append(QString::fromUtf8(line));
            continue;
        }
        const QByteArray bytes = QByteArray::fromPercentEncoding(path);
        names.append(
            platform::decodePath(std::string_view(bytes.constData(), size_t(bytes.size()))));
    }
    return names;
}

QString folderOfPath(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // With no slash, "a.txt" comes back whole; "/a.txt" gives "/".
    if (slash < 0)
        return path;
    if (slash == 0)
        return QStringLiteral("/");
    return path.left(slash);
}
