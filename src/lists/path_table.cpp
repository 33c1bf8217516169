/*
 * Implements PathTable's linear probing. insert puts an index in the first free slot from hash &
 * mask_. Taken slots stay occupied until the next grow, so the probe runs that take follows are
 * never broken. grow rebuilds the table from waiting slots only.
 */
#include "lists/path_table.h"

#include <algorithm>

#define XXH_INLINE_ALL
#include <xxhash.h>

uint64_t PathTable::hashOf(std::string_view path, bool folder)
{
    return XXH3_64bits_withSeed(path.data(), path.size(), folder ? 1 : 0);
}

void PathTable::insert(uint64_t hash, uint32_t index)
{
    // Keeps waiting plus taken slots at no more than half the table. The first insert, into an
    // empty table of size 0, grows it to 1024.
    if (2 * (used_ + 1) > slots_.size())
        grow();
    size_t at = hash & mask_;
    while (slots_[at].state != kFree)
        at = (at + 1) & mask_;
    slots_[at] = Slot{hash, index, kWaiting};
    ++used_;
    ++waiting_;
}

void PathTable::grow()
{
    // Room for twice the waiting indexes; the taken ones are left behind.
    size_t size = 1024;
    // The new size is the smallest power of two that is at least 1024 and at least 4 × (waiting +
    // 1). With 300 waiting, the target is 1204, so the size is 2048.
    while (size < 4 * (waiting_ + 1))
        size *= 2;
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(size, Slot{0, kNone, kFree});
    mask_ = size - 1;
    used_ = 0;
    for (const Slot& slot : old)
        if (slot.state == kWaiting) {
            size_t at = slot.hash & mask_;
            while (slots_[at].state != kFree)
                at = (at + 1) & mask_;
            slots_[at] = slot;
            ++used_;
        }
}

std::vector<uint32_t> PathTable::waiting() const
{
    std::vector<uint32_t> out;
    out.reserve(waiting_);
    for (const Slot& slot : slots_)
        if (slot.state == kWaiting)
            out.push_back(slot.index);
    return out;
}
