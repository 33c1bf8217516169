/*
 * The export options dialog over the main form. Save asks for a path, builds ExportOptions from
 * the controls and the form, waits for any running sort, then starts an ExportRun on the form's
 * result list. While a run exists, form_.exportsReading counts it, so waitForExports can block
 * until every run has stopped reading the list. finishExport or the destructor lowers the counter
 * once for each run started. finishExport releases the run, re-enables Save, reports the outcome
 * and emits exportFinished.
 */
#include "app/form_export.h"

#include "app/app_form.h"
#include "app/export_run.h"
#include "app/save_dialog.h"
#include "ui/message_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

SaveDialogRequest saveDialogFor(ExportType type)
{
    switch (type) {
    case ExportType::Html:
        // Each filter is "label|pattern" pairs separated by "|", and the first value is the
        // default extension.
        return {QStringLiteral("html"), QStringLiteral("HTML File|*.html|Any File|*.*")};
    case ExportType::Txt:
        return {QStringLiteral("txt"), QStringLiteral("Text File|*.txt|Any File|*.*")};
    case ExportType::Csv:
        return {QStringLiteral("csv"), QStringLiteral("CSV File|*.csv|Any File|*.*")};
    case ExportType::Spreadsheet:
    // Spreadsheet and any other value share the XLS/XLSX choice, with .xls as the default
    // extension.
    default:
        return {QStringLiteral("xls"),
                QStringLiteral("XLS File|*.xls|XLSX File|*.xlsx|Any File|*.*")};
    }
}

} // namespace

