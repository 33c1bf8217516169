#pragma once

#include <QString>

// The folder that holds settings.ini, always ending in "/".
//
// The program's folder when it already holds a settings.ini: a portable
// copy that its user set up on purpose. Otherwise configFolder (the user's
// configuration folder, $XDG_CONFIG_HOME or ~/.config; when empty, the one
// QStandardPaths names) + companyName + "/" + productName + "/"; the
// configuration folder is created when missing, then the company folder,
// then the product folder. Failures are ignored (a later write of the
// settings reports its own failure). Nothing is written into the program's
// folder.
QString chooseSettingsFolder(const QString& programFolder, const QString& configFolder,
                             const QString& companyName, const QString& productName);
