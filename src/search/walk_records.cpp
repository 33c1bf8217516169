/*
 * Turns the entries a walk finds into result records. prepare() takes the size and date limits, an
 * optional name checker and the offset where relative paths begin. Each add method rebuilds the
 * shared recordPath_ from the folder path, one delimiter and the name if there is one. It drops
 * entries outside the limits, and while checking also those without problems. append() then copies
 * the record into the result list and tells the host its index and the new row count.
 * addOwnPending leaves the size open until fillTotal() supplies it.
 */
#include "search/walk_records.h"

#include "platform/path_codec.h"
#include "search/result_list.h"

#include <optional>

void WalkRecords::prepare(const SearchOptions& options, std::string_view rootPath)
{
    sizesCalculated_ = options.calculateSizes;
    minSize_ = options.minSize;
    maxSize_ = options.maxSize;
    newerThan_ = options.newerThan;
    olderThan_ = options.olderThan;
    // Reset first, so a walk without a check target never keeps the checker of an earlier
    // prepare().
    checker_.reset();
    if (options.checkTarget)
        checker_.emplace(*options.checkTarget, options.checkTargetFolder);
    // Below "/data" the paths go on after "/data/"; below "/" after "/".
    relativeStart_ = rootPath.size() + (rootPath.ends_with('/') ? 0 : 1);
}

// Reuses one buffer for every record: folder "/a" with length16 2 becomes "/a/" and 3, while "/"
// stays "/" with 1.
uint32_t WalkRecords::startPath(const Folder& folder)
{
    recordPath_.assign(folder.path);
    uint32_t length16 = folder.length16;
    if (!folder.endsWithDelimiter) {
        recordPath_.push_back('/');
        ++length16;
    }
    return length16;
}

qsizetype WalkRecords::addOwn(const Folder& folder, int64_t size, const platform::EntryInfo& info,
                              NameProblems found, bool notRead)
{
    // Limits are tested before any path is built, so a rejected entry costs no string work.
    if (!withinLimits(true, size, info))
        return -1;
    const uint32_t length16 = startPath(folder);
    const NameProblems problems = problemsOf(true, info, found);
    if (checking() && problems.isEmpty())
        return -1;
    // Name offset 0 and kUncounted: the whole path with its trailing delimiter is the record's
    // name.
    return append(0, length16, StoredPaths::kUncounted, true, size, info, problems, notRead);
}

qsizetype WalkRecords::addOwnPending(const Folder& folder, const platform::EntryInfo& info,
                                     NameProblems found, ResultList::PendingTicket& ticket)
{
    // Size 0 stands in for the unknown total; callers must use this only without size limits, or 0
    // would be measured against them.
    if (!withinLimits(true, 0, info))
        return -1;
    const uint32_t length16 = startPath(folder);
    const NameProblems problems = problemsOf(true, info, found);
    if (checking() && problems.isEmpty())
        return -1;
    // kPendingSize stays in the record until fillTotal() replaces it.
    return append(0, length16, StoredPaths::kUncounted, true, ResultList::kPendingSize, info,
                  problems, false, &ticket);
}

qsizetype WalkRecords::fillTotal(ResultList::PendingTicket ticket, int64_t size, bool notRead)
{
    // The index is looked up now, since the record may have moved or gone meanwhile; the host is
    // told even when -1 comes back.
    const qsizetype index = results_.setPendingTotal(ticket, size, notRead);
    host_.folderTotalsFilled();
    return index;
}

