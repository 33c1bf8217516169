#include "session/settings_store.h"

#include "session/app_settings.h"

#include <QFile>
#include <QFileInfo>

void SettingsStore::open(const QString& folder)
{
    folder_ = folder;
    inMemoryOnly_ = false;
    const QString path = filePath();
    ini_ = IniFile(path);
    if (ini_.load())
        return;
    ini_.clear();
    const QFileInfo file(path);
    if (!file.isFile())
        return; // a folder in its place: a write reports the failure
    if (!file.isReadable()) {
        // Not ours to read: a fault of rights must not cost the user's
        // options, so nothing is written over it.
        inMemoryOnly_ = true;
        return;
    }
    // A hand edit gone wrong: kept for the user, and a fresh file starts.
    const QString kept = path + QStringLiteral(".bad");
    QFile::remove(kept);
    if (!QFile::rename(path, kept))
        inMemoryOnly_ = true;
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
    if (inMemoryOnly_ || ini_.flush())
        return QString();
    return ini_.errorString();
}
