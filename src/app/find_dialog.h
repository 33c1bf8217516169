#pragma once

#include "platform/format_settings.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// The find rule of the list: the text occurs in the shown name, with the
// letters A to Z folded to a to z on both sides (no other character is
// folded). An empty text matches nothing.
bool findTextMatches(const QString& findText, const QString& shownName);

// What the dialog says after a Find: "No row matches", "1 row selected",
// "20,086 rows selected".
QString foundRowsText(qsizetype rows, const platform::ProcessFormatSettings& formats);

// The non-modal find dialog of the main window: a text box and "Find Next".
// It is kept between openings, and so is its text; each "Find Next"
// (or Enter) emits findNext. Each opening puts the focus in the text box
// with its text selected, so typing replaces it and Enter finds.
class TFindDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFindDialog(QWidget* parent = nullptr);

    QString findText() const;

    QLineEdit* EditFind = nullptr;
    QPushButton* ButtonFindNext = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QLabel* LabelResult = nullptr; // how many rows the last Find selected

protected:
    void showEvent(QShowEvent* event) override;

Q_SIGNALS:
    void findNext();
};
