#pragma once

#include "export/not_read_export.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTreeView;

// "Entries Not Read": each entry the last search could not read, its path
// and the reason, in a list sortable by either column. Copy puts the
// selected rows (all rows when none is selected) on the clipboard as
// TAB-separated lines in the order shown; Export... writes all rows to a TXT
// or CSV file. Not modal; closing destroys it.
class NotReadDialog : public QDialog {
    Q_OBJECT
public:
    struct Actions {
        // Puts the lines on the clipboard (the window's clipboard code).
        std::function<void(const QStringList& lines)> copyLines;
        // Asks for the file and writes the rows there; `note` tells of
        // entries beyond those listed.
        std::function<void(const std::vector<NotReadRow>& rows, const QString& note)> exportRows;
    };

    // `total` counts every entry not read, `rows` the ones kept (at most
    // total).
    NotReadDialog(std::vector<NotReadRow> rows, qsizetype total, Actions actions,
                  QWidget* parent = nullptr);

    QLabel* summaryLabel = nullptr;
    QTreeView* view = nullptr;
    QPushButton* copyButton = nullptr;
    QPushButton* exportButton = nullptr;

    void setActions(Actions actions) { actions_ = std::move(actions); }

    // The rows in the order shown; only the selected ones when
    // selectedOnly is set.
    std::vector<NotReadRow> shownRows(bool selectedOnly) const;

    // The note a copy or an export ends with when not every entry is
    // listed; empty when all are.
    QString note() const;

private:
    void copy();
    void exportList();

    std::vector<NotReadRow> rows_;
    qsizetype total_ = 0;
    Actions actions_;
    QSortFilterProxyModel* sorted_ = nullptr;
};
