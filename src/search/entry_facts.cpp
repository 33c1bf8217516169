/*
 * Answers single-path questions by encoding the path to bytes, anchoring it with PathAnchor and
 * examining the leaf relative to the anchor's folder descriptor, with or without following a link.
 * FolderTotalSize also opens the leaf as a folder and hands it to FolderTotals. Failures become
 * false, empty text, -1, 0 or a SearchError, depending on the function.
 */
#include "search/entry_facts.h"

#include "platform/file_system.h"
#include "platform/path_codec.h"
#include "search/folder_totals.h"
#include "search/search_error.h"

#include <cerrno>

namespace {

// These errors mean the path names nothing; others, such as EACCES, leave open that it exists.
bool isNotFoundError(int error)
{
    return error == ENOENT || error == ENOTDIR || error == ELOOP || error == ENAMETOOLONG ||
           error == EINVAL;
}

platform::EntryInfo examinePath(const QString& path, bool followLinks)
{
    const std::string bytes = platform::encodePath(path);
    platform::PathAnchor anchor(bytes);
    // An anchor failure comes back as an EntryInfo carrying the anchor's error.
    if (!anchor.ok()) {
        platform::EntryInfo info;
        info.error = anchor.error();
        return info;
    }
    return followLinks ? platform::examineFollowing(anchor.dirFd(), anchor.leaf())
                       : platform::examineAt(anchor.dirFd(), anchor.leaf());
}

} // namespace

QString LongPath(const QString& path)
{
    return path;
}

bool FolderExists(const QString& path)
{
    const platform::EntryInfo info = examinePath(path, true);
    // A missing entry still counts when its error is, for example, EACCES, since something may be
    // there.
    if (info.kind == platform::EntryKind::Missing)
        return !isNotFoundError(info.error);
    return info.kind == platform::EntryKind::Folder;
}

bool fileExists(const QString& path)
{
    return examinePath(path, true).kind == platform::EntryKind::File;
}

QString FileDateText(const QString& path, const platform::DateTextFormat& dates)
{
    const platform::EntryInfo info = examinePath(path, false);
    if (!info.hasTime)
        return QString();
    return dates.format(platform::localMinuteOf(info.mtime));
}

QString FolderDateText(const QString& path, const platform::DateTextFormat& dates)
{
    const platform::EntryInfo info = examinePath(path, true);
    if (info.kind != platform::EntryKind::Folder) {
        // Only ENAMETOOLONG gets its own error; a file, a missing path or any other failure reads
        // as not found.
        if (info.error == ENAMETOOLONG)
            throw SearchError(QStringLiteral("PathTooLongError"),
                              QStringLiteral("The specified path is too long"));
        throw SearchError(QStringLiteral("DirectoryNotFoundError"),
                          QStringLiteral("The specified path was not found"));
    }
    return dates.format(platform::localMinuteOf(info.mtime));
}

qint64 SingleFileSize(const QString& path)
{
    const platform::EntryInfo info = examinePath(path, false);
    // Examined without following links, so a link yields its own size.
    return info.kind == platform::EntryKind::Missing ? -1 : info.size;
}

qint64 FolderTotalSize(const QString& path, const std::atomic<bool>& stopRequested)
{
    const std::string bytes = platform::encodePath(path);
    platform::PathAnchor anchor(bytes);
    if (!anchor.ok())
        return 0;
    // Both the examination and the open must succeed. The folder's device and inode seed the loop
    // check, and above starts empty.
    const platform::EntryInfo info = platform::examineFollowing(anchor.dirFd(), anchor.leaf());
    platform::UniqueFd fd = platform::openFolderAt(anchor.dirFd(), anchor.leaf());
    if (info.kind != platform::EntryKind::Folder || !fd.valid())
        return 0;
    FolderTotals totals(stopRequested);
    std::vector<FolderId> above;
    return totals.total(std::move(fd), FolderId{info.device, info.inode}, above,
                        FolderTotals::Keep::None);
}

qint64 EntrySize(const QString& path, const std::atomic<bool>& stopRequested)
{
    // A link to a folder is followed here, so its contents are summed rather than the link being
    // sized.
    if (examinePath(path, true).kind == platform::EntryKind::Folder)
        return FolderTotalSize(path, stopRequested);
    return SingleFileSize(path);
}
