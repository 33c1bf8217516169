#include "search/folder_totals.h"

int64_t FolderTotals::total(platform::UniqueFd fd, FolderId id, std::vector<FolderId>& path,
                            Keep keep)
{
    if (const int64_t* t = known(id))
        return *t;
    platform::DirReader reader;
    if (!reader.adopt(std::move(fd)))
        return 0;
    const bool keepThis = keep != Keep::None;
    const Keep keepBelow = keep == Keep::All ? Keep::All : Keep::None;
    FolderListing listing;
    int64_t sum = 0;
    path.push_back(id);
    std::string_view name;
    while (reader.next(name)) {
        if (stop_.load(std::memory_order_relaxed)) {
            path.pop_back();
            return -1;
        }
        if (name == "." || name == "..")
            continue;
        const platform::EntryInfo info = platform::examineAt(reader.fd(), name.data());
        if (keepThis)
            listing.add(name, info);
        if (info.kind == platform::EntryKind::File) {
            sum += info.size;
        } else if (info.kind == platform::EntryKind::Folder) {
            const FolderId child{info.device, info.inode};
            if (onPath(path, child))
                continue;
            int64_t t;
            if (const int64_t* k = known(child)) {
                t = *k;
            } else {
                platform::UniqueFd childFd = platform::openFolderAt(reader.fd(), name.data());
                t = childFd.valid() ? total(std::move(childFd), child, path, keepBelow) : 0;
            }
            if (t < 0) {
                path.pop_back();
                return -1;
            }
            sum += t;
        }
    }
    path.pop_back();
    if (keepThis)
        listings_.emplace(id, std::move(listing));
    totals_.emplace(id, sum);
    return sum;
}

const int64_t* FolderTotals::known(FolderId id) const
{
    const auto it = totals_.find(id);
    return it == totals_.end() ? nullptr : &it->second;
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
