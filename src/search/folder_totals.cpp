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
    const std::optional<Sum> s = sum(std::move(fd), id, path, keep, depth, pathBuffer_);
    if (!s)
        return -1;
    return s->complete ? s->bytes : -1;
}

std::optional<FolderTotals::Sum> FolderTotals::sum(platform::UniqueFd fd, FolderId id,
                                                   std::vector<FolderId>& path, Keep keep,
                                                   int depth, std::string& folderPath)
{
    if (const auto it = totals_.find(id); it != totals_.end())
        return it->second;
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
        if (beforeEntry)
            beforeEntry();
        if (stop_.load(std::memory_order_relaxed)) {
            path.pop_back();
            return std::nullopt;
        }
        if (name == "." || name == "..")
            continue;
        if (excluded && excluded(name))
            continue;
        const platform::EntryInfo info =
            platform::examineListed(reader.fd(), name.data(), reader.type());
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
            if (const auto it = totals_.find(child); it != totals_.end()) {
                t = it->second;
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
    if (keepThis)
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

void FolderTotals::rememberFailure(FolderId id, int error)
{
    // A folder denied once is not tried (and reported) again; one that
    // failed for want of resources may open later.
    if (error != EMFILE && error != ENFILE && error != ENOMEM)
        totals_.emplace(id, Sum{});
}

bool FolderTotals::depthLimited(FolderId id) const
{
    const auto it = totals_.find(id);
    return it != totals_.end() && it->second.cut;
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
