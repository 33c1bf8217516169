/*
 * Builds what the copy commands put on the clipboard. Two of the functions encode the same list of
 * file URIs from fileUri in two byte formats, and filesMimeData puts both into one QMimeData that
 * the caller owns. linesText joins text lines. None of the functions keeps state between calls.
 */
#include "platform/desktop/clipboard_payload.h"

#include "platform/desktop/file_uri.h"
#include "platform/path_codec.h"

namespace platform {

QByteArray uriListBytes(const QStringList& paths)
{
    QByteArray out;
    for (const QString& path : paths)
        out += fileUri(path) + "\r\n";
    return out;
}

QByteArray gnomeCopiedFilesBytes(const QStringList& paths)
{
    QByteArray out = QByteArrayLiteral("copy");
    // The LF goes before each URI, so the result never ends in a line end, and an empty list gives
    // just "copy".
    for (const QString& path : paths)
        out += '\n' + fileUri(path);
    return out;
}

std::unique_ptr<QMimeData> filesMimeData(const QStringList& paths)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(QStringLiteral("text/uri-list"), uriListBytes(paths));
    data->setData(QStringLiteral("x-special/gnome-copied-files"), gnomeCopiedFilesBytes(paths));
    return data;
}

QString linesText(const QStringList& lines)
{
    qsizetype size = 0;
    // Each line gets one extra character for its LF, so the reservation is exact when no line
    // needs repair.
    for (const QString& line : lines)
        size += line.size() + 1;
    QString out;
    out.reserve(size);
    for (const QString& line : lines) {
        // Only a line that is not valid UTF-16 is rebuilt through toValidUtf8 and fromUtf8; a
        // valid line is appended as it is.
        if (QStringView(line).isValidUtf16())
            out += line;
        else
            out += QString::fromUtf8(toValidUtf8(line));
        out += u'\n';
    }
    return out;
}

} // namespace platform
