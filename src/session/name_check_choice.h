#pragma once

#include "platform/format_settings.h"
#include "search/name_check_rules.h"

#include <QLatin1String>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <utility>

class SettingsStore;

// What the "Check Names and Paths" command checks for: the system the tree
// is to be copied to and, optionally, the folder there that receives the
// start folder's contents. The last choice is kept in settings.ini.
struct NameCheckChoice {
    NameCheckTarget target = NameCheckTarget::Windows;
    QString targetFolder; // as the user writes it, e.g. "C:\Backup"; empty: none
    bool operator==(const NameCheckChoice&) const = default;
};

namespace NameCheckKeys {
// "windows", "onedrive" or "macos" (nameCheckTargetName).
inline constexpr QLatin1String CheckTarget("CheckTarget");
inline constexpr QLatin1String CheckTargetFolder("CheckTargetFolder");
} // namespace NameCheckKeys

// The targets in the order the dialog offers them.
inline constexpr NameCheckTarget kNameCheckTargets[] = {
    NameCheckTarget::Windows, NameCheckTarget::OneDrive, NameCheckTarget::MacOs};

// "Windows", "OneDrive", "macOS".
QString nameCheckTargetCaption(NameCheckTarget target);

// The stored choice; an absent or unknown target is Windows.
NameCheckChoice storedNameCheckChoice(const SettingsStore& store);
QList<std::pair<QString, QString>> nameCheckChoiceSettings(const NameCheckChoice& choice);

// The status bar's text after a check: "Check for Windows: 3 entries with
// problems" (the count grouped as the list's), "... 1 entry with problems",
// "... no problems found".
QString nameCheckResultText(NameCheckTarget target, qsizetype entries,
                            const platform::ProcessFormatSettings& formats);
