#pragma once

#include "app/ini_file.h"

#include <QString>

// settings.ini of the window: the section "Settings" of one INI file, read
// at start-up and written in full after every change.
class SettingsStore {
public:
    // Opens folder + "settings.ini"; a file that cannot be read is deleted
    // and started anew. Writes nothing.
    void open(const QString& folder);

    QString folder() const { return folder_; }
    QString filePath() const;

    bool has(const QString& key) const;
    QString read(const QString& key, const QString& defaultValue = QString()) const;

    // Sets the value and writes the whole file; returns the error text of a
    // failed write, empty on success.
    QString write(const QString& key, const QString& value);

private:
    QString folder_;
    IniFile ini_{QString()};
};
