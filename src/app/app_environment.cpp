#include "app/app_environment.h"

#include "platform/desktop/launcher.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QProcess>

AppEnvironment AppEnvironment::forThisProcess()
{
    AppEnvironment env;
    env.programFolder = QCoreApplication::applicationDirPath();
    env.formats = platform::readProcessFormatSettings();
    env.chooseFolder = ChooseFolderWithDialog;
    env.openUrl = OpenUrlOnDesktop;
    env.restartProgram = RestartThisProgram;
    return env;
}

QString ChooseFolderWithDialog(QWidget* parent, const QString& startFolder)
{
    QFileDialog dialog(parent, QStringLiteral("Select folder:"), startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Select"));
    if (!startFolder.isEmpty())
        dialog.selectFile(startFolder);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

void OpenUrlOnDesktop(const QUrl& url)
{
    platform::launcher().openUrl(url);
}

void RestartThisProgram()
{
    QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    QCoreApplication::exit(0);
}
