/*
 * Computes the byte total of a folder's subtree and remembers each result by folder identity, so
 * each folder is read at most once per walk. Entries come from a ReadAhead ticket or from the
 * folder's descriptor through a ListingCursor. Subfolders recurse through sum() on one stack of
 * identities, which ends link loops. With Keep, a folder's listing and its subfolders' records are
 * also kept, for takeListing(). Results go to full Folder records, or to compact Summed values
 * once summedByWalk_ is set; lookUp() reads whichever is in use.
 */
#include "search/folder_totals.h"

#include <cerrno>

namespace {

// Appends "/name" (one "/" between) to a path; returns the former length.
size_t pushName(std::string& path, std::string_view name)
{
    // Returns the former length, for the caller to resize back to. For example, "/a" plus "b"
    // becomes "/a/b" and returns 2, and "/" plus "b" becomes "/b" and returns 1, with no doubled
    // slash.
    const size_t saved = path.size();
    if (path.empty() || path.back() != '/')
        path.push_back('/');
    path.append(name);
    return saved;
}

} // namespace

int64_t FolderTotals::total(platform::UniqueFd fd, FolderId id, std::vector<FolderId>& path,
                            Keep keep, int depth, std::string_view folderPath)
{
    // errno is read first, before anything below can change it. An invalid descriptor with errno 0
    // becomes EBADF, so an open failure is never recorded as 0.
    const int openError = fd.valid() ? 0 : (errno ? errno : EBADF);
    if (const std::optional<int64_t> t = known(id))
        return *t;
    // pathBuffer_ is the one string that the recursion extends by each subfolder name and trims
    // back.
    pathBuffer_.assign(folderPath);
    Source source;
    // With a read-ahead and an open folder, the descriptor goes to the read-ahead, which lists it;
    // otherwise the worker lists it here.
    if (readAhead_ && fd.valid()) {
        source.ticket = readAhead_->start(std::move(fd), id, path, true, depth);
    } else {
        if (!fd.valid())
            examined_.enterFolder(pathBuffer_); // shown even when it could not be opened
        source.fd = std::move(fd);
        source.openError = openError;
    }
    return totalOf(std::move(source), id, path, keep, depth);
}

int64_t FolderTotals::totalAt(std::string_view folderPath, FolderId id, std::vector<FolderId>& path,
                              Keep keep, int depth)
{
    if (!readAhead_) {
        // Without a read-ahead, the worker opens the folder itself. An anchor's failure is put
        // into errno so that total() records it as the open error.
        const platform::PathAnchor anchor(folderPath);
        platform::UniqueFd fd;
        if (anchor.ok())
            fd = platform::openFolderAt(anchor.dirFd(), anchor.leaf());
        else
            errno = anchor.error();
        return total(std::move(fd), id, path, keep, depth, folderPath);
    }
    // With a read-ahead, only the path is handed over, and the worker never opens the folder.
    if (const std::optional<int64_t> t = known(id))
        return *t;
    pathBuffer_.assign(folderPath);
    Source source;
    source.ticket = readAhead_->start(pathBuffer_, id, path, true, depth);
    return totalOf(std::move(source), id, path, keep, depth);
}

int64_t FolderTotals::totalOf(Source source, FolderId id, std::vector<FolderId>& path, Keep keep,
                              int depth)
{
    const std::optional<Sum> s = sum(std::move(source), id, path, keep, depth, pathBuffer_);
    // The examined tally is flushed after each whole total, whether it finished, failed or was
    // stopped.
    examined_.flush();
    if (!s)
        return -1;
    // -1 both when the stop ended the sum and when it is incomplete (an entry could only be
    // listed).
    return s->complete ? s->bytes : -1;
}

