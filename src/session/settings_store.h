#pragma once

#include "session/ini_file.h"

#include <QList>
#include <QString>
#include <utility>

// settings.ini of the window: the section "Settings" of one INI file, read
// at start-up and written in full after every change.
class SettingsStore {
public:
    // Opens folder + "settings.ini" and writes nothing. A file that is not
    // an INI file of ours (another kind of file, or not valid UTF-8) is kept
    // as "settings.ini.bad" (replacing an older one; a link is renamed, not
    // the file it leads to) and the store starts empty. A file that cannot
    // be opened for lack of rights is left alone: the store starts empty and
    // keeps its values in memory only (isKeptInMemory). A link to an INI
    // file is read and written through. See openStoreFile.
    void open(const QString& folder);

    QString folder() const { return folder_; }
    QString filePath() const;
    // True when the file is left alone because it could not be read.
    bool isKeptInMemory() const { return inMemoryOnly_; }

    bool has(const QString& key) const;
    QString read(const QString& key, const QString& defaultValue = QString()) const;

    // Sets the value and writes the whole file; returns the error text of a
    // failed write, empty on success (and when the values stay in memory).
    QString write(const QString& key, const QString& value);
    // Sets several values and writes the file once, when any of them
    // changed; the error as above.
    QString write(const QList<std::pair<QString, QString>>& values);

private:
    QString folder_;
    IniFile ini_{QString()};
    bool inMemoryOnly_ = false;
};
