#include "app/app_form.h"

#include "session/app_settings.h"
#include "app/help_page.h"
#include "app/message_dialog.h"
#include "app/result_list_model.h"
#include "session/search_run.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

void TAppForm::connectOptionHandlers()
{
    connect(RadioButton1, &QRadioButton::toggled, this, &TAppForm::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::toggled, this, &TAppForm::RadioButton2Click);
    connect(RadioButton3, &QRadioButton::toggled, this, &TAppForm::RadioButton3Click);
    connect(EditFile, &QLineEdit::textChanged, this, &TAppForm::EditFileChange);
    connect(CheckBoxFile, &QCheckBox::toggled, this, &TAppForm::CheckBoxFileClick);
    connect(CheckBox1, &QCheckBox::toggled, this, &TAppForm::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::toggled, this, &TAppForm::CheckBox2Click);
    connect(CheckBox3, &QCheckBox::toggled, this, &TAppForm::CheckBox3Click);
    connect(CheckBox4, &QCheckBox::toggled, this, &TAppForm::CheckBox4Click);
    connect(CheckBox6, &QCheckBox::toggled, this, &TAppForm::CheckBox6Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TAppForm::BitBtn1Click);
    connect(Button1, &QPushButton::clicked, this, &TAppForm::Button1Click);
}

// Stored values are applied by changing the controls: a control that
// changes runs its handler as a click would, which stores the value again.
void TAppForm::applyStoredSettings()
{
    if (storedShowAsFound(settings.read(SettingsKeys::SearchStrategy)))
        action(QStringLiteral("ShowResultsasFound1"))->trigger();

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

    if (settings.has(SettingsKeys::LastFolder)) {
        SelectedFolder = settings.read(SettingsKeys::LastFolder);
        LabelDirectory->setText(SelectedFolder);
    }

    EditFile->setText(settings.read(SettingsKeys::FileMask, DefaultFileMask));

    CheckBox3->setChecked(storedCheckedDefaultOn(settings.read(SettingsKeys::IncludeSubfolders)));
    CheckBox1->setChecked(storedCheckedDefaultOn(settings.read(SettingsKeys::CalculateFilesize)));
    CheckBox4->setChecked(storedCheckedDefaultOff(settings.read(SettingsKeys::ShowIcons)));
    CheckBox2->setChecked(storedCheckedDefaultOff(settings.read(SettingsKeys::HideInitialPath)));
    CheckBox6->setChecked(storedCheckedDefaultOff(settings.read(SettingsKeys::HideFileExtension)));
    CheckBoxFile->setChecked(
        storedCheckedDefaultOff(settings.read(SettingsKeys::FilterCaseSensitive)));

    updateRowTextOptions();
}

void TAppForm::storeSetting(const QString& key, const QString& value)
{
    const QString error = settings.write(key, value);
    if (!error.isEmpty())
        ShowMessageDialog(error, MessageKind::Error, mbOK, identity.AppProductName);
}

void TAppForm::updateRowTextOptions()
{
    RowTextOptions options;
    options.HideInitialPath = CheckBox2->isChecked();
    options.HideFileExtension = CheckBox6->isChecked();
    options.SourceDirectory = LabelDirectory->text();
    model_->setRowTextOptions(options);
    model_->setShowIcons(CheckBox4->isChecked());
}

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
    const QString text = EditFile->text();
    storeSetting(SettingsKeys::FilterCaseSensitive, onOff(checked));
    EditFile->setText(filterTextAfterCaseSensitiveClick(text, checked));
}

void TAppForm::CheckBox1Click(bool checked)
{
    storeSetting(SettingsKeys::CalculateFilesize, onOff(checked));
}

void TAppForm::CheckBox2Click(bool checked)
{
    storeSetting(SettingsKeys::HideInitialPath, onOff(checked));
    updateRowTextOptions();
}

void TAppForm::CheckBox3Click(bool checked)
{
    storeSetting(SettingsKeys::IncludeSubfolders, onOff(checked));
}

void TAppForm::CheckBox4Click(bool checked)
{
    storeSetting(SettingsKeys::ShowIcons, onOff(checked));
    updateRowTextOptions();
}

void TAppForm::CheckBox6Click(bool checked)
{
    storeSetting(SettingsKeys::HideFileExtension, onOff(checked));
    updateRowTextOptions();
}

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

void TAppForm::ResettoDefaults1Click()
{
    if (ShowMessageDialog(QStringLiteral("Restart Application?"), MessageKind::Confirmation,
                          mbYes | mbNo, QStringLiteral("Confirmation"),
                          {QStringLiteral("Yes"), QStringLiteral("No")}) != mrYes)
        return;
    QFile::remove(settings.filePath());
    QCoreApplication::processEvents();
    // A search still running ends before the program does.
    if (search_)
        search_->stopAndWait();
    env_.restartProgram();
}

void TAppForm::OnlineHelp1Click()
{
    env_.openUrl(OnlineHelpUrl(identity.AppProductName));
}
