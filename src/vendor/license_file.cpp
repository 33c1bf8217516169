/*
 * Lists the folders that may hold license.txt and picks the first that has it as a regular file.
 */
#include "vendor/license_file.h"

#include <QDir>
#include <QFileInfo>

QStringList licenseSearchFolders(const QString& programFolder)
{
    QStringList folders{programFolder};
    if (!programFolder.isEmpty())
        folders.append(QDir::cleanPath(programFolder + QLatin1Char('/') +
                                       QStringLiteral(TINDREL_LICENSE_DIR_FROM_PROGRAM)));
    const QString configured = QStringLiteral(TINDREL_LICENSE_DIR);
    // The configured folder is skipped when the exact text is already listed, so no folder is
    // searched twice; an empty program folder stays and findLicenseFile passes over it.
    if (!folders.contains(configured))
        folders.append(configured);
    return folders;
}

QString findLicenseFile(const QStringList& folders)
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
