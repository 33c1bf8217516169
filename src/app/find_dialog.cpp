/*
 * Holds the list's find rule and the result text, plus the non-modal Find dialog. findTextMatches
 * compares after folding only ASCII letters, and foundRowsText formats the row count with the
 * process's grouping. The dialog emits findNext on Find Next or Enter, only hides on Cancel so its
 * text survives, and on each showing focuses the box with its text selected.
 */
#include "app/find_dialog.h"

#include "search/name_filter.h"
#include "search/result_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

bool findTextMatches(const QString& findText, const QString& shownName)
{
    // Needed because contains() with an empty needle would match every name.
    if (findText.isEmpty())
        return false;
    // Both sides are folded and then compared case-sensitively, so only A to Z fold; "É" still
    // does not match "é".
    return lowerAsciiLetters(shownName).contains(lowerAsciiLetters(findText), Qt::CaseSensitive);
}

QString foundRowsText(qsizetype rows, const platform::ProcessFormatSettings& formats)
{
    if (rows == 0)
        return QStringLiteral("No row matches");
    // The count is grouped by the given formats, so 20086 reads as "20,086 rows selected".
    return GroupedNumberText(rows, formats) +
           (rows == 1 ? QStringLiteral(" row selected") : QStringLiteral(" rows selected"));
}

TFindDialog::TFindDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FindDialog1"));
    setWindowTitle(QStringLiteral("Find"));
    setModal(false);

    auto* rows = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* what = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Fi&nd what:"), this);
    what->addWidget(label);
    EditFind = new QLineEdit(this);
    EditFind->setObjectName(QStringLiteral("EditFind"));
    EditFind->setMinimumWidth(220);
    // The label's "&n" is its shortcut to the text box, not a visible "&".
    label->setBuddy(EditFind);
    what->addWidget(EditFind, 1);
    left->addLayout(what);
    LabelResult = new QLabel(this);
    LabelResult->setObjectName(QStringLiteral("LabelResult"));
    left->addWidget(LabelResult);
    left->addStretch(1);
    rows->addLayout(left, 1);

    auto* buttons = new QVBoxLayout;
    ButtonFindNext = new QPushButton(QStringLiteral("&Find Next"), this);
    ButtonFindNext->setObjectName(QStringLiteral("ButtonFindNext"));
    ButtonFindNext->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    // Enter always means Find Next, whichever button had the focus last.
    ButtonCancel->setAutoDefault(false);
    buttons->addWidget(ButtonFindNext);
    buttons->addWidget(ButtonCancel);
    buttons->addStretch(1);
    rows->addLayout(buttons);

    connect(ButtonFindNext, &QPushButton::clicked, this, &TFindDialog::findNext);
    // Cancel only hides the dialog, so the dialog and its text are kept for the next opening.
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::hide);
}

QString TFindDialog::findText() const
{
    return EditFind->text();
}

void TFindDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Find Next is made the default again on every showing, so Enter always finds.
    ButtonFindNext->setDefault(true);
    EditFind->setFocus();
    EditFind->selectAll();
}
