/*
 * Stores folder listings compactly. A listing is first built entry by entry in growable vectors
 * owned by a Builder, then sealed() copies its entries, identities and names into one block of a
 * ListingArena. The arena carves blocks from reference-counted chunks mapped from the system. Each
 * sealed listing holds one reference on its chunk, and the arena holds one on the chunk it is
 * filling, so a chunk is given back only when all of them are gone. Freed chunks of the standard
 * size wait in a small process-wide spare list before being unmapped.
 */
#include "search/folder_listing.h"

#include "platform/system_memory.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

// The header at the start of every mapping. The count starts at 1 for whoever mapped it: the arena
// for a shared chunk, or the one caller for a chunk of its own.
struct ListingArena::Chunk {
    std::atomic<uint32_t> references{1};
    size_t bytes = 0; // of the whole mapping
};

namespace {

constexpr int64_t kNanosPerSecond = 1'000'000'000;
// The header rounded up to a multiple of 16, so the data after it starts 16-aligned. For example,
// a 16-byte Chunk stays 16 and a 20-byte one becomes 32.
constexpr size_t kHeader = (sizeof(ListingArena::Chunk) + 15) & ~size_t(15);

size_t aligned(size_t bytes)
{
    // Rounds up to a multiple of 8, so every block carved after another stays aligned for the
    // 64-bit fields of Entry. For example, 13 becomes 16 and 16 stays 16.
    return (bytes + 7) & ~size_t(7);
}

// Chunks of the usual size given back lately, kept for the next ones: the
// system clears every page it maps, and unmapping makes every core drop
// what it knew of the pages.
class SpareChunks {
public:
    ListingArena::Chunk* take(size_t bytes)
    {
        // Only chunks of exactly kChunkBytes are pooled, so a spare always fits any request of
        // that size. A chunk of its own, or one from an arena with another chunk size, never comes
        // from here.
        if (bytes != ListingArena::kChunkBytes)
            return nullptr;
        std::lock_guard<std::mutex> lock(mutex_);
        // The chunk given back last is reused first.
        return count_ > 0 ? chunks_[--count_] : nullptr;
    }
    bool keep(ListingArena::Chunk* chunk, size_t bytes)
    {
        if (bytes != ListingArena::kChunkBytes)
            return false;
        std::lock_guard<std::mutex> lock(mutex_);
        // At most four are kept; when the list is full, the caller unmaps the chunk.
        if (count_ == chunks_.size())
            return false;
        chunks_[count_++] = chunk;
        return true;
    }
    void drop()
    {
        std::array<ListingArena::Chunk*, 4> dropped;
        size_t count = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The list is copied and emptied under the lock and unmapped after it, so other
            // threads never wait on the unmapping.
            dropped = chunks_;
            count = std::exchange(count_, 0);
        }
        for (size_t i = 0; i < count; ++i)
            platform::unmapPages(dropped[i], ListingArena::kChunkBytes);
    }

private:
    std::mutex mutex_;
    std::array<ListingArena::Chunk*, 4> chunks_{};
    size_t count_ = 0;
};

SpareChunks& spareChunks()
{
    // A function-local static, built once on first use even when several threads get here at once.
    static SpareChunks spares;
    return spares;
}

ListingArena::Chunk* mapChunk(size_t bytes)
{
    if (ListingArena::Chunk* spare = spareChunks().take(bytes)) {
        // The spare's Chunk object was destroyed in release(), so a fresh one is built in its
        // memory, with references back at 1.
        auto* chunk = new (spare) ListingArena::Chunk;
        chunk->bytes = bytes;
        return chunk;
    }
    void* memory = platform::mapPages(bytes);
    // A failed mapping throws bad_alloc.
    if (!memory)
        throw std::bad_alloc();
    auto* chunk = new (memory) ListingArena::Chunk;
    chunk->bytes = bytes;
    return chunk;
}

} // namespace

ListingArena::~ListingArena()
{
    // Drops only the arena's own reference on the chunk being filled; sealed listings still in it
    // keep it mapped.
    release(current_);
}

