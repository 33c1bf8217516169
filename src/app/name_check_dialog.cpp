#include "app/name_check_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

NameCheckDialog::NameCheckDialog(const NameCheckChoice& choice, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("NameCheckDialog"));
    setWindowTitle(QStringLiteral("Check Names and Paths"));
    setAttribute(Qt::WA_DeleteOnClose);

    targetBox = new QComboBox(this);
    targetBox->setObjectName(QStringLiteral("targetBox"));
    for (const NameCheckTarget target : kNameCheckTargets)
        targetBox->addItem(nameCheckTargetCaption(target), int(target));
    targetBox->setCurrentIndex(targetBox->findData(int(choice.target)));
    folderEdit = new QLineEdit(choice.targetFolder, this);
    folderEdit->setObjectName(QStringLiteral("folderEdit"));
    folderEdit->setPlaceholderText(QStringLiteral("e.g. C:\\Backup (optional)"));
    // Wide enough for a typical folder and for the whole title and hint.
    folderEdit->setMinimumWidth(folderEdit->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 34);

    auto* intro = new QLabel(QStringLiteral("Lists the entries below the chosen folder whose names "
                                            "or paths the target system does not accept, each "
                                            "with its problem. The other options of the search "
                                            "apply."),
                             this);
    intro->setWordWrap(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Target system:"), targetBox);
    form->addRow(QStringLiteral("Target &folder:"), folderEdit);
    auto* folderNote = new QLabel(QStringLiteral("The folder there that receives the contents; "
                                                 "its length counts towards the path limits."),
                                  this);
    folderNote->setWordWrap(true);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    auto* all = new QVBoxLayout(this);
    all->addWidget(intro);
    all->addLayout(form);
    all->addWidget(folderNote);
    all->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        Q_EMIT checkAccepted(this->choice());
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

NameCheckChoice NameCheckDialog::choice() const
{
    NameCheckChoice c;
    c.target = NameCheckTarget(targetBox->currentData().toInt());
    c.targetFolder = folderEdit->text().trimmed();
    return c;
}
