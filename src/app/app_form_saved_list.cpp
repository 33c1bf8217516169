#include "app/app_form.h"

#include "app/elided_label.h"
#include "app/form_export.h"
#include "app/list_file_run.h"
#include "app/open_dialog.h"
#include "app/result_list_model.h"
#include "app/save_dialog.h"
#include "lists/list_compare.h"
#include "lists/saved_list.h"
#include "platform/path_codec.h"
#include "platform/system_memory.h"
#include "session/search_run.h"
#include "session/sort_run.h"
#include "ui/message_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <memory>
#include <utility>

// The list files of the window: saving the list shown, opening a saved list
// (or an export of ncdu or gdu) in its place, and comparing the list shown
// with a saved list. Each reads or writes the file on a thread of its own
// (ListFileRun); the list shown is replaced only once a file was read whole,
// by exchanging the records (nothing is copied).

namespace {

const QString& listFileFilter()
{
    static const QString filter =
        QStringLiteral("Saved List|*.tindrel-list|ncdu or gdu Export|*.json|Any File|*.*");
    return filter;
}

QString itemsReadText(int64_t done, const platform::ProcessFormatSettings& formats)
{
    return QStringLiteral("Reading the list... %1 read").arg(itemCountText(done, formats));
}

} // namespace

void TAppForm::updateListFileCommands()
{
    const bool idle = !searchRunning() && !listRun_;
    const bool hasList = listOrigin_ != ListOrigin::None;
    action(QStringLiteral("OpenList1"))->setEnabled(idle);
    action(QStringLiteral("SaveList1"))->setEnabled(idle && hasList);
    action(QStringLiteral("ComparewithSavedList1"))->setEnabled(idle && hasList);
    // A search would clear the list that a run reads or is about to replace.
    if (!searchRunning())
        Button1->setEnabled(!listRun_);
}

void TAppForm::showListSource()
{
    // Beside the folder, the file's name; its whole path in the tooltip and
    // the status bar.
    const bool isOpened = listOrigin_ == ListOrigin::Opened;
    const QString opened = isOpened ? listFileText(listPath_, listInfo_, formats) : QString();
    listSourceLabel->setText(
        isOpened ? listFileText(QFileInfo(listPath_).fileName(), listInfo_, formats) : QString());
    listSourceLabel->setToolTip(opened);
    listSourceLabel->setVisible(isOpened);
    const QString status = comparison_ ? comparisonText(comparison_->olderPath, comparison_->older,
                                                        comparison_->counts, formats)
                                       : opened;
    listSourcePanel->setText(status);
    listSourcePanel->setToolTip(status);
    listSourcePanel->setVisible(!status.isEmpty());
    // The panel of a search's progress, empty after it, gives up its room.
    searchProgressPanel->setVisible(status.isEmpty());
}

void TAppForm::searchListStarted(const SearchOptions& options)
{
    listOrigin_ = ListOrigin::Search;
    listInfo_ = searchListInfo(platform::encodePathWithoutTrailingSlash(SelectedFolder), options,
                               ShowAsFound);
    listPath_.clear();
    comparison_.reset();
    comparedList_.reset();
    showListColumn(kChangeColumn, false);
    showListSource();
}

void TAppForm::searchListEnded(bool stopped)
{
    listInfo_.endedNs = currentTimeNs();
    listInfo_.stopped = stopped;
    listInfo_.notReadCount = search_ ? search_->skipped().count() : 0;
}

void TAppForm::startListFileRun(std::unique_ptr<ListFileRun> run, bool reads,
                                std::function<void()> finished)
{
    listRun_ = std::move(run);
    listRunReads_ = reads;
    if (reads)
        ++exportsReading;
    connect(listRun_.get(), &ListFileRun::finished, this, std::move(finished));
    // One run at a time, started while none ran: it starts.
    [[maybe_unused]] const bool started = listRun_->start();
    updateListFileCommands();
}

ListFileRun* TAppForm::takeEndedListFileRun()
{
    if (std::exchange(listRunReads_, false))
        --exportsReading;
    // Deleted later: this is called from the run's own signal.
    ListFileRun* run = listRun_.release();
    run->deleteLater();
    updateListFileCommands();
    return run;
}

