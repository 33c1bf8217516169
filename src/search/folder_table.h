#pragma once

#include "search/folder_listing.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// Values by folder identity, for the hundred thousands of folders of a large
// tree: an open-addressing table of small slots that refer to values kept in
// fixed blocks. A value never moves once added, so a pointer to it stays
// valid until clear(); a lookup reads one slot (seldom a few) and the value,
// and adding allocates only when a block or the slots fill up.
template <typename Value> class FolderTable {
public:
    Value* find(FolderId id)
    {
        if (slots_.empty())
            return nullptr;
        for (size_t i = slotOf(id);; i = (i + 1) & (slots_.size() - 1)) {
            const Slot& slot = slots_[i];
            if (slot.index == kEmpty)
                return nullptr;
            if (slot.id == id)
                return &at(slot.index);
        }
    }

    // Adds the value of an identity that is not in the table.
    Value& add(FolderId id, Value value)
    {
        if ((count_ + 1) * 4 > slots_.size() * 3)
            grow();
        if ((count_ >> kBlockBits) == blocks_.size())
            blocks_.push_back(std::make_unique<Value[]>(kBlockValues));
        const auto index = uint32_t(count_++);
        Value& stored = at(index);
        stored = std::move(value);
        place(id, index);
        return stored;
    }

    size_t size() const { return count_; }

    void clear()
    {
        std::vector<Slot>().swap(slots_);
        std::vector<std::unique_ptr<Value[]>>().swap(blocks_);
        count_ = 0;
    }

private:
    struct Slot {
        FolderId id;
        uint32_t index;
    };
    static constexpr uint32_t kEmpty = UINT32_MAX;
    static constexpr unsigned kBlockBits = 12;
    static constexpr size_t kBlockValues = size_t(1) << kBlockBits;

    Value& at(uint32_t index) { return blocks_[index >> kBlockBits][index & (kBlockValues - 1)]; }

    // The identity's first slot: the high bits of a multiplicative hash.
    size_t slotOf(FolderId id) const
    {
        const uint64_t mixed =
            (id.inode ^ (id.device * 0xC2B2AE3D27D4EB4FULL)) * 0x9E3779B97F4A7C15ULL;
        return size_t(mixed >> shift_);
    }

    void place(FolderId id, uint32_t index)
    {
        size_t i = slotOf(id);
        while (slots_[i].index != kEmpty)
            i = (i + 1) & (slots_.size() - 1);
        slots_[i] = Slot{id, index};
    }

    void grow()
    {
        std::vector<Slot> old = std::move(slots_);
        const size_t size = old.empty() ? 1024 : old.size() * 2;
        slots_.assign(size, Slot{FolderId{}, kEmpty});
        shift_ = 64 - unsigned(__builtin_ctzll(size));
        for (const Slot& slot : old)
            if (slot.index != kEmpty)
                place(slot.id, slot.index);
    }

    std::vector<Slot> slots_; // a power of two of them, at most three quarters used
    unsigned shift_ = 64;
    std::vector<std::unique_ptr<Value[]>> blocks_;
    size_t count_ = 0;
};
