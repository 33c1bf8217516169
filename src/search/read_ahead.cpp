#include "search/read_ahead.h"

#include "platform/coarse_clock.h"
#include "platform/disk_reads.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>

namespace {

// How often a waiting thread looks at the stop request, which is set
// without waking anyone.
constexpr auto kStopPoll = std::chrono::milliseconds(5);
// When the pool is shut down, a thread whose call has made no progress for
// this long is left behind rather than waited for.
constexpr int64_t kShutDownGraceMs = 20;
// Reading from storage is judged over spans of at least this long; a span
// in which the walk waited and the process read this much from storage
// grows the pool by kGrowStep threads.
constexpr int64_t kGrowSpanMs = 50;
constexpr int64_t kSlowDiskBytes = int64_t(1) << 20;
constexpr int kGrowStep = 4;
// Threads added for a slow disk read ahead while the listings not taken are
// below this share of the bound.
constexpr size_t kExtraShare = 4;
// An added thread fills smaller chunks: many threads keep a chunk each.
constexpr size_t kExtraChunkBytes = size_t(1) << 16;

int64_t clockNow()
{
    return std::max<int64_t>(1, platform::coarseMilliseconds());
}

} // namespace

int DefaultReadAheadThreads()
{
    return std::max(4, 2 * int(std::thread::hardware_concurrency()));
}

int DefaultMostReadAheadThreads()
{
    return std::clamp(6 * int(std::thread::hardware_concurrency()), 12, 64);
}

struct ReadAhead::Node {
    enum class State { OnRequest, Queued, Reading, Ready, Taken, Dropped };

    Node* parent = nullptr; // kept alive while this node lives
    Node* previousLive = nullptr;
    Node* nextLive = nullptr;
    std::string name;           // within the parent
    std::string path;           // of a folder started by its path
    std::function<void()> task; // of a call: run instead of reading a folder
    Reader* reader = nullptr;   // the thread reading it (state Reading)
    platform::UniqueFd fd;      // a started folder before it is read; then open
                                // while subfolders wait to be opened from it
    FolderId id;
    std::vector<FolderId> above;                  // of a started folder: the path above it
    std::vector<uint32_t> position;               // entry indexes from the start; freed once read
    std::set<Node*, ByPosition>::iterator queued; // in queue_ while Queued
    FolderListing listing;
    std::vector<Node*> children;
    uint32_t unopenedChildren = 0;
    int depth = 0;
    int error = 0; // of the open (unreadable) or of the listing
    // The ticket (until taken or dropped), a reading thread, live children.
    uint32_t references = 1;
    State state = State::Queued;
    bool enterSubfolders = true;
    bool unreadable = false;

    bool onChain(FolderId folder) const
    {
        for (const Node* n = this;; n = n->parent) {
            if (n->id == folder)
                return true;
            if (!n->parent)
                return onPath(n->above, folder);
        }
    }
};

bool ReadAhead::ByPosition::operator()(const Node* a, const Node* b) const
{
    if (a->position != b->position)
        return a->position < b->position;
    return a < b;
}

// One reading thread. While it is in a call to the system (opening,
// listing, examining one folder, or a task), `mark` holds the time of the
// call's latest progress; 0 outside. Outside a call it may use what belongs
// to the walk (the stop request, the progress, the hooks); within one only
// what belongs to the pool. A thread is left behind by setting leftBehind
// and then finding it within a call: it sees the flag when it leaves the
// call (both sides use sequentially consistent order) and then touches
// nothing of the walk's again.
struct ReadAhead::Reader {
    std::thread thread;
    std::atomic<int64_t> mark{0};
    std::atomic<bool> leftBehind{false};
    bool finished = false; // under the lock
    bool detached = false; // the walk's thread only
    // Added while the disk was slow: reads ahead only while the walk has
    // little left to take.
    bool extra = false;

    void enter() { mark.store(clockNow(), std::memory_order_relaxed); }
    void beat() { mark.store(clockNow(), std::memory_order_relaxed); }
    // Leaves the call; false when the thread was left behind.
    bool leave()
    {
        mark.store(0, std::memory_order_seq_cst);
        return !leftBehind.load(std::memory_order_seq_cst);
    }
};

