#pragma once

#include "search/block_vector.h"
#include "search/result_list.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// The tree of an ncdu export, built while the export is read (its folders
// come with their entries, a subfolder where it is met) and then appended
// to a list in the order of our grouped walk: a folder's own record, its
// files in the order of the export, then each subfolder's group. Folder
// totals are the sums of the file sizes below (the folders' own sizes are
// not counted), a file with several names once, under the first name met.
class NcduTree {
public:
    // What the export tells of one entry.
    struct Facts {
        std::string_view name;
        int64_t size = 0; // apparent size ("asize"; none: 0)
        int64_t mtime = kNoFileTime;
        std::optional<uint64_t> device;
        std::optional<uint64_t> inode; // with linked: a file with several names
        bool linked = false;           // "hlnkc"
        // The export marks this name as one already counted elsewhere (gdu
        // marks every name but the one it counted).
        bool counted = false;
        bool readError = false; // "read_error"
        bool excluded = false;  // "excluded": left out altogether
    };

    NcduTree();
    ~NcduTree();
    NcduTree(const NcduTree&) = delete;
    NcduTree& operator=(const NcduTree&) = delete;

    // A folder and its entries: openFolder, its entries (addFile, or a
    // subfolder opened and closed), closeFolder. The first folder is the
    // start folder, its name the path it was searched at.
    void openFolder(const Facts& facts);
    void addFile(const Facts& facts);
    void closeFolder();
    // Folders opened and not closed yet.
    size_t openFolders() const { return open_.size(); }

    // Entries kept, and entries marked unreadable.
    size_t entries() const { return nodes_.size(); }
    int64_t notReadCount() const { return notRead_; }
    bool hasTimes() const { return hasTimes_; }

    // The start folder's path as the export gives it, without "/" at the
    // end (but for "/").
    std::string startFolder() const;

    // Appends every record to `list` (cleared first), each folder's total
    // computed; progress (when not null) is set to the records appended so
    // far. false when cancel was set (the list is then left empty).
    bool appendTo(ResultList& list, const std::atomic<bool>* cancel,
                  std::atomic<int64_t>* progress) const;

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    enum : uint8_t { kFolder = 1, kNotRead = 2 };
    struct Node {
        const char* name;
        uint32_t nameBytes;
        uint32_t next = kNone;       // the next entry of the same folder
        uint32_t firstChild = kNone; // a folder's first entry
        uint8_t flags = 0;
        int64_t size = 0; // a file's size (-1: unknown), a folder's total
        int64_t mtime = kNoFileTime;
    };
    struct Open {
        uint32_t node;
        uint32_t lastChild;
        std::optional<uint64_t> device;
    };
    struct LinkKey {
        uint64_t device;
        uint64_t inode;
        bool operator==(const LinkKey&) const = default;
    };
    struct LinkKeyHash {
        size_t operator()(const LinkKey& k) const
        {
            return k.inode * 0x9E3779B97F4A7C15ull ^ k.device;
        }
    };
    class Names;

    uint32_t addNode(const Facts& facts, bool folder);
    // Whether the file's size goes into the totals (not a further name of
    // a file already counted).
    bool countsIn(const Facts& facts);

    BlockVector<Node> nodes_;
    std::unique_ptr<Names> names_;
    std::vector<Open> open_;
    std::unordered_set<LinkKey, LinkKeyHash> counted_;
    int64_t notRead_ = 0;
    bool hasTimes_ = false;
};
