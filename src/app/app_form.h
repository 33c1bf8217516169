#pragma once

#include "app/app_environment.h"
#include "app/search_icon_list.h"
#include "listview/column_sort.h"
#include "listview/row_texts.h"
#include "platform/format_settings.h"
#include "search/result_list.h"
#include "search/search_error.h"
#include "search/search_host.h"
#include "session/app_identity.h"
#include "session/app_settings.h"
#include "session/list_origin.h"
#include "session/name_check_choice.h"
#include "session/search_filters.h"
#include "session/settings_store.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMainWindow>
#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

class BalloonHint;
class BusyIndicator;
class ElidedLabel;
class ListFileRun;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableView;
class QTimer;
class ResultListModel;
class SearchRun;
class SortRun;
class UiCallChannel;
class UpdateNotifier;

// The main window: the options of a search, the result list, the menus and
// the status bar. Its handlers keep the names of the events they answer;
// the work itself lies in the logic layers.
//
// The window is split over several files by concern: layout, menus,
// settings, search run, folder choice, sorting, and the commands on listed
// items.
class TAppForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TAppForm(AppEnvironment environment, QWidget* parent = nullptr);
    ~TAppForm() override;

    // Controls, top to bottom.
    QRadioButton* RadioButton1 = nullptr; // "Both"
    QRadioButton* RadioButton2 = nullptr; // "Files"
    QRadioButton* RadioButton3 = nullptr; // "Folders"
    QPushButton* BitBtn1 = nullptr;       // "Change..."
    QLabel* LabelDirectory = nullptr;
    QLineEdit* EditFile = nullptr;
    QCheckBox* CheckBoxFile = nullptr; // "Case-Sensitive"
    QCheckBox* CheckBox3 = nullptr;    // "Include Subfolders"
    QCheckBox* CheckBox1 = nullptr;    // "Calculate Filesize"
    QCheckBox* CheckBox4 = nullptr;    // "Show Icons"
    QCheckBox* CheckBox2 = nullptr;    // "Hide Initial Path"
    QCheckBox* CheckBox6 = nullptr;    // "Hide File Extension"
    QPushButton* Button1 = nullptr;    // "Start" / "STOP"
    QPushButton* Button2 = nullptr;    // "Export to File..."
    QTableView* ListView1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPanel1 = nullptr; // first panel: state of the search
    QLabel* StatusPanel2 = nullptr; // second panel: item count
    // Beside them, while a search runs: entries examined, folder being read.
    ElidedLabel* searchProgressPanel = nullptr;
    // While the last search could not read some entries: "3 entries not
    // read", a link that opens Entries Not Read.
    QLabel* notReadPanel = nullptr;
    // After a sort by size that met folder totals still being summed:
    // how many are still summed, or that sorting again places them.
    QLabel* sortNotePanel = nullptr;
    // At the right end, while any filter is on: "Filters: size ≥ 1 MB, ...".
    ElidedLabel* filtersPanel = nullptr;
    // Beside the directory, while the list shown was opened from a file:
    // which file (its name; the whole path in the tooltip) and when it was
    // made.
    ElidedLabel* listSourceLabel = nullptr;
    // In the status bar, while the list shown was opened from a file or is
    // a comparison: which file, when it was made, and what a comparison
    // found.
    ElidedLabel* listSourcePanel = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QTimer* TimerChecker = nullptr;
    BalloonHint* BalloonHint1 = nullptr;

    // Every menu command by its name (Exit1, SelectAll1, Open1, ...).
    QAction* action(const QString& name) const;

    // Program-wide values of the window.
    AppIdentity identity;
    platform::ProcessFormatSettings formats;
    platform::AppFormatSettings appFormats;
    QString SelectedFolder;
    bool ShowAsFound = false;
    std::atomic<bool> StopRequested{false};
    // Set (on the search's worker) when folder totals that were being
    // summed were filled in; the window shows them on its next tick of
    // followSearch, once for any number of folders.
    std::atomic<bool> folderTotalsFilled{false};
    QElapsedTimer SearchStopwatch;
    ResultList resultList;
    SearchIconList SearchIconList1;
    ColumnSortState sortState;
    SettingsStore settings;

    // Exports reading the list; the commands that change it wait for them.
    int exportsReading = 0;

    ResultListModel* listModel() const { return model_; }
    // The filters the next search applies.
    const SearchFilters& searchFilters() const { return filters_; }
    void setSearchFilters(const SearchFilters& filters);
    // The check the list was made with; nothing for a plain search (or no
    // search yet).
    const std::optional<NameCheckChoice>& listCheck() const { return listCheck_; }
    // Whether the list's sizes are the space on disk.
    bool listShowsDiskUsage() const;
    // Where the list shown came from: nothing shown yet, the window's own
    // search, or a list file opened with Open List....
    enum class ListOrigin { None, Search, Opened };
    ListOrigin listOrigin() const { return listOrigin_; }
    // True while the list shows a comparison with a saved list (and its
    // Change column).
    bool listIsComparison() const { return comparison_.has_value(); }
    // The work on a list file that is running (saving, opening, comparing);
    // null when none runs.
    ListFileRun* listFileRun() const { return listRun_.get(); }
    bool searchRunning() const;
    // True while a column sort is being computed; the commands that change
    // the list wait for it.
    bool sortRunning() const;

    // The search run.
    void Button1Click();
    // The finish step; interrupted is what the worker reported.
    void IslemBitti(bool interrupted);
    void MyThreadTerminate(const std::optional<SearchError>& error);
    void ShowInterrupted(const QString& elapsedText);
    void KacItemVarGuncelle();
    // One tick of following the list a search fills: the rows up to the
    // published count, and the totals filled in since the last tick
    // (folderTotalsFilled) with the note of a sort made before them.
    void followSearch();
    void ImageListSifirla();

    // Folder choice and drops.
    void BitBtn1Click();
    void AddMyFolder(const QString& path);
    void DropPaths(const QList<QString>& names);

    // Option handlers.
    void RadioButton1Click(bool checked);
    void RadioButton2Click(bool checked);
    void RadioButton3Click(bool checked);
    void EditFileChange(const QString& text);
    void CheckBoxFileClick(bool checked);
    void GroupbyFolderLevel1Click();
    void ShowResultsasFound1Click();
    void OneFileSystem1Click();
    void FollowLinks1Click();
    void CountLinksOnce1Click();
    void DiskUsage1Click();

    // Menu commands of this window.
    void ResettoDefaults1Click();
    // "Filters...": the dialog of size, date and depth limits and names
    // left out; what it accepts is stored and applies from the next search.
    void Filters1Click();
    // "Time Limit per Folder...": the seconds a folder may go without
    // answering before a search gives it up; stored, and applied from the
    // next search.
    void FolderTimeout1Click();
    // "Check Names and Paths...": the dialog of the target; OK runs a
    // search that lists only the entries with a problem.
    void CheckNamesandPaths1Click();
    void OnlineHelp1Click();
    void Exit1Click();
    void ExporttoFile1Click();
    // "Entries Not Read...": the entries the last search could not read,
    // with their reasons; copied or exported from there.
    void EntriesNotRead1Click();
    // List files (app_form_saved_list.cpp). "Save List...": writes the list
    // of the finished search or of the opened list (the list compared, while
    // a comparison is shown) to a saved-list file. "Open List...": shows a
    // saved list, or an export of ncdu or gdu, as a finished search; a file
    // that cannot be read leaves the list shown as it was. "Compare with
    // Saved List...": shows what changed from a saved list (older) to the
    // list shown (newer), with a Change column.
    void SaveList1Click();
    void OpenList1Click();
    void ComparewithSavedList1Click();
    void SendFeedback1Click();
    void About1Click();
    void TimerCheckerTimer();
    void UpdateNotifications1Click();

    // Sorting.
    void ListView1ColumnClick(int column);

    // Selection, find and remove from list.
    void SelectAll1Click();
    void Selectnone1Click();
    void InvertSelection1Click();
    void Find1Click();
    void DeletefromList1Click();
    // File commands.
    void Open1Click();
    void ListView1DblClick();
    void Rename1Click();
    void OpenwithExplorer1Click();
    void SendtoRecycleBin1Click();
    void DeleteFile1Click();
    void PopupMenu1Popup();
    // Clipboard commands.
    // Puts text lines on the clipboard; tells the user when it did not
    // take them.
    void copyLinesToClipboard(const QStringList& lines);
    void Copytoclipboard1Click();
    void CopytoClipboard2Click();
    void CopytoClipboardIncludePaths1Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Construction, in the order the constructor runs them.
    void createLayout();
    // Checks the option boxes as they start before settings are applied.
    void setDefaultOptionBoxes();
    void createMenus();
    void connectOptionHandlers();
    void FormCreate();
    void applyStoredSettings();

    QAction* addAction(const QString& name, const QString& caption);
    // Adds the actions of names to menu; "-" adds a separator.
    void addEntries(QMenu* menu, std::initializer_list<const char*> names);
    // A menu of the menu bar (parent null) or a submenu of parent.
    QMenu* addSubmenu(QMenu* parent, const QString& caption, const char* name);
    // Takes a drag of files or folders aimed at a child widget as the
    // window's own; true when the event was taken.
    bool takeChildDrop(QEvent* event);
    void setOptionsEnabled(bool enabled);
    void storeSetting(const QString& key, const QString& value);
    void updateRowTextOptions();
    void showFiltersPanel();
    // Shows a column that only some lists fill (Problem, Change), or hides
    // it and keeps its width.
    void showListColumn(int column, bool shown);
    void startSearch();
    void restoreAfterSearch();
    void showSearchProgress();
    // Shows or hides the panel of entries not read (app_form_not_read.cpp).
    void showNotReadCount();
    // The tooltip of a folder row whose size misses entries not read.
    QString notReadTip(qsizetype row) const;
    void setBusyCursor(bool busy);
    void runNextSort();
    void sortFinished(ResultList::GatheredOrder sorted, std::optional<SearchError> error);
    // The sort arrow on the header of the column the list was last sorted by.
    void showSortIndicator();
    // Shows sortNotePanel as sortedWithPendingTotals_ and the list are now.
    void showPendingSortNote();

    // Window size and place, column widths and order (app_form_layout.cpp).
    void setUpColumns();
    void placeWindow();
    void saveWindowLayout();
    // Alt+letter in an open menu of the menu bar moves to the next menu
    // whose access key it is ("&Select", "&Settings").
    bool cycleMenuByAccessKey(QObject* watched, QEvent* event);
    bool menuAltAlone_ = false; // Alt went down in an open menu, no key since

    AppEnvironment env_;
    QHash<QString, QAction*> actions_;
    ResultListModel* model_ = nullptr;
    UiCallChannel* channel_ = nullptr;
    UpdateNotifier* updates_ = nullptr;
    QTimer* rowTimer_ = nullptr;
    QTimer* progressTimer_ = nullptr;
    std::unique_ptr<SearchRun> search_;
    std::unique_ptr<SortRun> sort_;
    std::deque<std::pair<int, bool>> pendingSorts_;
    bool busyCursor_ = false;
    BusyIndicator* busy_ = nullptr;
    QTimer* layoutSaveTimer_ = nullptr;
    QRect savedGeometry_;
    bool savedMaximized_ = false;
    QString savedColumnWidths_;
    QString savedColumnOrder_;
    int sortIndicatorColumn_ = -1; // none
    bool sortIndicatorDescending_ = false;
    // The sort applied last read sizes while some totals were being summed.
    bool sortedWithPendingTotals_ = false;
    // Start was asked for while the previous worker was still ending.
    bool startPending_ = false;
    SearchFilters filters_;
    int folderTimeout_ = kDefaultFolderTimeout; // seconds; 0: no limit
    // The check the next start runs, set by CheckNamesandPaths1Click.
    std::optional<NameCheckChoice> requestedCheck_;
    std::optional<NameCheckChoice> listCheck_;
    // The widths of the columns while they are hidden.
    std::array<int, kListColumnCount> hiddenColumnWidths_{};

    // List files (app_form_saved_list.cpp).
    // What a comparison compared and found.
    struct Comparison {
        QString olderPath;
        SavedListInfo older;
        ChangeCounts counts;
    };
    // Enables the list-file commands and Start as the state allows.
    void updateListFileCommands();
    // The texts that tell where the list shown came from.
    void showListSource();
    // Keeps what a saved list of the search that starts now tells of it.
    void searchListStarted(const SearchOptions& options);
    // The end of that search: when, and whether it was stopped.
    void searchListEnded(bool stopped);
    // Starts run as the one list-file run; reads tells whether it reads
    // the list shown, which must then stay as it is until it ends.
    void startListFileRun(std::unique_ptr<ListFileRun> run, bool reads,
                          std::function<void()> finished);
    // Takes the run that has just ended (called from its signal); it is
    // deleted once control is back in the event loop.
    ListFileRun* takeEndedListFileRun();
    // Reports an error of a list-file run; false when it ended well.
    bool listFileFailed(const ListFileRun& run);
    // Makes room for another list in place of the one shown: lets the
    // exports that read it finish and drops the sorts being computed.
    void prepareListReplacement();
    // After the records shown were exchanged: the view, its icons and the
    // sort state start afresh.
    void listReplaced();
    void compareWithOpenedList(std::shared_ptr<ResultList> older, const SavedListInfo& olderInfo,
                               const QString& path, double openSeconds);

    ListOrigin listOrigin_ = ListOrigin::None;
    SavedListInfo listInfo_; // of the search or the opened list
    QString listPath_;       // the file of an opened list
    std::optional<Comparison> comparison_;
    // While a comparison is shown: the list it compared (the newer), which
    // Save List saves and another comparison compares.
    std::unique_ptr<ResultList> comparedList_;
    std::unique_ptr<ListFileRun> listRun_;
    bool listRunReads_ = false;
    QString lastListFolder_; // where the last list file was chosen
};
