#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// A path split for renaming: the folder part up to and including the last
// "/", and the name part after it.
struct RenameParts {
    QString folder;
    QString name;
};
RenameParts splitPathForRename(const QString& path);

// The length of the name without its extension: the part before the last
// "."; the whole name when it has none.
qsizetype nameLengthWithoutExtension(const QString& name);

// The rename dialog: modeless, several may be open at once, each with the
// item it was opened for. It shows the folder and an edit box with the name
// (the part before the extension selected), records the old path when it is
// shown, and on OK hands the old and the new path to its rename step; it
// closes when the step answers true (done, or nothing to do) and stays open
// with the typed name when the step refused. Closing always destroys it.
class TFormRenameFile : public QDialog {
    Q_OBJECT
public:
    using RenameStep = std::function<bool(const QString& oldPath, const QString& newPath)>;

    explicit TFormRenameFile(QWidget* parent = nullptr);

    // The item: the folder goes into the directory label and its tooltip,
    // the name into the edit box.
    void setItem(const QString& folder, const QString& name);
    void setRenameStep(RenameStep step);

    QLabel* LabelDir = nullptr;
    QLineEdit* EditName = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCancel = nullptr;

    // Recorded when the dialog is shown.
    QString OldFolder;
    QString OldName;

    void FormShow();
    void ButtonOKClick();
    void ButtonCancelClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    RenameStep renameStep_;
    bool shown_ = false;
};
