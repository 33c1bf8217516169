/*
 * Decides where settings are kept: the program's folder if a probe file can be created there,
 * otherwise a company and product folder under the user's configuration location.
 */
#include "app/settings_folder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

QString withTrailingSlash(const QString& folder)
{
    // Adds a slash only when it is missing: "a/" stays as it is, and "a" becomes "a/".
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

bool IsFolderWritable(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    QFile probe(withTrailingSlash(folder) + QStringLiteral("chk.tmp"));
    // NewOnly creates with O_CREAT | O_EXCL: an existing file is never opened.
    if (!probe.open(QIODevice::ReadWrite | QIODevice::NewOnly))
        return false;
    probe.close();
    // The probe is removed so that a later check can create it again.
    probe.remove();
    return true;
}

QString ChooseSettingsFolder(const QString& programFolder, const QString& companyName,
                             const QString& productName)
{
    if (IsFolderWritable(programFolder))
        return withTrailingSlash(programFolder);

    QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // This fallback is used when Qt reports no configuration location.
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    QDir().mkpath(config);
    const QString company = withTrailingSlash(config) + companyName;
    // The results of mkdir are ignored, so the path is returned even if creating the folder
    // failed.
    QDir().mkdir(company);
    const QString product = company + QLatin1Char('/') + productName;
    QDir().mkdir(product);
    return product + QLatin1Char('/');
}
