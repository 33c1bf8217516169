#include "app/app_environment.h"
#include "app/app_form.h"
#include "app/app_setup.h"
#include "platform/file_system.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

int main(int argc, char** argv)
{
    // A listing holds one open folder per level of depth.
    platform::raiseOpenFileLimit();

    QApplication app(argc, argv);
    setApplicationIdentity();

    // Marks a running instance for as long as it runs; nothing tests it.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QLockFile instanceMark(QDir(runtime.isEmpty() ? QDir::tempPath() : runtime)
                               .filePath(QStringLiteral("KESTRAB_Tindrel.lock")));
    instanceMark.tryLock(0);

    // The window places itself on its screen.
    TAppForm form(AppEnvironment::forThisProcess());
    form.show();
    return app.exec();
}
