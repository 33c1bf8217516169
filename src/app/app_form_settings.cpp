/*
 * Keeps the main window's options in the settings store. A table ties six check boxes to their
 * stored keys, so setting defaults, connecting handlers and applying stored values all walk the
 * same list. applyStoredSettings relies on the handlers that connectOptionHandlers connects: it
 * changes controls, and their handlers store the values again and refresh the row texts. Menu
 * actions store their checked state when clicked. A write that fails shows an error message at
 * once.
 */
#include "app/app_form.h"

#include "app/folder_timeout_dialog.h"
#include "app/help_page.h"
#include "app/result_list_model.h"
#include "session/app_settings.h"
#include "session/search_run.h"
#include "ui/message_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QUrl>
#include <array>

namespace {

// The check boxes of the window that keep their state in the settings, by
// stored key; their defaults and the rules for stored values are those of
// CheckBoxOptions.
struct OptionBox {
    // Pointer to the member of TAppForm that holds the box, so one constant table serves whichever
    // form it is applied to.
    QCheckBox* TAppForm::*box;
    // Looked up in CheckBoxOptions by optionOf, both for the default and for the rules that read
    // the stored text.
    QLatin1String key;
    bool shapesRows; // read when row texts and icons are produced
};

// A box added here gets its default, its storing handler and its stored value with no other
// change, as long as its key is also in CheckBoxOptions.
constexpr std::array<OptionBox, 6> kOptionBoxes{{
    {&TAppForm::CheckBox3, SettingsKeys::IncludeSubfolders, false},
    {&TAppForm::CheckBox1, SettingsKeys::CalculateFilesize, false},
    {&TAppForm::CheckBox4, SettingsKeys::ShowIcons, true},
    {&TAppForm::CheckBox2, SettingsKeys::HideInitialPath, true},
    {&TAppForm::CheckBox6, SettingsKeys::HideFileExtension, true},
    {&TAppForm::CheckBoxFile, SettingsKeys::FilterCaseSensitive, false},
}};

// Searches CheckBoxOptions linearly by key. Every key in kOptionBoxes must be present there; a
// missing key is a precondition the code does not handle.
const CheckBoxOption& optionOf(QLatin1String key)
{
    for (const CheckBoxOption& option : CheckBoxOptions) {
        if (option.key == key)
            return option;
    }
    Q_UNREACHABLE();
}

} // namespace

// Checks each table box to its option's default without reading the settings.
void TAppForm::setDefaultOptionBoxes()
{
    for (const OptionBox& entry : kOptionBoxes)
        (this->*entry.box)->setChecked(optionOf(entry.key).checkedByDefault);
}

void TAppForm::connectOptionHandlers()
{
    connect(RadioButton1, &QRadioButton::toggled, this, &TAppForm::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::toggled, this, &TAppForm::RadioButton2Click);
    connect(RadioButton3, &QRadioButton::toggled, this, &TAppForm::RadioButton3Click);
    connect(EditFile, &QLineEdit::textChanged, this, &TAppForm::EditFileChange);
    // Each box stores its state first, then does what else a click does.
    for (const OptionBox& entry : kOptionBoxes) {
        // Qt calls slots in the order they were connected, so the storing lambda runs before
        // updateRowTextOptions for the same toggle.
        QCheckBox* box = this->*entry.box;
        // The key is captured by value from the table entry; onOff turns the checked state into
        // the stored text.
        connect(box, &QCheckBox::toggled, this,
                [this, key = entry.key](bool checked) { storeSetting(key, onOff(checked)); });
        // Only boxes that change row texts or icons refresh the model on a toggle.
        if (entry.shapesRows)
            connect(box, &QCheckBox::toggled, this, &TAppForm::updateRowTextOptions);
    }
    // Connected after the loop, so CheckBoxFile's state is stored before this handler rewrites the
    // filter text. The text change then reaches EditFileChange, which stores the mask too.
    connect(CheckBoxFile, &QCheckBox::toggled, this, &TAppForm::CheckBoxFileClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TAppForm::BitBtn1Click);
    connect(Button1, &QPushButton::clicked, this, &TAppForm::Button1Click);
}

