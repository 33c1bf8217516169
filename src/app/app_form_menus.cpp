/*
 * Builds every command of the window from one table and assembles the menu bar and the list's
 * context menu from those commands. Each entry becomes an action stored by its name in actions_;
 * menus are then filled by looking names up again, with "-" meaning a separator. Commands of the
 * main menu get shortcuts that act anywhere in the window, those of the context menu shortcuts
 * that act only while the list has the focus. cycleMenuByAccessKey, reached through the window's
 * event filter on the four menu-bar menus, lets a repeated Alt+letter move between menus that
 * share that letter. The Export and About dialogs open from here as well.
 */
#include "app/app_form.h"

#include "app/form_export.h"
#include "services/about_box.h"
#include "session/app_settings.h"

#include <QAction>
#include <QActionGroup>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <algorithm>
#include <utility>

namespace {

// Where a command's shortcut acts.
enum class Scope {
    Window, // anywhere in the window (main menu)
    List,   // while the list has the focus (its context menu)
};

// One command of the window: its action's object name, caption, shortcut
// and handler.
struct Command {
    // Serves as the action's object name and as its key in actions_, through which the menus below
    // find it.
    const char* name;
    const char* caption;
    // kNoShortcut when the command has none.
    QKeyCombination shortcut;
    void (TAppForm::*handler)();
    // Only context-menu commands set Scope::List.
    Scope scope = Scope::Window;
};

// Key_unknown is used only as a marker; createMenus tests the key against it.
constexpr QKeyCombination kNoShortcut = QKeyCombination(Qt::Key_unknown);

// The table sets the order in which actions are created; where each command appears is decided
// separately, by name, in createMenus.
const Command kCommands[] = {
    {"OpenList1", "Open List...", Qt::CTRL | Qt::Key_O, &TAppForm::OpenList1Click},
    {"SaveList1", "Save List...", Qt::CTRL | Qt::Key_S, &TAppForm::SaveList1Click},
    {"ComparewithSavedList1", "Compare with Saved List...", kNoShortcut,
     &TAppForm::ComparewithSavedList1Click},
    {"ExporttoFile1", "Export to File...", kNoShortcut, &TAppForm::ExporttoFile1Click},
    {"EntriesNotRead1", "Entries Not Read...", kNoShortcut, &TAppForm::EntriesNotRead1Click},
    {"Exit1", "E&xit", Qt::ALT | Qt::Key_F4, &TAppForm::Exit1Click},
    {"SelectAll1", "Select All", Qt::CTRL | Qt::Key_A, &TAppForm::SelectAll1Click},
    {"Selectnone1", "Select None", kNoShortcut, &TAppForm::Selectnone1Click},
    {"InvertSelection1", "Invert Selection", kNoShortcut, &TAppForm::InvertSelection1Click},
    {"Find1", "Find...", Qt::CTRL | Qt::Key_F, &TAppForm::Find1Click},
    {"GroupbyFolderLevel1", "Group by Folder Level", kNoShortcut,
     &TAppForm::GroupbyFolderLevel1Click},
    {"ShowResultsasFound1", "Show Results as Found", kNoShortcut,
     &TAppForm::ShowResultsasFound1Click},
    {"OneFileSystem1", "Stay on One File System", kNoShortcut, &TAppForm::OneFileSystem1Click},
    {"FollowLinks1", "Follow Links to Folders", kNoShortcut, &TAppForm::FollowLinks1Click},
    {"CountLinksOnce1", "Count Hard Links Once", kNoShortcut, &TAppForm::CountLinksOnce1Click},
    {"DiskUsage1", "Show Space on Disk", kNoShortcut, &TAppForm::DiskUsage1Click},
    {"CheckNamesandPaths1", "Check Names and Paths...", kNoShortcut,
     &TAppForm::CheckNamesandPaths1Click},
    {"Filters1", "Filters...", kNoShortcut, &TAppForm::Filters1Click},
    {"FolderTimeout1", "Time Limit per Folder...", kNoShortcut, &TAppForm::FolderTimeout1Click},
    {"ResettoDefaults1", "Reset to Defaults...", kNoShortcut, &TAppForm::ResettoDefaults1Click},
    {"OnlineHelp1", "Online Help", Qt::Key_F1, &TAppForm::OnlineHelp1Click},
    {"UpdateNotifications1", "Update Notifications", kNoShortcut,
     &TAppForm::UpdateNotifications1Click},
    {"SendFeedback1", "Send &Feedback...", kNoShortcut, &TAppForm::SendFeedback1Click},
    {"About1", "&About...", kNoShortcut, &TAppForm::About1Click},
    {"Open1", "Open", kNoShortcut, &TAppForm::Open1Click, Scope::List},
    {"Rename1", "Rename", Qt::Key_F2, &TAppForm::Rename1Click, Scope::List},
    {"OpenwithExplorer1", "Show in Explorer", kNoShortcut, &TAppForm::OpenwithExplorer1Click,
     Scope::List},
    {"Copytoclipboard1", "Copy Files to Clipboard", kNoShortcut, &TAppForm::Copytoclipboard1Click,
     Scope::List},
    {"CopytoClipboard2", "Copy to Clipboard", kNoShortcut, &TAppForm::CopytoClipboard2Click,
     Scope::List},
    {"CopytoClipboardIncludePaths1", "Copy to Clipboard (Include Paths)", Qt::CTRL | Qt::Key_C,
     &TAppForm::CopytoClipboardIncludePaths1Click, Scope::List},
    {"DeletefromList1", "Remove from List", Qt::Key_Delete, &TAppForm::DeletefromList1Click,
     Scope::List},
    {"SendtoRecycleBin1", "Send to Recycle Bin", kNoShortcut, &TAppForm::SendtoRecycleBin1Click,
     Scope::List},
    {"DeleteFile1", "Permanently Delete", kNoShortcut, &TAppForm::DeleteFile1Click, Scope::List},
};

} // namespace

