/*
 * Keeps the update check's settings in an IniFile under the section "Settings". Each reader looks
 * up its key's text, with numbers going through strictInteger and falling back to a default; each
 * writer sets the text and flushes at once. Whether the file may be written is decided once in the
 * constructor from openStoreFile, and flush refuses every write for a file kept only in memory.
 */
#include "vendor/update_store.h"

#include "session/store_file.h"
#include "vendor/update_reply.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString kSection = QStringLiteral("Settings");

} // namespace

QString UpdateStore::defaultFilePath(const QString& companyName, const QString& productName)
{
    // XDG_STATE_HOME is used only when set to an absolute path; test mode replaces it even when it
    // is set.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (QStandardPaths::isTestModeEnabled())
        base = QDir::homePath() + QStringLiteral("/.qttest/state");
    else if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    // E.g. company "A" and product "B" with the default base give
    // <home>/.local/state/A/B/update.ini.
    return base + QLatin1Char('/') + companyName + QLatin1Char('/') + productName +
           QStringLiteral("/update.ini");
}

UpdateStore::UpdateStore(QString filePath) : ini_(std::move(filePath))
{
    // The open result is kept so that every later flush knows whether the file may be written.
    keptInMemory_ = openStoreFile(ini_) == StoreFileState::KeptInMemory;
}

int UpdateStore::readInteger(const QString& key, int defaultValue) const
{
    // A missing key reads as an empty text, which strictInteger refuses, so the default applies,
    // as it does for a value like "2x".
    return strictInteger(ini_.readString(kSection, key)).value_or(defaultValue);
}

int UpdateStore::ShowUpdate() const
{
    return readInteger(QStringLiteral("ShowUpdate"), 1);
}

QString UpdateStore::LastUpdateCheck() const
{
    return ini_.readString(kSection, QStringLiteral("LastUpdateCheck"));
}

int UpdateStore::LastUpdateCheckCount() const
{
    return readInteger(QStringLiteral("LastUpdateCheckCount"), 0);
}

QString UpdateStore::CurrentURL() const
{
    return ini_.readString(kSection, QStringLiteral("CurrentURL"));
}

bool UpdateStore::writeShowUpdate(int value)
{
    ini_.writeString(kSection, QStringLiteral("ShowUpdate"), QString::number(value));
    return flush();
}

bool UpdateStore::writeLastUpdateCheck(const QString& date, int count)
{
    ini_.writeString(kSection, QStringLiteral("LastUpdateCheck"), date);
    // Date and count are both set before the one flush, so they are written together.
    ini_.writeString(kSection, QStringLiteral("LastUpdateCheckCount"), QString::number(count));
    return flush();
}

bool UpdateStore::writeCurrentURL(const QString& scrambled)
{
    ini_.writeString(kSection, QStringLiteral("CurrentURL"), scrambled);
    return flush();
}

bool UpdateStore::flush()
{
    // The value stays in ini_ for this run even though the file is not written.
    if (keptInMemory_)
        return false;
    // The folder is created on every flush, since the file may be the first in a state folder that
    // does not exist yet.
    QDir().mkpath(QFileInfo(ini_.filePath()).absolutePath());
    return ini_.flush();
}
