#pragma once

#include <QString>
#include <functional>

class QWidget;

// One save dialog: it asks before it overwrites a file, has no read-only
// box and can be resized. The filter holds description and pattern pairs
// ("HTML File|*.html|Any File|*.*"); the default extension is added to a
// name that has none.
struct SaveDialogRequest {
    QString defaultExtension;
    QString filter;
};

// Shows the dialog (or asks the test hook) and returns the chosen path, or
// an empty text when the user cancelled.
QString runSaveDialog(QWidget* parent, const SaveDialogRequest& request);

// While set, runSaveDialog shows nothing and returns what the hook answers.
using SaveDialogHook = std::function<QString(const SaveDialogRequest&)>;
void setSaveDialogHook(SaveDialogHook hook);
