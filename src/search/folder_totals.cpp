#include "search/folder_totals.h"

#include <cerrno>

namespace {

// Appends "/name" (one "/" between) to a path; returns the former length.
size_t pushName(std::string& path, std::string_view name)
{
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
    if (const std::optional<int64_t> t = known(id))
        return *t;
    pathBuffer_.assign(folderPath);
    std::optional<Sum> s;
    if (readAhead_ && fd.valid()) {
        s = sumAhead(readAhead_->start(std::move(fd), id, path, true, depth), id, path, keep, depth,
                     pathBuffer_);
    } else {
        s = sum(std::move(fd), id, path, keep, depth, pathBuffer_);
    }
    examined_.flush();
    if (!s)
        return -1;
    return s->complete ? s->bytes : -1;
}

std::optional<FolderTotals::Sum> FolderTotals::sum(platform::UniqueFd fd, FolderId id,
                                                   std::vector<FolderId>& path, Keep keep,
                                                   int depth, std::string& folderPath)
{
    if (const Folder* known = find(id))
        return known->sum;
    examined_.enterFolder(folderPath);
    platform::DirReader reader;
    if (!reader.adopt(std::move(fd))) {
        if (keep == Keep::None)
            report(folderPath, reader.error());
        rememberFailure(id, reader.error());
        return Sum{};
    }
    const bool keepThis = keep != Keep::None;
    const Keep keepBelow = keep == Keep::All ? Keep::All : Keep::None;
    FolderListing listing;
    Sum result;
    path.push_back(id);
    std::string_view name;
    while (reader.next(name)) {
        if (!goOn()) {
            path.pop_back();
            return std::nullopt;
        }
        if (name == "." || name == "..")
            continue;
        if (excluded && excluded(name))
            continue;
        const platform::EntryInfo info =
            platform::examineListed(reader.fd(), name.data(), reader.type());
        examined_.add();
        if (keepThis)
            listing.add(name, info);
        if (info.listedOnly) {
            result.complete = false;
            if (!keepThis) {
                const size_t saved = pushName(folderPath, name);
                report(folderPath, info.error);
                folderPath.resize(saved);
            }
        } else if (info.kind == platform::EntryKind::File) {
            result.bytes += info.size;
        } else if (info.kind == platform::EntryKind::Folder) {
            const FolderId child{info.device, info.inode};
            if (onPath(path, child))
                continue;
            if (maxDepth >= 0 && depth >= maxDepth) {
                result.cut = true;
                continue;
            }
            std::optional<Sum> t;
            if (const Folder* known = find(child)) {
                t = known->sum;
            } else {
                const size_t saved = pushName(folderPath, name);
                platform::UniqueFd childFd = platform::openFolderAt(reader.fd(), name.data());
                const int openError = errno;
                if (childFd.valid()) {
                    t = sum(std::move(childFd), child, path, keepBelow, depth + 1, folderPath);
                } else {
                    if (keepBelow == Keep::None)
                        report(folderPath, openError);
                    rememberFailure(child, openError);
                    t = Sum{};
                }
                folderPath.resize(saved);
                examined_.enterFolder(folderPath); // back in this one
            }
            if (!t) {
                path.pop_back();
                return std::nullopt;
            }
            result.bytes += t->bytes;
            result.cut = result.cut || t->cut;
        }
    }
    // A listing cut short by a failed read: the walk that lists from the
    // kept listing cannot see it, so it is told here.
    if (reader.error() != 0)
        report(folderPath, reader.error());
    path.pop_back();
    remember(id, result, keepThis ? listing.sealed(arena_) : FolderListing(), keepThis);
    return result;
}

bool FolderTotals::goOn()
{
    if (beforeEntry)
        beforeEntry();
    return !stop_.load(std::memory_order_relaxed);
}

std::optional<FolderTotals::Sum> FolderTotals::sumAhead(ReadAhead::Ticket ticket, FolderId id,
                                                        std::vector<FolderId>& path, Keep keep,
                                                        int depth, std::string& folderPath)
{
    examined_.enterFolder(folderPath); // shown while the listing is awaited
    FolderListing listing;
    std::vector<ReadAhead::Ticket> children;
    int error = 0;
    const ReadAhead::Result read = readAhead_->take(ticket, listing, children, error);
    if (read == ReadAhead::Result::Unreadable) {
        if (keep == Keep::None)
            report(folderPath, error);
        rememberFailure(id, error);
        return Sum{};
    }
    if (!goOn() || !goOn() || read == ReadAhead::Result::Stopped) // "." and ".."
        return std::nullopt;
    const bool keepThis = keep != Keep::None;
    const Keep keepBelow = keep == Keep::All ? Keep::All : Keep::None;
    // What is known of each subfolder, for the walk that lists from the
    // kept listing.
    std::unique_ptr<Folder*[]> subfolders;
    if (keepThis && !children.empty())
        subfolders = std::make_unique<Folder*[]>(children.size());
    Sum result;
    path.push_back(id);
    size_t nextChild = 0;
    for (const FolderListing::Entry& e : listing.entries()) {
        if (!goOn()) {
            path.pop_back();
            return std::nullopt;
        }
        const platform::EntryInfo info = listing.infoOf(e);
        const ReadAhead::Ticket childTicket = listing.isFolder(e) ? children[nextChild++] : nullptr;
        if (info.listedOnly) {
            result.complete = false;
            if (!keepThis) {
                const size_t saved = pushName(folderPath, listing.nameOf(e));
                report(folderPath, info.error);
                folderPath.resize(saved);
            }
        } else if (info.kind == platform::EntryKind::File) {
            result.bytes += info.size;
        } else if (info.kind == platform::EntryKind::Folder) {
            const FolderId child = idOf(info);
            if (onPath(path, child) || (maxDepth >= 0 && depth >= maxDepth)) {
                readAhead_->skip(childTicket);
                if (!onPath(path, child))
                    result.cut = true;
                continue;
            }
            std::optional<Sum> t;
            if (const Folder* known = find(child)) {
                readAhead_->skip(childTicket);
                t = known->sum;
            } else if (childTicket) {
                const size_t saved = pushName(folderPath, listing.nameOf(e));
                t = sumAhead(childTicket, child, path, keepBelow, depth + 1, folderPath);
                folderPath.resize(saved);
                examined_.enterFolder(folderPath); // back in this one
            } else {
                t = Sum{};
            }
            if (!t) {
                path.pop_back();
                return std::nullopt;
            }
            if (subfolders)
                subfolders[nextChild - 1] = find(child); // just found or added
            result.bytes += t->bytes;
            result.cut = result.cut || t->cut;
        }
    }
    // A listing cut short by a failed read: the walk that lists from the
    // kept listing cannot see it, so it is told here.
    if (error != 0)
        report(folderPath, error);
    path.pop_back();
    remember(id, result, keepThis ? std::move(listing) : FolderListing(), keepThis,
             std::move(subfolders));
    return result;
}

FolderTotals::Folder* FolderTotals::find(FolderId id) const
{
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

std::optional<int64_t> FolderTotals::known(FolderId id) const
{
    const Folder* folder = find(id);
    if (!folder)
        return std::nullopt;
    return folder->sum.complete ? folder->sum.bytes : -1;
}

void FolderTotals::rememberFailure(FolderId id, int error)
{
    // A folder denied once is not tried (and reported) again; one that
    // failed for want of resources may open later.
    if (error != EMFILE && error != ENFILE && error != ENOMEM)
        remember(id, Sum{}, FolderListing(), false);
}

bool FolderTotals::depthLimited(FolderId id) const
{
    const Folder* folder = find(id);
    return folder && folder->sum.cut;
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
    out = std::move(folder->listing); // leaves it empty
    folder->kept = false;
    return true;
}

void FolderTotals::clear()
{
    lastFolder_ = nullptr;
    folders_.clear();
}
