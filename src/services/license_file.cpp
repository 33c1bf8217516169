/*
 * Lists the folders to search for the licence and returns the first "license.txt" found there as a
 * file, skipping empty folder entries.
 */
#include "services/license_file.h"

#include <QDir>
#include <QFileInfo>

QStringList LicenseFolders(const QString& programFolder)
{
    // The second folder is a path fixed when compiling.
    return {programFolder, QStringLiteral(TINDREL_LICENSE_DIR)};
}

QString FindLicenseFile(const QStringList& folders)
{
    for (const QString& folder : folders) {
        if (folder.isEmpty())
            continue;
        const QFileInfo candidate(QDir(folder), QStringLiteral("license.txt"));
        if (candidate.isFile())
            return candidate.absoluteFilePath();
    }
    return {};
}
