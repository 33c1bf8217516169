#pragma once

#include <QFileDialog>
#include <QHash>
#include <QString>
#include <functional>

class QWidget;

// One save dialog: it asks before it overwrites a file, has no read-only
// box and can be resized. The filter holds description and pattern pairs
// ("HTML File|*.html|Any File|*.*"); a name typed without an extension gets
// the one of the chosen type, or the default extension under a type that
// names none ("Any File").
struct SaveDialogRequest {
    QString defaultExtension;
    QString filter;
};

// The dialog that runSaveDialog shows.
class SaveFileDialog : public QFileDialog {
    Q_OBJECT
public:
    SaveFileDialog(QWidget* parent, const SaveDialogRequest& request);

    // The extension follows the chosen type before the name is taken (and
    // before an existing file of that name is asked about).
    void accept() override;

private:
    void useExtensionOf(const QString& nameFilter);

    QString defaultExtension_;
    QHash<QString, QString> extensions_; // name filter -> its extension
};

// Shows the dialog (or asks the test hook) and returns the chosen path, or
// an empty text when the user cancelled.
QString runSaveDialog(QWidget* parent, const SaveDialogRequest& request);

// While set, runSaveDialog shows nothing and returns what the hook answers.
using SaveDialogHook = std::function<QString(const SaveDialogRequest&)>;
void setSaveDialogHook(SaveDialogHook hook);
