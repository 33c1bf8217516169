/*
 * Walks a folder tree from a start path, adds a record for each accepted folder and entry, and
 * reads listings on read-ahead threads so that this thread does not wait for the file system.
 * run() first decides whether folder sums are built during the walk (sumsHere_) or come from
 * FolderTotals. walkFrom() examines the start folder, and walk() then recurses with one WalkLevel
 * per folder. Each level finds its entries (a listing kept by the totals, a read-ahead ticket, or
 * a test open), adds its own record, passes each entry to handleEntry(), and walks subfolders
 * either as they are met or after the listing. path_ and foldersOnPath_ are shared by all levels;
 * each child extends them and restores them on return.
 */
#include "search/folder_walk.h"

#include "platform/path_codec.h"
#include "platform/system_memory.h"
#include "search/search_error.h"

#include <cerrno>
#include <memory>
#include <optional>

namespace {

using platform::EntryInfo;
using platform::EntryKind;

// Keeps a folder on the current path for the lifetime of the guard.
class OnPathGuard {
public:
    // Pushes on construction and pops on destruction, so guards must nest strictly: the id popped
    // is always the last one pushed.
    OnPathGuard(std::vector<FolderId>& path, FolderId id) : path_(path) { path_.push_back(id); }
    ~OnPathGuard() { path_.pop_back(); }
    OnPathGuard(const OnPathGuard&) = delete;
    OnPathGuard& operator=(const OnPathGuard&) = delete;

private:
    std::vector<FolderId>& path_;
};

} // namespace

// State that must be set before the walk comes first: setSummedByWalk() has to happen before any
// folder is summed, and records_ is prepared with the encoded root path.
void FolderWalk::run(const QString& dir, bool asFound, const ReadAheadSettings& readAhead,
                     SearchProgress* progress)
{
    foldersOnPath_.clear();
    sumsHere_ = sumsWhileWalking();
    totals_.setSummedByWalk(sumsHere_);
    excluded_ = rules_.excludedOnThisThread();
    rootPath_ = platform::encodePath(dir);
    records_.prepare(rules_.options(), rootPath_);
    {
        // The read-ahead threads exist only inside this block; everything read through readAhead_
        // happens within it.
        const ReadAheadRun run(readAhead, stop_.flag(), rules_, progress, totals_);
        readAhead_ = run.get();
        // Declared after `run`, so it is destroyed first: readAhead_ is nulled before the run
        // object ends, including when walkFrom() leaves by the SearchError thrown in
        // addOwnRecord().
        struct Done {
            ReadAhead*& readAhead;
            ~Done() { readAhead = nullptr; }
        } done{readAhead_};
        walkFrom(dir, asFound);
    }
    // Runs after the read-ahead has ended; clear() also switches off summing by the walk until the
    // next run().
    examined_.flush();
    totals_.clear();
    // What the read-ahead threads and the totals held is free now; it goes
    // back to the system rather than staying beside the list.
    ListingArena::dropSpareChunks();
    platform::returnFreeHeap();
}

bool FolderWalk::sumsWhileWalking() const
{
    const SearchOptions& options = rules_.options();
    // Without folder records there is no total to fill in. With a depth
    // limit, a folder met again through a link higher up is entered deeper
    // than before: a total read first sums what lies there only after the
    // whole tree, a walk would sum it in between, and the folders it meets
    // there first would then have other totals.
    const bool revisitsDeeper = options.maxDepth >= 0 && options.followLinks;
    // True only when every condition holds. Otherwise, when sizes are calculated, totals come from
    // FolderTotals through ownTotal() and subfolderTotal().
    return options.calculateSizes && options.includeSubfolders &&
           options.listKind != ListKind::Files && !options.countLinksOnce && !options.minSize &&
           !options.maxSize && !revisitsDeeper && !twoPassTotals_;
}

