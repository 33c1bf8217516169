#pragma once

#include "export/export_options.h"
#include "export/export_writer.h"

#include <QDialog>
#include <memory>

class ExportRun;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TAppForm;

// "Export to File": writes every record of the main window's list, in the
// list's order, as HTML, TXT, CSV or a workbook. Modeless; each opening
// makes a fresh one, and Cancel or the close box only hide it. It stays
// open after a save, so the user can export again with other choices.
class TFormExport : public QDialog {
    Q_OBJECT
public:
    explicit TFormExport(TAppForm& form);
    ~TFormExport() override;

    QGroupBox* GroupBox2 = nullptr; // "Include Headers"
    QRadioButton* RadioButtonHeaderYes = nullptr;
    QRadioButton* RadioButtonHeaderNo = nullptr;
    QGroupBox* GroupBox1 = nullptr; // "Columns"
    QCheckBox* CheckBox1 = nullptr; // "Name"
    QCheckBox* CheckBox2 = nullptr; // "Date"
    QCheckBox* CheckBox3 = nullptr; // "Type"
    QCheckBox* CheckBox4 = nullptr; // "Size"
    QCheckBox* CheckBox5 = nullptr; // "Length"
    // "Problem": enabled, and checked at first, for a list made by a check
    // of names and paths.
    QCheckBox* problemColumnBox = nullptr;
    // "Change": enabled, and checked at first, for a comparison.
    QCheckBox* changeColumnBox = nullptr;
    QGroupBox* GroupBox3 = nullptr; // "Output Filetype"
    QRadioButton* RadioButtonHTML = nullptr;
    QRadioButton* RadioButtonTXT = nullptr;
    QRadioButton* RadioButtonCSV = nullptr;
    QRadioButton* RadioButtonXLS = nullptr;
    QGroupBox* GroupBox4 = nullptr; // "Treeview"
    QRadioButton* RadioButtonTreeviewYes = nullptr;
    QRadioButton* RadioButtonTreeviewNo = nullptr;
    QPushButton* Button1 = nullptr; // "Save"
    QPushButton* Button2 = nullptr; // "Cancel"

    // Save: asks for the file and starts the export.
    void Button1Click();
    // Cancel: hides the dialog; nothing is written.
    void Button2Click();
    // The tree layout belongs to the name column.
    void CheckBox1Click(bool checked);

    // True while an export of this dialog is running.
    bool exportRunning() const;

Q_SIGNALS:
    // After every export that was started, with its outcome (after the
    // message and the sound).
    void exportFinished(const ExportResult& result);

protected:
    void reject() override;

private:
    ExportType chosenType() const;
    ExportOptions chosenOptions(ExportType type) const;
    void finishExport(const ExportResult& result, ExportType type);

    TAppForm& form_;
    std::unique_ptr<ExportRun> run_;
};

// Lets the exports that are reading the main window's list finish, so that
// a command may change the list.
void waitForExports(const TAppForm& form);
