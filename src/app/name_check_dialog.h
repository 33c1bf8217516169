#pragma once

#include "session/name_check_choice.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QLineEdit;

// "Check Names and Paths": the system the listed tree is to be copied to
// and, optionally, the folder there. Modal and not blocking; OK emits
// checkAccepted and closes, Cancel closes. Closing destroys it.
class NameCheckDialog : public QDialog {
    Q_OBJECT
public:
    explicit NameCheckDialog(const NameCheckChoice& choice, QWidget* parent = nullptr);

    NameCheckChoice choice() const;

    QComboBox* targetBox = nullptr;
    QLineEdit* folderEdit = nullptr;
    QDialogButtonBox* buttons = nullptr;

Q_SIGNALS:
    void checkAccepted(const NameCheckChoice& choice);
};
