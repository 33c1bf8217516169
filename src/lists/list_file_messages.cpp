/*
 * Builds the error a caller shows when a list file cannot be opened: a ListFileError holding one
 * sentence that names the file. Every message turns the byte path into display text through
 * platform::decodePath, so each one names the file the same way whatever bytes the path holds.
 */
#include "lists/list_file_messages.h"

#include "platform/path_codec.h"
#include "platform/save_file.h"

namespace list_file_messages {

namespace {

QString name(const std::string& path)
{
    return platform::decodePath(path);
}

ListFileError error(const QString& text)
{
    return ListFileError{text};
}

} // namespace

ListFileError cannotRead(const std::string& path, int errnoValue)
{
    // The errno is turned into the system's own wording, which follows the colon, so the message
    // gives the reason the operating system reported.
    return error(QStringLiteral("Cannot open \"%1\": %2.")
                     .arg(name(path), platform::systemErrorText(errnoValue)));
}

ListFileError notAFile(const std::string& path)
{
    return error(QStringLiteral("Cannot open \"%1\": it is not a file.").arg(name(path)));
}

ListFileError empty(const std::string& path)
{
    return error(
        QStringLiteral("Cannot open \"%1\": the file is empty, not a saved list.").arg(name(path)));
}

ListFileError notAList(const std::string& path)
{
    return error(QStringLiteral("Cannot open \"%1\": it is not a saved list of Tindrel nor an "
                                "ncdu export.")
                     .arg(name(path)));
}

ListFileError otherDatabase(const std::string& path)
{
    return error(QStringLiteral("Cannot open \"%1\": it is an SQLite database, but not a saved "
                                "list of Tindrel.")
                     .arg(name(path)));
}

// version is the format number the file claims and newest the highest one this code reads; both
// are printed as plain whole numbers.
ListFileError newerVersion(const std::string& path, int64_t version, int newest)
{
    return error(QStringLiteral("Cannot open \"%1\": it was made by a newer version of Tindrel "
                                "(list format %2; this version reads formats up to %3).")
                     .arg(name(path), QString::number(version), QString::number(newest)));
}

// reason goes into the parentheses unchanged, so callers pass a lowercase clause without a final
// stop, such as "it ends after 12 bytes, before its list does".
ListFileError damaged(const std::string& path, const QString& reason)
{
    return error(QStringLiteral("Cannot open \"%1\": the file is damaged or incomplete (%2).")
                     .arg(name(path), reason));
}

ListFileError cancelled(const std::string& path)
{
    return error(QStringLiteral("Opening \"%1\" was cancelled.").arg(name(path)));
}

} // namespace list_file_messages
