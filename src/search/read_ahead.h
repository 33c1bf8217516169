#pragma once

#include "search/folder_listing.h"
#include "search/search_progress.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

// The number of read-ahead threads a search starts with: enough to keep a
// disk's queue busy while the walk works through what was read.
int DefaultReadAheadThreads();
// The number a search's pool may grow to when the disk is slow to answer:
// reading from a cold cache is waiting, and more calls at once keep the
// disk's queue full.
int DefaultMostReadAheadThreads();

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
// a count of descriptors; a folder the walk waits for and no thread has
// begun is read next, whatever the bounds. Every thread checks the stop
// request before each entry and while it waits.
//
// The walk's thread never calls the file system through the pool: a folder
// of a network or FUSE file system may hold a call for minutes or for good.
// It only waits, and gives up on the stop request at once and on a folder
// whose reading has made no progress for the folder time limit (then the
// folder is unreadable with ETIMEDOUT). A thread held that long is left
// behind and another takes its place; what it returns later is dropped.
// The pool is shared by its threads (create()), so it outlives a thread the
// system holds after the walk has ended; shutDown() ends the pool for the
// walk.
class ReadAhead : public std::enable_shared_from_this<ReadAhead> {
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
    // oneFileSystem is set; entries are examined as `examine` says;
    // a folder whose reading makes no progress for folderTimeoutMs (0: no
    // limit) is given up. `excluded` is called on a read-ahead thread, also
    // after the walk has ended: it must own what it uses. `beforeOpen` comes
    // on the reading thread just before a folder below a started one is
    // opened, with the folder's name (lets a test change the tree there);
    // `onStopped` when a read-ahead thread leaves because of the stop
    // request (lets a test see that the request reached every thread).
    // Every entry examined is counted in `progress`, when given, per folder
    // (and per batch within a large one). The hooks and `progress` are not
    // used after shutDown().
    // The pool grows by a few threads at a time, up to `mostThreads`, while
    // the walk waits for a listing, every thread is reading and the reading
    // comes from the disk, not the cache (more calls at once keep the
    // disk's queue full); `storageReads` gives the bytes the process has
    // read from storage (null: the system's count,
    // platform::bytesReadFromStorage).
    struct Rules {
        std::function<bool(std::string_view name)> excluded;
        int maxDepth = -1;
        bool oneFileSystem = false;
        platform::ExamineMode examine;
        int64_t folderTimeoutMs = 0;
        std::function<void(const std::string& name)> beforeOpen;
        std::function<void()> onStopped;
        SearchProgress* progress = nullptr;
        int mostThreads = 0;
        std::function<std::optional<int64_t>()> storageReads;
    };

    // A pool with `threads` threads (at least one). `stopRequested` is read
    // until shutDown().
    static std::shared_ptr<ReadAhead> create(const std::atomic<bool>& stopRequested, int threads,
                                             Rules rules, size_t entryBudget = kHeldEntries,
                                             size_t descriptorBudget = kOpenFolders);
    ReadAhead(const std::atomic<bool>& stopRequested, Rules rules, size_t entryBudget,
              size_t descriptorBudget);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Ends the pool for the walk, on the walk's thread: stops reading, joins
    // the threads that are not in a call and leaves the others behind; they
    // end when the system returns, and the pool with the last of them.
    void shutDown();

    // Starts reading the open folder `fd` (taken over) with identity `id`,
    // `depth` levels below the start folder of the walk; `above` are the
    // folders on the path above it. With enterSubfolders off, only this
    // folder is read.
    Ticket start(platform::UniqueFd fd, FolderId id, const std::vector<FolderId>& above,
                 bool enterSubfolders, int depth);

    // Starts reading the folder at `path` (any length): a read-ahead thread
    // opens it. Otherwise as start() above.
    Ticket start(std::string path, FolderId id, const std::vector<FolderId>& above,
                 bool enterSubfolders, int depth);

    // Runs `task` on a read-ahead thread and waits for it, with the stop
    // request and the time limit of a folder: for the few calls of a walk
    // outside listings (examining the start folder). What the task
    // gives back it must own together with the caller (a shared_ptr):
    // given up, it may still run after the walk has ended. Listed: it ran;
    // Unreadable: it was given up (error ETIMEDOUT); Stopped.
    Result call(std::function<void()> task, int& error);

    // Waits for the listing of `ticket` and moves it to `out`. `children`
    // gets one ticket for each folder entry of the listing, in order, null
    // where it will not be read (on the path, not enterable, subfolders
    // off). Unreadable: the folder could not be opened. The ticket is used
    // up whatever the result.
    // `error` gets the errno of a failed open (Unreadable) or of a listing
    // cut short (Listed), else 0; ETIMEDOUT for a folder given up.
    Result take(Ticket ticket, FolderListing& out, std::vector<Ticket>& children, int& error);

    // The walk will not enter this folder: drops it and what was read below.
    // A null ticket is ignored.
    void skip(Ticket ticket);

private:
    struct ByPosition {
        bool operator()(const Node* a, const Node* b) const;
    };

    struct ReaderTools;
    struct Reader;
    void addThread(bool extra = false);
    void work(Reader& self);
    // Reads a queued node; the lock is held on entry and on return and
    // released while the folder is read. False when the thread was left
    // behind during the read.
    bool read(Node* node, std::unique_lock<std::mutex>& lock, ReaderTools& tools, Reader& self);
    Node* nextToRead(std::unique_lock<std::mutex>& lock, const Reader& self);
    // Waits for `node` to be read; Listed when it is.
    Result await(Node* node, std::unique_lock<std::mutex>& lock, int& error);
    // Leaves behind the threads whose call has made no progress for the time
    // limit, each replaced by a new one.
    void replaceHeldThreads(int64_t now);
    // Adds threads when the walk waits and reading waits for the disk.
    void growWhileWaiting(int64_t now);
    std::optional<int64_t> storageReads() const;
    bool leaveBehind(Reader& reader);
    // The nodes of the subfolders to be read below a node being read, one
    // for each folder entry of its listing (null: not read); needs no lock.
    std::vector<Node*> childrenOf(Node* node, const FolderListing& listing) const;
    void finish(Node* node, platform::UniqueFd fd, FolderListing&& listing,
                std::vector<Node*>&& children);
    // Fills in a started folder's node and queues it.
    Ticket queueStarted(Node* n, FolderId id, const std::vector<FolderId>& above,
                        bool enterSubfolders, int depth);
    // Puts a node in the list of live nodes; the lock is held.
    void addLive(Node* n);
    void queue(Node* node);
    void drop(Node* node);
    void release(Node* node);
    void closeFolder(Node* node);
    // The folders closeFolder left to close, to be closed once the lock is left.
    std::vector<platform::UniqueFd> takeClosing();
    // Whether reading ahead may go on after a pause for the bound of entries.
    bool roomAgain();
    // The walk's stop request; read only while the walk runs (never by a
    // thread within a call), and passed on to halted_.
    bool stopped();
    bool halted() const { return halted_.load(std::memory_order_relaxed); }

    const std::atomic<bool>* stop_; // the walk's; null after shutDown()
    const Rules rules_;
    const size_t entryBudget_;
    const size_t descriptorBudget_;
    std::atomic<bool> halted_{false}; // stop or shut down, read within calls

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
    std::vector<std::unique_ptr<Reader>> readers_;
    int idleReaders_ = 0; // waiting for a folder to read
    // The start of the span over which reading from storage is judged.
    int64_t spanStartMs_ = 0;
    std::optional<int64_t> spanStartReads_;
};
