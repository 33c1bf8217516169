#pragma once

#include "search/block_vector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The path bytes of the stored records. A path is kept in two parts: a
// prefix (its folder, up to and including the last delimiter), stored once
// for all records of that folder, and the rest (the record's own name),
// stored per record. The walk appends the records of one folder in a row and
// comes back to a folder only after its subfolders: a chain of the folders
// of the current path finds the prefix of the next record without a search.
// A prefix is stored as the folder whose prefix it continues (the one below
// it on the chain) and the bytes it adds, so that a deep tree does not store
// its upper folders' paths once per folder; the prefix last put together is
// kept, and the records of one folder read it from there.
//
// Not safe for concurrent use, not even of the const functions: the caller
// serialises all calls.
// A record refers to its path by a Ref. Nothing stored is moved or released
// before clear().
class StoredPaths {
public:
    struct Ref {
        uint32_t folder; // index into the folder table
        uint32_t name;   // offset of the name in its folder's name block
    };
    // Name offsets stay below this; the three bits above are free for flags.
    static constexpr uint32_t kNameOffsetLimit = 1u << 29;

    // Stores path, split into the prefix [0, split) and the name from split
    // on; length16 is the length of the whole decoded path in UTF-16 code
    // units, and length16(ref) gives it back. name16, when not
    // kUncounted, is the name's own length in those units.
    static constexpr uint32_t kUncounted = UINT32_MAX;
    Ref add(std::string_view path, size_t split, uint32_t length16, uint32_t name16 = kUncounted);

    // The same, but the prefix is stored on its own and is not taken as the
    // folder of the records that follow (a renamed record).
    Ref addSeparate(std::string_view path, size_t split, uint32_t length16);

    std::string_view prefix(Ref ref) const;
    std::string_view name(Ref ref) const;
    uint32_t length16(Ref ref) const;

    // Appends the whole path.
    void appendPath(std::string& out, Ref ref) const;
    // Whether the whole path equals bytes.
    bool equals(Ref ref, std::string_view bytes) const;

    // Releases everything; the Refs handed out before are invalid.
    void clear();

private:
    static constexpr uint32_t kNoParent = UINT32_MAX;
    // A folder in 24 bytes: its folders are many (one per folder of the tree
    // and one more each time its records' names go on in a new block).
    struct Folder {
        const char* part;    // the prefix's bytes behind its parent's prefix
        uint32_t namesBlock; // the block of names_ that holds the names of this folder's records
        uint32_t parent;     // the folder whose prefix this one continues, or kNoParent
        uint32_t prefixBytes;
        uint32_t length16; // of the decoded prefix (modulo 2^32)
    };
    static_assert(sizeof(Folder) <= 24);

    // Bytes in blocks of 1 MiB; an item larger than a quarter block gets a
    // block of its own. A block keeps its number until clear().
    class Arena {
    public:
        static constexpr size_t kBlockBytes = size_t(1) << 20;
        static constexpr size_t kLargeItem = kBlockBytes / 4;

        // The number of the current block (the one take() fills).
        uint32_t current() const { return current_; }
        const char* block(uint32_t number) const { return blocks_[number].get(); }
        bool fits(size_t n) const { return current_ != kNone && used_ + n <= kBlockBytes; }
        // Room for n (at most kLargeItem) bytes in the current block,
        // opening a new one when needed.
        char* take(size_t n);
        // A block of its own for one item, given the last number; the
        // current block stays current.
        char* takeOwn(size_t n);
        uint32_t last() const { return uint32_t(blocks_.size() - 1); }
        // n bytes anywhere.
        char* store(std::string_view bytes);
        void clear();

    private:
        static constexpr uint32_t kNone = UINT32_MAX;
        std::vector<std::unique_ptr<char[]>> blocks_;
        uint32_t current_ = kNone;
        size_t used_ = 0;
    };
    // A name is stored in a shared block or alone at the start of its own.
    static_assert(Arena::kBlockBytes <= kNameOffsetLimit);

    const Folder* findOnChain(std::string_view prefix);
    // Stores a name; block gets the number of the block it went to.
    char* storeName(std::string_view name, uint32_t& block);
    uint32_t newFolder(const char* part, uint32_t parent, size_t prefixBytes, uint32_t namesBlock,
                       uint32_t length16);
    std::string_view partOf(const Folder& f) const;

    BlockVector<Folder, 12> folders_;
    // The folders of the last record's path, each a prefix of the next, and
    // the prefix of the last of them.
    std::vector<uint32_t> chain_;
    std::string chainPrefix_;
    // The folder whose prefix was put together last, and that prefix.
    mutable uint32_t builtFolder_ = kNoParent;
    mutable std::string builtPrefix_;
    mutable std::vector<uint32_t> builtParts_;
    Arena prefixes_;
    Arena names_;
};
