#pragma once

#include "lists/saved_list.h"

#include <QString>
#include <string>

// The messages of a list file that cannot be opened, each naming the file:
// the same words for a saved list and for an import.
namespace list_file_messages {

// The file cannot be read: the system's reason (errno).
ListFileError cannotRead(const std::string& path, int error);
// A folder, a device or a pipe.
ListFileError notAFile(const std::string& path);
ListFileError empty(const std::string& path);
// Neither a saved list nor a file of a kind that can be opened as a list.
ListFileError notAList(const std::string& path);
// An SQLite database, but not a saved list.
ListFileError otherDatabase(const std::string& path);
ListFileError newerVersion(const std::string& path, int64_t version, int newest);
// Cut short, or changed by something else; reason says what was found.
ListFileError damaged(const std::string& path, const QString& reason);
ListFileError cancelled(const std::string& path);

} // namespace list_file_messages