char* ListingArena::allocate(size_t bytes, Chunk*& chunk)
{
    bytes = aligned(bytes);
    // With the default 256 KiB chunks, anything over 64 KiB gets a mapping of header plus bytes.
    // Its count stays at 1, held by the caller alone, so the chunk goes away with that listing.
    if (bytes > chunkBytes_ / 4) { // a chunk of its own
        chunk = mapChunk(kHeader + bytes);
        return reinterpret_cast<char*>(chunk) + kHeader;
    }
    if (!current_ || used_ + bytes > current_->bytes) {
        // The arena lets go of a chunk with too little room left; the chunk stays mapped while any
        // listing in it lives.
        release(current_);
        current_ = mapChunk(chunkBytes_);
        // Allocation in a new chunk starts just after the header.
        used_ = kHeader;
    }
    char* at = reinterpret_cast<char*>(current_) + used_;
    used_ += bytes;
    // One reference for each block handed out. The arena still holds its own here, so the count
    // cannot reach zero meanwhile, and a relaxed increment is enough.
    current_->references.fetch_add(1, std::memory_order_relaxed);
    chunk = current_;
    return at;
}

void ListingArena::release(Chunk* chunk)
{
    // Only the call that takes the count from 1 to 0 goes on. acq_rel makes the other threads'
    // writes to the chunk visible to that call before the chunk is destroyed.
    if (!chunk || chunk->references.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    const size_t bytes = chunk->bytes;
    chunk->~Chunk();
    // The size is read before the destructor runs, and the memory is either pooled or unmapped.
    if (!spareChunks().keep(chunk, bytes))
        platform::unmapPages(chunk, bytes);
}

void ListingArena::dropSpareChunks()
{
    spareChunks().drop();
}

FolderListing::~FolderListing()
{
    release();
}

FolderListing::FolderListing(FolderListing&& other) noexcept
    : entries_(other.entries_), folderIds_(other.folderIds_), names_(other.names_),
      count_(other.count_), chunk_(other.chunk_), builder_(std::move(other.builder_))
{
    other.entries_ = nullptr;
    other.folderIds_ = nullptr;
    other.names_ = nullptr;
    other.count_ = 0;
    other.chunk_ = nullptr;
}

FolderListing& FolderListing::operator=(FolderListing&& other) noexcept
{
    // Guards against self-move: release() would otherwise drop the chunk that is about to be taken
    // back.
    if (this != &other) {
        release();
        entries_ = std::exchange(other.entries_, nullptr);
        folderIds_ = std::exchange(other.folderIds_, nullptr);
        names_ = std::exchange(other.names_, nullptr);
        count_ = std::exchange(other.count_, 0);
        chunk_ = std::exchange(other.chunk_, nullptr);
        builder_ = std::move(other.builder_);
    }
    return *this;
}

void FolderListing::release()
{
    ListingArena::release(chunk_);
    chunk_ = nullptr;
}

platform::EntryInfo FolderListing::infoOf(const Entry& e) const
{
    platform::EntryInfo info;
    info.kind = e.kind;
    info.isLink = (e.flags & kLink) != 0;
    info.hasTime = (e.flags & kHasTime) != 0;
    info.listedOnly = (e.flags & kListedOnly) != 0;
    info.mountRoot = (e.flags & kMountRoot) != 0;
    info.folderLink = (e.flags & kFolderLink) != 0;
    info.multiLinked = (e.flags & kMultiLinked) != 0;
    if (info.listedOnly) {
        // A listed-only entry keeps its errno in the time field.
        info.error = int(e.mtime);
    } else if (e.flags & kExactTime) {
        // Rounded down: a time before 1970 has nanoseconds up from its second.
        info.mtime = e.mtime / kNanosPerSecond;
        // For example, a stored value of -1,500,000,000 ns divides to -1 with a remainder of
        // -500,000,000. The fix-up gives mtime -2 and 500,000,000 nanoseconds.
        int64_t nanos = e.mtime % kNanosPerSecond;
        if (nanos < 0) {
            nanos += kNanosPerSecond;
            --info.mtime;
        }
        info.mtimeNanos = uint32_t(nanos);
    } else {
        info.mtime = e.mtime;
    }
    // Folders and multi-linked files store an index into the identities. A multi-linked file's
    // size is in the device field of the slot after its own.
    if (e.kind == platform::EntryKind::Folder || info.multiLinked) {
        const FolderId& id = folderIds_[size_t(e.sizeOrFolder)];
        info.device = id.device;
        info.inode = id.inode;
        if (info.multiLinked)
            info.size = int64_t(folderIds_[size_t(e.sizeOrFolder) + 1].device);
    } else {
        info.size = e.sizeOrFolder;
    }
    return info;
}

void FolderListing::add(std::string_view name, const platform::EntryInfo& info)
{
    // Adding to a sealed listing drops its chunk and starts over with an empty builder; the sealed
    // entries are not carried over.
    if (!builder_) {
        release();
        builder_ = std::make_unique<Builder>();
    }
    Builder& b = *builder_;
    Entry e;
    // A listed-only entry has no time; one that fits keeps its nanoseconds.
    const bool exact = !info.listedOnly && info.mtime > INT64_MIN / kNanosPerSecond &&
                       info.mtime < INT64_MAX / kNanosPerSecond;
    if (info.listedOnly)
        e.mtime = info.error;
    else if (exact)
        e.mtime = info.mtime * kNanosPerSecond + int64_t(info.mtimeNanos);
    else
        e.mtime = info.mtime;
    // The offset is in bytes into names, including the terminating zero of every earlier name.
    e.nameOffset = uint32_t(b.names.size());
    e.nameLength = uint16_t(name.size());
    e.kind = info.kind;
    e.flags = uint8_t((info.isLink ? kLink : 0) | (info.hasTime ? kHasTime : 0) |
                      (info.listedOnly ? kListedOnly : 0) | (info.mountRoot ? kMountRoot : 0) |
                      (info.folderLink ? kFolderLink : 0) | (info.multiLinked ? kMultiLinked : 0) |
                      (exact ? kExactTime : 0));
    if (info.kind == platform::EntryKind::Folder || info.multiLinked) {
        e.sizeOrFolder = int64_t(b.folderIds.size());
        b.folderIds.push_back(idOf(info));
        if (info.multiLinked)
            b.folderIds.push_back(FolderId{uint64_t(info.size), 0});
    } else {
        e.sizeOrFolder = info.size;
    }
    b.entries.push_back(e);
    b.names.append(name);
    b.names.push_back('\0'); // names stay usable as C strings
    // The vectors may have moved when they grew, so the raw pointers are refreshed after every
    // add.
    entries_ = b.entries.data();
    folderIds_ = b.folderIds.data();
    names_ = b.names.data();
    count_ = uint32_t(b.entries.size());
}

// Lays out one block as entries, then identities, then names. For example, three entries with one
// folder and 7 bytes of names take 72 + 16 + 7 = 95 bytes, which allocate rounds to 96.
FolderListing FolderListing::sealed(ListingArena& arena) const
{
    FolderListing out;
    // An empty listing takes no arena memory; its pointers stay null.
    if (count_ == 0)
        return out;
    const size_t entryBytes = count_ * sizeof(Entry);
    const size_t folders = builder_ ? builder_->folderIds.size() : 0;
    const size_t idBytes = folders * sizeof(FolderId);
    const size_t nameBytes = builder_ ? builder_->names.size() : 0;
    char* block = arena.allocate(entryBytes + idBytes + nameBytes, out.chunk_);
    std::memcpy(block, entries_, entryBytes);
    if (idBytes)
        std::memcpy(block + entryBytes, folderIds_, idBytes);
    std::memcpy(block + entryBytes + idBytes, names_, nameBytes);
    out.entries_ = reinterpret_cast<const Entry*>(block);
    out.folderIds_ = reinterpret_cast<const FolderId*>(block + entryBytes);
    out.names_ = block + entryBytes + idBytes;
    out.count_ = count_;
    return out;
}

void FolderListing::clear()
{
    release();
    // What a large folder needed is given back: a reading thread keeps its
    // listing being built for the whole walk, and most folders are small.
    constexpr size_t kKeptEntries = 1024;
    // For example, after a folder of 5,000 entries the capacity exceeds 1,024, so the whole
    // builder is freed. The next add makes a new one.
    if (builder_ && builder_->entries.capacity() > kKeptEntries)
        builder_.reset();
    if (builder_) {
        builder_->names.clear();
        builder_->entries.clear();
        builder_->folderIds.clear();
    }
    entries_ = nullptr;
    folderIds_ = nullptr;
    names_ = nullptr;
    count_ = 0;
}
