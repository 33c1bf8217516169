#include "app/app_form.h"

#include "app/form_export.h"
#include "services/about_box.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>

QAction* TAppForm::addAction(const QString& name, const QString& caption)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    actions_.insert(name, a);
    return a;
}

void TAppForm::createMenus()
{
    // Commands, created once by name.
    QAction* exportToFile =
        addAction(QStringLiteral("ExporttoFile1"), QStringLiteral("Export to File..."));
    QAction* exit = addAction(QStringLiteral("Exit1"), QStringLiteral("E&xit"));
    exit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    QAction* selectAll = addAction(QStringLiteral("SelectAll1"), QStringLiteral("Select All"));
    selectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    QAction* selectNone = addAction(QStringLiteral("Selectnone1"), QStringLiteral("Select None"));
    QAction* invert =
        addAction(QStringLiteral("InvertSelection1"), QStringLiteral("Invert Selection"));
    QAction* find = addAction(QStringLiteral("Find1"), QStringLiteral("Find..."));
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    QAction* groupByLevel =
        addAction(QStringLiteral("GroupbyFolderLevel1"), QStringLiteral("Group by Folder Level"));
    QAction* asFound =
        addAction(QStringLiteral("ShowResultsasFound1"), QStringLiteral("Show Results as Found"));
    auto* strategy = new QActionGroup(this);
    for (QAction* a : {groupByLevel, asFound}) {
        a->setCheckable(true);
        strategy->addAction(a);
    }
    groupByLevel->setChecked(true);
    QAction* reset =
        addAction(QStringLiteral("ResettoDefaults1"), QStringLiteral("Reset to Defaults..."));
    QAction* help = addAction(QStringLiteral("OnlineHelp1"), QStringLiteral("Online Help"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    QAction* updates =
        addAction(QStringLiteral("UpdateNotifications1"), QStringLiteral("Update Notifications"));
    updates->setCheckable(true);
    updates->setChecked(true);
    updates->setEnabled(false);
    updates->setVisible(false);
    QAction* feedback =
        addAction(QStringLiteral("SendFeedback1"), QStringLiteral("Send &Feedback..."));
    QAction* about = addAction(QStringLiteral("About1"), QStringLiteral("&About..."));

    QAction* open = addAction(QStringLiteral("Open1"), QStringLiteral("Open"));
    QAction* rename = addAction(QStringLiteral("Rename1"), QStringLiteral("Rename"));
    rename->setShortcut(QKeySequence(Qt::Key_F2));
    QAction* showInFolder =
        addAction(QStringLiteral("OpenwithExplorer1"), QStringLiteral("Show in Explorer"));
    QAction* copyFiles =
        addAction(QStringLiteral("Copytoclipboard1"), QStringLiteral("Copy Files to Clipboard"));
    QAction* copyNames =
        addAction(QStringLiteral("CopytoClipboard2"), QStringLiteral("Copy to Clipboard"));
    QAction* copyPaths = addAction(QStringLiteral("CopytoClipboardIncludePaths1"),
                                   QStringLiteral("Copy to Clipboard (Include Paths)"));
    QAction* removeFromList =
        addAction(QStringLiteral("DeletefromList1"), QStringLiteral("Remove from List"));
    removeFromList->setShortcut(QKeySequence(Qt::Key_Delete));
    QAction* recycle =
        addAction(QStringLiteral("SendtoRecycleBin1"), QStringLiteral("Send to Recycle Bin"));
    QAction* deleteFile =
        addAction(QStringLiteral("DeleteFile1"), QStringLiteral("Permanently Delete"));

    // Main menu: its shortcuts act anywhere in the window.
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    file->addAction(exportToFile);
    file->addSeparator();
    file->addAction(exit);
    file->setDefaultAction(exit);
    QMenu* select = bar->addMenu(QStringLiteral("&Select"));
    select->setObjectName(QStringLiteral("Select1"));
    select->addAction(selectAll);
    select->addAction(selectNone);
    select->addAction(invert);
    select->addSeparator();
    select->addAction(find);
    QMenu* settingsMenu = bar->addMenu(QStringLiteral("&Settings"));
    settingsMenu->setObjectName(QStringLiteral("Settings1"));
    QMenu* strategyMenu = settingsMenu->addMenu(QStringLiteral("Search Strategy"));
    strategyMenu->setObjectName(QStringLiteral("SearchStrategy1"));
    strategyMenu->addAction(groupByLevel);
    strategyMenu->addAction(asFound);
    settingsMenu->addSeparator();
    settingsMenu->addAction(reset);
    QMenu* helpMenu = bar->addMenu(QStringLiteral("&Help"));
    helpMenu->setObjectName(QStringLiteral("Help1"));
    helpMenu->addAction(help);
    helpMenu->addSeparator();
    helpMenu->addAction(updates);
    helpMenu->addSeparator()->setVisible(false);
    helpMenu->addAction(feedback);
    helpMenu->addAction(about);
    for (QAction* a : actions_)
        QMainWindow::addAction(a);

    // Context menu of the list: its own shortcuts act while the list has
    // the focus; the selection entries are those of the main menu.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(open);
    PopupMenu1->setDefaultAction(open);
    PopupMenu1->addAction(rename);
    PopupMenu1->addAction(showInFolder);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(copyFiles);
    QMenu* fileNames = PopupMenu1->addMenu(QStringLiteral("File Names"));
    fileNames->setObjectName(QStringLiteral("FileNames1"));
    fileNames->addAction(copyNames);
    fileNames->addAction(copyPaths);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(selectAll);
    PopupMenu1->addAction(selectNone);
    PopupMenu1->addAction(invert);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(removeFromList);
    PopupMenu1->addAction(recycle);
    PopupMenu1->addAction(deleteFile);
    for (QAction* a : {open, rename, showInFolder, copyFiles, copyNames, copyPaths, removeFromList,
                       recycle, deleteFile}) {
        QMainWindow::removeAction(a);
        a->setShortcutContext(Qt::WidgetShortcut);
        ListView1->addAction(a);
    }
    connect(ListView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        PopupMenu1Popup();
        PopupMenu1->popup(ListView1->viewport()->mapToGlobal(pos));
    });
    connect(ListView1, &QAbstractItemView::doubleClicked, this, &TAppForm::ListView1DblClick);

    // Handlers.
    connect(exportToFile, &QAction::triggered, this, &TAppForm::ExporttoFile1Click);
    connect(Button2, &QPushButton::clicked, this, &TAppForm::ExporttoFile1Click);
    connect(exit, &QAction::triggered, this, &TAppForm::Exit1Click);
    connect(selectAll, &QAction::triggered, this, &TAppForm::SelectAll1Click);
    connect(selectNone, &QAction::triggered, this, &TAppForm::Selectnone1Click);
    connect(invert, &QAction::triggered, this, &TAppForm::InvertSelection1Click);
    connect(find, &QAction::triggered, this, &TAppForm::Find1Click);
    connect(groupByLevel, &QAction::triggered, this, &TAppForm::GroupbyFolderLevel1Click);
    connect(asFound, &QAction::triggered, this, &TAppForm::ShowResultsasFound1Click);
    connect(reset, &QAction::triggered, this, &TAppForm::ResettoDefaults1Click);
    connect(help, &QAction::triggered, this, &TAppForm::OnlineHelp1Click);
    connect(feedback, &QAction::triggered, this, &TAppForm::SendFeedback1Click);
    connect(about, &QAction::triggered, this, &TAppForm::About1Click);
    connect(open, &QAction::triggered, this, &TAppForm::Open1Click);
    connect(rename, &QAction::triggered, this, &TAppForm::Rename1Click);
    connect(showInFolder, &QAction::triggered, this, &TAppForm::OpenwithExplorer1Click);
    connect(copyFiles, &QAction::triggered, this, &TAppForm::Copytoclipboard1Click);
    connect(copyNames, &QAction::triggered, this, &TAppForm::CopytoClipboard2Click);
    connect(copyPaths, &QAction::triggered, this, &TAppForm::CopytoClipboardIncludePaths1Click);
    connect(removeFromList, &QAction::triggered, this, &TAppForm::DeletefromList1Click);
    connect(recycle, &QAction::triggered, this, &TAppForm::SendtoRecycleBin1Click);
    connect(deleteFile, &QAction::triggered, this, &TAppForm::DeleteFile1Click);
}

void TAppForm::ExporttoFile1Click()
{
    // A fresh dialog at every opening; a hidden one stays as it is.
    auto* dialog = new TFormExport(*this);
    dialog->show();
}

void TAppForm::About1Click()
{
    auto* box = new TAboutBox(identity, env_.programFolder, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->exec();
}
