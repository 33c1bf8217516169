/*
 * Builds the time-limit dialog around one spin box seeded with the given seconds. The box runs
 * from 0 to kMaxFolderTimeout, and 0 is shown as "No limit". OK commits any half-typed value,
 * emits secondsAccepted and then accepts.
 */
#include "app/folder_timeout_dialog.h"

#include "session/app_settings.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

FolderTimeoutDialog::FolderTimeoutDialog(int seconds, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FolderTimeoutDialog"));
    setWindowTitle(QStringLiteral("Time Limit per Folder"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("A folder that does not answer for this long (a "
                                           "network or cloud drive that stopped answering) is "
                                           "reported as not read, and the search goes on."),
                            this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* form = new QFormLayout;
    secondsBox = new QSpinBox(this);
    secondsBox->setObjectName(QStringLiteral("SpinBoxSeconds"));
    secondsBox->setRange(0, kMaxFolderTimeout);
    secondsBox->setSuffix(QStringLiteral(" s"));
    // The special text replaces the minimum value, 0, which means the search waits without a
    // limit.
    secondsBox->setSpecialValueText(QStringLiteral("No limit"));
    secondsBox->setValue(seconds);
    form->addRow(QStringLiteral("&Time limit:"), secondsBox);
    layout->addLayout(form);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Commits text that was typed but not yet parsed, so typing 30 and clicking OK at once
        // yields 30 and not the old value.
        secondsBox->interpretText();
        Q_EMIT secondsAccepted(secondsBox->value());
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}
