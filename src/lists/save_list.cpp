// saveList: the records of a list, a batch at a time, through a
// SavedListWriter.

#include "lists/saved_list.h"
#include "lists/saved_list_writer.h"
#include "platform/path_codec.h"
#include "search/result_list.h"

#include <algorithm>
#include <string>

ListFileError saveList(const std::string& path, const SavedListInfo& info, const ResultList& list,
                       const std::atomic<bool>* cancel, std::atomic<int64_t>* progress,
                       std::span<const qsizetype> incompleteFolders)
{
    SavedListWriter writer;
    if (ListFileError error = writer.begin(path); error.isError())
        return error;
    // Records go in batches of 8192, so cancel is looked at, and progress stored, between batches.
    constexpr qsizetype kBatch = 8192;
    const qsizetype count = list.count();
    for (qsizetype from = 0; from < count; from += kBatch) {
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            // discard is called on cancel so that no partly written file remains.
            writer.discard();
            return ListFileError{QStringLiteral("Saving the list to \"%1\" was cancelled.")
                                     .arg(platform::decodePath(path))};
        }
        // When addRecords returns false the loop stops, and the result comes from writer.finish.
        if (!writer.addRecords(list, from, std::min(count, from + kBatch)))
            break;
        if (progress)
            progress->store(writer.written(), std::memory_order_relaxed);
    }
    // finish gets the info and the incomplete folder positions only after every batch has been
    // added.
    return writer.finish(info, incompleteFolders);
}
