#pragma once

#include "platform/file_system.h"

#include <cstdint>
#include <memory>
#include <span>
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
    size_t operator()(const FolderId& id) const
    {
        return size_t((id.inode * 0x9E3779B97F4A7C15ull) ^ id.device);
    }
};

inline FolderId idOf(const platform::EntryInfo& info)
{
    return FolderId{info.device, info.inode};
}

// Whether the folder entry `folder` of a folder on the device `parentDevice`
// is a mount point: on another device, or the root of a mount.
inline bool isMountPoint(const platform::EntryInfo& folder, uint64_t parentDevice)
{
    return folder.mountRoot || folder.device != parentDevice;
}

inline bool onPath(const std::vector<FolderId>& path, FolderId id)
{
    for (const FolderId& p : path)
        if (p == id)
            return true;
    return false;
}

// Memory for complete listings, taken from the system in chunks that go
// back to it as soon as the last listing in them is gone: the listings that
// a walk consumes in the order they were read free their memory for the
// records it makes. One arena per thread; chunks may be released anywhere.
class ListingArena {
public:
    struct Chunk;

    // Listings go into chunks of chunkBytes (a large one into its own).
    explicit ListingArena(size_t chunkBytes = kChunkBytes) : chunkBytes_(chunkBytes) {}
    ~ListingArena();
    ListingArena(const ListingArena&) = delete;
    ListingArena& operator=(const ListingArena&) = delete;

    // `bytes` of memory aligned for any listing entry, in `chunk`, which
    // holds a reference for the caller.
    char* allocate(size_t bytes, Chunk*& chunk);
    static void release(Chunk* chunk);
    // Gives back to the system the few chunks kept for reuse once their
    // listings were gone; for the end of a walk.
    static void dropSpareChunks();

    // Small enough that what a chunk holds beside its live listings stays
    // small: each reading thread keeps one chunk filling, and a chunk stays
    // until the last listing in it is gone.
    static constexpr size_t kChunkBytes = size_t(1) << 18;

private:
    size_t chunkBytes_;
    Chunk* current_ = nullptr;
    size_t used_ = 0;
};

// The entries of one folder as one reading found them, in the system's order.
// Kept compactly, since a search with folder totals holds the listings of a
// whole tree: 24 bytes per entry plus its name, and the identity only for
// entries that are folders and files marked multiLinked (these take two
// slots of the identities: their own, and their size in the first field of
// the next). A listing is built with add(); sealed() makes a
// copy in one block of an arena.
class FolderListing {
public:
    struct Entry {
        // A file's size; for a folder or a file marked multiLinked its index
        // in the identities.
        int64_t sizeOrFolder;
        // The time in nanoseconds since the epoch (kExactTime), or in
        // seconds for a time beyond the years 1678 to 2262; for an entry
        // listed only, the errno of its examination.
        int64_t mtime;
        uint32_t nameOffset;
        uint16_t nameLength;
        platform::EntryKind kind;
        uint8_t flags;
    };

    FolderListing() = default;
    ~FolderListing();
    FolderListing(FolderListing&& other) noexcept;
    FolderListing& operator=(FolderListing&& other) noexcept;
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    std::string_view nameOf(const Entry& e) const
    {
        return std::string_view(names_ + e.nameOffset, e.nameLength);
    }
    // The name as a C string.
    const char* cNameOf(const Entry& e) const { return names_ + e.nameOffset; }
    platform::EntryInfo infoOf(const Entry& e) const;
    bool isFolder(const Entry& e) const { return e.kind == platform::EntryKind::Folder; }

    void add(std::string_view name, const platform::EntryInfo& info);
    // A copy in one block of `arena`.
    FolderListing sealed(ListingArena& arena) const;
    // Empties the listing; one being built keeps its capacity unless it
    // was made for a large folder.
    void clear();

    std::span<const Entry> entries() const { return {entries_, count_}; }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

private:
    enum : uint8_t {
        kLink = 1,
        kHasTime = 2,
        kListedOnly = 4,
        kMountRoot = 8,
        kFolderLink = 16,
        kMultiLinked = 32,
        kExactTime = 64
    };
    struct Builder {
        std::string names;
        std::vector<Entry> entries;
        std::vector<FolderId> folderIds;
    };
    void release();

    const Entry* entries_ = nullptr;
    const FolderId* folderIds_ = nullptr;
    const char* names_ = nullptr;
    uint32_t count_ = 0;
    ListingArena::Chunk* chunk_ = nullptr; // when sealed
    std::unique_ptr<Builder> builder_;     // while built
};
static_assert(sizeof(FolderListing::Entry) == 24);