bool TAppForm::listFileFailed(const ListFileRun& run)
{
    if (!run.error().isError())
        return false;
    // The message names the file. A cancel asked for by the user needs none.
    if (!run.cancelRequested())
        ShowMessageDialog(run.error().message, MessageKind::Error, mbOK, identity.AppProductName);
    return true;
}

void TAppForm::prepareListReplacement()
{
    waitForExports(*this);
    if (sort_)
        sort_->listCleared(); // a sort still computed is not applied
    pendingSorts_.clear();
}

void TAppForm::listReplaced()
{
    // What the list shown before and the reading of the file held goes back
    // to the system, so the window holds what a search of the list would.
    platform::returnFreeHeap();
    sortState.searchStarted();
    ImageListSifirla();
    model_->resetToStore();
    sortIndicatorColumn_ = -1;
    showSortIndicator();
    sortedWithPendingTotals_ = false;
    showPendingSortNote();
    Button2->setEnabled(true);
}

void TAppForm::SaveList1Click()
{
    if (searchRunning() || listRun_ || listOrigin_ == ListOrigin::None)
        return;
    const QString path = runSaveDialog(
        this, {QStringLiteral("tindrel-list"), QStringLiteral("Saved List|*.tindrel-list|Any "
                                                              "File|*.*")});
    if (path.isEmpty())
        return;
    lastListFolder_ = QFileInfo(path).path();
    // A sort that is being computed takes effect first; then the list stays
    // as it is until it has been written.
    while (sortRunning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents |
                                        QEventLoop::ExcludeUserInputEvents);
    const bool readsShown = !comparedList_;
    const ResultList& list = readsShown ? resultList : *comparedList_;
    const qsizetype count = list.count();
    auto run = std::make_unique<ListFileRun>(
        this, QStringLiteral("Save List"),
        [this, count](int64_t) {
            return QStringLiteral("Saving %1...").arg(itemCountText(count, formats));
        },
        count,
        [bytes = platform::encodePath(path), info = listInfo_,
         &list](const std::atomic<bool>* cancel, std::atomic<int64_t>* progress) {
            return saveList(bytes, info, list, cancel, progress);
        });
    startListFileRun(std::move(run), readsShown, [this] {
        const ListFileRun* ended = takeEndedListFileRun();
        platform::returnFreeHeap(); // the database's pages
        if (!listFileFailed(*ended))
            QApplication::beep();
    });
}

void TAppForm::OpenList1Click()
{
    if (searchRunning() || listRun_)
        return;
    const QString path =
        runOpenDialog(this, {QStringLiteral("Open List"), listFileFilter(), lastListFolder_});
    if (path.isEmpty())
        return;
    lastListFolder_ = QFileInfo(path).path();
    auto list = std::make_shared<ResultList>(formats);
    auto info = std::make_shared<SavedListInfo>();
    auto run = std::make_unique<ListFileRun>(
        this, QStringLiteral("Open List"),
        [this](int64_t done) { return itemsReadText(done, formats); }, -1,
        [bytes = platform::encodePath(path), list, info](const std::atomic<bool>* cancel,
                                                         std::atomic<int64_t>* progress) {
            return openList(bytes, *list, *info, cancel, progress);
        });
    startListFileRun(std::move(run), false, [this, path, list, info] {
        const ListFileRun* ended = takeEndedListFileRun();
        if (listFileFailed(*ended) || ended->cancelRequested())
            return;
        prepareListReplacement();
        resultList.swapRecords(*list);
        list->clear(); // the list shown before goes now
        listReplaced();
        listOrigin_ = ListOrigin::Opened;
        listInfo_ = *info;
        listPath_ = path;
        comparison_.reset();
        comparedList_.reset();
        // A list saved from a check of names and paths shows its problems.
        listCheck_.reset();
        if (const auto& target = listInfo_.options.checkTarget)
            listCheck_ = NameCheckChoice{*target, listInfo_.options.checkTargetFolder};
        showListColumn(kProblemColumn, listCheck_.has_value());
        showListColumn(kChangeColumn, false);
        model_->setDiskUsage(listInfo_.options.diskUsage);
        // Start searches the folder of the list again.
        SelectedFolder = platform::decodePath(listInfo_.folder);
        AddMyFolder(SelectedFolder);
        StatusPanel1->setText(QStringLiteral("Opened (Elapsed Time: ") +
                              elapsedSecondsText(ended->elapsedSeconds(), formats) +
                              QStringLiteral(" s)"));
        KacItemVarGuncelle();
        showListSource();
        updateListFileCommands();
        QApplication::beep();
    });
}

