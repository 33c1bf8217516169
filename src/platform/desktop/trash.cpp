/*
 * Moves one item to the trash through GIO. It first checks with lstat that the path itself exists,
 * so a missing item fails with the system's errno while a dangling link is still trashed. A GIO
 * failure becomes a TrashError result that carries GIO's message.
 */
#include "platform/desktop/trash.h"

#include "platform/path_codec.h"

#include <cerrno>
#include <gio/gio.h>
#include <string>
#include <sys/stat.h>

namespace platform {

FileResult MoveToRecycleBin(const QString& path)
{
    // A folder's own record names the folder; a link is trashed as a link.
    const std::string bytes = encodePathWithoutTrailingSlash(path);
    struct stat st;
    // lstat does not follow links, so a link passes this check even when its target is gone.
    if (::lstat(bytes.c_str(), &st) != 0)
        return FileResult::systemError(errno);

    GFile* file = g_file_new_for_path(bytes.c_str());
    GError* error = nullptr;
    const bool moved = g_file_trash(file, nullptr, &error);
    // The GFile is released before the result is built; the error, when set, is freed only after
    // its message has been copied.
    g_object_unref(file);
    if (moved)
        return FileResult::success();
    FileResult result = FileResult::failure(QStringLiteral("TrashError"),
                                            error ? QString::fromUtf8(error->message)
                                                  : QStringLiteral("Unable to trash the item"));
    if (error)
        g_error_free(error);
    return result;
}

} // namespace platform
