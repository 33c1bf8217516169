/*
 * Fills an AppEnvironment from the running process: the program's folder, the generic
 * configuration location, the process's locale formats, and three callables bound to the free
 * functions below. The folder chooser builds its dialog with createFolderDialog and runs it
 * modally.
 */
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
    env.chooseFolder = chooseFolderWithDialog;
    env.openUrl = openUrlOnDesktop;
    env.restartProgram = restartThisProgram;
    return env;
}

std::unique_ptr<QFileDialog> createFolderDialog(QWidget* parent, const QString& startFolder)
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

QString chooseFolderWithDialog(QWidget* parent, const QString& startFolder)
{
    const std::unique_ptr<QFileDialog> dialog = createFolderDialog(parent, startFolder);
    // Any result but Accepted, such as Escape or closing the window, gives the empty text that
    // chooseFolder treats as cancelled.
    if (dialog->exec() != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog->selectedFiles();
    // An empty selection after accepting also gives an empty text; otherwise the first chosen
    // entry is returned.
    return chosen.isEmpty() ? QString() : chosen.first();
}

void openUrlOnDesktop(const QUrl& url)
{
    platform::launcher().openUrl(url);
}

void restartThisProgram()
{
    // The new instance starts detached and without arguments first; exit(0) then asks the event
    // loop to end this one.
    QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    QCoreApplication::exit(0);
}