qsizetype WalkRecords::addEntry(const Folder& folder, std::string_view name, bool isFolder,
                                int64_t size, const platform::EntryInfo& info, NameProblems found,
                                bool notRead)
{
    if (!withinLimits(isFolder, size, info))
        return -1;
    const uint32_t length16 = startPath(folder);
    // The name begins right after the delimiter: folder "/a" and name "b" give "/a/b" with offset
    // 3.
    const size_t nameOffset = recordPath_.size();
    recordPath_.append(name);
    const NameProblems problems = problemsOf(isFolder, info, found);
    if (checking() && problems.isEmpty())
        return -1;
    // UTF-16 length is computed only for entries that passed every test.
    const auto nameLength16 = uint32_t(platform::decodedLength(name));
    return append(nameOffset, length16 + nameLength16, nameLength16, isFolder, size, info, problems,
                  notRead);
}

bool WalkRecords::withinLimits(bool isFolder, int64_t size, const platform::EntryInfo& info) const
{
    if (minSize_ || maxSize_) {
        // A file is measured by its own size even when the list shows none;
        // a folder by its total, and not at all without totals.
        const bool measured = !isFolder || sizesCalculated_;
        // An entry only listed has no size of its own, so -1 fails any size limit; a folder whose
        // total is -1 fails too when totals are calculated. With maxSize 100, a file of 150 bytes
        // is rejected.
        const int64_t bytes = isFolder ? size : (info.listedOnly ? -1 : info.size);
        if (measured &&
            (bytes < 0 || (minSize_ && bytes < *minSize_) || (maxSize_ && bytes > *maxSize_)))
            return false;
    }
    if (newerThan_ || olderThan_) {
        // An entry without a time fails any date limit; newerThan is inclusive, while an mtime
        // equal to olderThan is rejected.
        if (!info.hasTime || (newerThan_ && info.mtime < *newerThan_) ||
            (olderThan_ && info.mtime >= *olderThan_))
            return false;
    }
    return true;
}

NameProblems WalkRecords::problemsOf(bool isFolder, const platform::EntryInfo& info,
                                     NameProblems found) const
{
    if (!checker_)
        return {};
    // The path below the start folder, without the delimiter a folder's own
    // record ends in; empty for the start folder itself.
    std::string_view relative;
    // With relativeStart_ 6, "/data/a/" gives "a/" and then "a"; "/data/" itself is not longer
    // than 6 and stays empty.
    if (recordPath_.size() > relativeStart_) {
        relative = std::string_view(recordPath_).substr(relativeStart_);
        if (relative.ends_with('/'))
            relative.remove_suffix(1);
    }
    if (relative.empty())
        return {};
    NameProblems problems =
        checker_->checkEntry(relative, isFolder, info.listedOnly ? -1 : info.size);
    // Problems the walk found, from the folder-wide rule, are added to those of the single entry.
    problems.add(found);
    return problems;
}

qsizetype WalkRecords::append(size_t nameOffset, uint32_t length16, uint32_t nameLength16,
                              bool isFolder, int64_t size, const platform::EntryInfo& info,
                              NameProblems problems, bool notRead,
                              ResultList::PendingTicket* pending)
{
    NewRecord r;
    r.fullPath = recordPath_;
    r.nameOffset = nameOffset;
    r.length16 = length16;
    r.nameLength16 = nameLength16;
    r.folder = isFolder;
    r.size = size;
    // Without a time, each time field gets its "none" value instead of a conversion.
    r.localMinute = info.hasTime ? clock_.localMinute(info.mtime) : platform::kNoLocalMinute;
    r.mtime = info.hasTime ? info.mtime : kNoFileTime;
    r.mtimeNanos = info.hasTime ? info.mtimeNanos : 0;
    r.problems = problems;
    r.notRead = notRead;
    qsizetype count = 0;
    // Both paths leave the new record last, so its index is count - 1; appendPending reports the
    // count through its pointer.
    if (pending)
        *pending = results_.appendPending(r, &count);
    else
        count = results_.append(r);
    // The host learns the record first, then the row count, so the row exists once the count
    // grows.
    host_.recordAppended(count - 1,
                         info.hasTime ? std::optional<int64_t>(info.mtime) : std::nullopt);
    host_.rowCountChanged(count);
    return count - 1;
}
