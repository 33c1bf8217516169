#include "search/folder_listing.h"

platform::EntryInfo FolderListing::infoOf(const Entry& e) const
{
    platform::EntryInfo info;
    info.kind = e.kind;
    info.isLink = (e.flags & kLink) != 0;
    info.hasTime = (e.flags & kHasTime) != 0;
    info.listedOnly = (e.flags & kListedOnly) != 0;
    if (info.listedOnly)
        info.error = int(e.mtime);
    else
        info.mtime = e.mtime;
    if (e.kind == platform::EntryKind::Folder) {
        const FolderId& id = folderIds_[size_t(e.sizeOrFolder)];
        info.device = id.device;
        info.inode = id.inode;
    } else {
        info.size = e.sizeOrFolder;
    }
    return info;
}

void FolderListing::add(std::string_view name, const platform::EntryInfo& info)
{
    Entry e;
    e.mtime = info.listedOnly ? info.error : info.mtime; // a listed-only entry has no time
    e.nameOffset = uint32_t(names_.size());
    e.nameLength = uint16_t(name.size());
    e.kind = info.kind;
    e.flags = uint8_t((info.isLink ? kLink : 0) | (info.hasTime ? kHasTime : 0) |
                      (info.listedOnly ? kListedOnly : 0));
    if (info.kind == platform::EntryKind::Folder) {
        e.sizeOrFolder = int64_t(folderIds_.size());
        folderIds_.push_back(idOf(info));
    } else {
        e.sizeOrFolder = info.size;
    }
    entries_.push_back(e);
    names_.append(name);
    names_.push_back('\0'); // names stay usable as C strings
}

void FolderListing::compact()
{
    names_.shrink_to_fit();
    entries_.shrink_to_fit();
    folderIds_.shrink_to_fit();
}

void FolderListing::clear()
{
    names_.clear();
    entries_.clear();
    folderIds_.clear();
}
