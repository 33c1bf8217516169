#pragma once

#include "search/folder_listing.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// Values by folder identity, for the hundred thousands of folders of a large
// tree: an open-addressing table of small slots (8 bytes: a value's index and
// bits of its identity's hash) that refer to values kept with their identity
// in fixed blocks. A value never moves once added, so a pointer to it stays
// valid until clear(); a lookup reads one slot (seldom a few) and the value,
// and adding allocates only when a block or the slots fill up.
template <typename Value> class FolderTable {
public:
    Value* find(FolderId id)
    {
        if (slots_.empty())
            return nullptr;
        const uint64_t mixed = mix(id);
        const auto tag = uint32_t(mixed);
        for (size_t i = size_t(mixed >> shift_);; i = (i + 1) & (slots_.size() - 1)) {
            const Slot& slot = slots_[i];
            if (slot.index == kEmpty)
                return nullptr;
            if (slot.tag == tag) {
                Stored& stored = at(slot.index);
                if (stored.id == id)
                    return &stored.value;
            }
        }
    }

    // Adds the value of an identity that is not in the table.
    Value& add(FolderId id, Value value)
    {
        if ((count_ + 1) * 4 > slots_.size() * 3)
            grow();
        if ((count_ >> kBlockBits) == blocks_.size())
            blocks_.push_back(std::make_unique<Stored[]>(kBlockValues));
        const auto index = uint32_t(count_++);
        Stored& stored = at(index);
        stored.id = id;
        stored.value = std::move(value);
        place(mix(id), index);
        return stored.value;
    }

    size_t size() const { return count_; }

    void clear()
    {
        std::vector<Slot>().swap(slots_);
        std::vector<std::unique_ptr<Stored[]>>().swap(blocks_);
        count_ = 0;
    }

private:
    struct Slot {
        uint32_t index;
        uint32_t tag; // the low bits of the identity's hash
    };
    struct Stored {
        FolderId id;
        Value value;
    };
    static constexpr uint32_t kEmpty = UINT32_MAX;
    static constexpr unsigned kBlockBits = 12;
    static constexpr size_t kBlockValues = size_t(1) << kBlockBits;

    Stored& at(uint32_t index) { return blocks_[index >> kBlockBits][index & (kBlockValues - 1)]; }

    // A multiplicative hash: its high bits pick the identity's first slot,
    // its low bits are the slot's tag.
    static uint64_t mix(FolderId id)
    {
        return (id.inode ^ (id.device * 0xC2B2AE3D27D4EB4FULL)) * 0x9E3779B97F4A7C15ULL;
    }

    void place(uint64_t mixed, uint32_t index)
    {
        size_t i = size_t(mixed >> shift_);
        while (slots_[i].index != kEmpty)
            i = (i + 1) & (slots_.size() - 1);
        slots_[i] = Slot{index, uint32_t(mixed)};
    }

    void grow()
    {
        std::vector<Slot> old = std::move(slots_);
        const size_t size = old.empty() ? 1024 : old.size() * 2;
        slots_.assign(size, Slot{kEmpty, 0});
        shift_ = 64 - unsigned(__builtin_ctzll(size));
        for (const Slot& slot : old)
            if (slot.index != kEmpty)
                place(mix(at(slot.index).id), slot.index);
    }

    std::vector<Slot> slots_; // a power of two of them, at most three quarters used
    unsigned shift_ = 64;
    std::vector<std::unique_ptr<Stored[]>> blocks_;
    size_t count_ = 0;
};
