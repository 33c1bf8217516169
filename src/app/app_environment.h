#pragma once

#include "platform/format_settings.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QFileDialog;
class QWidget;

// Everything the main window takes from its surroundings. The program fills
// it from the running process (forThisProcess); tests put in a temporary
// program folder, fixed formats and recorders for the dialogs and the
// desktop.
struct AppEnvironment {
    // Folder of the program file: settings.ini lives here only when the
    // folder already holds one (a portable copy).
    QString programFolder;

    // The user's configuration folder ($XDG_CONFIG_HOME, default
    // ~/.config): settings.ini lives below it.
    QString configFolder;

    // Date, number and elapsed-time formats of the user's locale.
    platform::ProcessFormatSettings formats;

    // The folder dialog: returns the chosen folder, or an empty text when the
    // user cancelled. startFolder is the folder the dialog opens on.
    std::function<QString(QWidget* parent, const QString& startFolder)> chooseFolder;

    // Opens a web address with the desktop's handler; failures are silent.
    std::function<void(const QUrl& url)> openUrl;

    // Starts the program anew and ends this instance.
    std::function<void()> restartProgram;

    // The process's own values: its folders, the locale formats, the real
    // folder dialog, the desktop launcher and a real restart.
    static AppEnvironment forThisProcess();
};

// The folder dialog of the program, built but not shown: titled "Select
// folder:", confirmed with "Select", folders only, opening on startFolder.
std::unique_ptr<QFileDialog> createFolderDialog(QWidget* parent, const QString& startFolder);

// Shows the folder dialog of the program: titled "Select folder:", confirmed with
// "Select", folders only, opening on startFolder.
QString chooseFolderWithDialog(QWidget* parent, const QString& startFolder);

// Opens a web address through the desktop's launcher (platform::launcher()).
void openUrlOnDesktop(const QUrl& url);

// Starts the program file again without arguments and quits this instance.
void restartThisProgram();
