#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// An open-addressing table from 64-bit hashes of record paths to record
// indexes of one list, for the records of a comparison that are waiting
// for their match. Equal hashes are kept side by side, so a path that is
// listed twice, or two paths whose hashes collide, are all found: a lookup
// offers every index stored under the hash, and the caller compares the
// path bytes. An index that found its match is taken out. The table grows
// as needed, and only to about twice the indexes waiting in it.
class PathTable {
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    // The hash of a record's key: its path bytes and whether it is a folder
    // (a folder listed without its subfolders has no "/" at the end).
    static uint64_t hashOf(std::string_view path, bool folder);

    void insert(uint64_t hash, uint32_t index);

    // Offers accept(index) the indexes stored under hash, in the order they
    // were inserted, until it returns true; takes out and returns the index
    // it accepted, or kNone.
    template <typename Accept> uint32_t take(uint64_t hash, Accept&& accept)
    {
        if (waiting_ == 0)
            return kNone;
        for (size_t at = hash & mask_; slots_[at].state != kFree; at = (at + 1) & mask_) {
            Slot& slot = slots_[at];
            if (slot.state == kWaiting && slot.hash == hash && accept(slot.index)) {
                slot.state = kTaken;
                --waiting_;
                return slot.index;
            }
        }
        return kNone;
    }

    // The indexes still waiting, in no order.
    std::vector<uint32_t> waiting() const;

private:
    enum State : uint32_t { kFree, kWaiting, kTaken };
    struct Slot {
        uint64_t hash;
        uint32_t index;
        State state;
    };
    void grow();

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t used_ = 0; // slots not free (waiting or taken)
    size_t waiting_ = 0;
};
