#include "app/app_form.h"

#include "app/elided_label.h"
#include "app/form_export.h"
#include "app/result_list_model.h"
#include "platform/path_codec.h"
#include "search/entry_facts.h"
#include "search/name_filter.h"
#include "search/search_progress.h"
#include "session/search_run.h"
#include "session/sort_run.h"
#include "ui/message_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <utility>

namespace {

const QString& noFolderText()
{
    static const QString text = QStringLiteral("[None]");
    return text;
}

const QString& stopCaption()
{
    static const QString text = QStringLiteral("STOP");
    return text;
}

// While records arrive, the view takes the published count this often.
constexpr int kRowCountInterval = 25;
// While a search runs, its progress text is renewed this often.
constexpr int kProgressInterval = 250;

} // namespace

void TAppForm::Button1Click()
{
    if (LabelDirectory->text() == noFolderText()) {
        BitBtn1->click();
        if (LabelDirectory->text() == noFolderText())
            return;
        Button1->click();
        return;
    }
    // STOP is answered first: a folder that vanished during the search must
    // not keep the user from stopping it.
    if (Button1->text() == stopCaption()) {
        StopRequested.store(true);
        return;
    }
    if (!FolderExists(LabelDirectory->text())) {
        ShowMessageDialog(QStringLiteral("Directory not found!\r\r") + LabelDirectory->text(),
                          MessageKind::Warning, mbOK, QStringLiteral("Warning"),
                          {QStringLiteral("OK")});
        return;
    }
    if (const std::optional<SearchError> error =
            searchFilterError(EditFile->text(), CheckBoxFile->isChecked())) {
        ShowMessageDialog(error->message(), MessageKind::Error, mbOK, QStringLiteral("ERROR"));
        return;
    }
    // Masks left out by the filters may have been stored by hand.
    if (const std::optional<SearchError> error = excludeMasksError(filters_.excludeMasks)) {
        ShowMessageDialog(QStringLiteral("Names to leave out (Settings > Filters...): ") +
                              error->message(),
                          MessageKind::Error, mbOK, QStringLiteral("ERROR"));
        return;
    }
    startSearch();
}

void TAppForm::startSearch()
{
    // The previous worker may still be ending after its finish step: the
    // new search starts once that worker has been joined (MyThreadTerminate),
    // and the window is not touched before then.
    if (search_ && search_->isRunning()) {
        startPending_ = true;
        return;
    }
    if (listRun_)
        return;            // Start waits for the work on a list file (it is disabled meanwhile)
    waitForExports(*this); // they read the list that is cleared below
    setBusyCursor(true);
    StopRequested.store(false);
    setOptionsEnabled(false);
    Button1->setText(stopCaption());
    Button2->setEnabled(false);
    sortState.searchStarted();
    const QString filterText = searchFilterText(EditFile->text(), CheckBoxFile->isChecked());
    if (filterText != EditFile->text())
        EditFile->setText(filterText);
    StatusPanel1->setText(QStringLiteral("Searching..."));
    StatusPanel2->setText(QString());
    SearchStopwatch.start();
    if (sort_)
        sort_->listCleared(); // a sort still computed is not applied
    pendingSorts_.clear();
    model_->clearAll();
    folderTotalsFilled.store(false);
    sortedWithPendingTotals_ = false;
    showPendingSortNote();
    listCheck_ = std::exchange(requestedCheck_, std::nullopt);
    showListColumn(kProblemColumn, listCheck_.has_value());
    ImageListSifirla();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    SearchOptions options;
    options.filterText = EditFile->text();
    options.caseSensitive = CheckBoxFile->isChecked();
    options.calculateSizes = CheckBox1->isChecked();
    options.includeSubfolders = CheckBox3->isChecked();
    options.listKind = RadioButton2->isChecked()   ? ListKind::Files
                       : RadioButton3->isChecked() ? ListKind::Folders
                                                   : ListKind::Both;
    options.oneFileSystem = action(QStringLiteral("OneFileSystem1"))->isChecked();
    options.followLinks = action(QStringLiteral("FollowLinks1"))->isChecked();
    options.countLinksOnce = action(QStringLiteral("CountLinksOnce1"))->isChecked();
    options.diskUsage = action(QStringLiteral("DiskUsage1"))->isChecked();
    model_->setDiskUsage(options.diskUsage);
    if (options.diskUsage) { // its longer caption is seen whole
        QHeaderView* header = ListView1->horizontalHeader();
        header->resizeSection(3, std::max(header->sectionSize(3), header->sectionSizeHint(3)));
    }
    options.folderTimeoutSeconds = folderTimeout_;
    applySearchFilters(filters_, options);
    if (listCheck_) {
        options.checkTarget = listCheck_->target;
        options.checkTargetFolder = listCheck_->targetFolder;
    }
    searchListStarted(options);
    if (!search_) {
        SearchRun::Steps steps;
        steps.showInterrupted = [this](const QString& elapsed) { ShowInterrupted(elapsed); };
        steps.finished = [this](bool interrupted) {
            IslemBitti(interrupted);
            QApplication::beep();
        };
        steps.terminated = [this](const std::optional<SearchError>& error) {
            MyThreadTerminate(error);
        };
        // On the worker: only the flag that the next tick reads.
        steps.totalsFilled = [this] { folderTotalsFilled.store(true, std::memory_order_release); };
        search_ = std::make_unique<SearchRun>(resultList, formats, StopRequested, SearchStopwatch,
                                              *channel_, std::move(steps));
    }
    if (!rowTimer_) {
        rowTimer_ = new QTimer(this);
        rowTimer_->setInterval(kRowCountInterval);
        connect(rowTimer_, &QTimer::timeout, this, &TAppForm::followSearch);
    }
    rowTimer_->start();
    searchProgressPanel->clear();
    if (!progressTimer_) {
        progressTimer_ = new QTimer(this);
        progressTimer_->setInterval(kProgressInterval);
        connect(progressTimer_, &QTimer::timeout, this, &TAppForm::showSearchProgress);
    }
    progressTimer_->start();
    const bool started = search_->start(SelectedFolder, ShowAsFound, options);
    showNotReadCount(); // none yet
    updateListFileCommands();
    if (!started) {
        // Not reached while the check above holds; the window never shows a
        // search without a worker behind it.
        restoreAfterSearch();
        StatusPanel1->setText(QString());
        setBusyCursor(false);
    }
}

