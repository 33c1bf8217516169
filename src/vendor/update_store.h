#pragma once

#include "session/ini_file.h"

#include <QString>

// The update check's own small store: update.ini, section "Settings", with
// ShowUpdate, LastUpdateCheck, LastUpdateCheckCount and CurrentURL. Every
// value is text; numbers are decimal, and one that does not read as a number
// reads as its default. A file that is not an INI file of ours (another kind
// of file, or not valid UTF-8) is kept as "update.ini.bad" and gives the
// defaults, as does a file that cannot be read for lack of rights, which is
// then never written (see openStoreFile). Each write rewrites the file at
// once, atomically (a temporary file renamed into place), creating its
// folder; a link to an INI file is written through.
//
// One thread at a time: the update check opens and uses it, then hands it to
// the interface thread.
class UpdateStore {
public:
    // $XDG_STATE_HOME (default ~/.local/state) + "/" + company + "/" +
    // product + "/update.ini"; under QStandardPaths' test mode the state
    // folder is ~/.qttest/state instead.
    static QString defaultFilePath(const QString& companyName, const QString& productName);

    explicit UpdateStore(QString filePath);

    const QString& filePath() const { return ini_.filePath(); }

    int ShowUpdate() const;           // default 1
    QString LastUpdateCheck() const;  // default empty
    int LastUpdateCheckCount() const; // default 0
    QString CurrentURL() const;       // default empty; scrambled

    // False when the file could not be written (the value is kept for this run).
    bool writeShowUpdate(int value);
    bool writeLastUpdateCheck(const QString& date, int count);
    bool writeCurrentURL(const QString& scrambled);

private:
    int readInteger(const QString& key, int defaultValue) const;
    bool flush();

    IniFile ini_;
    bool keptInMemory_ = false;
};