void FolderWalk::walkFrom(const QString& dir, bool asFound)
{
    // Even the start folder is examined on a read-ahead thread: this
    // thread never waits for the file system.
    auto examined = std::make_shared<EntryInfo>();
    // Filled in by call() when the result is Unreadable and then reported.
    int error = 0;
    const ReadAhead::Result looked = readAhead_->call(
        [examined, path = rootPath_] {
            const platform::PathAnchor anchor(path);
            if (anchor.ok())
                *examined = platform::examineFollowing(anchor.dirFd(), anchor.leaf());
        },
        error);
    // Only Listed means the lambda ran; on any other result the walk ends without any record.
    if (looked == ReadAhead::Result::Unreadable)
        host_.entrySkipped(rootPath_, error);
    if (looked == ReadAhead::Result::Stopped)
        stop_.seen();
    if (looked != ReadAhead::Result::Listed)
        return;
    WalkLevel root;
    root.info = *examined;
    // A start path that is not a folder yields nothing.
    if (root.info.kind != EntryKind::Folder)
        return;
    path_ = rootPath_;
    root.pathBytes = path_.size();
    // length16 counts the path in QString (UTF-16) units, while pathBytes counts encoded bytes.
    root.length16 = uint32_t(dir.size());
    // Lets walkChild() skip adding a separator, so a root of "/" gives "/usr" rather than "//usr".
    root.endsWithDelimiter = !path_.empty() && path_.back() == '/';
    // Unless the totals read the tree first, the start folder is read ahead.
    if (!rules_.options().calculateSizes || sumsHere_)
        root.ticket = readAhead_->start(rootPath_, idOf(root.info), {},
                                        rules_.options().includeSubfolders, 0);
    walk(root, asFound);
}

void FolderWalk::walk(WalkLevel& level, bool asFound)
{
    // Progress shows this folder from now on; walkChild() switches it back to the parent
    // afterwards.
    examined_.enterFolder(levelPath(level));
    const FolderId id = idOf(level.info);
    // Lets FolderTotals answer for this id without looking it up.
    if (level.known)
        totals_.expect(id, level.known);
    // On every early return this fills a pending own record with -1, so no record waits forever.
    struct Unfilled {
        FolderWalk& walk;
        WalkLevel& level;
        ~Unfilled() { walk.fillUnknown(level); }
    } unfilled{*this, level};
    // A folder that is not entered is never summed, so its outcome stays as the level leaves it.
    if (sumsHere_ && level.entered && !startSum(level))
        return;
    std::optional<ListingCursor> entries(std::in_place, excluded_, examined_, rules_.examineMode());
    if (!locateEntries(level, *entries))
        return;
    // locateEntries() has either taken the ticket or released it.
    level.ticket = nullptr;
    OnPathGuard onPath(foldersOnPath_, id);

    if (stop_.seen()) // "."
        return;
    addOwnRecord(level);
    // A folder beyond the depth limit or on another file system gets its record but is not listed,
    // and is marked cut.
    if (!level.entered) {
        level.cut = true;
        level.outcome.cut = true;
        markIncomplete(level);
        return;
    }
    // Calls the hook twice, once for "." and once for "..", matching how FolderTotals counts the
    // entries of a folder it sums.
    if (level.summing && (!goOnSumming() || !goOnSumming())) // "." and ".." of its sum
        return;
    if (stop_.seen()) // ".."
        return;

    Pending pending;
    if (!listEntries(level, *entries, asFound, pending))
        return;
    entries.reset(); // its listing is done with

    size_t nextPending = 0;
    // pending.tickets, known and found run parallel to pending.folders, in the order the folders
    // were added.
    for (const FolderListing::Entry& e : pending.folders.entries()) {
        if (stop_.requested())
            return;
        walkChild(level, pending.folders.nameOf(e), pending.folders.infoOf(e), false,
                  pending.tickets[nextPending], pending.known[nextPending],
                  pending.found[nextPending]);
        ++nextPending;
    }
    // A subfolder left on the stop request has not added all of its sum.
    if (level.summing && !stop_.requested())
        finishSum(level);
    if (level.cut)
        markIncomplete(level);
}