// Stored values are applied by changing the controls: a control that
// changes runs its handler as a click would, which stores the value again.
void TAppForm::applyStoredSettings()
{
    // Triggers the action as a menu click would. When the stored value does not ask for
    // show-as-found, nothing is triggered and the current strategy stays.
    if (storedShowAsFound(settings.read(SettingsKeys::SearchStrategy)))
        action(QStringLiteral("ShowResultsasFound1"))->trigger();

    // Checking a radio button emits toggled, so its handler stores the list type again. A button
    // that is already checked emits nothing.
    switch (storedListKind(settings.read(SettingsKeys::ListType))) {
    case ListKind::Files:
        RadioButton2->setChecked(true);
        break;
    case ListKind::Folders:
        RadioButton3->setChecked(true);
        break;
    case ListKind::Both:
        RadioButton1->setChecked(true);
        break;
    }

    // Without a stored folder, SelectedFolder and the label keep what they held.
    if (settings.has(SettingsKeys::LastFolder)) {
        SelectedFolder = settings.read(SettingsKeys::LastFolder);
        LabelDirectory->setText(SelectedFolder);
    }

    // textChanged fires only when the text differs, so EditFileChange stores the mask only then.
    // With no stored mask, DefaultFileMask is shown.
    EditFile->setText(settings.read(SettingsKeys::FileMask, DefaultFileMask));

    for (const OptionBox& entry : kOptionBoxes)
        (this->*entry.box)
            ->setChecked(storedChecked(optionOf(entry.key), settings.read(entry.key)));

    // QAction::setChecked emits toggled but not triggered, so the actions' click handlers do not
    // run here, and nothing is stored again.
    action(QStringLiteral("OneFileSystem1"))
        ->setChecked(storedChecked(OneFileSystemOption, settings.read(OneFileSystemOption.key)));
    action(QStringLiteral("FollowLinks1"))
        ->setChecked(storedChecked(FollowLinksOption, settings.read(FollowLinksOption.key)));
    action(QStringLiteral("CountLinksOnce1"))
        ->setChecked(storedChecked(CountLinksOnceOption, settings.read(CountLinksOnceOption.key)));
    action(QStringLiteral("DiskUsage1"))
        ->setChecked(storedChecked(DiskUsageOption, settings.read(DiskUsageOption.key)));
    folderTimeout_ = storedFolderTimeout(settings.read(SettingsKeys::FolderTimeout));

    // Called explicitly because a box whose state did not change emits no toggled. The label may
    // also now hold the stored folder, which SourceDirectory reads.
    updateRowTextOptions();
    setSearchFilters(storedSearchFilters(settings));
}

// An empty text from write means success. Any other text is shown in one error box per failed
// write; the value is not written again.
void TAppForm::storeSetting(const QString& key, const QString& value)
{
    const QString error = settings.write(key, value);
    if (!error.isEmpty())
        ShowMessageDialog(error, MessageKind::Error, mbOK, identity.AppProductName);
}

// Builds the options from the current controls, so it gives the same result whichever control
// changed last.
void TAppForm::updateRowTextOptions()
{
    RowTextOptions options;
    options.HideInitialPath = CheckBox2->isChecked();
    options.HideFileExtension = CheckBox6->isChecked();
    options.SourceDirectory = LabelDirectory->text();
    model_->setRowTextOptions(options);
    model_->setShowIcons(CheckBox4->isChecked());
}

// toggled fires for the button turned off as well as the one turned on; only the one turned on
// stores, so each choice is stored once.
void TAppForm::RadioButton1Click(bool checked)
{
    if (checked)
        storeSetting(SettingsKeys::ListType, listTypeText(ListKind::Both));
}

