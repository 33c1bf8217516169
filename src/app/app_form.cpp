#include "app/app_form.h"

#include "app/form_export.h"
#include "app/list_file_run.h"
#include "app/result_list_model.h"
#include "app/row_selection_model.h"
#include "services/update_notifier.h"
#include "session/app_settings.h"
#include "session/search_run.h"
#include "session/settings_folder.h"
#include "session/sort_run.h"
#include "session/ui_call_channel.h"
#include "vendor/update_check.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>

TAppForm::TAppForm(AppEnvironment environment, QWidget* parent)
    : QMainWindow(parent), formats(environment.formats), resultList(environment.formats),
      env_(std::move(environment))
{
    channel_ = new UiCallChannel(this);
    model_ = new ResultListModel(resultList, SearchIconList1, formats, this);
    model_->setNotReadTip([this](qsizetype row) { return notReadTip(row); });
    model_->setNotReadMark(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    createLayout();
    installRowSelection(ListView1);
    createMenus();
    updateListFileCommands();
    // The client area below the menu bar, measured once the bar has its
    // entries.
    resize(812, 441 + menuBar()->sizeHint().height());
    connectOptionHandlers();
    FormCreate();
    setUpColumns();
    placeWindow();
}

TAppForm::~TAppForm()
{
    // The workers read the list and call back into the window: they end
    // before anything of the window goes (export dialogs cancel theirs).
    qDeleteAll(findChildren<TFormExport*>(Qt::FindDirectChildrenOnly));
    listRun_.reset();
    if (search_)
        search_->stopAndWait();
    sort_.reset();
    search_.reset();
}

QAction* TAppForm::action(const QString& name) const
{
    return actions_.value(name);
}

void TAppForm::FormCreate()
{
    // Drops of folders and files anywhere on the window.
    setAcceptDrops(true);

    identity = readAppIdentity();
    setWindowTitle(identity.AppDisplayName);

    appFormats = platform::AppFormatSettings::fromProcessFormats(formats);

    settings.open(chooseSettingsFolder(env_.programFolder, env_.configFolder,
                                       identity.AppCompanyName, identity.AppProductName));
    applyStoredSettings();

    // Work of the update check; started with the window.
    updates_ = new UpdateNotifier(
        identity, shortDateText(formats, QDate::currentDate()),
        UpdateStore::defaultFilePath(identity.AppCompanyName, identity.AppProductName), this,
        action(QStringLiteral("UpdateNotifications1")));
    TimerChecker = new QTimer(this);
    TimerChecker->setInterval(1000);
    connect(TimerChecker, &QTimer::timeout, this, &TAppForm::TimerCheckerTimer);
    TimerChecker->start();
}

bool TAppForm::searchRunning() const
{
    return search_ && search_->isRunning();
}

bool TAppForm::sortRunning() const
{
    return (sort_ && sort_->isRunning()) || !pendingSorts_.empty();
}

void TAppForm::closeEvent(QCloseEvent* event)
{
    // The window leaves the screen first; a running search is stopped
    // then, which ends at once even while a folder does not answer (the
    // walk never waits for the file system itself).
    hide();
    if (search_)
        search_->stopAndWait();
    QMainWindow::closeEvent(event);
}

void TAppForm::Exit1Click()
{
    close();
}
