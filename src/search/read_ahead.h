#pragma once

#include "search/folder_listing.h"
#include "search/search_progress.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// The number of read-ahead threads a search uses: enough to keep a disk's
// queue busy while the walk works through what was read.
int DefaultReadAheadThreads();

// Reads folders ahead of a walk on a pool of threads: opens them, lists them
// and examines every entry (platform::examineListed), nearest to the walk's
// position first (the order in which a depth-first walk asks for them). The
// walk takes the listings one by one, in its own order, and decides what it
// enters; what it will not enter it skips.
//
// What is read ahead is what a walk enters: the subfolders of a listed
// folder that are neither on its path (same device and inode) nor links; a
// link to a folder is read only when the walk asks for it, since it may lead
// to a folder the walk has already seen. Listings read and not yet taken stay
// below a count of entries, and folders kept open for their subfolders below
// a count of descriptors, unless the walk waits for a folder no thread has
// begun: the walk reads that one itself. Every thread checks the stop
// request before each entry and while it waits.
class ReadAhead {
public:
    struct Node;
    // One folder to be read; valid until it is taken or skipped.
    using Ticket = Node*;

    enum class Result { Listed, Unreadable, Stopped };

    // Default bounds: entries read and not yet taken, folders kept open.
    static constexpr size_t kHeldEntries = size_t(1) << 18;
    static constexpr size_t kOpenFolders = 512;

    // Limits of the walk and test hooks, fixed before the threads start:
    // entries whose name `excluded` accepts are neither examined nor listed;
    // folders deeper than maxDepth (-1: no limit) below the start folder of
    // the walk are not read, nor mount points below a started folder when
    // oneFileSystem is set; entries are examined as `examine` says.
    // `excluded` and `beforeOpen` are called on the
    // thread that reads a folder: a read-ahead thread, or the walk's own when
    // it reads the folder it awaits. `beforeOpen` comes just before a folder
    // below a started one is opened, with the folder's name (lets a test
    // change the tree there); `onStopped` when a read-ahead thread leaves
    // because of the stop request (lets a test see that the request reached
    // every thread). Every entry examined is counted in `progress`, when
    // given, per folder (and per batch within a large one).
    struct Rules {
        std::function<bool(std::string_view name)> excluded;
        int maxDepth = -1;
        bool oneFileSystem = false;
        platform::ExamineMode examine;
        std::function<void(const std::string& name)> beforeOpen;
        std::function<void()> onStopped;
        SearchProgress* progress = nullptr;
    };

    ReadAhead(const std::atomic<bool>& stopRequested, int threads, Rules rules,
              size_t entryBudget = kHeldEntries, size_t descriptorBudget = kOpenFolders);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Starts reading the open folder `fd` (taken over) with identity `id`,
    // `depth` levels below the start folder of the walk; `above` are the
    // folders on the path above it. With enterSubfolders off, only this
    // folder is read.
    Ticket start(platform::UniqueFd fd, FolderId id, const std::vector<FolderId>& above,
                 bool enterSubfolders, int depth);

    // Waits for the listing of `ticket` and moves it to `out`. `children`
    // gets one ticket for each folder entry of the listing, in order, null
    // where it will not be read (on the path, not enterable, subfolders
    // off). Unreadable: the folder could not be opened. The ticket is used
    // up whatever the result.
    // `error` gets the errno of a failed open (Unreadable) or of a listing
    // cut short (Listed), else 0.
    Result take(Ticket ticket, FolderListing& out, std::vector<Ticket>& children, int& error);

    // The walk will not enter this folder: drops it and what was read below.
    // A null ticket is ignored.
    void skip(Ticket ticket);

private:
    struct ByPosition {
        bool operator()(const Node* a, const Node* b) const;
    };

    struct ReaderTools;
    void work();
    // Reads a queued node; the lock is held on entry and on return and
    // released while the folder is read.
    void read(Node* node, std::unique_lock<std::mutex>& lock, ReaderTools& tools);
    Node* nextToRead(std::unique_lock<std::mutex>& lock);
    // The nodes of the subfolders to be read below a node being read, one
    // for each folder entry of its listing (null: not read); needs no lock.
    std::vector<Node*> childrenOf(Node* node, const FolderListing& listing) const;
    void finish(Node* node, platform::UniqueFd fd, FolderListing&& listing,
                std::vector<Node*>&& children);
    void queue(Node* node);
    void drop(Node* node);
    void release(Node* node);
    void closeFolder(Node* node);
    // The folders closeFolder left to close, to be closed once the lock is left.
    std::vector<platform::UniqueFd> takeClosing();
    // Whether reading ahead may go on after a pause for the bound of entries.
    bool roomAgain();
    bool stopped() const { return stop_.load(std::memory_order_relaxed); }

    const std::atomic<bool>& stop_;
    const Rules rules_;
    const size_t entryBudget_;
    const size_t descriptorBudget_;

    std::mutex mutex_;
    std::condition_variable workAvailable_;
    std::condition_variable listingReady_;
    std::set<Node*, ByPosition> queue_;
    Node* awaited_ = nullptr;
    Node* nodes_ = nullptr; // every live node, for the final cleanup
    size_t heldEntries_ = 0;
    size_t openFolders_ = 0;
    bool full_ = false; // reading ahead rests: too many entries not taken
    uint32_t started_ = 0;
    bool shuttingDown_ = false;
    std::vector<platform::UniqueFd> closing_; // folders done with, closed outside the lock
    std::unique_ptr<ReaderTools> walkTools_;  // of the walk's thread, which reads what it awaits
    std::vector<std::thread> threads_;
};