void TAppForm::ComparewithSavedList1Click()
{
    if (searchRunning() || listRun_ || listOrigin_ == ListOrigin::None)
        return;
    const QString path = runOpenDialog(
        this, {QStringLiteral("Compare with Saved List"), listFileFilter(), lastListFolder_});
    if (path.isEmpty())
        return;
    lastListFolder_ = QFileInfo(path).path();
    // The saved list is read first, so that a file that cannot be read, or
    // one of another folder, is known before the comparison runs.
    auto older = std::make_shared<ResultList>(formats);
    auto info = std::make_shared<SavedListInfo>();
    auto run = std::make_unique<ListFileRun>(
        this, QStringLiteral("Compare with Saved List"),
        [this](int64_t done) { return itemsReadText(done, formats); }, -1,
        [bytes = platform::encodePath(path), older, info](const std::atomic<bool>* cancel,
                                                          std::atomic<int64_t>* progress) {
            return openList(bytes, *older, *info, cancel, progress);
        });
    startListFileRun(std::move(run), false, [this, path, older, info] {
        const ListFileRun* ended = takeEndedListFileRun();
        if (listFileFailed(*ended) || ended->cancelRequested())
            return;
        compareWithOpenedList(older, *info, path, ended->elapsedSeconds());
    });
}

void TAppForm::compareWithOpenedList(std::shared_ptr<ResultList> older,
                                     const SavedListInfo& olderInfo, const QString& path,
                                     double openSeconds)
{
    if (olderInfo.folder != listInfo_.folder &&
        ShowMessageDialog(
            QStringLiteral("The saved list is a list of \"%1\", the list shown one of \"%2\". "
                           "Entries are compared by their whole paths, so every entry of one "
                           "would show as added or removed.\r\rCompare them anyway?")
                .arg(platform::decodePath(olderInfo.folder),
                     platform::decodePath(listInfo_.folder)),
            MessageKind::Confirmation, mbYes | mbNo, QStringLiteral("Confirmation"),
            {QStringLiteral("Yes"), QStringLiteral("No")}) != mrYes)
        return;
    while (sortRunning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents |
                                        QEventLoop::ExcludeUserInputEvents);
    // While a comparison is shown, the list it compared is compared again.
    const bool readsShown = !comparedList_;
    const ResultList& newer = readsShown ? resultList : *comparedList_;
    auto out = std::make_shared<ResultList>(formats);
    auto counts = std::make_shared<ChangeCounts>();
    auto run = std::make_unique<ListFileRun>(
        this, QStringLiteral("Compare with Saved List"),
        [](int64_t) { return QStringLiteral("Comparing the lists..."); }, -1,
        [older, &newer, out, counts](const std::atomic<bool>* cancel, std::atomic<int64_t>*) {
            if (!compareLists(*older, newer, *out, cancel))
                return ListFileError{QStringLiteral("The comparison was cancelled.")};
            *counts = countChanges(*out);
            return ListFileError{};
        });
    startListFileRun(std::move(run), readsShown, [this, path, olderInfo, out, counts, openSeconds] {
        const ListFileRun* ended = takeEndedListFileRun();
        if (listFileFailed(*ended))
            return;
        prepareListReplacement();
        if (!comparedList_) {
            comparedList_ = std::make_unique<ResultList>(formats);
            comparedList_->swapRecords(resultList);
        }
        resultList.swapRecords(*out);
        out->clear(); // an earlier comparison goes now
        listReplaced();
        comparison_ = Comparison{path, olderInfo, *counts};
        listCheck_.reset();
        showListColumn(kProblemColumn, false);
        showListColumn(kChangeColumn, true);
        StatusPanel1->setText(QStringLiteral("Compared (Elapsed Time: ") +
                              elapsedSecondsText(openSeconds + ended->elapsedSeconds(), formats) +
                              QStringLiteral(" s)"));
        KacItemVarGuncelle();
        showListSource();
        updateListFileCommands();
        QApplication::beep();
    });
}
