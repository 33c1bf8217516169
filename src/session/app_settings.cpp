/*
 * Converts settings between stored text and their values. The readers for check boxes, search
 * strategy, list kind and folder timeout each take a stored string and fall back to that option's
 * default on unknown or empty text. The writers return the matching SettingsValues text.
 */
#include "session/app_settings.h"

QString onOff(bool checked)
{
    return checked ? SettingsValues::On : SettingsValues::Off;
}

bool storedCheckedDefaultOn(const QString& value)
{
    // Any text but Off, including an empty string, reads as checked.
    return value != SettingsValues::Off;
}

bool storedCheckedDefaultOff(const QString& value)
{
    // Only the exact On text reads as checked.
    return value == SettingsValues::On;
}

bool storedChecked(const CheckBoxOption& option, const QString& value)
{
    return option.checkedByDefault ? storedCheckedDefaultOn(value) : storedCheckedDefaultOff(value);
}

bool storedShowAsFound(const QString& value)
{
    return value == SettingsValues::ShowResultsAsFound;
}

QString searchStrategyText(bool showAsFound)
{
    return showAsFound ? SettingsValues::ShowResultsAsFound : SettingsValues::GroupByFolderLevel;
}

ListKind storedListKind(const QString& value)
{
    if (value == SettingsValues::Files)
        return ListKind::Files;
    if (value == SettingsValues::Folders)
        return ListKind::Folders;
    // Unknown text, including an empty string, reads as Both.
    return ListKind::Both;
}

QString listTypeText(ListKind kind)
{
    switch (kind) {
    case ListKind::Files:
        return SettingsValues::Files;
    case ListKind::Folders:
        return SettingsValues::Folders;
    case ListKind::Both:
        break;
    }
    return SettingsValues::Both;
}

QString filterTextAfterCaseSensitiveClick(const QString& text, bool nowChecked)
{
    // Checking strips every * and ? from the filter, and unchecking wraps it in *. Example:
    // "*abc?*" checked gives "abc"; "abc" unchecked gives "*abc*", and an empty filter gives "*".
    if (nowChecked) {
        QString plain = text;
        plain.remove(QLatin1Char('*'));
        plain.remove(QLatin1Char('?'));
        return plain;
    }
    if (text.isEmpty())
        return QStringLiteral("*");
    return QLatin1Char('*') + text + QLatin1Char('*');
}

QStringList walkBoundsSummary(bool oneFileSystem, bool followLinks)
{
    // The list is empty when the walk has no bounds: it may cross file systems and follows links.
    QStringList parts;
    if (oneFileSystem)
        parts << QStringLiteral("one file system");
    if (!followLinks)
        parts << QStringLiteral("links to folders not followed");
    return parts;
}

int storedFolderTimeout(const QString& value)
{
    // Digits only: no sign, blank or other notation.
    if (value.isEmpty() || value.size() > 5)
        return kDefaultFolderTimeout;
    for (const QChar c : value)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return kDefaultFolderTimeout;
    // Five digits at most means toInt cannot overflow. Example: "007" gives 7, and "30" gives 30
    // if it is within kMaxFolderTimeout.
    const int seconds = value.toInt();
    return seconds <= kMaxFolderTimeout ? seconds : kDefaultFolderTimeout;
}
