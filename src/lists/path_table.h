#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

// An open-addressing table from 64-bit hashes of record paths to record
// indexes of one list. Equal hashes are kept side by side, so a path that
// is listed twice, or two paths whose hashes collide, are all found: a
// lookup gives every index stored under the hash, and the caller compares
// the path bytes.
class PathTable {
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    // The hash of a record's key: its path bytes and whether it is a folder
    // (a folder listed without its subfolders has no "/" at the end).
    static uint64_t hashOf(std::string_view path, bool folder);

    // Room for `count` indexes, at most half full.
    explicit PathTable(size_t count)
        : slots_(std::bit_ceil(std::max<size_t>(2 * count, 16))), mask_(slots_.size() - 1)
    {
    }

    void insert(uint64_t hash, uint32_t index)
    {
        size_t at = hash & mask_;
        while (slots_[at].index != kNone)
            at = (at + 1) & mask_;
        slots_[at] = Slot{hash, index};
    }

    // Calls found(index) for the indexes stored under hash, in the order
    // they were inserted, until it returns true; the index it accepted, or
    // kNone.
    template <typename Found> uint32_t find(uint64_t hash, Found&& found) const
    {
        for (size_t at = hash & mask_; slots_[at].index != kNone; at = (at + 1) & mask_)
            if (slots_[at].hash == hash && found(slots_[at].index))
                return slots_[at].index;
        return kNone;
    }

private:
    struct Slot {
        uint64_t hash = 0;
        uint32_t index = kNone;
    };
    std::vector<Slot> slots_;
    size_t mask_;
};
