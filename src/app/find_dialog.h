#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

// The find rule of the list: the text occurs in the shown name, with the
// letters A to Z folded to a to z on both sides (no other character is
// folded). An empty text matches nothing.
bool findTextMatches(const QString& findText, const QString& shownName);

// The non-modal find dialog of the main window: a text box and "Find Next".
// It is kept between openings, and so is its text; each "Find Next"
// (or Enter) emits findNext.
class TFindDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFindDialog(QWidget* parent = nullptr);

    QString findText() const;

    QLineEdit* EditFind = nullptr;
    QPushButton* ButtonFindNext = nullptr;
    QPushButton* ButtonCancel = nullptr;

Q_SIGNALS:
    void findNext();
};
