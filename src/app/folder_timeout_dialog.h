#pragma once

#include <QDialog>

class QDialogButtonBox;
class QSpinBox;

// "Time Limit per Folder": how many seconds a folder may go without
// answering (a network or FUSE file system that stopped answering) before a
// search gives it up, reports it as not read and goes on; 0 waits as long as
// it takes. Modal and not blocking: OK emits secondsAccepted and closes,
// Cancel closes and changes nothing. Closing destroys it.
class FolderTimeoutDialog : public QDialog {
    Q_OBJECT
public:
    FolderTimeoutDialog(int seconds, QWidget* parent = nullptr);

    QSpinBox* secondsBox = nullptr;
    QDialogButtonBox* buttons = nullptr;

Q_SIGNALS:
    void secondsAccepted(int seconds);
};
