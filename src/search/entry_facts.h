#pragma once

#include "platform/date_text.h"
#include "platform/local_time.h"

#include <QString>
#include <atomic>
#include <cstdint>

// Facts about single entries, by path. The walks get the same facts from
// one examination per entry (file_searcher.h); these serve everything else
// and state the rules.

// The path in the form used for queries. Linux has no long-path prefix: the
// path comes back unchanged, long paths are served descriptor-relative.
QString LongPath(const QString& path);

// True when the path names a folder that can be reached, links followed.
// A path that does not exist (or whose parent is not a folder) is false;
// any other failure, such as access denied, counts as existing.
bool FolderExists(const QString& path);

// True when the path names something that is not a folder (links followed).
bool fileExists(const QString& path);

// The date text of a file's modification time (a link's target's time, or
// the link's own time when it has no target);
// empty when it cannot be read.
QString FileDateText(const QString& path, const platform::DateTextFormat& dates);

// The date text of a folder's modification time (a link's target's time).
// Throws SearchError "The specified path was not found" when the path is no
// existing folder, "The specified path is too long" when the system says so.
QString FolderDateText(const QString& path, const platform::DateTextFormat& dates);

// A file's own size as listed (a link's own size), or -1.
qint64 SingleFileSize(const QString& path);

// The sum of the sizes of all files below the folder at any depth; -1 when
// stopRequested was seen. Folder links are entered, but never a folder that
// is already on the path being summed (same device and inode); a folder
// that cannot be opened counts 0.
qint64 FolderTotalSize(const QString& path, const std::atomic<bool>& stopRequested);

// FolderTotalSize for a folder, SingleFileSize for anything else.
qint64 EntrySize(const QString& path, const std::atomic<bool>& stopRequested);