QAction* TAppForm::addAction(const QString& name, const QString& caption)
{
    // Parented to the window, so the action lives as long as the window does.
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    // action() later finds the command under this name.
    actions_.insert(name, a);
    return a;
}

void TAppForm::addEntries(QMenu* menu, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        // "-" is a separator, not a command name.
        if (qstrcmp(name, "-") == 0)
            menu->addSeparator();
        else
            menu->addAction(action(QLatin1String(name)));
    }
}

QMenu* TAppForm::addSubmenu(QMenu* parent, const QString& caption, const char* name)
{
    // A null parent puts the menu on the menu bar.
    QMenu* menu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    menu->setObjectName(QLatin1String(name));
    return menu;
}

void TAppForm::createMenus()
{
    // Commands, created once by name; the main menu's shortcuts act
    // anywhere in the window, those of the list's context menu while the
    // list has the focus.
    for (const Command& command : kCommands) {
        QAction* a = addAction(QLatin1String(command.name), QLatin1String(command.caption));
        // A command without a shortcut gets no key sequence at all.
        if (command.shortcut.key() != Qt::Key_unknown)
            a->setShortcut(QKeySequence(command.shortcut));
        connect(a, &QAction::triggered, this, command.handler);
        if (command.scope == Scope::List) {
            // F2, Delete and Ctrl+C then act only with the list focused, so in the filter box they
            // keep their usual editing meaning.
            a->setShortcutContext(Qt::WidgetShortcut);
            ListView1->addAction(a);
        } else {
            // Qualified because the member addAction(name, caption) hides the base overload taking
            // an action.
            QMainWindow::addAction(a);
        }
    }
    // Enter opens the selected items, as a double-click does.
    action(QStringLiteral("Open1"))
        ->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // An action group is exclusive by default, so exactly one search strategy is checked at a
    // time.
    auto* strategy = new QActionGroup(this);
    for (const char* name : {"GroupbyFolderLevel1", "ShowResultsasFound1"}) {
        QAction* a = action(QLatin1String(name));
        a->setCheckable(true);
        strategy->addAction(a);
    }
    action(QStringLiteral("GroupbyFolderLevel1"))->setChecked(true);
    for (const auto& [name, option] : {std::pair{"OneFileSystem1", OneFileSystemOption},
                                       std::pair{"FollowLinks1", FollowLinksOption},
                                       std::pair{"CountLinksOnce1", CountLinksOnceOption},
                                       std::pair{"DiskUsage1", DiskUsageOption}}) {
        QAction* a = action(QLatin1String(name));
        a->setCheckable(true);
        // Each option's initial check comes from its checkedByDefault.
        a->setChecked(option.checkedByDefault);
    }
    QAction* updates = action(QStringLiteral("UpdateNotifications1"));
    updates->setCheckable(true);
    updates->setChecked(true);
    // Kept checked but neither usable nor shown; it also never matches an access key in
    // cycleMenuByAccessKey.
    updates->setEnabled(false);
    updates->setVisible(false);

    QMenu* file = addSubmenu(nullptr, QStringLiteral("&File"), "File1");
    addEntries(file, {"OpenList1", "SaveList1", "ComparewithSavedList1", "-", "CheckNamesandPaths1",
                      "-", "ExporttoFile1", "EntriesNotRead1", "-", "Exit1"});
    file->setDefaultAction(action(QStringLiteral("Exit1")));
    QMenu* select = addSubmenu(nullptr, QStringLiteral("&Select"), "Select1");
    addEntries(select, {"SelectAll1", "Selectnone1", "InvertSelection1", "-", "Find1"});
    QMenu* settingsMenu = addSubmenu(nullptr, QStringLiteral("&Settings"), "Settings1");
    QMenu* strategyMenu =
        addSubmenu(settingsMenu, QStringLiteral("Search Strategy"), "SearchStrategy1");
    addEntries(strategyMenu, {"GroupbyFolderLevel1", "ShowResultsasFound1"});
    addEntries(settingsMenu,
               {"OneFileSystem1", "FollowLinks1", "-", "CountLinksOnce1", "DiskUsage1", "-",
                "Filters1", "FolderTimeout1", "-", "ResettoDefaults1"});
    QMenu* helpMenu = addSubmenu(nullptr, QStringLiteral("&Help"), "Help1");
    addEntries(helpMenu, {"OnlineHelp1", "-", "UpdateNotifications1"});
    // Hidden with the entry above it so no stray separator shows.
    helpMenu->addSeparator()->setVisible(false);
    addEntries(helpMenu, {"SendFeedback1", "About1"});
    // "&Select" and "&Settings" share Alt+S: the first press opens Select,
    // each further one moves to the next menu of that key.
    for (QMenu* menu : {file, select, settingsMenu, helpMenu})
        menu->installEventFilter(this);

    // Context menu of the list; the selection entries are those of the main
    // menu.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    addEntries(PopupMenu1, {"Open1", "Rename1", "OpenwithExplorer1", "-", "Copytoclipboard1"});
    QMenu* fileNames = addSubmenu(PopupMenu1, QStringLiteral("File Names"), "FileNames1");
    addEntries(fileNames, {"CopytoClipboard2", "CopytoClipboardIncludePaths1"});
    addEntries(PopupMenu1, {"-", "SelectAll1", "Selectnone1", "InvertSelection1", "-",
                            "DeletefromList1", "SendtoRecycleBin1", "DeleteFile1"});
    // Open is the default entry, matching a double-click and Enter.
    PopupMenu1->setDefaultAction(action(QStringLiteral("Open1")));
    connect(ListView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // Runs before the menu appears so Rename is enabled or disabled for the first selected
        // row.
        PopupMenu1Popup();
        PopupMenu1->popup(ListView1->viewport()->mapToGlobal(pos));
    });
    connect(ListView1, &QAbstractItemView::doubleClicked, this, &TAppForm::ListView1DblClick);
    connect(Button2, &QPushButton::clicked, this, &TAppForm::ExporttoFile1Click);
}

