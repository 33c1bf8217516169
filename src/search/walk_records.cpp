#include "search/walk_records.h"

#include "platform/path_codec.h"
#include "search/result_list.h"

#include <optional>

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

qsizetype WalkRecords::addOwn(const Folder& folder, int64_t size, const platform::EntryInfo& info)
{
    const uint32_t length16 = startPath(folder);
    return append(0, length16, StoredPaths::kUncounted, true, size, info);
}

qsizetype WalkRecords::addEntry(const Folder& folder, std::string_view name, bool isFolder,
                                int64_t size, const platform::EntryInfo& info)
{
    const uint32_t length16 = startPath(folder);
    const size_t nameOffset = recordPath_.size();
    recordPath_.append(name);
    const auto nameLength16 = uint32_t(platform::decodedLength(name));
    return append(nameOffset, length16 + nameLength16, nameLength16, isFolder, size, info);
}

qsizetype WalkRecords::append(size_t nameOffset, uint32_t length16, uint32_t nameLength16,
                              bool isFolder, int64_t size, const platform::EntryInfo& info)
{
    NewRecord r;
    r.fullPath = recordPath_;
    r.nameOffset = nameOffset;
    r.length16 = length16;
    r.nameLength16 = nameLength16;
    r.folder = isFolder;
    r.size = size;
    r.localMinute = info.hasTime ? clock_.localMinute(info.mtime) : platform::kNoLocalMinute;
    const qsizetype count = results_.append(r);
    host_.recordAppended(count - 1,
                         info.hasTime ? std::optional<int64_t>(info.mtime) : std::nullopt);
    host_.rowCountChanged(count);
    return count - 1;
}
