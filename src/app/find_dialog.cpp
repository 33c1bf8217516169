#include "app/find_dialog.h"

#include "search/name_filter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

bool findTextMatches(const QString& findText, const QString& shownName)
{
    if (findText.isEmpty())
        return false;
    return lowerAsciiLetters(shownName).contains(lowerAsciiLetters(findText), Qt::CaseSensitive);
}

TFindDialog::TFindDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FindDialog1"));
    setWindowTitle(QStringLiteral("Find"));
    setModal(false);

    auto* rows = new QHBoxLayout(this);
    auto* left = new QHBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Fi&nd what:"), this));
    EditFind = new QLineEdit(this);
    EditFind->setObjectName(QStringLiteral("EditFind"));
    EditFind->setMinimumWidth(220);
    left->addWidget(EditFind, 1);
    rows->addLayout(left, 1);

    auto* buttons = new QVBoxLayout;
    ButtonFindNext = new QPushButton(QStringLiteral("&Find Next"), this);
    ButtonFindNext->setObjectName(QStringLiteral("ButtonFindNext"));
    ButtonFindNext->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    buttons->addWidget(ButtonFindNext);
    buttons->addWidget(ButtonCancel);
    buttons->addStretch(1);
    rows->addLayout(buttons);

    connect(ButtonFindNext, &QPushButton::clicked, this, &TFindDialog::findNext);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::hide);
}

QString TFindDialog::findText() const
{
    return EditFind->text();
}
