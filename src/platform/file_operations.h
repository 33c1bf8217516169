#pragma once

#include <QString>

// The user's own file operations on listed items: rename, delete, delete a
// folder tree. Paths are texts as the list holds them; they are turned into
// bytes through path_codec only, so names that are not UTF-8 work. Paths of
// any length work (descriptor-relative calls).
namespace platform {

// The outcome of one operation: success, or the kind of failure (className)
// and its text (message) for the user.
class FileResult {
public:
    static FileResult success() { return FileResult(); }
    // className "FileSystemError", message the system's text for errnoValue.
    static FileResult systemError(int errnoValue);
    static FileResult failure(QString className, QString message, int errnoValue = 0);

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }

    // errno of a system failure, else 0.
    int code() const { return code_; }
    const QString& className() const { return className_; }
    const QString& message() const { return message_; }
    // "<className> error raised, with message : <message>"; empty on success.
    QString errorText() const;

private:
    bool failed_ = false;
    int code_ = 0;
    QString className_;
    QString message_;
};

// True when the path names an item that is not a folder, without following
// links: a file, a link to a file, a dangling link. A link to a folder
// counts as a folder (false).
bool fileOrLinkExists(const QString& path);

// Renames (moves) oldPath to newPath. Never replaces an existing item: when
// newPath exists (or names oldPath itself) it fails with EEXIST and both
// items stay as they were.
FileResult renameNoReplace(const QString& oldPath, const QString& newPath);

// Deletes one file (a link: the link itself). A folder is not deleted.
FileResult deleteSingleFile(const QString& path);

// Deletes a folder with everything below it. Links are unlinked, never
// followed, and mounted file systems below the folder are not entered, so
// nothing outside the folder is touched. An entry that cannot be deleted is
// passed over and the rest is deleted. The answer is the result of removing
// the folder itself: it fails (the folder stays, partly emptied) when
// something below it remained. A path that is itself a link to a folder
// removes only the link.
FileResult DeleteFolderTree(const QString& folder);

} // namespace platform
