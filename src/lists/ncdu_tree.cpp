/*
 * Builds a compact tree from an ncdu export while it streams in, then flattens it into a
 * ResultList. Calls must nest: openFolder, then that folder's entries, then closeFolder. The open_
 * stack holds each folder still being filled and its last child, so siblings are chained through
 * next. closeFolder adds a finished folder's total and its not-read mark into its parent. Names
 * are copied into a Names arena whose blocks never move, so each Node::name pointer stays valid
 * for the tree's life. appendTo walks the linked nodes depth first with its own stack, reusing one
 * path string.
 */
#include "lists/ncdu_tree.h"

#include "platform/local_time.h"
#include "platform/path_codec.h"

#include <algorithm>
#include <cstring>

// The names, in blocks of 1 MiB that never move.
class NcduTree::Names {
public:
    // Copies the name into storage that never moves and returns where it starts; no NUL is added,
    // so readers use Node::nameBytes. A name over a quarter block (256 KiB) gets its own
    // allocation. Otherwise a name that does not fit starts a new block: with used_ at 1,048,000,
    // a 600-byte name would end at 1,048,600, past 1,048,576, so the old block's last 576 bytes
    // stay unused.
    const char* store(std::string_view name)
    {
        constexpr size_t kBlock = size_t(1) << 20;
        char* at;
        if (name.size() > kBlock / 4) {
            own_.push_back(std::make_unique_for_overwrite<char[]>(name.size()));
            at = own_.back().get();
        } else {
            if (blocks_.empty() || used_ + name.size() > kBlock) {
                blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlock));
                used_ = 0;
            }
            at = blocks_.back().get() + used_;
            used_ += name.size();
        }
        std::memcpy(at, name.data(), name.size());
        return at;
    }

private:
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::vector<std::unique_ptr<char[]>> own_; // names too long to share a block
    size_t used_ = 0;
};

NcduTree::NcduTree() : names_(std::make_unique<Names>()) {}

NcduTree::~NcduTree() = default;

// Appends the node and links it as the last entry of the innermost open folder: firstChild for the
// first entry, otherwise the previous last entry's next. With no folder open (the start folder) it
// is linked to nothing. hasTimes_ only ever turns on.
uint32_t NcduTree::addNode(const Facts& facts, bool folder)
{
    Node node;
    node.name = names_->store(facts.name);
    node.nameBytes = uint32_t(facts.name.size());
    node.flags = folder ? kFolder : 0;
    node.mtime = facts.mtime;
    hasTimes_ = hasTimes_ || facts.mtime != kNoFileTime;
    const auto index = uint32_t(nodes_.size());
    nodes_.push_back(node);
    if (!open_.empty()) {
        Open& parent = open_.back();
        if (parent.lastChild == kNone)
            nodes_[parent.node].firstChild = index;
        else
            nodes_[parent.lastChild].next = index;
        parent.lastChild = index;
    }
    // An unreadable folder marks itself; an unreadable file marks the folder it is in. closeFolder
    // then carries the mark up to every folder above.
    if (facts.readError) {
        ++notRead_;
        // A folder misses what it could not read; the folder of a file
        // that could not be examined misses its size.
        const uint32_t missing = folder ? index : open_.empty() ? kNone : open_.back().node;
        if (missing != kNone)
            nodes_[missing].flags |= kNotRead;
    }
    return index;
}

void NcduTree::openFolder(const Facts& facts)
{
    // A folder that states no device takes the one of the folder it is in, so countsIn can key a
    // link by the nearest stated device.
    const std::optional<uint64_t> device = facts.device    ? facts.device
                                           : open_.empty() ? std::nullopt
                                                           : open_.back().device;
    const uint32_t index = addNode(facts, true);
    open_.push_back(Open{index, kNone, device});
}

// The checks run in order. A name that is not linked counts. One the export marks as counted does
// not. A linked name with no inode cannot be matched, so it counts. Otherwise only the first
// (device, inode) pair met counts: two names of inode 42 on device 7 insert the same key, and the
// second insert returns false. A missing device becomes 0. A folder must be open, since
// open_.back() is read.
bool NcduTree::countsIn(const Facts& facts)
{
    if (!facts.linked)
        return true;
    if (facts.counted)
        return false;
    if (!facts.inode)
        return true;
    const std::optional<uint64_t> device = facts.device ? facts.device : open_.back().device;
    return counted_.insert(LinkKey{device.value_or(0), *facts.inode}).second;
}

// A folder must be open. A read error gives size -1. Sizes of 0 or -1 never reach countsIn, so
// such a name does not claim its link key.
void NcduTree::addFile(const Facts& facts)
{
    const uint32_t index = addNode(facts, false);
    Node& node = nodes_[index];
    node.size = facts.readError ? -1 : facts.size;
    if (node.size > 0 && countsIn(facts))
        nodes_[open_.back().node].size += node.size;
}

