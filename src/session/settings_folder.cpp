/*
 * Picks the folder that holds settings.ini. The program's folder is chosen when it already has the
 * file; otherwise the path is built from the configuration folder, the company and the product.
 * Each missing level is created along the way. Results of the creation calls are not checked, and
 * the returned path always ends in "/".
 */
#include "session/settings_folder.h"

#include "session/app_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString withTrailingSlash(const QString& folder)
{
    // Appends "/" only when it is missing, so joining with a name never doubles the slash.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

QString chooseSettingsFolder(const QString& programFolder, const QString& configFolder,
                             const QString& companyName, const QString& productName)
{
    // Only an existing settings file makes the program's folder the choice; it is never created
    // there.
    if (!programFolder.isEmpty() &&
        QFileInfo::exists(withTrailingSlash(programFolder) + SettingsFileName))
        return withTrailingSlash(programFolder);

    QString config = configFolder;
    if (config.isEmpty())
        config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    // mkpath creates any missing parents of the configuration folder, so the single-level mkdir
    // calls below have a parent to work in.
    QDir().mkpath(config);
    const QString company = withTrailingSlash(config) + companyName;
    QDir().mkdir(company);
    const QString product = company + QLatin1Char('/') + productName;
    QDir().mkdir(product);
    return product + QLatin1Char('/');
}
