/*
 * Opens a level's folder on demand: the start folder through an anchor on `rootPath`, any deeper
 * level relative to its parent, which opens first.
 */
#include "search/walk_level.h"

bool ensureOpen(WalkLevel& level, const std::string& rootPath)
{
    if (level.fd.valid())
        return true;
    if (!level.parent) {
        platform::PathAnchor anchor(rootPath);
        if (anchor.ok())
            level.fd = platform::openFolderAt(anchor.dirFd(), anchor.leaf());
    } else if (ensureOpen(*level.parent, rootPath)) {
        level.fd = platform::openFolderAt(level.parent->fd.get(), level.name);
    }
    return level.fd.valid();
}