std::shared_ptr<ReadAhead> ReadAhead::create(const std::atomic<bool>& stopRequested, int threads,
                                             Rules rules, size_t entryBudget,
                                             size_t descriptorBudget)
{
    auto pool =
        std::make_shared<ReadAhead>(stopRequested, std::move(rules), entryBudget, descriptorBudget);
    std::lock_guard<std::mutex> lock(pool->mutex_);
    for (int i = 0; i < std::max(1, threads); ++i)
        pool->addThread();
    return pool;
}

ReadAhead::ReadAhead(const std::atomic<bool>& stopRequested, Rules rules, size_t entryBudget,
                     size_t descriptorBudget)
    : stop_(&stopRequested), rules_(std::move(rules)), entryBudget_(entryBudget),
      descriptorBudget_(descriptorBudget)
{
}

ReadAhead::~ReadAhead()
{
    // Runs once every thread has ended: on the last thread, or on the walk's.
    for (const std::unique_ptr<Reader>& r : readers_)
        if (r->thread.joinable())
            r->thread.detach();
    while (nodes_) {
        Node* n = nodes_;
        nodes_ = n->nextLive;
        delete n;
    }
}

void ReadAhead::addThread(bool extra)
{
    readers_.push_back(std::make_unique<Reader>());
    Reader* reader = readers_.back().get();
    reader->extra = extra;
    reader->thread = std::thread([pool = shared_from_this(), reader] { pool->work(*reader); });
}

void ReadAhead::shutDown()
{
    std::vector<Reader*> readers;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        shuttingDown_ = true;
        halted_.store(true, std::memory_order_relaxed);
        for (const std::unique_ptr<Reader>& r : readers_)
            if (!r->detached)
                readers.push_back(r.get());
    }
    workAvailable_.notify_all();
    for (Reader* r : readers) {
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (r->finished)
                    break;
            }
            const int64_t mark = r->mark.load(std::memory_order_relaxed);
            if (mark != 0 && clockNow() - mark >= kShutDownGraceMs && leaveBehind(*r))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!r->detached)
            r->thread.join();
    }
}

bool ReadAhead::leaveBehind(Reader& reader)
{
    reader.leftBehind.store(true, std::memory_order_seq_cst);
    if (reader.mark.load(std::memory_order_seq_cst) == 0)
        return false; // it has just left its call, and ends at its next
    reader.thread.detach();
    reader.detached = true;
    return true;
}

void ReadAhead::replaceHeldThreads(int64_t now)
{
    const size_t count = readers_.size();
    for (size_t i = 0; i < count; ++i) {
        Reader& r = *readers_[i];
        if (r.detached || r.leftBehind.load(std::memory_order_relaxed))
            continue;
        const int64_t mark = r.mark.load(std::memory_order_relaxed);
        if (mark == 0 || now - mark <= rules_.folderTimeoutMs)
            continue;
        leaveBehind(r);
        addThread(); // also when it has just answered: it ends all the same
    }
}

std::optional<int64_t> ReadAhead::storageReads() const
{
    return rules_.storageReads ? rules_.storageReads() : platform::bytesReadFromStorage();
}

void ReadAhead::growWhileWaiting(int64_t now)
{
    if (spanStartMs_ != 0 && now - spanStartMs_ < kGrowSpanMs)
        return;
    const std::optional<int64_t> reads = storageReads();
    const bool judged = spanStartMs_ != 0 && reads && spanStartReads_;
    const int64_t readInSpan = judged ? *reads - *spanStartReads_ : 0;
    spanStartMs_ = now;
    spanStartReads_ = reads;
    // More threads help only when every one is reading, there is more to
    // read than they have begun, and what they read comes from the disk:
    // with the cache warm, the cores are what limits, and more threads
    // would only take the walk's share of them.
    if (!judged || idleReaders_ > 0 || queue_.empty() || full_ ||
        openFolders_ >= descriptorBudget_ || readInSpan < kSlowDiskBytes)
        return;
    int live = 0;
    for (const std::unique_ptr<Reader>& r : readers_)
        if (!r->detached && !r->finished && !r->leftBehind.load(std::memory_order_relaxed))
            ++live;
    for (int added = 0; added < kGrowStep && live < rules_.mostThreads; ++added, ++live)
        addThread(true);
}

bool ReadAhead::stopped()
{
    if (!stop_->load(std::memory_order_relaxed))
        return false;
    halted_.store(true, std::memory_order_relaxed);
    return true;
}