bool FolderWalk::startSum(WalkLevel& level)
{
    const FolderId id = idOf(level.info);
    // A folder already found unreadable, for example when reached again through a link, is not
    // opened again: its ticket is released, it is reported, and its parent adds the remembered
    // sum.
    if (const int error = totals_.failure(id)) {
        // Read before and found unreadable: not tried again.
        skip(level.ticket);
        level.ticket = nullptr;
        host_.entrySkipped(levelPath(level), error);
        level.outcome = *totals_.knownSum(id);
        return false;
    }
    if (const std::optional<FolderTotals::Sum> known = totals_.knownSum(id))
        level.outcome = *known; // listed again (through a link): summed before
    else
        level.summing = true;
    return true;
}

void FolderWalk::unreadable(WalkLevel& level, int error)
{
    // Only a folder being summed records its failure; otherwise it is only reported by the caller.
    if (!level.summing)
        return;
    level.summing = false;
    // An empty sum stays complete, so the folder counts 0 bytes and flags only `missed`;
    // rememberFailure() stops later visits from retrying it.
    level.outcome = FolderTotals::Sum();
    level.outcome.missed = true;
    totals_.rememberFailure(idOf(level.info), error);
}

void FolderWalk::finishSum(WalkLevel& level)
{
    level.summing = false;
    level.outcome = level.sum;
    // Remembered before the record is filled, so a later visit through a link finds this sum in
    // startSum().
    totals_.rememberSum(idOf(level.info), level.sum);
    if (level.sum.cut)
        level.cut = true;
    if (level.waits) {
        level.waits = false;
        // The pending own record gets total(), which is -1 when an entry could not be examined;
        // fillTotal() returns the record's index.
        level.ownIndex =
            records_.fillTotal(level.pendingTicket, level.sum.total(), level.sum.missed);
    }
}

void FolderWalk::fillUnknown(WalkLevel& level)
{
    if (!level.waits)
        return;
    level.waits = false;
    // Unknown total, and nothing reported as missed.
    records_.fillTotal(level.pendingTicket, -1, false);
}

bool FolderWalk::goOnSumming()
{
    // Runs the same test hook as FolderTotals, so a test stops at the same entry whichever side
    // sums.
    if (totals_.beforeEntry)
        totals_.beforeEntry();
    return !stop_.seen();
}

bool FolderWalk::locateEntries(WalkLevel& level, ListingCursor& entries)
{
    // The enumeration must start, or nothing of this folder is listed.
    if (totals_.hasListing(idOf(level.info))) {
        skip(level.ticket);
    } else if (level.ticket) {
        if (entries.take(*readAhead_, level.ticket) == ReadAhead::Result::Unreadable) {
            host_.entrySkipped(levelPath(level), entries.error());
            unreadable(level, entries.error());
            return false;
        }
    } else if (level.entered && !opens(level)) {
        return false;
    }
    return true;
}

bool FolderWalk::opens(WalkLevel& level)
{
    // A remembered failure is used as is, with no new open.
    int error = totals_.failure(idOf(level.info));
    if (error == 0) {
        auto opened = std::make_shared<int>(0);
        const ReadAhead::Result tried = readAhead_->call(
            [opened, path = std::string(levelPath(level))] {
                const platform::PathAnchor anchor(path);
                if (!anchor.ok()) {
                    *opened = anchor.error();
                    return;
                }
                // The fd closes when the lambda ends; the open only tells whether the folder can
                // be read.
                const platform::UniqueFd fd = platform::openFolderAt(anchor.dirFd(), anchor.leaf());
                *opened = fd.valid() ? 0 : errno;
            },
            error);
        // A stop returns false without a report.
        if (tried == ReadAhead::Result::Stopped)
            return false;
        // On Unreadable, `error` already holds what call() filled in.
        if (tried == ReadAhead::Result::Listed)
            error = *opened;
    }
    if (error != 0) {
        host_.entrySkipped(levelPath(level), error);
        unreadable(level, error);
    }
    return error == 0;
}

