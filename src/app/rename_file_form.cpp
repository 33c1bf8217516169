/*
 * Splits paths for renaming and provides a modeless rename dialog. The caller sets the item and a
 * rename step before showing it. The first show records the old folder and name. OK joins the
 * current directory label with the edited name and passes both paths to the step, and the dialog
 * closes only when the step accepts. WA_DeleteOnClose means every close, whether by OK, Cancel or
 * the window's close button, destroys the dialog.
 */
#include "app/rename_file_form.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

RenameParts splitPathForRename(const QString& path)
{
    // With no slash, lastIndexOf gives -1, so the folder is empty and the name is the whole path.
    // For example, "/a/b.txt" gives "/a/" and "b.txt".
    const qsizetype slash = path.lastIndexOf(u'/');
    return {path.left(slash + 1), path.mid(slash + 1)};
}

qsizetype nameLengthWithoutExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // A leading dot counts too: ".bashrc" gives 0, so nothing ends up selected.
    return dot < 0 ? name.size() : dot;
}

TFormRenameFile::TFormRenameFile(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormRenameFile"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("Rename File"));
    setFixedSize(677, 90);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->addWidget(new QLabel(QStringLiteral("Directory:"), this), 0, 0);
    LabelDir = new QLabel(this);
    LabelDir->setObjectName(QStringLiteral("LabelDir"));
    LabelDir->setTextFormat(Qt::PlainText);
    grid->addWidget(LabelDir, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Filename:"), this), 1, 0);
    EditName = new QLineEdit(this);
    EditName->setObjectName(QStringLiteral("EditName"));
    EditName->setFixedWidth(588);
    grid->addWidget(EditName, 1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true); // Enter in the edit box
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    grid->addLayout(buttons, 2, 0, 1, 2);

    connect(ButtonOK, &QPushButton::clicked, this, &TFormRenameFile::ButtonOKClick);
    // Esc rejects the dialog, as Cancel does.
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormRenameFile::ButtonCancelClick);
}

void TFormRenameFile::setItem(const QString& folder, const QString& name)
{
    LabelDir->setText(folder);
    LabelDir->setToolTip(folder);
    EditName->setText(name);
}

void TFormRenameFile::setRenameStep(RenameStep step)
{
    renameStep_ = std::move(step);
}

void TFormRenameFile::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show records the old path. A show after a hide keeps the path recorded the
    // first time.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFormRenameFile::FormShow()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    OldFolder = LabelDir->text();
    OldName = EditName->text();
    EditName->setFocus();
    // Selects only the part before the extension: for "report.txt", the first 6 characters.
    EditName->setSelection(0, int(nameLengthWithoutExtension(OldName)));
}

void TFormRenameFile::ButtonOKClick()
{
    const QString oldPath = OldFolder + OldName;
    const QString newPath = LabelDir->text() + EditName->text();
    // The old path comes from what was recorded at the first show, and the new one from the label
    // and edit box as they are now. Without a step, OK simply closes.
    if (renameStep_ && !renameStep_(oldPath, newPath)) {
        EditName->setFocus();
        return;
    }
    close();
}

void TFormRenameFile::ButtonCancelClick()
{
    close();
}
