/*
 * Copies up to batch_ records from `from` on, packing their paths end to end in bytes_ with
 * offsets and lengths in items_. Clearing both invalidates every view at() handed out before.
 */
#include "lists/record_window.h"

void RecordWindow::refill(qsizetype from)
{
    from_ = from;
    items_.clear();
    bytes_.clear();
    list_.forEachRaw(from, from + batch_, [&](const ResultList::RawView& r) {
        items_.push_back(Item{bytes_.size(), uint32_t(r.fullPath.size()), r.folder, r.size, r.mtime,
                              r.mtimeNanos});
        bytes_.append(r.fullPath);
    });
}
