// saveList: the records of a list, read a batch at a time, through a
// SavedListWriter.

#include "lists/saved_list.h"
#include "lists/saved_list_writer.h"
#include "platform/path_codec.h"
#include "search/result_list.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Records copied out of the list a batch at a time, so that the list's lock
// is held briefly and the writing happens without it.
class RecordBatch {
public:
    void clear()
    {
        paths_.clear();
        records_.clear();
    }
    void add(const ResultList::RawView& r)
    {
        paths_.append(r.fullPath);
        records_.push_back(r);
        records_.back().fullPath = {};
        ends_.resize(records_.size());
        ends_.back() = paths_.size();
    }
    template <typename Visit> bool forEach(Visit&& visit)
    {
        size_t begin = 0;
        for (size_t i = 0; i < records_.size(); ++i) {
            ResultList::RawView r = records_[i];
            r.fullPath = std::string_view(paths_).substr(begin, ends_[i] - begin);
            begin = ends_[i];
            if (!visit(r))
                return false;
        }
        return true;
    }

private:
    std::string paths_;
    std::vector<ResultList::RawView> records_;
    std::vector<size_t> ends_;
};

} // namespace

ListFileError saveList(const std::string& path, const SavedListInfo& info, const ResultList& list,
                       const std::atomic<bool>* cancel, std::atomic<int64_t>* progress,
                       std::span<const qsizetype> incompleteFolders)
{
    SavedListWriter writer;
    if (ListFileError error = writer.begin(path); error.isError())
        return error;
    constexpr qsizetype kBatch = 8192;
    RecordBatch batch;
    const qsizetype count = list.count();
    for (qsizetype from = 0; from < count; from += kBatch) {
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            writer.discard();
            return ListFileError{QStringLiteral("Saving the list to \"%1\" was cancelled.")
                                     .arg(platform::decodePath(path))};
        }
        batch.clear();
        list.forEachRaw(from, std::min(count, from + kBatch),
                        [&batch](const ResultList::RawView& r) { batch.add(r); });
        if (!batch.forEach([&writer](const ResultList::RawView& r) { return writer.add(r); }))
            break;
        if (progress)
            progress->store(writer.written(), std::memory_order_relaxed);
    }
    return writer.finish(info, incompleteFolders);
}
