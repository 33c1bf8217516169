#pragma once

#include <QString>
#include <functional>

class QWidget;

// One dialog that picks an existing file to read. The filter holds
// description and pattern pairs, as the save dialog's does ("Saved List
// |*.tindrel-list|Any File|*.*").
struct OpenDialogRequest {
    QString title;
    QString filter;
    QString startFolder; // empty: the dialog's own choice
};

// Shows the dialog (or asks the test hook) and returns the chosen path, or
// an empty text when the user cancelled.
QString runOpenDialog(QWidget* parent, const OpenDialogRequest& request);

// While set, runOpenDialog shows nothing and returns what the hook answers.
using OpenDialogHook = std::function<QString(const OpenDialogRequest&)>;
void setOpenDialogHook(OpenDialogHook hook);
