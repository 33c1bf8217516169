#pragma once

#include "session/search_filters.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDialogButtonBox;
class QLineEdit;
class QSpinBox;

// "Filters": size, date and depth limits and the masks of names to leave
// out of a search. Modal and not blocking: each limit has a box that turns
// it on and enables its value. OK checks the masks and that the limits can
// select anything; a fault is shown in a message box and the dialog stays
// open with what was typed. The dialog then emits filtersAccepted and
// closes; Cancel closes it and changes nothing. Closing destroys it.
class FiltersDialog : public QDialog {
    Q_OBJECT
public:
    explicit FiltersDialog(const SearchFilters& filters, QWidget* parent = nullptr);

    // The filters the controls hold.
    SearchFilters filters() const;

    QCheckBox* minSizeBox = nullptr;
    QSpinBox* minSizeAmount = nullptr;
    QComboBox* minSizeUnit = nullptr;
    QCheckBox* maxSizeBox = nullptr;
    QSpinBox* maxSizeAmount = nullptr;
    QComboBox* maxSizeUnit = nullptr;
    QCheckBox* modifiedFromBox = nullptr;
    QDateEdit* modifiedFromDate = nullptr;
    QCheckBox* modifiedBeforeBox = nullptr;
    QDateEdit* modifiedBeforeDate = nullptr;
    QCheckBox* depthBox = nullptr;
    QSpinBox* depthLevels = nullptr;
    QLineEdit* excludeEdit = nullptr;
    QDialogButtonBox* buttons = nullptr;

    // OK: checks the filters, then accepts them.
    void okClick();

Q_SIGNALS:
    void filtersAccepted(const SearchFilters& filters);
};
