#include "search/folder_totals.h"

int64_t FolderTotals::total(platform::UniqueFd fd, FolderId id, std::vector<FolderId>& path,
                            Keep keep)
{
    if (const std::optional<int64_t> t = known(id))
        return *t;
    std::optional<Sum> s;
    if (readAhead_) {
        if (!fd.valid())
            return 0;
        s = sumAhead(readAhead_->start(std::move(fd), id, path, true), id, path, keep);
    } else {
        s = sum(std::move(fd), id, path, keep);
    }
    if (!s)
        return -1;
    return s->complete ? s->bytes : -1;
}

std::optional<FolderTotals::Sum> FolderTotals::sum(platform::UniqueFd fd, FolderId id,
                                                   std::vector<FolderId>& path, Keep keep)
{
    if (const auto it = totals_.find(id); it != totals_.end())
        return it->second;
    platform::DirReader reader;
    if (!reader.adopt(std::move(fd)))
        return Sum{};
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
        const platform::EntryInfo info =
            platform::examineListed(reader.fd(), name.data(), reader.type());
        if (keepThis)
            listing.add(name, info);
        if (info.listedOnly) {
            result.complete = false;
        } else if (info.kind == platform::EntryKind::File) {
            result.bytes += info.size;
        } else if (info.kind == platform::EntryKind::Folder) {
            const FolderId child{info.device, info.inode};
            if (onPath(path, child))
                continue;
            std::optional<Sum> t;
            if (const auto it = totals_.find(child); it != totals_.end()) {
                t = it->second;
            } else {
                platform::UniqueFd childFd = platform::openFolderAt(reader.fd(), name.data());
                t = childFd.valid() ? sum(std::move(childFd), child, path, keepBelow) : Sum{};
            }
            if (!t) {
                path.pop_back();
                return std::nullopt;
            }
            result.bytes += t->bytes;
        }
    }
    path.pop_back();
    if (keepThis)
        listings_.emplace(id, std::move(listing));
    totals_.emplace(id, result);
    return result;
}

bool FolderTotals::goOn()
{
    if (beforeEntry)
        beforeEntry();
    return !stop_.load(std::memory_order_relaxed);
}

std::optional<FolderTotals::Sum> FolderTotals::sumAhead(ReadAhead::Ticket ticket, FolderId id,
                                                        std::vector<FolderId>& path, Keep keep)
{
    FolderListing listing;
    std::vector<ReadAhead::Ticket> children;
    const ReadAhead::Result read = readAhead_->take(ticket, listing, children);
    if (read == ReadAhead::Result::Unreadable)
        return Sum{};
    if (!goOn() || !goOn() || read == ReadAhead::Result::Stopped) // "." and ".."
        return std::nullopt;
    const Keep keepBelow = keep == Keep::All ? Keep::All : Keep::None;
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
        } else if (info.kind == platform::EntryKind::File) {
            result.bytes += info.size;
        } else if (info.kind == platform::EntryKind::Folder) {
            const FolderId child = idOf(info);
            std::optional<Sum> t;
            if (onPath(path, child)) {
                readAhead_->skip(childTicket);
                continue;
            }
            if (const auto it = totals_.find(child); it != totals_.end()) {
                readAhead_->skip(childTicket);
                t = it->second;
            } else {
                t = childTicket ? sumAhead(childTicket, child, path, keepBelow) : Sum{};
            }
            if (!t) {
                path.pop_back();
                return std::nullopt;
            }
            result.bytes += t->bytes;
        }
    }
    path.pop_back();
    if (keep != Keep::None)
        listings_.emplace(id, std::move(listing));
    totals_.emplace(id, result);
    return result;
}

std::optional<int64_t> FolderTotals::known(FolderId id) const
{
    const auto it = totals_.find(id);
    if (it == totals_.end())
        return std::nullopt;
    return it->second.complete ? it->second.bytes : -1;
}

bool FolderTotals::takeListing(FolderId id, FolderListing& out)
{
    const auto it = listings_.find(id);
    if (it == listings_.end())
        return false;
    out = std::move(it->second);
    listings_.erase(it);
    return true;
}

void FolderTotals::clear()
{
    totals_.clear();
    listings_.clear();
}
