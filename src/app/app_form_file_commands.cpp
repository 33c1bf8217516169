#include "app/app_form.h"

#include "app/busy_indicator.h"
#include "app/list_selection.h"
#include "app/rename_file_form.h"
#include "app/result_list_model.h"
#include "platform/desktop/launcher.h"
#include "platform/desktop/trash.h"
#include "platform/file_operations.h"
#include "search/entry_facts.h"
#include "ui/message_dialog.h"

#include <QAction>
#include <QTableView>
#include <cerrno>
#include <functional>

// Commands on the files and folders behind the selected rows.

namespace {

// More items than this are opened only after the user confirmed.
constexpr qsizetype kOpenWithoutAsking = 10;

using ItemAction = std::function<platform::FileResult(const QString& path)>;

// The recycle and delete commands: asks, then acts on each path (a folder
// with folderAction, anything else with fileAction) and drops the records
// of the items that went. A path that fails keeps its records and shows
// what went wrong; the next path is handled. Whatever happened, the list
// is brought up to the store, unselected, and the item count rewritten.
void actOnSelectedItems(TAppForm& form, BusyIndicator& busy, const QString& question,
                        const QString& statusText, const ItemAction& folderAction,
                        const ItemAction& fileAction)
{
    const QStringList paths = selectedPaths(form.ListView1, form.resultList);
    if (!paths.isEmpty() &&
        ShowMessageDialog(question, MessageKind::Confirmation, mbYes | mbNo,
                          QStringLiteral("Confirmation"),
                          {QStringLiteral("Yes"), QStringLiteral("No")}) == mrYes) {
        // A sort being computed names records by index: it takes effect first.
        waitForColumnSorts(form);
        const auto handle = [&form](const QString& path, const ItemAction& act) {
            const platform::FileResult result = act(path);
            if (result.ok()) {
                form.resultList.RemoveRecordsByPath(path);
            } else {
                ShowMessageDialog(result.errorText() + QStringLiteral("\r\r") + path,
                                  MessageKind::Error, mbOK, form.identity.AppProductName);
            }
        };
        BusyIndicator::Scope working(busy, statusText);
        for (const QString& path : paths) {
            working.step();
            // An item inside a folder handled before it is gone: passed over.
            if (FolderExists(path))
                handle(path, folderAction);
            if (platform::fileOrLinkExists(path))
                handle(path, fileAction);
        }
    }
    form.listModel()->resetToStore();
    form.ListView1->viewport()->update();
    selectRanges(form.ListView1, {});
    form.KacItemVarGuncelle();
}

// Why a rename was refused, for the user.
QString renameRefusal(const QString& oldPath, const QString& newPath,
                      const platform::FileResult& result)
{
    const QString reason = result.code() == EEXIST
                               ? QStringLiteral("An item with this name already exists.")
                               : result.message();
    const RenameParts old = splitPathForRename(oldPath);
    const QString typed = newPath.startsWith(old.folder) ? newPath.mid(old.folder.size()) : newPath;
    return QStringLiteral("\"%1\" could not be renamed to \"%2\".\r\r%3")
        .arg(old.name, typed, reason);
}

// The OK step of a rename dialog: moves the item once (never onto an
// existing item) and, when that worked, gives every record of the old path
// the new one. A move the system refuses changes nothing and says why; the
// dialog then stays open with the typed name. An unchanged name, or an
// item no longer listed, does nothing.
bool renameListedItem(TAppForm& form, const QString& oldPath, const QString& newPath)
{
    if (splitPathForRename(newPath).name.isEmpty()) {
        ShowMessageDialog(QStringLiteral("Please enter a name."), MessageKind::Warning, mbOK,
                          QStringLiteral("Warning"), {QStringLiteral("OK")});
        return false;
    }
    if (newPath == oldPath)
        return true;
    // A sort in progress carries copies of the records: it takes effect
    // first, so the new name is not overwritten by it.
    waitForColumnSorts(form);
    std::vector<qsizetype> rows;
    const qsizetype count = form.resultList.count();
    for (qsizetype i = 0; i < count; ++i) {
        if (form.resultList.fullNameAt(i) == oldPath)
            rows.push_back(i);
    }
    if (rows.empty())
        return true;
    const platform::FileResult result = platform::renameNoReplace(oldPath, newPath);
    if (!result.ok()) {
        ShowMessageDialog(renameRefusal(oldPath, newPath, result), MessageKind::Error, mbOK,
                          QStringLiteral("Error"), {QStringLiteral("OK")});
        return false;
    }
    for (const qsizetype row : rows)
        form.resultList.renameRecord(row, newPath);
    form.listModel()->recordsReordered();
    form.ListView1->viewport()->update();
    return true;
}

} // namespace

void TAppForm::Open1Click()
{
    const QStringList paths = selectedPaths(ListView1, resultList);
    if (paths.size() > kOpenWithoutAsking &&
        ShowMessageDialog(
            QStringLiteral("Do you really want to open the %1 selected items?").arg(paths.size()),
            MessageKind::Confirmation, mbYes | mbNo, QStringLiteral("Confirmation"),
            {QStringLiteral("Yes"), QStringLiteral("No")}) != mrYes)
        return;
    BusyIndicator::Scope working(*busy_, QStringLiteral("Opening..."));
    for (const QString& path : paths) {
        working.step();
        if (FolderExists(path) || fileExists(path)) {
            platform::launcher().openPath(path);
        } else {
            ShowMessageDialog(QStringLiteral("Item not found!\r\r") + path, MessageKind::Warning,
                              mbOK, QStringLiteral("Warning"), {QStringLiteral("OK")});
        }
    }
}

void TAppForm::ListView1DblClick()
{
    Open1Click();
}

void TAppForm::Rename1Click()
{
    const qsizetype row = firstSelectedRow(ListView1);
    if (resultList.count() == 0 || row < 0 || row >= resultList.count())
        return;
    // Folders are not renamed (the rows below one would keep the old path),
    // whatever state the context menu left the command in: F2 reaches it
    // without the menu.
    if (resultList.isFolderAt(row))
        return;
    const RenameParts parts = splitPathForRename(resultList.fullNameAt(row));
    auto* dialog = new TFormRenameFile(this);
    dialog->setItem(parts.folder, parts.name);
    dialog->setRenameStep([this](const QString& oldPath, const QString& newPath) {
        return renameListedItem(*this, oldPath, newPath);
    });
    dialog->show();
}

void TAppForm::OpenwithExplorer1Click()
{
    for (const QString& path : selectedPaths(ListView1, resultList))
        platform::launcher().showInFileManager(path);
}

void TAppForm::SendtoRecycleBin1Click()
{
    actOnSelectedItems(
        *this, *busy_,
        QStringLiteral("Do you really want to send the selected item(s) to Recycle Bin?"),
        QStringLiteral("Moving to the trash..."), platform::MoveToRecycleBin,
        platform::MoveToRecycleBin);
}

void TAppForm::DeleteFile1Click()
{
    actOnSelectedItems(
        *this, *busy_,
        QStringLiteral("Do you really want to permanently delete the selected item(s) from disk?"),
        QStringLiteral("Deleting..."), platform::DeleteFolderTree, platform::deleteSingleFile);
}

void TAppForm::PopupMenu1Popup()
{
    const qsizetype row = firstSelectedRow(ListView1);
    if (row < 0 || row >= resultList.count())
        return;
    action(QStringLiteral("Rename1"))->setEnabled(!resultList.isFolderAt(row));
}