std::optional<FolderTotals::Sum> FolderTotals::sum(Source source, FolderId id,
                                                   std::vector<FolderId>& path, Keep keep,
                                                   int depth, std::string& folderPath)
{
    // Decided once at the top: a subtree listed ahead gets its subfolders through tickets, and one
    // listed here opens them by name.
    const bool ahead = source.ticket != nullptr;
    ListingCursor entries(excluded, examined_, examine);
    bool stopped = false;
    if (!start(source, entries, stopped, folderPath)) {
        // With a listing kept, the failure is only remembered, where failure() finds it; without
        // one, it is reported here.
        if (keep == Keep::None)
            report(folderPath, entries.error());
        rememberFailure(id, entries.error());
        Sum failed;
        failed.missed = true;
        return failed;
    }
    // goOn() is called once for "." and once for "..", so beforeEntry sees them as well. A stop
    // seen by the read-ahead also ends the sum.
    if (!goOn() || !goOn() || stopped) // "." and ".."
        return std::nullopt;
    const bool keepThis = keep != Keep::None;
    // Keep::All passes down to every level; any other keep keeps only this folder's listing, and
    // its subfolders are summed with Keep::None.
    const Keep keepBelow = keep == Keep::All ? Keep::All : Keep::None;
    if (keepThis)
        entries.keepEntries();
    // What is known of each subfolder of a listing read ahead, for the walk
    // that lists from the kept listing.
    std::unique_ptr<Folder*[]> subfolders;
    // One slot per subfolder that has a ticket, indexed by the entry's folderIndex.
    if (keepThis && entries.tickets() != 0)
        subfolders = std::make_unique<Folder*[]>(entries.tickets());
    Sum result;
    // The identity is pushed before any subfolder is summed and popped after the loop, which every
    // break and continue still reaches.
    path.push_back(id);
    ListingCursor::Entry e;
    ListingCursor::Step step;
    while ((step = entries.next(e, [this] { return goOn(); })) == ListingCursor::Step::Entry) {
        const platform::EntryInfo& info = e.info;
        if (info.listedOnly) {
            result.complete = false;
            result.missed = true;
            if (!keepThis) {
                const size_t saved = pushName(folderPath, e.name);
                report(folderPath, info.error);
                folderPath.resize(saved);
            }
        } else if (info.kind == platform::EntryKind::File) {
            result.bytes += fileBytes(info);
        } else if (info.kind == platform::EntryKind::Folder) {
            const FolderId child = idOf(info);
            // The folder is already on the current path, which is a link loop. Its ticket is
            // dropped, and the total is neither cut nor marked missed.
            if (onPath(path, child)) {
                skip(e.ticket);
                continue;
            }
            // A negative maxDepth means no limit. For example, with maxDepth 2, a folder at depth
            // 2 sums its files but none of its subfolders, and is marked cut.
            if ((maxDepth >= 0 && depth >= maxDepth) ||
                (oneFileSystem && isMountPoint(info, id.device))) {
                skip(e.ticket);
                result.cut = true;
                continue;
            }
            const std::optional<Sum> t =
                subfolderSum(entries, ahead, e, child, path, keepBelow, depth + 1, folderPath);
            // nullopt only means the stop; breaking here leaves step at Entry, so the check after
            // the loop returns nullopt.
            if (!t)
                break;
            if (subfolders)
                subfolders[e.folderIndex] = find(child); // just found or added
            result.bytes += t->bytes;
            result.cut = result.cut || t->cut;
            result.missed = result.missed || t->missed;
        }
    }
    path.pop_back();
    // Only End means every entry was read.
    if (step != ListingCursor::Step::End)
        return std::nullopt; // the stop request was seen
    // A listing cut short by a failed read: the walk that lists from the
    // kept listing cannot see it, so it is told here.
    if (entries.error() != 0) {
        report(folderPath, entries.error());
        result.missed = true;
    }
    // A kept listing is sealed into arena_; otherwise an empty listing is stored.
    remember(id, result, keepThis ? entries.keptListing(arena_) : FolderListing(), keepThis,
             std::move(subfolders));
    return result;
}