void TAppForm::RadioButton2Click(bool checked)
{
    if (checked)
        storeSetting(SettingsKeys::ListType, listTypeText(ListKind::Files));
}

void TAppForm::RadioButton3Click(bool checked)
{
    if (checked)
        storeSetting(SettingsKeys::ListType, listTypeText(ListKind::Folders));
}

void TAppForm::EditFileChange(const QString& text)
{
    storeSetting(SettingsKeys::FileMask, text);
}

void TAppForm::CheckBoxFileClick(bool checked)
{
    // The state is stored already; the filter text follows it.
    EditFile->setText(filterTextAfterCaseSensitiveClick(EditFile->text(), checked));
}

// Sets the flag, the menu check and the stored text together, so the three agree.
void TAppForm::GroupbyFolderLevel1Click()
{
    ShowAsFound = false;
    action(QStringLiteral("GroupbyFolderLevel1"))->setChecked(true);
    storeSetting(SettingsKeys::SearchStrategy, searchStrategyText(false));
}

void TAppForm::ShowResultsasFound1Click()
{
    ShowAsFound = true;
    action(QStringLiteral("ShowResultsasFound1"))->setChecked(true);
    storeSetting(SettingsKeys::SearchStrategy, searchStrategyText(true));
}

// Reads the action's check state, which has already changed when the click handler runs.
void TAppForm::OneFileSystem1Click()
{
    storeSetting(SettingsKeys::OneFileSystem,
                 onOff(action(QStringLiteral("OneFileSystem1"))->isChecked()));
    showFiltersPanel();
}

void TAppForm::FollowLinks1Click()
{
    storeSetting(SettingsKeys::FollowLinks,
                 onOff(action(QStringLiteral("FollowLinks1"))->isChecked()));
    showFiltersPanel();
}

void TAppForm::CountLinksOnce1Click()
{
    storeSetting(SettingsKeys::CountLinksOnce,
                 onOff(action(QStringLiteral("CountLinksOnce1"))->isChecked()));
}

void TAppForm::DiskUsage1Click()
{
    storeSetting(SettingsKeys::DiskUsage, onOff(action(QStringLiteral("DiskUsage1"))->isChecked()));
}

bool TAppForm::listShowsDiskUsage() const
{
    return model_->diskUsage();
}

// The dialog is modal but shown without exec, so this returns at once. The timeout changes and is
// stored only when secondsAccepted arrives; a dialog closed any other way leaves it as it was.
void TAppForm::FolderTimeout1Click()
{
    auto* dialog = new FolderTimeoutDialog(folderTimeout_, this);
    dialog->setModal(true);
    connect(dialog, &FolderTimeoutDialog::secondsAccepted, this, [this](int seconds) {
        folderTimeout_ = seconds;
        storeSetting(SettingsKeys::FolderTimeout, QString::number(seconds));
    });
    dialog->show();
}

// Only a Yes answer goes on; any other result returns with nothing changed.
void TAppForm::ResettoDefaults1Click()
{
    if (ShowMessageDialog(QStringLiteral("Restart Application?"), MessageKind::Confirmation,
                          mbYes | mbNo, QStringLiteral("Confirmation"),
                          {QStringLiteral("Yes"), QStringLiteral("No")}) != mrYes)
        return;
    QFile::remove(settings.filePath());
    // Nothing is stored any more, not even where the window was.
    delete layoutSaveTimer_;
    // Cleared so the form holds no pointer to the deleted timer.
    layoutSaveTimer_ = nullptr;
    QCoreApplication::processEvents();
    // A search still running ends before the program does.
    if (search_)
        search_->stopAndWait();
    // Runs only after any running search has been stopped and waited for.
    env_.restartProgram();
}

void TAppForm::OnlineHelp1Click()
{
    env_.openUrl(onlineHelpUrl(identity.AppProductName));
}