bool FolderWalk::listEntries(WalkLevel& level, ListingCursor& entries, bool asFound,
                             Pending& pending)
{
    const FolderId id = idOf(level.info);
    FolderTotals::Folder* const* subfolders = nullptr; // of a kept listing
    bool kept = false;
    // A listing already taken from a ticket is used as is; otherwise a listing the totals kept is
    // moved out, together with what they know of its subfolders.
    if (!entries.holdsListing()) {
        FolderListing listing;
        kept = totals_.takeListing(id, listing, &subfolders);
        if (kept)
            entries.list(std::move(listing));
    }
    if (!entries.holdsListing() && !readAheadFrom(level, entries))
        return false;
    const auto goOn = [this] { return !stop_.seen(); };
    // Kept by this level: a subfolder walked meanwhile checks its own.
    std::vector<NameProblems> collisions;
    // collisions is filled in listing order, and `at` below indexes it by entry position; an empty
    // vector gives each entry an empty NameProblems.
    if (records_.checking() && !checkFolder(entries, goOn, collisions))
        return false;

    const auto goOnWithEntry = [this, &level] {
        return level.summing ? goOnSumming() : !stop_.seen();
    };
    ListingCursor::Entry e;
    ListingCursor::Step step;
    size_t at = 0;
    while ((step = entries.next(e, goOnWithEntry)) == ListingCursor::Step::Entry) {
        FolderTotals::Folder* known = nullptr;
        // subfolders has one slot per folder entry of the kept listing, indexed by folderIndex.
        if (subfolders && e.info.kind == EntryKind::Folder)
            known = subfolders[e.folderIndex];
        handleEntry(level, e, known, asFound, pending,
                    at < collisions.size() ? collisions[at] : NameProblems());
        ++at;
    }
    if (step == ListingCursor::Step::Stopped)
        return false;
    // A read error after some entries leaves a partial listing: it is reported and the sum is
    // flagged `missed`, yet the total stays known.
    if (entries.error() != 0) {
        host_.entrySkipped(levelPath(level), entries.error());
        level.sum.missed = true; // a listing cut short
    }
    if (kept)
        returnFreedListings(entries.size());
    return true;
}

template <typename GoOn>
bool FolderWalk::checkFolder(ListingCursor& entries, GoOn&& goOn,
                             std::vector<NameProblems>& collisions)
{
    // The whole folder is in memory first: a name's problem may be another
    // name of it that comes later.
    if (!entries.readAll(goOn))
        return false;
    const FolderListing& listing = entries.listing();
    folderNames_.clear();
    for (const FolderListing::Entry& e : listing.entries())
        folderNames_.push_back(listing.nameOf(e));
    // One slot per name, so index i of collisions matches entry i of the listing.
    collisions.assign(folderNames_.size(), NameProblems());
    records_.checkFolder(folderNames_, collisions);
    return true;
}

bool FolderWalk::readAheadFrom(WalkLevel& level, ListingCursor& entries)
{
    // A folder the totals already failed to read is reported and not read again.
    if (const int failed = totals_.failure(idOf(level.info))) {
        host_.entrySkipped(levelPath(level), failed);
        return false;
    }
    const ReadAhead::Ticket ticket =
        readAhead_->start(std::string(levelPath(level)), idOf(level.info), foldersOnPath_,
                          rules_.options().includeSubfolders, level.depth);
    if (entries.take(*readAhead_, ticket) == ReadAhead::Result::Unreadable) {
        host_.entrySkipped(levelPath(level), entries.error());
        unreadable(level, entries.error());
        return false;
    }
    // A stop seen while the read was taken ends the listing.
    return !stop_.seen();
}