bool FolderTotals::start(Source& source, ListingCursor& entries, bool& stopped,
                         std::string_view folderPath)
{
    if (source.ticket) {
        examined_.enterFolder(folderPath); // shown while the listing is awaited
        // Waits for the read-ahead's listing. A stopped read counts as started, and the caller
        // ends on stopped.
        const ReadAhead::Result read = entries.take(*readAhead_, source.ticket);
        stopped = read == ReadAhead::Result::Stopped;
        return read != ReadAhead::Result::Unreadable;
    }
    if (source.fd.valid())
        examined_.enterFolder(folderPath);
    // The cursor lists from the descriptor, or takes the open error and returns false.
    return entries.adopt(std::move(source.fd), source.openError);
}

std::optional<FolderTotals::Sum>
FolderTotals::subfolderSum(const ListingCursor& entries, bool ahead, const ListingCursor::Entry& e,
                           FolderId child, std::vector<FolderId>& path, Keep keep, int depth,
                           std::string& folderPath)
{
    // A subfolder already summed, for example reached by another name, reuses its sum, and its
    // ticket is dropped.
    if (const Folder* known = find(child)) {
        skip(e.ticket);
        return known->sum;
    }
    if (ahead && !e.ticket)
        return Sum{}; // not read ahead: counts nothing
    const size_t saved = pushName(folderPath, e.name);
    Source below;
    below.ticket = e.ticket;
    if (!ahead) {
        // Opened relative to the parent's descriptor, and errno is taken right after, before
        // anything can change it.
        below.fd = platform::openFolderAt(entries.fd(), e.name.data());
        below.openError = errno;
    }
    const std::optional<Sum> t = sum(std::move(below), child, path, keep, depth, folderPath);
    folderPath.resize(saved);
    // The tally is pointed back at this folder once the subfolder is done.
    examined_.enterFolder(folderPath); // back in this one
    return t;
}

bool FolderTotals::goOn()
{
    if (beforeEntry)
        beforeEntry();
    // A relaxed load is enough: the flag is only tested, and no data is published with it.
    return !stop_.load(std::memory_order_relaxed);
}

FolderTotals::Folder* FolderTotals::find(FolderId id) const
{
    // A one-entry cache, so that repeated lookups of the same identity skip the table. Values
    // never move in FolderTable, so the pointer stays valid until clear().
    if (lastFolder_ && lastFound_ == id)
        return lastFolder_;
    Folder* folder = folders_.find(id);
    if (!folder)
        return nullptr;
    lastFound_ = id;
    lastFolder_ = folder;
    return folder;
}

void FolderTotals::remember(FolderId id, Sum sum, FolderListing listing, bool kept,
                            std::unique_ptr<Folder*[]> subfolders)
{
    Folder folder;
    folder.sum = sum;
    folder.listing = std::move(listing);
    folder.subfolders = std::move(subfolders);
    folder.kept = kept;
    expect(id, &folders_.add(id, std::move(folder)));
}

FolderTotals::Summed FolderTotals::summed(const Sum& sum, int error)
{
    Summed s;
    s.bytes = sum.bytes;
    s.error = error;
    // For example, an incomplete and cut sum stores kIncomplete | kCut, and a complete sum with
    // nothing cut or missed stores 0.
    s.flags = uint8_t((sum.complete ? 0 : kIncomplete) | (sum.cut ? kCut : 0) |
                      (sum.missed ? kMissed : 0));
    return s;
}

FolderTotals::Sum FolderTotals::sumOf(const Summed& summed)
{
    Sum sum;
    sum.bytes = summed.bytes;
    sum.complete = (summed.flags & kIncomplete) == 0;
    sum.cut = (summed.flags & kCut) != 0;
    sum.missed = (summed.flags & kMissed) != 0;
    return sum;
}

