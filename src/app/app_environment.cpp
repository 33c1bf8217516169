#include "app/app_environment.h"

#include "platform/desktop/launcher.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QProcess>
#include <QStandardPaths>

AppEnvironment AppEnvironment::forThisProcess()
{
    AppEnvironment env;
    env.programFolder = QCoreApplication::applicationDirPath();
    env.configFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    env.formats = platform::readProcessFormatSettings();
    env.chooseFolder = ChooseFolderWithDialog;
    env.openUrl = OpenUrlOnDesktop;
    env.restartProgram = RestartThisProgram;
    return env;
}

std::unique_ptr<QFileDialog> CreateFolderDialog(QWidget* parent, const QString& startFolder)
{
    auto dialog =
        std::make_unique<QFileDialog>(parent, QStringLiteral("Select folder:"), startFolder);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Select"));
    if (!startFolder.isEmpty())
        dialog->selectFile(startFolder);
    return dialog;
}

QString ChooseFolderWithDialog(QWidget* parent, const QString& startFolder)
{
    const std::unique_ptr<QFileDialog> dialog = CreateFolderDialog(parent, startFolder);
    if (dialog->exec() != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog->selectedFiles();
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
