#pragma once

#include "search/search_host.h"

#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <array>

// The options kept in settings.ini: the section, the fourteen keys, the values
// written and how a stored value is read back. Stored values are compared
// exactly, case included: "off" does not uncheck a box, "On" does not check
// one. An absent key reads as an empty text and so gives the default.

inline constexpr QLatin1String SettingsSection("Settings");
inline constexpr QLatin1String SettingsFileName("settings.ini");

namespace SettingsKeys {
inline constexpr QLatin1String SearchStrategy("SearchStrategy");
inline constexpr QLatin1String ListType("ListType");
inline constexpr QLatin1String LastFolder("LastFolder");
inline constexpr QLatin1String FileMask("FileMask");
inline constexpr QLatin1String IncludeSubfolders("IncludeSubfolders");
inline constexpr QLatin1String CalculateFilesize("CalculateFilesize");
inline constexpr QLatin1String ShowIcons("ShowIcons");
inline constexpr QLatin1String HideInitialPath("HideInitialPath");
inline constexpr QLatin1String HideFileExtension("HideFileExtension");
inline constexpr QLatin1String FilterCaseSensitive("FilterCaseSensitive");
// The Settings menu's switches of the walk.
inline constexpr QLatin1String OneFileSystem("OneFileSystem");
inline constexpr QLatin1String FollowLinks("FollowLinks");
// The Settings menu's switches of the sizes.
inline constexpr QLatin1String CountLinksOnce("CountLinksOnce");
inline constexpr QLatin1String DiskUsage("DiskUsage");
// The Settings menu's time limit per folder, in seconds.
inline constexpr QLatin1String FolderTimeout("FolderTimeout");
} // namespace SettingsKeys

namespace SettingsValues {
inline constexpr QLatin1String On("ON");
inline constexpr QLatin1String Off("OFF");
inline constexpr QLatin1String GroupByFolderLevel("GroupByFolderLevel");
inline constexpr QLatin1String ShowResultsAsFound("ShowResultsAsFound");
inline constexpr QLatin1String Files("Files");
inline constexpr QLatin1String Folders("Folders");
inline constexpr QLatin1String Both("Both");
} // namespace SettingsValues

// The filter text when FileMask is absent.
inline constexpr QLatin1String DefaultFileMask("*");

// "ON" or "OFF".
QString onOff(bool checked);
// For boxes checked by default: only exactly "OFF" unchecks.
bool storedCheckedDefaultOn(const QString& value);
// For boxes unchecked by default: only exactly "ON" checks.
bool storedCheckedDefaultOff(const QString& value);

// One check box option with its state when nothing (or an unknown value) is
// stored.
struct CheckBoxOption {
    QLatin1String key;
    bool checkedByDefault;
};

// The six check boxes, in the order start-up applies them.
inline constexpr std::array<CheckBoxOption, 6> CheckBoxOptions{{
    {SettingsKeys::IncludeSubfolders, true},
    {SettingsKeys::CalculateFilesize, true},
    {SettingsKeys::ShowIcons, false},
    {SettingsKeys::HideInitialPath, false},
    {SettingsKeys::HideFileExtension, false},
    {SettingsKeys::FilterCaseSensitive, false},
}};

// The state a stored value gives the box of `option`.
bool storedChecked(const CheckBoxOption& option, const QString& value);

// The Settings menu's check items of the walk, with their defaults: off for
// OneFileSystem, on for FollowLinks (the values are read as the boxes').
inline constexpr CheckBoxOption OneFileSystemOption{SettingsKeys::OneFileSystem, false};
inline constexpr CheckBoxOption FollowLinksOption{SettingsKeys::FollowLinks, true};
// The Settings menu's check items of the sizes, both off by default.
inline constexpr CheckBoxOption CountLinksOnceOption{SettingsKeys::CountLinksOnce, false};
inline constexpr CheckBoxOption DiskUsageOption{SettingsKeys::DiskUsage, false};

// For the status bar's filters panel: what these switches leave out when
// they are not at their defaults ("one file system", "links to folders not
// followed"); empty when both are.
QStringList walkBoundsSummary(bool oneFileSystem, bool followLinks);

// FolderTimeout: the seconds a folder may go without answering before a
// search gives it up (SearchOptions::folderTimeoutSeconds), 0 for no limit.
// A whole number from 0 to kMaxFolderTimeout as written; anything else is
// the default.
inline constexpr int kDefaultFolderTimeout = 30;
inline constexpr int kMaxFolderTimeout = 86400;
int storedFolderTimeout(const QString& value);

// SearchStrategy: only exactly "ShowResultsAsFound" shows results as found.
bool storedShowAsFound(const QString& value);
QString searchStrategyText(bool showAsFound);

// ListType: exactly "Files", "Folders" or "Both"; anything else is Both.
ListKind storedListKind(const QString& value);
QString listTypeText(ListKind kind);

// The filter text after a click on "Case-Sensitive": now checked, every "*"
// and "?" is removed; now unchecked, a non-empty text becomes
// "*" + text + "*" and an empty one "*".
QString filterTextAfterCaseSensitiveClick(const QString& text, bool nowChecked);
