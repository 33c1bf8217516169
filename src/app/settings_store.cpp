#include "app/settings_store.h"

#include "app/app_settings.h"

void SettingsStore::open(const QString& folder)
{
    folder_ = folder;
    ini_.openOrReset(filePath());
}

QString SettingsStore::filePath() const
{
    return folder_ + QStringLiteral("settings.ini");
}

bool SettingsStore::has(const QString& key) const
{
    return ini_.hasKey(SettingsKeys::Section, key);
}

QString SettingsStore::read(const QString& key, const QString& defaultValue) const
{
    return ini_.readString(SettingsKeys::Section, key, defaultValue);
}

QString SettingsStore::write(const QString& key, const QString& value)
{
    ini_.writeString(SettingsKeys::Section, key, value);
    if (ini_.flush())
        return QString();
    return ini_.errorString();
}
