#include "platform/file_operations.h"

#include "platform/file_system.h"
#include "platform/path_codec.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifndef STATX_ATTR_MOUNT_ROOT
#define STATX_ATTR_MOUNT_ROOT 0x00002000
#endif

namespace platform {
namespace {

const QString& fileSystemErrorClass()
{
    static const QString name = QStringLiteral("FileSystemError");
    return name;
}

// True when `name` in dirFd is the root of a mounted file system.
bool isMountRoot(int dirFd, const char* name)
{
    struct statx stx;
    if (::statx(dirFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, 0, &stx) != 0)
        return false;
    return (stx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) &&
           (stx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

// One open folder of the tree being deleted, with the sub-folders still to
// be entered.
struct Level {
    UniqueFd fd;
    dev_t device = 0;
    std::string name; // its name in the level above
    std::vector<std::string> folders;
    size_t next = 0;
};

// Lists the folder of `level`, deletes every entry that is not a folder
// (links included, never followed) and keeps the names of the sub-folders.
// Entries that cannot be deleted are passed over.
void clearEntries(Level& level)
{
    const int listFd = ::openat(level.fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return;
    }
    // Names are collected first: deleting while the listing runs may make
    // the system skip entries.
    std::vector<std::string> others;
    while (const dirent* entry = ::readdir(dir)) {
        if (isDotOrDotDot(entry->d_name))
            continue;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {
            struct stat st;
            if (::fstatat(level.fd.get(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            type = S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
        }
        if (type == DT_DIR)
            level.folders.emplace_back(entry->d_name);
        else
            others.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    for (const std::string& name : others)
        ::unlinkat(level.fd.get(), name.c_str(), 0);
}

// Opens a sub-folder for deletion: never through a link, never onto another
// mounted file system. Invalid when it must not or cannot be entered.
UniqueFd enterFolder(const Level& parent, const char* name)
{
    if (isMountRoot(parent.fd.get(), name))
        return {};
    UniqueFd fd(::openat(parent.fd.get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || st.st_dev != parent.device)
        return {};
    return fd;
}

// Deletes everything below the open folder `top`.
void clearTree(UniqueFd top, dev_t device)
{
    raiseOpenFileLimit(); // one open folder per level of depth
    std::vector<Level> stack;
    stack.push_back(Level{std::move(top), device, {}, {}, 0});
    clearEntries(stack.back());
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next < level.folders.size()) {
            const std::string& name = level.folders[level.next++];
            UniqueFd child = enterFolder(level, name.c_str());
            if (child.valid()) {
                stack.push_back(Level{std::move(child), level.device, name, {}, 0});
                clearEntries(stack.back());
            }
            continue;
        }
        const std::string name = std::move(level.name);
        stack.pop_back();
        if (!stack.empty())
            ::unlinkat(stack.back().fd.get(), name.c_str(), AT_REMOVEDIR);
    }
}

} // namespace

FileResult FileResult::systemError(int errnoValue)
{
    char buffer[256];
    const char* text = ::strerror_r(errnoValue, buffer, sizeof buffer);
    return failure(fileSystemErrorClass(), QString::fromLocal8Bit(text), errnoValue);
}

FileResult FileResult::failure(QString className, QString message, int errnoValue)
{
    FileResult r;
    r.failed_ = true;
    r.code_ = errnoValue;
    r.className_ = std::move(className);
    r.message_ = std::move(message);
    return r;
}

QString FileResult::errorText() const
{
    if (ok())
        return {};
    return className_ + QStringLiteral(" error raised, with message : ") + message_;
}

bool fileOrLinkExists(const QString& path)
{
    const PathAnchor anchor(encodePathWithoutTrailingSlash(path));
    if (!anchor.ok())
        return false;
    return examineAt(anchor.dirFd(), anchor.leaf()).kind == EntryKind::File;
}

FileResult renameNoReplace(const QString& oldPath, const QString& newPath)
{
    const PathAnchor from(encodePath(oldPath));
    if (!from.ok())
        return FileResult::systemError(from.error());
    const PathAnchor to(encodePath(newPath));
    if (!to.ok())
        return FileResult::systemError(to.error());
    if (::renameat2(from.dirFd(), from.leaf(), to.dirFd(), to.leaf(), RENAME_NOREPLACE) == 0)
        return FileResult::success();
    if (errno != EINVAL)
        return FileResult::systemError(errno);
    // EINVAL: the file system may not know RENAME_NOREPLACE. Test for the
    // target, then move; a plain rename gives EINVAL again where the move
    // itself is invalid (a folder into itself).
    struct stat st;
    if (::fstatat(to.dirFd(), to.leaf(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return FileResult::systemError(EEXIST);
    if (errno != ENOENT)
        return FileResult::systemError(errno);
    if (::renameat(from.dirFd(), from.leaf(), to.dirFd(), to.leaf()) != 0)
        return FileResult::systemError(errno);
    return FileResult::success();
}

FileResult deleteSingleFile(const QString& path)
{
    const PathAnchor anchor(encodePath(path));
    if (!anchor.ok())
        return FileResult::systemError(anchor.error());
    if (::unlinkat(anchor.dirFd(), anchor.leaf(), 0) != 0)
        return FileResult::systemError(errno);
    return FileResult::success();
}

FileResult DeleteFolderTree(const QString& folder)
{
    const std::string bytes = encodePathWithoutTrailingSlash(folder);
    if (bytes == "/")
        return FileResult::failure(fileSystemErrorClass(),
                                   QStringLiteral("The root folder cannot be deleted"), EPERM);
    const PathAnchor anchor(bytes);
    if (!anchor.ok())
        return FileResult::systemError(anchor.error());
    struct stat st;
    if (::fstatat(anchor.dirFd(), anchor.leaf(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return FileResult::systemError(errno);
    if (S_ISLNK(st.st_mode)) {
        // A link to a folder: the link goes, its target stays untouched.
        if (::unlinkat(anchor.dirFd(), anchor.leaf(), 0) != 0)
            return FileResult::systemError(errno);
        return FileResult::success();
    }
    if (!S_ISDIR(st.st_mode))
        return FileResult::systemError(ENOTDIR);
    UniqueFd top(
        ::openat(anchor.dirFd(), anchor.leaf(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (top.valid())
        clearTree(std::move(top), st.st_dev);
    if (::unlinkat(anchor.dirFd(), anchor.leaf(), AT_REMOVEDIR) != 0)
        return FileResult::systemError(errno);
    return FileResult::success();
}

} // namespace platform
