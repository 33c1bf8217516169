#pragma once

#include "platform/file_system.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A folder's identity on the system.
struct FolderId {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FolderId&) const = default;
};

struct FolderIdHash {
    size_t operator()(const FolderId& id) const noexcept
    {
        return std::hash<uint64_t>()(id.inode * 0x9E3779B97F4A7C15ULL ^ id.device);
    }
};

// The entries of one folder as one reading found them, in the system's order.
struct FolderListing {
    struct Entry {
        uint32_t nameOffset;
        uint32_t nameLength;
        platform::EntryInfo info;
    };
    std::string names;
    std::vector<Entry> entries;

    std::string_view nameOf(const Entry& e) const
    {
        return std::string_view(names).substr(e.nameOffset, e.nameLength);
    }
    void add(std::string_view name, const platform::EntryInfo& info)
    {
        entries.push_back(Entry{uint32_t(names.size()), uint32_t(name.size()), info});
        names.append(name);
        names.push_back('\0'); // names stay usable as C strings
    }
    const char* cNameOf(const Entry& e) const { return names.data() + e.nameOffset; }
    void clear()
    {
        names.clear();
        entries.clear();
    }
};

// Folder totals computed once per folder: the sum of the sizes of all files
// below it at any depth (a link counts its own size, a link to a folder is
// entered). A folder on the current path (the stack given by the caller) is
// not entered again; a folder that cannot be opened counts 0. A folder whose
// own listing names entries that cannot be examined (it can be read but not
// entered) has an unknown total, -1; the folders above it count what could
// be read, as for any unreadable part of their tree. Each total is
// remembered by folder identity; the listings read on the way can be kept
// (of the first folder only, or of all), so that a walk that follows lists
// those folders without reading and examining their entries again.
class FolderTotals {
public:
    explicit FolderTotals(const std::atomic<bool>& stopRequested) : stop_(stopRequested) {}

    // The total of the open folder `fd` (consumed), -1 when it is unknown or
    // the stop request was seen. `path` holds the identities of the folders
    // above; it is restored before returning.
    // `depth` is the folder's depth below the start folder of the walk and
    // `folderPath` its path, used in the reports of skipped entries.
    enum class Keep { None, Top, All };
    int64_t total(platform::UniqueFd fd, FolderId id, std::vector<FolderId>& path, Keep keep,
                  int depth = 0, std::string_view folderPath = {});

    // A remembered total (-1: unknown), or nothing.
    std::optional<int64_t> known(FolderId id) const;

    // Moves the kept listing of a folder out of the store; false when none
    // is kept.
    bool takeListing(FolderId id, FolderListing& out);
    bool hasListing(FolderId id) const { return listings_.count(id) != 0; }

    // True when the depth limit kept the total of a folder from counting
    // everything below it.
    bool depthLimited(FolderId id) const;

    void clear();

    // Called before each entry of a total is examined, when set: lets a test
    // stop a search at that point.
    std::function<void()> beforeEntry;

    // Limits of the walk, set before the first total. An entry whose name
    // `excluded` accepts is skipped before it is examined; a folder deeper
    // than maxDepth (-1: no limit) is not entered and counts nothing.
    std::function<bool(std::string_view name)> excluded;
    int maxDepth = -1;
    // Told of each folder that cannot be read and each entry that cannot be
    // examined in the parts of the tree whose listings are not kept (a walk
    // that lists from kept listings reports those itself).
    std::function<void(std::string_view path, int error)> skipped;

private:
    struct Sum {
        int64_t bytes = 0;    // of everything that could be read
        bool complete = true; // false: an entry of the folder itself could not be examined
        bool cut = false;     // true: the depth limit kept the sum out of a folder below
    };
    // Nothing when the stop request was seen. folderPath holds the folder's
    // path and is restored before returning.
    std::optional<Sum> sum(platform::UniqueFd fd, FolderId id, std::vector<FolderId>& path,
                           Keep keep, int depth, std::string& folderPath);
    void rememberFailure(FolderId id, int error);
    void report(std::string_view path, int error) const
    {
        if (skipped)
            skipped(path, error);
    }

    const std::atomic<bool>& stop_;
    std::unordered_map<FolderId, Sum, FolderIdHash> totals_;
    std::unordered_map<FolderId, FolderListing, FolderIdHash> listings_;
    std::string pathBuffer_;
};

inline bool onPath(const std::vector<FolderId>& path, FolderId id)
{
    for (const FolderId& p : path)
        if (p == id)
            return true;
    return false;
}
