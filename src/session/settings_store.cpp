/*
 * Wraps one IniFile, reading and writing the keys of its settings section. open must come first:
 * it sets the folder and the path and decides once whether values stay in memory. Each write call
 * flushes the whole file unless the store is in memory only, and returns an error text or an empty
 * one.
 */
#include "session/settings_store.h"

#include "session/app_settings.h"
#include "session/store_file.h"

void SettingsStore::open(const QString& folder)
{
    folder_ = folder;
    ini_ = IniFile(filePath());
    // Decided once per open; every later write reads this flag.
    inMemoryOnly_ = openStoreFile(ini_) == StoreFileState::KeptInMemory;
}

QString SettingsStore::filePath() const
{
    return folder_ + SettingsFileName;
}

bool SettingsStore::has(const QString& key) const
{
    return ini_.hasKey(SettingsSection, key);
}

QString SettingsStore::read(const QString& key, const QString& defaultValue) const
{
    return ini_.readString(SettingsSection, key, defaultValue);
}

QString SettingsStore::write(const QString& key, const QString& value)
{
    ini_.writeString(SettingsSection, key, value);
    // In memory-only mode no flush is tried, and the write reports success.
    if (inMemoryOnly_ || ini_.flush())
        return QString();
    return ini_.errorString();
}

QString SettingsStore::write(const QList<std::pair<QString, QString>>& values)
{
    bool changed = false;
    for (const auto& [key, value] : values) {
        // Skips a value that is already stored unchanged. The has check makes an absent key with
        // an empty value still count as a change.
        if (has(key) && read(key) == value)
            continue;
        ini_.writeString(SettingsSection, key, value);
        changed = true;
    }
    // Nothing is flushed when no value changed.
    if (!changed || inMemoryOnly_ || ini_.flush())
        return QString();
    return ini_.errorString();
}
