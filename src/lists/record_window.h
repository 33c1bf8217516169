#pragma once

#include "search/result_list.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A copy of a stretch of a list's records, read under one hold of its lock,
// for reading a list from its start to its end without holding the lock
// meanwhile: at(i) for rising i refills the copy with the records from i on
// when i lies beyond it.
class RecordWindow {
public:
    // What the comparison needs of a record.
    struct Record {
        std::string_view fullPath; // valid until the window is refilled
        bool folder;
        int64_t size;
        int64_t mtime;
        uint32_t mtimeNanos;
    };

    RecordWindow(const ResultList& list, qsizetype batch) : list_(list), batch_(batch) {}

    // Record i (i < the list's count, and not before the last refill).
    Record at(qsizetype i)
    {
        if (i < from_ || i >= from_ + qsizetype(items_.size()))
            refill(i);
        const Item& item = items_[size_t(i - from_)];
        return Record{std::string_view(bytes_).substr(item.offset, item.length), item.folder,
                      item.size, item.mtime, item.mtimeNanos};
    }

private:
    struct Item {
        size_t offset;
        uint32_t length;
        bool folder;
        int64_t size;
        int64_t mtime;
        uint32_t mtimeNanos;
    };
    void refill(qsizetype from);

    const ResultList& list_;
    const qsizetype batch_;
    qsizetype from_ = 0;
    std::vector<Item> items_;
    std::string bytes_;
};