bool FolderTotals::lookUp(FolderId id, Sum& sum, int& error) const
{
    // While summedByWalk_ is set, sums are looked up only in the compact table; otherwise only in
    // folders_.
    if (summedByWalk_) {
        Summed* found = lastSummed_ && lastSummedId_ == id ? lastSummed_ : sums_.find(id);
        if (!found)
            return false;
        lastSummedId_ = id;
        lastSummed_ = found;
        sum = sumOf(*found);
        error = found->error;
        return true;
    }
    const Folder* folder = find(id);
    if (!folder)
        return false;
    sum = folder->sum;
    error = folder->error;
    return true;
}

void FolderTotals::rememberSummed(FolderId id, const Summed& summed)
{
    lastSummedId_ = id;
    // Safe to cache, since an added value stays at its place until clear().
    lastSummed_ = &sums_.add(id, summed);
}

std::optional<FolderTotals::Sum> FolderTotals::knownSum(FolderId id) const
{
    Sum sum;
    int error = 0;
    if (!lookUp(id, sum, error))
        return std::nullopt;
    return sum;
}

void FolderTotals::rememberSum(FolderId id, const Sum& sum)
{
    if (summedByWalk_) {
        rememberSummed(id, summed(sum, 0));
        return;
    }
    // Remembered with no listing, so hasListing() is false for this folder.
    remember(id, sum, FolderListing(), false);
}

std::optional<int64_t> FolderTotals::known(FolderId id) const
{
    const std::optional<Sum> sum = knownSum(id);
    if (!sum)
        return std::nullopt;
    return sum->total();
}

int64_t FolderTotals::fileBytes(const platform::EntryInfo& info)
{
    if (info.folderLink)
        return 0;
    // Each total is computed once and remembered, so a file is met once per
    // name in the whole walk: the first name counts, as it does for du.
    if (countLinksOnce && info.multiLinked && !countedLinks_.insert(idOf(info)).second)
        return 0;
    // Any other file counts its size, each time it is met under another name unless countLinksOnce
    // applies.
    return info.size;
}

void FolderTotals::rememberFailure(FolderId id, int error)
{
    // A folder denied once is not tried (and reported) again; one that
    // failed for want of resources may open later.
    if (error == EMFILE || error == ENFILE || error == ENOMEM)
        return;
    // A failure is remembered as missed with its errno, so lookUp() answers for the folder and it
    // is not read again.
    Sum failed;
    failed.missed = true;
    if (summedByWalk_) {
        rememberSummed(id, summed(failed, error));
        return;
    }
    remember(id, failed, FolderListing(), false);
    lastFolder_->error = error; // the one just added
}

int FolderTotals::failure(FolderId id) const
{
    Sum sum;
    int error = 0;
    // 0 for a folder that is not known, or that has no recorded failure.
    return lookUp(id, sum, error) ? error : 0;
}

bool FolderTotals::depthLimited(FolderId id) const
{
    const std::optional<Sum> sum = knownSum(id);
    return sum && sum->cut;
}

bool FolderTotals::missesEntries(FolderId id) const
{
    const std::optional<Sum> sum = knownSum(id);
    return sum && sum->missed;
}

bool FolderTotals::hasListing(FolderId id) const
{
    const Folder* folder = find(id);
    return folder && folder->kept;
}

bool FolderTotals::takeListing(FolderId id, FolderListing& out, Folder* const** subfolders)
{
    Folder* folder = find(id);
    if (!folder || !folder->kept)
        return false;
    if (subfolders)
        *subfolders = folder->subfolders.get();
    // A listing can be taken once; after this, hasListing() and takeListing() return false for the
    // folder.
    out = std::move(folder->listing); // leaves it empty
    folder->kept = false;
    return true;
}

void FolderTotals::clear()
{
    // The cached pointers are reset together with the tables they point into.
    lastFolder_ = nullptr;
    folders_.clear();
    lastSummed_ = nullptr;
    sums_.clear();
    summedByWalk_ = false;
    // Swapping with an empty set frees its buckets; clear() would keep them.
    std::unordered_set<FolderId, FolderIdHash>().swap(countedLinks_);
}
