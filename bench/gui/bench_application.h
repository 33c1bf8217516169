#pragma once
// The start of every window benchmark: the real program's widgets on the
// offscreen platform (unless QT_QPA_PLATFORM names another), settings in
// the test folders, and message boxes answered at once (their text goes to
// standard error).

#include "app/app_environment.h"
#include "platform/format_settings.h"
#include "ui/message_dialog.h"

#include <QApplication>
#include <QStandardPaths>
#include <cstdio>

// A window's environment with its settings in `folder`: no folder chooser,
// no browser, no restart.
inline AppEnvironment benchEnvironment(const QString& folder)
{
    AppEnvironment env;
    env.programFolder = folder;
    env.configFolder = folder;
    env.formats = platform::readProcessFormatSettings();
    env.chooseFolder = [](QWidget*, const QString&) { return QString(); };
    env.openUrl = [](const QUrl&) {};
    env.restartProgram = [] {};
    return env;
}

class BenchApplication {
public:
    BenchApplication(int& argc, char** argv) : app_((choosePlatform(), argc), argv)
    {
        QStandardPaths::setTestModeEnabled(true);
        setMessageDialogHook([](const MessageDialogRequest& r) {
            std::fprintf(stderr, "message box: %s\n", qPrintable(r.text));
            return r.escapeResult;
        });
    }

private:
    static void choosePlatform()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app_;
};