TFormExport::TFormExport(TAppForm& form)
    : QDialog(&form, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      form_(form)
{
    setObjectName(QStringLiteral("FormExport"));
    setWindowTitle(QStringLiteral("Export to File"));
    setModal(false);

    GroupBox2 = named(new QGroupBox(QStringLiteral("Include Headers"), this), "GroupBox2");
    RadioButtonHeaderYes =
        named(new QRadioButton(QStringLiteral("Yes"), GroupBox2), "RadioButtonHeaderYes");
    RadioButtonHeaderNo =
        named(new QRadioButton(QStringLiteral("No"), GroupBox2), "RadioButtonHeaderNo");
    RadioButtonHeaderYes->setChecked(true);
    auto* headers = new QHBoxLayout(GroupBox2);
    headers->addWidget(RadioButtonHeaderYes);
    headers->addWidget(RadioButtonHeaderNo);

    GroupBox1 = named(new QGroupBox(QStringLiteral("Columns"), this), "GroupBox1");
    CheckBox1 = named(new QCheckBox(QStringLiteral("Name"), GroupBox1), "CheckBox1");
    CheckBox2 = named(new QCheckBox(QStringLiteral("Date"), GroupBox1), "CheckBox2");
    CheckBox3 = named(new QCheckBox(QStringLiteral("Type"), GroupBox1), "CheckBox3");
    CheckBox4 = named(new QCheckBox(QStringLiteral("Size"), GroupBox1), "CheckBox4");
    CheckBox5 = named(new QCheckBox(QStringLiteral("Length"), GroupBox1), "CheckBox5");
    problemColumnBox =
        named(new QCheckBox(QStringLiteral("Problem"), GroupBox1), "problemColumnBox");
    changeColumnBox = named(new QCheckBox(QStringLiteral("Change"), GroupBox1), "changeColumnBox");
    CheckBox1->setChecked(true);
    // The Problem column is offered, and starts checked, only when the list carries check results;
    // the Change column does the same for a comparison list.
    const bool checkedList = form_.listCheck().has_value();
    problemColumnBox->setEnabled(checkedList);
    problemColumnBox->setChecked(checkedList);
    const bool comparison = form_.listIsComparison();
    changeColumnBox->setEnabled(comparison);
    changeColumnBox->setChecked(comparison);
    auto* columns = new QVBoxLayout(GroupBox1);
    for (QCheckBox* box :
         {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, problemColumnBox, changeColumnBox})
        columns->addWidget(box);

    GroupBox3 = named(new QGroupBox(QStringLiteral("Output Filetype"), this), "GroupBox3");
    RadioButtonHTML = named(new QRadioButton(QStringLiteral("HTML"), GroupBox3), "RadioButtonHTML");
    RadioButtonTXT = named(new QRadioButton(QStringLiteral("TXT"), GroupBox3), "RadioButtonTXT");
    RadioButtonCSV = named(new QRadioButton(QStringLiteral("CSV"), GroupBox3), "RadioButtonCSV");
    RadioButtonXLS =
        named(new QRadioButton(QStringLiteral("XLS / XLSX"), GroupBox3), "RadioButtonXLS");
    RadioButtonHTML->setChecked(true);
    auto* types = new QVBoxLayout(GroupBox3);
    for (QRadioButton* r : {RadioButtonHTML, RadioButtonTXT, RadioButtonCSV, RadioButtonXLS})
        types->addWidget(r);

    GroupBox4 = named(new QGroupBox(QStringLiteral("Treeview"), this), "GroupBox4");
    RadioButtonTreeviewYes =
        named(new QRadioButton(QStringLiteral("Yes"), GroupBox4), "RadioButtonTreeviewYes");
    RadioButtonTreeviewNo =
        named(new QRadioButton(QStringLiteral("No"), GroupBox4), "RadioButtonTreeviewNo");
    RadioButtonTreeviewNo->setChecked(true);
    auto* tree = new QHBoxLayout(GroupBox4);
    tree->addWidget(RadioButtonTreeviewYes);
    tree->addWidget(RadioButtonTreeviewNo);

    Button1 = named(new QPushButton(QStringLiteral("Save"), this), "Button1");
    Button2 = named(new QPushButton(QStringLiteral("Cancel"), this), "Button2");
    // Neither button is auto-default, so Enter in the dialog triggers neither Save nor Cancel.
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);

    auto* left = new QVBoxLayout;
    left->addWidget(GroupBox2);
    left->addWidget(GroupBox1);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(GroupBox3);
    right->addWidget(GroupBox4);
    right->addStretch();
    auto* groups = new QHBoxLayout;
    groups->addLayout(left);
    groups->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* all = new QVBoxLayout(this);
    all->addLayout(groups);
    all->addLayout(buttons);
    // The dialog's size is fixed to what its layouts ask for, so it cannot be resized.
    all->setSizeConstraint(QLayout::SetFixedSize);

    connect(CheckBox1, &QCheckBox::toggled, this, &TFormExport::CheckBox1Click);
    connect(Button1, &QPushButton::clicked, this, &TFormExport::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFormExport::Button2Click);
}

TFormExport::~TFormExport()
{
    // run_ is still set only when finishExport never ran for it. Destroying it here cancels and
    // joins the export, and the counter raised in Button1Click is lowered here instead.
    if (run_) {
        run_.reset();
        --form_.exportsReading;
    }
}

void TFormExport::CheckBox1Click(bool checked)
{
    // Treeview applies only with the Name column, which chosenOptions also requires.
    RadioButtonTreeviewYes->setEnabled(checked);
    RadioButtonTreeviewNo->setEnabled(checked);
}

void TFormExport::Button2Click()
{
    // Only hides the dialog, so the dialog and an export it is running both stay alive.
    hide();
}

void TFormExport::reject()
{
    // Esc and the close box: the same as Cancel.
    Button2Click();
}

bool TFormExport::exportRunning() const
{
    return run_ != nullptr;
}

ExportType TFormExport::chosenType() const
{
    // The buttons are tested in this order; when none of the first three is checked, the result is
    // Spreadsheet.
    if (RadioButtonTXT->isChecked())
        return ExportType::Txt;
    if (RadioButtonHTML->isChecked())
        return ExportType::Html;
    if (RadioButtonCSV->isChecked())
        return ExportType::Csv;
    return ExportType::Spreadsheet;
}

