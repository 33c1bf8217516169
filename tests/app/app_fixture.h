#pragma once

#include "app/app_environment.h"
#include "ui/message_dialog.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <memory>

class QWidget;
class TAppForm;

// A main window in a sandbox: a temporary program folder and a temporary
// configuration folder (settings.ini lands below it), US English formats, and recorders in place of
// the folder dialog, the message boxes, the desktop launcher and the restart. Turns on the test
// mode of QStandardPaths, so no test touches the user's files.
class AppFixture {
public:
    AppFixture();
    ~AppFixture();

    AppEnvironment environment();
    std::unique_ptr<TAppForm> newForm();
    // A new window with `folder` chosen, as the folder dialog chooses it.
    std::unique_ptr<TAppForm> newFormOn(const QString& folder);

    QString programFolder() const { return programDir_.path(); }
    QString configFolder() const { return configDir_.path(); }
    // settings.ini below the configuration folder.
    QString settingsPath() const;
    bool settingsExist() const;
    QByteArray settingsBytes() const;
    // The file's lines without the byte-order mark, split at CR LF.
    QStringList settingsLines() const;
    // Writes settings.ini as the program does (BOM, CR LF).
    void writeSettings(const QStringList& lines) const;
    // The value of a key in the file; a null text when absent.
    QString storedValue(const QString& key) const;

    // Folder dialog: each call takes the next answer ("" = cancelled).
    QStringList folderAnswers;
    QStringList folderDialogStarts; // the start folder of each call
    QList<QUrl> openedUrls;
    int restarts = 0;

    // Message boxes shown, and how they are answered (default: Escape).
    QList<MessageDialogRequest> messages;
    std::function<int(const MessageDialogRequest&)> answer;

private:
    QTemporaryDir programDir_;
    QTemporaryDir configDir_;
};

// Waits until the search ended (the button reads "Start" again).
bool waitForSearchEnd(TAppForm& form, int timeoutMs = 20000);
// Waits until no column sort is pending.
bool waitForSortEnd(TAppForm& form, int timeoutMs = 20000);
// The texts of a row as the list shows them: the five columns, then Problem.
QStringList shownRow(const TAppForm& form, int row);
// Column 0 of every row.
QStringList shownNames(const TAppForm& form);
// What keeps a control of the main window (a button, a box, the filter, the
// list) from being seen and used whole: hidden, cut off by a parent or the
// window's edge, smaller than it needs, or lying over another control. An
// empty text when every control is shown whole.
QString controlsNotShownWhole(const TAppForm& form);