bool TAppForm::cycleMenuByAccessKey(QObject* watched, QEvent* event)
{
    // Only key presses and releases are examined; every other event passes on.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto* open = qobject_cast<QMenu*>(watched);
    // Only menus hanging directly on the menu bar take part; the context menu and submenus are
    // left alone.
    if (!open || !menuBar()->actions().contains(open->menuAction()))
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    // A menu closes when Alt goes down, before the letter pressed with it
    // arrives: Alt alone closes it when it goes up again instead.
    if (key->key() == Qt::Key_Alt) {
        // Alt going down marks it alone; an auto-repeat keeps the earlier mark. Example: Alt down
        // and up closes the menu, while Alt, S, Alt up keeps it open because the S press cleared
        // the mark.
        if (event->type() == QEvent::KeyPress)
            menuAltAlone_ = !key->isAutoRepeat() || menuAltAlone_;
        else if (menuAltAlone_ && !key->isAutoRepeat())
            open->close();
        // Alt is always consumed here, so the open menu does not close as it goes down.
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    menuAltAlone_ = false;
    // Keys without Alt reach the menu as usual.
    if (!(key->modifiers() & Qt::AltModifier))
        return false;
    const QKeyCombination pressed(Qt::AltModifier, Qt::Key(key->key()));
    const auto hasKey = [pressed](const QAction* a) {
        const QKeySequence mnemonic = QKeySequence::mnemonic(a->text());
        // Hidden or disabled entries never claim a key.
        return a->isVisible() && a->isEnabled() && !mnemonic.isEmpty() && mnemonic[0] == pressed;
    };
    // An entry of the open menu with this key keeps it.
    const QList<QAction*> inMenu = open->actions();
    // Example: Alt+X with File open matches Exit, so the menu handles the key itself.
    if (std::any_of(inMenu.cbegin(), inMenu.cend(), hasKey))
        return false;
    QList<QAction*> menus;
    for (QAction* a : menuBar()->actions()) {
        if (a->menu() && hasKey(a))
            menus.append(a);
    }
    if (menus.isEmpty())
        return false;
    const qsizetype current = menus.indexOf(open->menuAction());
    // Example: Alt+S with Select open gives Select and Settings; index 0 moves to Settings, and a
    // further press gives (1 + 1) % 2 = 0, Select again. With another menu open the index is -1
    // and the first match opens.
    QAction* next = menus.at(current < 0 ? 0 : (current + 1) % menus.size());
    // When the open menu is the only one with that letter nothing changes, but the key is still
    // consumed.
    if (next != open->menuAction())
        menuBar()->setActiveAction(next);
    return true;
}

void TAppForm::ExporttoFile1Click()
{
    // A fresh dialog at every opening; a hidden one stays as it is.
    auto* dialog = new TFormExport(*this);
    dialog->show();
}

void TAppForm::About1Click()
{
    // Deleted when closed; nothing uses the box after exec returns.
    auto* box = new TAboutBox(identity, env_.programFolder, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->exec();
}
