#pragma once

#include <QString>

// True when a new file can be created in `folder`: creates folder + "/chk.tmp"
// only if it does not exist yet, then removes it again. A left-over "chk.tmp"
// (or a missing folder, or an empty text) therefore answers false; a left-over file is not
// touched.
bool IsFolderWritable(const QString& folder);

// The folder that holds settings.ini, always ending in "/": the program's
// folder when IsFolderWritable holds for it; otherwise the user's
// configuration folder (QStandardPaths::GenericConfigLocation, i.e.
// $XDG_CONFIG_HOME or ~/.config) + companyName + "/" + productName + "/".
// For the latter the configuration folder is created when missing, then the
// company folder, then the product folder; failures are ignored (a later
// write of the settings then reports its own failure).
QString ChooseSettingsFolder(const QString& programFolder, const QString& companyName,
                             const QString& productName);