ReadAhead::Ticket ReadAhead::queueStarted(Node* n, FolderId id, const std::vector<FolderId>& above,
                                          bool enterSubfolders, int depth)
{
    n->depth = depth;
    n->id = id;
    n->above = above;
    n->enterSubfolders = enterSubfolders;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The folder started last is the one the walk is in: it goes first.
        n->position.push_back(UINT32_MAX - started_++);
        if (n->fd.valid())
            ++openFolders_;
        addLive(n);
        queue(n);
    }
    workAvailable_.notify_one();
    return n;
}

ReadAhead::Ticket ReadAhead::start(platform::UniqueFd fd, FolderId id,
                                   const std::vector<FolderId>& above, bool enterSubfolders,
                                   int depth)
{
    auto* n = new Node;
    n->fd = std::move(fd);
    return queueStarted(n, id, above, enterSubfolders, depth);
}

ReadAhead::Ticket ReadAhead::start(std::string path, FolderId id,
                                   const std::vector<FolderId>& above, bool enterSubfolders,
                                   int depth)
{
    auto* n = new Node;
    n->path = std::move(path);
    return queueStarted(n, id, above, enterSubfolders, depth);
}

void ReadAhead::addLive(Node* n)
{
    n->nextLive = nodes_;
    if (nodes_)
        nodes_->previousLive = n;
    nodes_ = n;
}

ReadAhead::Result ReadAhead::call(std::function<void()> task, int& error)
{
    auto* n = new Node;
    n->task = std::move(task);
    n->position.push_back(0);
    std::unique_lock<std::mutex> lock(mutex_);
    addLive(n);
    queue(n);
    const Result result = await(n, lock, error);
    drop(n);
    return result;
}

ReadAhead::Result ReadAhead::await(Node* node, std::unique_lock<std::mutex>& lock, int& error)
{
    if (node->state == Node::State::OnRequest)
        queue(node);
    // Not begun yet: read next, past the bounds (nextToRead).
    awaited_ = node;
    if (node->state == Node::State::Queued)
        workAvailable_.notify_all();
    Result result = Result::Listed;
    while (node->state != Node::State::Ready) {
        if (stopped()) {
            result = Result::Stopped;
            break;
        }
        if (rules_.mostThreads > 0 && !shuttingDown_)
            growWhileWaiting(clockNow());
        if (rules_.folderTimeoutMs > 0) {
            replaceHeldThreads(clockNow());
            if (node->state == Node::State::Reading && node->reader->detached) {
                error = ETIMEDOUT;
                result = Result::Unreadable;
                break;
            }
        }
        listingReady_.wait_for(lock, kStopPoll);
    }
    awaited_ = nullptr;
    if (result == Result::Listed && stopped())
        result = Result::Stopped;
    return result;
}

ReadAhead::Result ReadAhead::take(Ticket ticket, FolderListing& out, std::vector<Ticket>& children,
                                  int& error)
{
    error = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    const Result result = await(ticket, lock, error);
    if (result != Result::Listed) {
        drop(ticket);
        return result;
    }
    error = ticket->error;
    if (ticket->unreadable) {
        drop(ticket);
        return Result::Unreadable;
    }
    heldEntries_ -= ticket->listing.size();
    out = std::move(ticket->listing);
    children = std::move(ticket->children);
    ticket->children.clear();
    ticket->state = Node::State::Taken;
    release(ticket);
    const bool resume = roomAgain();
    const std::vector<platform::UniqueFd> closing = takeClosing();
    lock.unlock();
    if (resume)
        workAvailable_.notify_all();
    return Result::Listed;
}

void ReadAhead::skip(Ticket ticket)
{
    if (!ticket)
        return;
    bool resume = false;
    std::vector<platform::UniqueFd> closing; // closed after the lock is left
    {
        std::lock_guard<std::mutex> lock(mutex_);
        drop(ticket);
        resume = roomAgain();
        closing = takeClosing();
    }
    if (resume)
        workAvailable_.notify_all();
}

bool ReadAhead::roomAgain()
{
    if (!full_ || heldEntries_ > entryBudget_ / 2)
        return false;
    full_ = false;
    return true;
}

void ReadAhead::queue(Node* node)
{
    node->state = Node::State::Queued;
    node->queued = queue_.insert(node).first;
}

std::vector<platform::UniqueFd> ReadAhead::takeClosing()
{
    std::vector<platform::UniqueFd> closing;
    closing.swap(closing_);
    return closing;
}

