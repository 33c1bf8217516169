#pragma once

#include "platform/file_system.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A folder's identity on the system.
struct FolderId {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FolderId&) const = default;
};

struct FolderIdHash {
    size_t operator()(const FolderId& id) const noexcept
    {
        return std::hash<uint64_t>()(id.inode * 0x9E3779B97F4A7C15ULL ^ id.device);
    }
};

inline FolderId idOf(const platform::EntryInfo& info)
{
    return FolderId{info.device, info.inode};
}

inline bool onPath(const std::vector<FolderId>& path, FolderId id)
{
    for (const FolderId& p : path)
        if (p == id)
            return true;
    return false;
}

// The entries of one folder as one reading found them, in the system's order.
// Kept compactly, since a search with folder totals holds the listings of a
// whole tree: 24 bytes per entry plus its name, and the identity only for
// entries that are folders.
class FolderListing {
public:
    struct Entry {
        int64_t sizeOrFolder; // a file's size; for a folder its index in folderIds_
        int64_t mtime;
        uint32_t nameOffset;
        uint16_t nameLength;
        platform::EntryKind kind;
        uint8_t flags;
    };

    std::string_view nameOf(const Entry& e) const
    {
        return std::string_view(names_.data() + e.nameOffset, e.nameLength);
    }
    // The name as a C string.
    const char* cNameOf(const Entry& e) const { return names_.data() + e.nameOffset; }
    platform::EntryInfo infoOf(const Entry& e) const;
    bool isFolder(const Entry& e) const { return e.kind == platform::EntryKind::Folder; }

    void add(std::string_view name, const platform::EntryInfo& info);
    // Gives back spare capacity once the listing is complete.
    void compact();
    void clear();

    const std::vector<Entry>& entries() const { return entries_; }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

private:
    enum : uint8_t { kLink = 1, kHasTime = 2, kListedOnly = 4 };
    std::string names_;
    std::vector<Entry> entries_;
    std::vector<FolderId> folderIds_;
};
static_assert(sizeof(FolderListing::Entry) == 24);