ExportOptions TFormExport::chosenOptions(ExportType type) const
{
    ExportOptions o;
    o.type = type;
    o.includeHeaders = RadioButtonHeaderYes->isChecked();
    // A list searched again since the dialog opened may have no problems.
    const bool problems = problemColumnBox->isChecked() && form_.listCheck().has_value();
    const bool changes = changeColumnBox->isChecked() && form_.listIsComparison();
    o.columns = {CheckBox1->isChecked(),
                 CheckBox2->isChecked(),
                 CheckBox3->isChecked(),
                 CheckBox4->isChecked(),
                 CheckBox5->isChecked(),
                 problems,
                 changes};
    // A tree needs names, so an unchecked Name column turns Treeview off whatever its buttons say.
    o.treeview = CheckBox1->isChecked() && RadioButtonTreeviewYes->isChecked();
    // Read once for the whole export.
    o.nameOptions.HideInitialPath = form_.CheckBox2->isChecked();
    o.nameOptions.HideFileExtension = form_.CheckBox6->isChecked();
    o.nameOptions.SourceDirectory = form_.LabelDirectory->text();
    o.listSeparator = form_.appFormats.listSeparator;
    o.title = form_.identity.AppDisplayName;
    o.diskUsage = form_.listShowsDiskUsage();
    return o;
}

void TFormExport::Button1Click()
{
    if (run_)
        return; // one export at a time per dialog
    const ExportType type = chosenType();
    const QString path = runSaveDialog(this, saveDialogFor(type));
    // An empty path means the save dialog was cancelled.
    if (path.isEmpty())
        return;
    const ExportOptions options = chosenOptions(type);
    // A sort that is being computed takes effect first; then the list stays
    // as it is until the export has read it.
    while (form_.sortRunning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents |
                                        QEventLoop::ExcludeUserInputEvents);
    // The wait above blocks instead of spinning and leaves user input queued, so the count read
    // here matches the records that recordsOf hands to the run.
    const qsizetype count = form_.resultList.count();
    // The run is a child of this dialog, so its progress dialog appears over the export dialog and
    // not over the main window.
    run_ = std::make_unique<ExportRun>(this, path, options, count, recordsOf(form_.resultList),
                                       form_.formats);
    // While this counter is above zero, the form's result list is being read and must not be
    // removed from or reordered.
    ++form_.exportsReading;
    Button1->setEnabled(false);
    connect(run_.get(), &ExportRun::finished, this,
            [this, type](const ExportResult& result) { finishExport(result, type); });
    run_->start();
}

void TFormExport::finishExport(const ExportResult& result, ExportType type)
{
    // The run is deleted later: this is called from its own signal.
    run_.release()->deleteLater();
    --form_.exportsReading;
    Button1->setEnabled(true);
    if (result.status == ExportResult::Failed) {
        // A failed spreadsheet export is shown as a warning with a beep; other failures are shown
        // as errors titled with the product name.
        if (type == ExportType::Spreadsheet) {
            ShowMessageDialog(result.message, MessageKind::Warning, mbOK,
                              QStringLiteral("WARNING"));
            QApplication::beep();
        } else {
            ShowMessageDialog(result.message, MessageKind::Error, mbOK,
                              form_.identity.AppProductName);
        }
    } else if (result.status == ExportResult::Written) {
        QApplication::beep();
    }
    // Emitted for every outcome, after the counter and the Save button have been restored.
    Q_EMIT exportFinished(result);
}

void waitForExports(const TAppForm& form)
{
    // Returns at once when no export is running. Otherwise events are processed, with user input
    // held back, until each run's finishExport or destructor has lowered the counter.
    while (form.exportsReading > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents |
                                        QEventLoop::ExcludeUserInputEvents);
}