void ReadAhead::closeFolder(Node* node)
{
    if (!node->fd.valid())
        return;
    // Closed by whoever leaves the lock next: a system call is too slow to
    // make while every thread waits for the lock.
    closing_.push_back(std::move(node->fd));
    --openFolders_;
}

// Gives up the ticket of a node that is not taken, and what was read below it.
void ReadAhead::drop(Node* node)
{
    switch (node->state) {
    case Node::State::Queued:
        queue_.erase(node->queued);
        [[fallthrough]];
    case Node::State::OnRequest:
        if (node->parent && --node->parent->unopenedChildren == 0)
            closeFolder(node->parent);
        break;
    case Node::State::Ready:
        heldEntries_ -= node->listing.size();
        node->listing = FolderListing();
        for (Node* child : node->children)
            if (child)
                drop(child);
        node->children.clear();
        break;
    case Node::State::Reading: // the reading thread sees it dropped when done
    case Node::State::Taken:
    case Node::State::Dropped:
        break;
    }
    node->state = Node::State::Dropped;
    release(node);
}

void ReadAhead::release(Node* node)
{
    while (node && --node->references == 0) {
        Node* parent = node->parent;
        closeFolder(node);
        if (node->previousLive)
            node->previousLive->nextLive = node->nextLive;
        else
            nodes_ = node->nextLive;
        if (node->nextLive)
            node->nextLive->previousLive = node->previousLive;
        delete node;
        node = parent;
    }
}

ReadAhead::Node* ReadAhead::nextToRead(std::unique_lock<std::mutex>& lock, const Reader& self)
{
    for (;;) {
        if (shuttingDown_ || stopped())
            return nullptr;
        // What the walk waits for goes first, whatever the bounds.
        if (awaited_ && awaited_->state == Node::State::Queued)
            return awaited_;
        if (!queue_.empty() && openFolders_ < descriptorBudget_) {
            // Once the listings not taken reach the bound, reading ahead
            // rests until the walk has taken half of them.
            if (heldEntries_ >= entryBudget_)
                full_ = true;
            // A thread added for a slow disk rests while the walk is well
            // supplied: with the cache warm, it would only take the walk's
            // share of the cores and fill the bound.
            if (!full_ && !(self.extra && heldEntries_ >= entryBudget_ / kExtraShare))
                return *queue_.begin();
        }
        ++idleReaders_;
        workAvailable_.wait_for(lock, kStopPoll);
        --idleReaders_;
    }
}

// What a reading thread needs for its listings.
struct ReadAhead::ReaderTools {
    ReaderTools(SearchProgress* progress, size_t chunkBytes) : arena(chunkBytes), examined(progress)
    {
    }
    platform::DirReader reader;
    ListingArena arena;
    FolderListing scratch; // built here, sealed into the arena
    ExaminedTally examined;
};

void ReadAhead::work(Reader& self)
{
    ReaderTools tools(rules_.progress, self.extra ? kExtraChunkBytes : ListingArena::kChunkBytes);
    std::unique_lock<std::mutex> lock(mutex_);
    bool kept = true;
    while (!self.leftBehind.load(std::memory_order_relaxed)) {
        Node* node = nextToRead(lock, self);
        if (!node)
            break;
        if (!read(node, lock, tools, self)) {
            kept = false;
            break;
        }
    }
    self.finished = true;
    lock.unlock();
    if (!kept) {
        tools.examined.forget(); // the walk it counted for may be gone
        return;
    }
    if (stopped() && rules_.onStopped)
        rules_.onStopped();
}