// The folder's total already holds its closed subfolders' totals, so adding it to the parent makes
// every total a sum over the whole subtree. The reference into nodes_ stays usable after
// open_.pop_back, because only open_ changes.
void NcduTree::closeFolder()
{
    const Node& folder = nodes_[open_.back().node];
    open_.pop_back();
    if (!open_.empty()) {
        Node& parent = nodes_[open_.back().node];
        parent.size += folder.size;
        parent.flags |= folder.flags & kNotRead;
    }
}

// Trailing slashes are trimmed, but a lone "/" is kept: "/home//" becomes "/home", and "/" stays
// "/".
std::string NcduTree::startFolder() const
{
    if (nodes_.empty())
        return {};
    std::string path(nodes_[0].name, nodes_[0].nameBytes);
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Records come in grouped order. For a start folder "/a" holding file x and subfolder b with file
// y, the records are "/a/", "/a/x", "/a/b/", "/a/b/y". Folder records keep their trailing "/".
bool NcduTree::appendTo(ResultList& list, const std::atomic<bool>* cancel,
                        std::atomic<int64_t>* progress) const
{
    list.clear();
    if (nodes_.empty())
        return true;
    platform::LocalTimeConverter clock;
    std::string path = startFolder();
    if (path.back() != '/')
        path.push_back('/');
    int64_t appended = 0;
    // Builds one record from the current path. nameOffset and the two 16 lengths are given by the
    // caller. progress is stored only every 4096 records to keep atomic stores rare.
    const auto append = [&](const Node& node, size_t nameOffset, uint32_t length16,
                            uint32_t nameLength16) {
        NewRecord r;
        r.fullPath = path;
        r.nameOffset = nameOffset;
        r.length16 = length16;
        r.nameLength16 = nameLength16;
        r.folder = node.flags & kFolder;
        r.size = node.size;
        r.mtime = node.mtime;
        r.localMinute =
            node.mtime == kNoFileTime ? platform::kNoLocalMinute : clock.localMinute(node.mtime);
        // Only folders carry the not-read mark into the list; a file's read error shows as its
        // size of -1.
        r.notRead = r.folder && (node.flags & kNotRead);
        list.append(r);
        if (++appended % 4096 == 0 && progress)
            progress->store(appended, std::memory_order_relaxed);
    };
    // A folder's files, its path in `path` (ending in "/").
    const auto appendFiles = [&](const Node& folder, uint32_t length16) {
        const size_t folderBytes = path.size();
        for (uint32_t c = folder.firstChild; c != kNone; c = nodes_[c].next) {
            const Node& child = nodes_[c];
            if (child.flags & kFolder)
                continue;
            const std::string_view name(child.name, child.nameBytes);
            path.append(name);
            const auto name16 = uint32_t(platform::decodedLength(name));
            append(child, folderBytes, length16 + name16, name16);
            path.resize(folderBytes);
        }
    };

    // One entry per folder being walked: the cursor to its next entry, the length of its path with
    // the trailing "/", and its 16 length, reused by the files and subfolders below it.
    struct Level {
        uint32_t nextChild;
        size_t pathBytes;
        uint32_t length16;
    };
    std::vector<Level> levels;
    // A folder record gets nameOffset 0 and kUncounted for its name length. Its files follow it at
    // once, and then it is pushed so its subfolders are visited next.
    const auto enter = [&](const Node& folder) {
        const auto length16 = uint32_t(platform::decodedLength(path));
        append(folder, 0, length16, StoredPaths::kUncounted);
        appendFiles(folder, length16);
        levels.push_back(Level{folder.firstChild, path.size(), length16});
    };
    enter(nodes_[0]);
    // Each pass moves the top level's cursor to its next subfolder, cuts path back to that level's
    // folder, and enters the subfolder. A level with no subfolders left is popped. cancel is
    // looked at once per folder; when set, the list is cleared and false is returned.
    while (!levels.empty()) {
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            list.clear();
            return false;
        }
        Level& level = levels.back();
        while (level.nextChild != kNone && !(nodes_[level.nextChild].flags & kFolder))
            level.nextChild = nodes_[level.nextChild].next;
        if (level.nextChild == kNone) {
            levels.pop_back();
            continue;
        }
        const Node& folder = nodes_[level.nextChild];
        level.nextChild = folder.next;
        path.resize(level.pathBytes);
        path.append(folder.name, folder.nameBytes);
        path.push_back('/');
        enter(folder);
    }
    if (progress)
        progress->store(appended, std::memory_order_relaxed);
    return true;
}
