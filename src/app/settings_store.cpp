/*
 * Keeps key and value pairs in one section of an INI file inside the folder given to open, which
 * sets the path that filePath builds. Every write flushes the whole file at once.
 */
#include "app/settings_store.h"

#include "app/app_settings.h"

void SettingsStore::open(const QString& folder)
{
    folder_ = folder;
    ini_ = IniFile::openOrReset(filePath());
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
    if (ini_.flush())
        return QString();
    return ini_.errorString();
}