void FolderWalk::handleEntry(WalkLevel& level, const ListingCursor::Entry& entry,
                             FolderTotals::Folder* known, bool asFound, Pending& pending,
                             NameProblems found)
{
    const std::string_view name = entry.name;
    const EntryInfo& info = entry.info;
    const SearchOptions& options = rules_.options();
    // The entry vanished between the listing and its examination.
    if (info.kind == EntryKind::Missing)
        return; // gone since the folder was read
    if (level.summing) {
        // Counted whether listed or not; a subfolder adds its sum once walked.
        if (info.listedOnly) {
            level.sum.complete = false;
            level.sum.missed = true;
        } else if (info.kind == EntryKind::File) {
            level.sum.bytes += totals_.fileBytes(info);
        }
    }
    if (info.listedOnly)
        host_.entrySkipped(entryPath(level, name), info.error);
    if (info.kind == EntryKind::Folder && info.listedOnly) {
        // Named by a folder that cannot be entered: listed as an item of
        // its parent, with no size and no date, and not entered.
        if (options.listKind == ListKind::Files || !rules_.accepts(name))
            return;
        records_.addEntry(recordFolder(level), name, true, -1, info, found, options.calculateSizes);
        return;
    }
    if (info.kind == EntryKind::Folder) {
        if (options.includeSubfolders) {
            // A folder already on the current path, reached through a link, is not walked again;
            // its read-ahead ticket is released.
            if (onPath(foldersOnPath_, idOf(info))) {
                skip(entry.ticket);
                return;
            }
            if (asFound) {
                walkChild(level, name, info, true, entry.ticket, known, found);
            } else {
                pending.folders.add(name, info);
                pending.tickets.push_back(entry.ticket);
                pending.known.push_back(known);
                pending.found.push_back(found);
            }
            return;
        }
        // Without subfolders the walk does not descend; the record's size comes from a total
        // instead.
        skip(entry.ticket);
        addSubfolderRecord(level, name, info, found);
        return;
    }
    if (options.listKind == ListKind::Folders || !rules_.accepts(name))
        return;
    records_.addEntry(recordFolder(level), name, false, options.calculateSizes ? info.size : -1,
                      info, found);
}

void FolderWalk::addSubfolderRecord(WalkLevel& level, std::string_view name, const EntryInfo& info,
                                    NameProblems found)
{
    const SearchOptions& options = rules_.options();
    if (options.listKind == ListKind::Files || !rules_.accepts(name))
        return;
    const int depth = level.depth + 1;
    const bool enter = entersChild(level, info, depth);
    // Only a total walks below a subfolder here.
    int64_t size = -1;
    bool cut = false;
    bool notRead = false;
    if (options.calculateSizes) {
        // A folder that is not entered counts 0 and is marked cut.
        size = enter ? subfolderTotal(level, name.data(), info, depth) : 0;
        cut = !enter || totals_.depthLimited(idOf(info));
        notRead = enter && totals_.missesEntries(idOf(info));
    }
    const qsizetype index =
        records_.addEntry(recordFolder(level), name, true, size, info, found, notRead);
    // A negative index means no record was added, so there is nothing to mark.
    if (cut && index >= 0)
        host_.folderIncomplete(index);
}

void FolderWalk::walkChild(WalkLevel& parent, std::string_view name, const EntryInfo& info,
                           bool asFound, ReadAhead::Ticket ticket, FolderTotals::Folder* known,
                           NameProblems found)
{
    WalkLevel child;
    child.found = found;
    child.ticket = ticket;
    child.known = known;
    child.parent = &parent;
    child.name = name.data();
    child.info = info;
    const size_t saved = path_.size();
    uint32_t length16 = parent.length16;
    // length16 grows by the separator, when one is added, and by decodedLength() of the name.
    if (!parent.endsWithDelimiter) {
        path_.push_back('/');
        ++length16;
    }
    path_.append(name);
    child.pathBytes = path_.size();
    child.length16 = length16 + uint32_t(platform::decodedLength(name));
    child.depth = parent.depth + 1;
    child.entered = entersChild(parent, info, child.depth);
    walk(child, asFound);
    // The child's outcome is added even when the child was not summed here, since startSum() or
    // unreadable() set it.
    if (parent.summing)
        parent.sum.add(child.outcome);
    if (child.cut)
        parent.cut = true;
    // Restores path_, so that the parent's levelPath() and the next sibling start from the
    // parent's path.
    path_.resize(saved);
    examined_.enterFolder(levelPath(parent)); // back in the parent
}

