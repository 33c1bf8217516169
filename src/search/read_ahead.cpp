#include "search/read_ahead.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace {

// How often a waiting thread looks at the stop request, which is set
// without waking anyone.
constexpr auto kStopPoll = std::chrono::milliseconds(5);

} // namespace

int DefaultReadAheadThreads()
{
    return std::max(4, 2 * int(std::thread::hardware_concurrency()));
}

struct ReadAhead::Node {
    enum class State { OnRequest, Queued, Reading, Ready, Taken, Dropped };

    Node* parent = nullptr; // kept alive while this node lives
    Node* previousLive = nullptr;
    Node* nextLive = nullptr;
    std::string name;      // within the parent
    platform::UniqueFd fd; // a started folder before it is read; then open
                           // while subfolders wait to be opened from it
    FolderId id;
    std::vector<FolderId> above;    // of a started folder: the path above it
    std::vector<uint32_t> position; // entry indexes from the start; freed once read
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

ReadAhead::ReadAhead(const std::atomic<bool>& stopRequested, int threads, Rules rules,
                     size_t entryBudget, size_t descriptorBudget)
    : stop_(stopRequested), rules_(std::move(rules)), entryBudget_(entryBudget),
      descriptorBudget_(descriptorBudget)
{
    threads = std::max(1, threads);
    threads_.reserve(size_t(threads));
    for (int i = 0; i < threads; ++i)
        threads_.emplace_back([this] { work(); });
}

ReadAhead::~ReadAhead()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        shuttingDown_ = true;
    }
    workAvailable_.notify_all();
    for (std::thread& t : threads_)
        t.join();
    while (nodes_) {
        Node* n = nodes_;
        nodes_ = n->nextLive;
        delete n;
    }
}

ReadAhead::Ticket ReadAhead::start(platform::UniqueFd fd, FolderId id,
                                   const std::vector<FolderId>& above, bool enterSubfolders,
                                   int depth)
{
    auto* n = new Node;
    n->depth = depth;
    n->fd = std::move(fd);
    n->id = id;
    n->above = above;
    n->enterSubfolders = enterSubfolders;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The folder started last is the one the walk is in: it goes first.
        n->position.push_back(UINT32_MAX - started_++);
        if (n->fd.valid())
            ++openFolders_;
        n->nextLive = nodes_;
        if (nodes_)
            nodes_->previousLive = n;
        nodes_ = n;
        queue(n);
    }
    workAvailable_.notify_one();
    return n;
}

ReadAhead::Result ReadAhead::take(Ticket ticket, FolderListing& out, std::vector<Ticket>& children,
                                  int& error)
{
    error = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    if (ticket->state == Node::State::OnRequest)
        queue(ticket);
    // Not begun yet: the walk reads it itself rather than wait for a thread.
    if (ticket->state == Node::State::Queued && !stopped()) {
        if (!walkTools_)
            walkTools_ = std::make_unique<ReaderTools>(rules_.progress);
        read(ticket, lock, *walkTools_);
    }
    awaited_ = ticket;
    while (ticket->state != Node::State::Ready && !stopped())
        listingReady_.wait_for(lock, kStopPoll);
    awaited_ = nullptr;
    if (stopped()) {
        drop(ticket);
        return Result::Stopped;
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
    queue_.insert(node);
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
        queue_.erase(node);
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

ReadAhead::Node* ReadAhead::nextToRead(std::unique_lock<std::mutex>& lock)
{
    for (;;) {
        if (shuttingDown_ || stopped())
            return nullptr;
        if (!queue_.empty() && openFolders_ < descriptorBudget_) {
            // Once the listings not taken reach the bound, reading ahead
            // rests until the walk has taken half of them.
            if (heldEntries_ >= entryBudget_)
                full_ = true;
            if (!full_)
                return *queue_.begin();
        }
        workAvailable_.wait_for(lock, kStopPoll);
    }
}

// What a reading thread needs for its listings.
struct ReadAhead::ReaderTools {
    explicit ReaderTools(SearchProgress* progress) : examined(progress) {}
    platform::DirReader reader;
    ListingArena arena;
    FolderListing scratch; // built here, sealed into the arena
    ExaminedTally examined;
};

void ReadAhead::work()
{
    ReaderTools tools(rules_.progress);
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        Node* node = nextToRead(lock);
        if (!node)
            break;
        read(node, lock, tools);
    }
    if (stopped() && rules_.onStopped) {
        lock.unlock();
        rules_.onStopped();
    }
}

void ReadAhead::read(Node* node, std::unique_lock<std::mutex>& lock, ReaderTools& tools)
{
    queue_.erase(node);
    node->state = Node::State::Reading;
    ++node->references;
    platform::UniqueFd fd;
    if (node->fd.valid()) { // a started folder's own
        fd = std::move(node->fd);
        --openFolders_;
    }
    {
        const std::vector<platform::UniqueFd> closing = takeClosing();
        lock.unlock();
    } // closed here, after the lock is left
    if (node->parent) {
        if (rules_.beforeOpen)
            rules_.beforeOpen(node->name);
        fd = platform::openFolderAt(node->parent->fd.get(), node->name.c_str());
    }
    const int openError = fd.valid() ? 0 : errno;
    FolderListing listing;
    int error = openError;
    if (fd.valid()) {
        tools.scratch.clear();
        tools.reader.borrow(fd.get());
        std::string_view name;
        while (tools.reader.next(name)) {
            if (name == "." || name == "..")
                continue;
            if (stopped())
                break;
            if (rules_.excluded && rules_.excluded(name))
                continue;
            tools.scratch.add(name, platform::examineListed(fd.get(), name.data(),
                                                            tools.reader.type(), rules_.examine));
            tools.examined.add();
        }
        tools.examined.flush();
        error = tools.reader.error();
        tools.reader.close();
        listing = tools.scratch.sealed(tools.arena);
    }
    // Made before the lock is taken again: what they are made from stays
    // fixed while the node is read.
    std::vector<Node*> children = childrenOf(node, listing);
    lock.lock();
    node->error = error;
    finish(node, std::move(fd), std::move(listing), std::move(children));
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
        for (Node* child : children) {
            if (!child)
                continue;
            child->nextLive = nodes_;
            nodes_->previousLive = child;
            nodes_ = child;
            ++node->references;
            ++node->unopenedChildren;
            if (child->state == Node::State::Queued) {
                queue_.insert(child);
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
    const bool awaited = node == awaited_;
    release(node);
    if (awaited)
        listingReady_.notify_all();
    if (queued > 1 && !full_)
        workAvailable_.notify_all();
    else if (queued == 1 && !full_)
        workAvailable_.notify_one();
}