bool ReadAhead::read(Node* node, std::unique_lock<std::mutex>& lock, ReaderTools& tools,
                     Reader& self)
{
    queue_.erase(node->queued);
    node->state = Node::State::Reading;
    node->reader = &self;
    ++node->references;
    platform::UniqueFd fd;
    if (node->fd.valid()) { // a started folder's own
        fd = std::move(node->fd);
        --openFolders_;
    }
    std::vector<platform::UniqueFd> closing = takeClosing();
    lock.unlock();
    if (node->parent && rules_.beforeOpen)
        rules_.beforeOpen(node->name);
    self.enter();
    closing.clear(); // closed here, after the lock is left
    int error = 0;
    uint32_t counted = 0;
    bool kept = true;
    FolderListing listing;
    if (node->task) {
        node->task();
    } else {
        if (node->parent) {
            fd = platform::openFolderAt(node->parent->fd.get(), node->name.c_str());
        } else if (!node->path.empty()) {
            const platform::PathAnchor anchor(node->path);
            if (anchor.ok())
                fd = platform::openFolderAt(anchor.dirFd(), anchor.leaf());
            else
                errno = anchor.error();
        }
        error = fd.valid() ? 0 : errno;
    }
    if (fd.valid()) {
        self.beat();
        tools.scratch.clear();
        tools.reader.borrow(fd.get());
        std::string_view name;
        while (tools.reader.next(name)) {
            self.beat();
            if (name == "." || name == "..")
                continue;
            if (halted())
                break;
            if (rules_.excluded && rules_.excluded(name))
                continue;
            tools.scratch.add(name, platform::examineListed(fd.get(), name.data(),
                                                            tools.reader.type(), rules_.examine));
            if (++counted == ExaminedTally::kBatch) {
                // Out of the call for a moment: the count and the stop
                // request belong to the walk.
                if (!self.leave()) {
                    kept = false;
                    break;
                }
                tools.examined.add(counted);
                counted = 0;
                stopped();
                self.enter();
            }
        }
        error = tools.reader.error();
        tools.reader.close();
        listing = tools.scratch.sealed(tools.arena);
    }
    // Made before the lock is taken again: what they are made from stays
    // fixed while the node is read.
    std::vector<Node*> children = childrenOf(node, listing);
    if (kept)
        kept = self.leave();
    if (kept) {
        tools.examined.add(counted);
        tools.examined.flush();
    }
    lock.lock();
    node->reader = nullptr;
    node->error = error;
    finish(node, std::move(fd), std::move(listing), std::move(children));
    return kept;
}

std::vector<ReadAhead::Node*> ReadAhead::childrenOf(Node* node, const FolderListing& listing) const
{
    std::vector<Node*> children;
    for (const FolderListing::Entry& e : listing.entries()) {
        if (!listing.isFolder(e))
            continue;
        const platform::EntryInfo info = listing.infoOf(e);
        const FolderId id = idOf(info);
        if (!node->enterSubfolders || info.listedOnly ||
            (rules_.maxDepth >= 0 && node->depth >= rules_.maxDepth) ||
            (rules_.oneFileSystem && isMountPoint(info, node->id.device)) || node->onChain(id)) {
            children.push_back(nullptr);
            continue;
        }
        auto* child = new Node;
        child->parent = node;
        child->name.assign(listing.nameOf(e));
        child->id = id;
        child->depth = node->depth + 1;
        child->position.reserve(node->position.size() + 1);
        child->position = node->position;
        child->position.push_back(uint32_t(&e - listing.entries().data()));
        // A link may lead to a folder the walk has seen: read on request.
        child->state = info.isLink ? Node::State::OnRequest : Node::State::Queued;
        children.push_back(child);
    }
    return children;
}

void ReadAhead::finish(Node* node, platform::UniqueFd fd, FolderListing&& listing,
                       std::vector<Node*>&& children)
{
    if (node->parent && --node->parent->unopenedChildren == 0)
        closeFolder(node->parent);
    int queued = 0;
    if (node->state == Node::State::Dropped) {
        for (Node* child : children)
            delete child;
    } else {
        node->unreadable = !fd.valid();
        // Each child comes right after the one before it in the queue: none
        // has anything below it queued yet.
        auto next = queue_.end();
        for (Node* child : children) {
            if (!child)
                continue;
            addLive(child);
            ++node->references;
            ++node->unopenedChildren;
            if (child->state == Node::State::Queued) {
                child->queued =
                    queued == 0 ? queue_.insert(child).first : queue_.insert(next, child);
                next = std::next(child->queued);
                ++queued;
            }
        }
        node->children = std::move(children);
        if (node->unopenedChildren > 0) {
            node->fd = std::move(fd);
            ++openFolders_;
        }
        node->position = std::vector<uint32_t>();
        node->listing = std::move(listing);
        heldEntries_ += node->listing.size();
        node->state = Node::State::Ready;
    }
    if (fd.valid()) // closed outside the lock: a call the system may hold
        closing_.push_back(std::move(fd));
    const bool awaited = node == awaited_;
    release(node);
    if (awaited)
        listingReady_.notify_all();
    if (queued > 1 && !full_)
        workAvailable_.notify_all();
    else if (queued == 1 && !full_)
        workAvailable_.notify_one();
}