void TAppForm::setOptionsEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{RadioButton1, RadioButton2, RadioButton3,
                                                      EditFile, CheckBox1, CheckBox2, CheckBox3,
                                                      CheckBox4, CheckBoxFile, CheckBox6, BitBtn1})
        w->setEnabled(enabled);
    action(QStringLiteral("CheckNamesandPaths1"))->setEnabled(enabled);
}

void TAppForm::setBusyCursor(bool busy)
{
    if (busy == busyCursor_)
        return;
    busyCursor_ = busy;
    changeCursorsBelowMessageDialogs([busy] {
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    });
}

void TAppForm::restoreAfterSearch()
{
    if (rowTimer_)
        rowTimer_->stop();
    if (progressTimer_)
        progressTimer_->stop();
    searchProgressPanel->clear();
    followSearch();
    showPendingSortNote();
    setOptionsEnabled(true);
    Button1->setText(QStringLiteral("Start"));
    Button2->setEnabled(true);
}

void TAppForm::followSearch()
{
    model_->syncRowCount();
    if (folderTotalsFilled.exchange(false, std::memory_order_acquire)) {
        model_->totalsFilled();
        showPendingSortNote();
    }
}

void TAppForm::showSearchProgress()
{
    if (!search_)
        return;
    const SearchProgress& progress = search_->progress();
    const uint64_t examined = progress.examined();
    const std::string folder = progress.folder();
    if (folder.empty() && examined == 0)
        return; // the walk has not begun
    const QString folderText = platform::decodePath(folder);
    const QString text = searchProgressText(examined, folderText, formats);
    // A long folder loses its middle; the count stays whole.
    searchProgressPanel->setWholePrefix(text.size() - folderText.size());
    searchProgressPanel->setText(text);
    showNotReadCount();
}

void TAppForm::IslemBitti(bool interrupted)
{
    searchListEnded(interrupted);
    restoreAfterSearch();
    if (!interrupted) {
        const double seconds = double(SearchStopwatch.nsecsElapsed()) / 1e9;
        StatusPanel1->setText(QStringLiteral("Finished (Elapsed Time: ") +
                              elapsedSecondsText(seconds, formats) + QStringLiteral(" s)"));
        KacItemVarGuncelle();
    }
    setBusyCursor(false);
}

void TAppForm::ShowInterrupted(const QString& elapsedText)
{
    StatusPanel1->setText(QStringLiteral("Interrupted by user (Elapsed Time: ") + elapsedText +
                          QStringLiteral(" s)"));
    KacItemVarGuncelle();
}

void TAppForm::MyThreadTerminate(const std::optional<SearchError>& error)
{
    const bool startNext = std::exchange(startPending_, false);
    if (!error) {
        updateListFileCommands();
        if (startNext)
            startSearch();
        return;
    }
    searchListEnded(true);
    updateListFileCommands();
    ShowMessageDialog(error->message(), MessageKind::Error, mbOK, QStringLiteral("ERROR"));
    // The window is usable again; the records found so far stay.
    restoreAfterSearch();
    StatusPanel1->setText(QString());
    KacItemVarGuncelle();
    setBusyCursor(false);
}

void TAppForm::KacItemVarGuncelle()
{
    model_->syncRowCount();
    showNotReadCount();
    if (listCheck_)
        StatusPanel2->setText(nameCheckResultText(listCheck_->target, resultList.count(), formats));
    else
        StatusPanel2->setText(itemCountText(resultList.count(), formats));
}

void TAppForm::ImageListSifirla()
{
    SearchIconList1.reset();
}