bool FolderWalk::entersChild(const WalkLevel& parent, const EntryInfo& info, int depth) const
{
    const SearchOptions& options = rules_.options();
    // For example, with maxDepth 0 the start folder (depth 0) is entered, but its subfolders
    // (depth 1) are only recorded.
    if (options.maxDepth >= 0 && depth > options.maxDepth)
        return false;
    // A mount point is judged against the parent's device.
    return !options.oneFileSystem || !isMountPoint(info, parent.info.device);
}

void FolderWalk::addOwnRecord(WalkLevel& level)
{
    const SearchOptions& options = rules_.options();
    if (options.listKind == ListKind::Files)
        return;
    if (!rules_.accepts(levelPath(level)))
        return;
    // Throws out of the walk; the Unfilled and Done guards still run as the stack unwinds.
    if (!level.info.hasTime)
        throw SearchError(QStringLiteral("DirectoryNotFoundError"),
                          QStringLiteral("The specified path was not found"));
    if (level.summing) {
        // While summing, the record is added with a pending total, which finishSum() or
        // fillUnknown() fills later through pendingTicket.
        level.ownIndex = records_.addOwnPending(recordFolder(level), level.info, level.found,
                                                level.pendingTicket);
        level.waits = level.ownIndex >= 0;
        return;
    }
    // Here the whole total is read before any entry is listed.
    const int64_t size = options.calculateSizes ? ownTotal(level) : -1;
    if (options.calculateSizes && totals_.depthLimited(idOf(level.info)))
        level.cut = true;
    const bool notRead =
        options.calculateSizes && level.entered && totals_.missesEntries(idOf(level.info));
    level.ownIndex = records_.addOwn(recordFolder(level), size, level.info, level.found, notRead);
}

int64_t FolderWalk::ownTotal(WalkLevel& level)
{
    if (!level.entered)
        return 0; // nothing below it was walked
    const FolderId id = idOf(level.info);
    if (const std::optional<int64_t> known = totals_.known(id))
        return *known;
    // Keeps every listing when the walk will go on to list subfolders, and only this folder's
    // listing otherwise.
    const auto keep =
        rules_.options().includeSubfolders ? FolderTotals::Keep::All : FolderTotals::Keep::Top;
    return totals_.totalAt(levelPath(level), id, foldersOnPath_, keep, level.depth);
}

int64_t FolderWalk::subfolderTotal(WalkLevel& level, const char* name, const EntryInfo& info,
                                   int depth)
{
    const FolderId id = idOf(info);
    if (const std::optional<int64_t> known = totals_.known(id))
        return *known;
    // Keep::None: no walk goes below this subfolder, so no listing is needed later.
    return totals_.totalAt(entryPath(level, name), id, foldersOnPath_, FolderTotals::Keep::None,
                           depth);
}

void FolderWalk::markIncomplete(const WalkLevel& level)
{
    if (level.ownIndex >= 0)
        host_.folderIncomplete(level.ownIndex);
}

// The listings kept by the folder totals are freed as the walk goes; their
// memory goes back to the system now and then, so that the list growing
// meanwhile does not add to it.
void FolderWalk::returnFreedListings(size_t entries)
{
    // Memory goes back to the system once 65536 (2^16) entries of kept listings have been released
    // since the last time.
    freedEntries_ += entries;
    if (freedEntries_ < (size_t(1) << 16))
        return;
    freedEntries_ = 0;
    platform::returnFreeHeap();
}

void FolderWalk::skip(ReadAhead::Ticket ticket)
{
    if (ticket)
        readAhead_->skip(ticket);
}

std::string_view FolderWalk::entryPath(const WalkLevel& level, std::string_view name)
{
    // Reuses one buffer, so the view stays valid only until the next entryPath() call.
    platform::joinPath(entryPathBuffer_, levelPath(level), name);
    return entryPathBuffer_;
}
