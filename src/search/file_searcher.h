#pragma once

#include "platform/format_settings.h"
#include "search/search_host.h"
#include "search/search_progress.h"

#include <QElapsedTimer>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

class ResultList;

// One search: the two walks over a start folder, appending to a ResultList
// and talking to its window through a SearchHost. Runs on the worker thread;
// nothing here touches a window.
//
// Each folder is examined once: with sizes on, the walk sums the folder
// totals as it goes, appending each folder's record at once with its total
// waiting (ResultList::appendPending) and filling it in once the folder's
// subtree is walked. Where the options need a total before a folder is
// listed (FolderWalk says which), the first folder total walks that
// folder's subtree, keeps the listings it read and the total of every
// folder below, and the walk then lists those folders from memory.
// A ReadAhead lists and examines the folders ahead of the walk and of the
// folder totals, which take the listings in their own order: the worker
// thread itself never calls the file system, so a folder that stops
// answering never holds it (see SearchOptions::folderTimeoutSeconds).
// A folder already on the current path (same device and inode) is never
// entered again, so link loops end.
//
// The options may exclude entries by name (never examined, listed, entered
// or counted) and limit the depth (folders beyond it are listed, not
// entered). Folders that cannot be read and entries that cannot be examined
// are told to the host and the walk goes on.
class FileSearcher {
public:
    FileSearcher(ResultList& results, SearchHost& host,
                 const platform::ProcessFormatSettings& formats,
                 const std::atomic<bool>& stopRequested, const QElapsedTimer& stopwatch);
    ~FileSearcher();
    FileSearcher(const FileSearcher&) = delete;
    FileSearcher& operator=(const FileSearcher&) = delete;

    // Runs the walk that showAsFound chooses on the start folder. An empty
    // filter runs as "*" unless the search is case-sensitive. Throws
    // SearchError when an error ends the search: an invalid item of the
    // filter or exclude mask (before anything is listed), an unreadable time of a folder's
    // own record.
    void FileSearchNow(const QString& selectedFolder, bool showAsFound);

    // "Show Results as Found": subfolders are entered the moment they are met.
    void AddAllFilesInDir(const QString& dir);
    // "Group by Folder Level": a folder's entries before its subfolders'.
    void AddAllFilesInDirOrganized(const QString& dir);

    // Whether a level reported the stop through SearchHost::showInterrupted.
    bool interruptionShown() const;

    // The elapsed time of the stopwatch as "0.000".
    QString elapsedText() const;

    // Where the walk is and how many entries it has examined, kept in
    // `progress` (null: in the searcher's own) from the next walk on; any
    // thread may read it while the walk runs.
    void setProgress(SearchProgress* progress);
    const SearchProgress& progress() const;

    // The number of threads that read folders, besides the calling thread,
    // which only waits for them. Unless set: DefaultReadAheadThreads(), more
    // while the disk is slow (DefaultMostReadAheadThreads()).
    void setThreads(int threads);
    int threads() const;

    // Called on a read-ahead thread before it opens a folder below the start
    // folder (with the folder's name), and when it leaves on the stop
    // request: let a test change the tree there and see the stop arrive.
    void setBeforeReadAheadOpen(std::function<void(const std::string&)> probe);
    void setReadAheadStopped(std::function<void()> probe);
    // The read-ahead's bounds: entries read and not yet taken, folders kept
    // open for their subfolders (0: the default).
    void setReadAheadLimits(size_t heldEntries, size_t openFolders);

    // Called on the worker before each entry of a folder total is examined
    // (FolderTotals::beforeEntry), "." and ".." included, also of a folder
    // whose total the walk sums as it lists it: lets a test stop a search
    // at that point.
    void setBeforeTotalEntry(std::function<void()> probe);

    // Reads the folder totals before the walk whatever the options (lets a
    // test compare both ways of summing).
    void setTwoPassTotals(bool twoPass);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
