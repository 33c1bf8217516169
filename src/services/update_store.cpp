/*
 * Keeps the update check's settings in an INI file, under the Settings section. The constructor
 * loads the file and clears the contents when loading fails. Readers fall back to their defaults,
 * ShowUpdate 1 and LastUpdateCheckCount 0, when a value is missing or not a plain integer. Each
 * writer sets its keys and flushes at once, making the file's folder first.
 */
#include "services/update_store.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString kSection = QStringLiteral("Settings");

} // namespace

QString UpdateStore::defaultFilePath(const QString& companyName, const QString& productName)
{
    // Test mode uses a fixed folder under home. Otherwise the base is XDG_STATE_HOME when it is
    // set and absolute, else ~/.local/state. Example: company C, product P and no variable give
    // ~/.local/state/C/P/update.ini.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (QStandardPaths::isTestModeEnabled())
        base = QDir::homePath() + QStringLiteral("/.qttest/state");
    else if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QLatin1Char('/') + companyName + QLatin1Char('/') + productName +
           QStringLiteral("/update.ini");
}

UpdateStore::UpdateStore(QString filePath) : ini_(std::move(filePath))
{
    if (!ini_.load())
        ini_.clear();
}

int UpdateStore::readInteger(const QString& key, int defaultValue) const
{
    const QString text = ini_.readString(kSection, key);
    qsizetype i = 0;
    // Accepts an optional sign, then digits only, so " 5", "5x", "" and "+" give the default;
    // toInt also rejects out-of-range values. Example: "-3" gives -3.
    if (!text.isEmpty() && (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')))
        i = 1;
    if (i == text.size())
        return defaultValue;
    for (qsizetype j = i; j < text.size(); ++j) {
        if (text[j] < QLatin1Char('0') || text[j] > QLatin1Char('9'))
            return defaultValue;
    }
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : defaultValue;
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
    // The date and count are set together and go out in a single flush.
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
    // mkpath's result is ignored; only the flush result is returned.
    QDir().mkpath(QFileInfo(ini_.filePath()).absolutePath());
    return ini_.flush();
}
