#pragma once

#include "platform/file_system.h"
#include "search/folder_listing.h"
#include "search/folder_table.h"
#include "search/listing_cursor.h"
#include "search/read_ahead.h"
#include "search/search_progress.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// Folder totals computed once per folder: the sum of the sizes of all files
// below it at any depth (a link counts its own size, a link to a folder is
// entered). A folder on the current path (the stack given by the caller) is
// not entered again; a folder that cannot be opened counts 0. A folder whose
// own listing names entries that cannot be examined (it can be read but not
// entered) has an unknown total, -1; the folders above it count what could
// be read, as for any unreadable part of their tree. Each total is
// remembered by folder identity; the listings read on the way can be kept
// (of the first folder only, or of all), so that a walk that follows lists
// those folders without reading and examining their entries again. With a
// ReadAhead, the listings come from its threads, read ahead in the order this
// pass asks for them.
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

    // total() of the folder at `folderPath`, opened on a read-ahead thread
    // when there is a read-ahead.
    int64_t totalAt(std::string_view folderPath, FolderId id, std::vector<FolderId>& path,
                    Keep keep, int depth);

    // The errno of a folder whose total could not read it, else 0.
    int failure(FolderId id) const;

    // A remembered total (-1: unknown), or nothing.
    std::optional<int64_t> known(FolderId id) const;

    // Moves the kept listing of a folder out of the store; false when none
    // is kept.
    // `subfolders`, when given, gets what is known of the folders the
    // listing names, one for each of its folder entries in order (null:
    // nothing known), or null when the totals did not note them; valid
    // until clear(). Handing one to expect() before asking about that
    // folder spares the lookup of its identity.
    struct Folder;
    bool takeListing(FolderId id, FolderListing& out, Folder* const** subfolders = nullptr);
    bool hasListing(FolderId id) const;
    // The folder with identity `id` is asked about next and `folder` (not
    // null) is what is known of it.
    void expect(FolderId id, Folder* folder) const
    {
        lastFound_ = id;
        lastFolder_ = folder;
    }

    // True when the depth limit or the file system's bounds kept the total
    // of a folder from counting everything below it.
    bool depthLimited(FolderId id) const;
    // True when the total of a folder misses something that could not be
    // read: a folder below it (or itself) that could not be opened or was
    // read only in part, or an entry that could not be examined.
    bool missesEntries(FolderId id) const;

    void clear();

    // Reads through `readAhead` from now on (null: on the calling thread).
    void setReadAhead(ReadAhead* readAhead) { readAhead_ = readAhead; }

    // Shows each folder a total reads in `progress` and counts there the
    // entries it examines itself (null: nowhere).
    void setProgress(SearchProgress* progress) { examined_.setProgress(progress); }

    // Called before each entry of a total is examined, when set: lets a test
    // stop a search at that point.
    std::function<void()> beforeEntry;

    // Limits of the walk, set before the first total. An entry whose name
    // `excluded` accepts is skipped before it is examined; a folder deeper
    // than maxDepth (-1: no limit) is not entered and counts nothing, nor is
    // a mount point below the first folder when oneFileSystem is set. Entries
    // are examined as `examine` says (links to folders kept: counted as
    // nothing). With countLinksOnce, a file with several names counts in the
    // first total that meets it and adds 0 to every later one, until clear().
    std::function<bool(std::string_view name)> excluded;
    int maxDepth = -1;
    bool oneFileSystem = false;
    platform::ExamineMode examine;
    bool countLinksOnce = false;
    // Told of each folder that cannot be read and each entry that cannot be
    // examined in the parts of the tree whose listings are not kept (a walk
    // that lists from kept listings reports those itself).
    std::function<void(std::string_view path, int error)> skipped;

    // What is summed of one folder, and what a folder above takes of it.
    struct Sum {
        int64_t bytes = 0;    // of everything that could be read
        bool complete = true; // false: an entry of the folder itself could not be examined
        bool cut = false; // true: a limit (depth, file system) kept the sum out of a folder below
        bool missed = false; // true: something at or below the folder could not be read

        // Adds the sum of a subfolder.
        void add(const Sum& below)
        {
            bytes += below.bytes;
            cut = cut || below.cut;
            missed = missed || below.missed;
        }
        // The folder's total: -1 when it is unknown.
        int64_t total() const { return complete ? bytes : -1; }
    };

    // For a walk that sums the folders itself as it lists them: the sum of
    // a folder it has read, nothing when none is remembered; remembers a sum
    // (and a folder that could not be read, with its errno), so that the
    // folder is not summed again; what a file adds to a sum.
    std::optional<Sum> knownSum(FolderId id) const;
    void rememberSum(FolderId id, const Sum& sum);
    void rememberFailure(FolderId id, int error);
    int64_t fileBytes(const platform::EntryInfo& info);
    // Whether the walk sums the folders itself, set before it starts (and
    // off again after clear()): then of each folder only its sum and errno
    // are kept, in a small record, since no listing is kept; total() and
    // totalAt() are not used meanwhile.
    void setSummedByWalk(bool on) { summedByWalk_ = on; }

private:
    // Where a folder's entries come from: its listing read ahead (ticket),
    // or else the open folder fd (invalid: openError is the errno of its
    // failed open).
    struct Source {
        platform::UniqueFd fd;
        int openError = 0;
        ReadAhead::Ticket ticket = nullptr;
    };
    int64_t totalOf(Source source, FolderId id, std::vector<FolderId>& path, Keep keep, int depth);
    // Nothing when the stop request was seen. folderPath holds the folder's
    // path and is restored before returning.
    std::optional<Sum> sum(Source source, FolderId id, std::vector<FolderId>& path, Keep keep,
                           int depth, std::string& folderPath);
    // Starts `entries` on `source`; false when the folder cannot be read.
    // `stopped`: the read-ahead saw the stop request.
    bool start(Source& source, ListingCursor& entries, bool& stopped, std::string_view folderPath);
    // The sum of the subfolder `e` (identity `child`) of the folder that
    // `entries` lists; nothing when the stop request was seen.
    std::optional<Sum> subfolderSum(const ListingCursor& entries, bool ahead,
                                    const ListingCursor::Entry& e, FolderId child,
                                    std::vector<FolderId>& path, Keep keep, int depth,
                                    std::string& folderPath);
    void skip(ReadAhead::Ticket ticket) const
    {
        if (ticket)
            readAhead_->skip(ticket);
    }
    // Before each entry, "." and ".." included: false when the stop request
    // was seen.
    bool goOn();
    void report(std::string_view path, int error) const
    {
        if (skipped)
            skipped(path, error);
    }

public:
    // What is known of one folder: its sum and, while kept, its listing.
    // One entry holds both, so that the walk that follows finds all it
    // needs of a folder with one lookup.
    struct Folder {
        Sum sum;
        FolderListing listing;
        std::unique_ptr<Folder*[]> subfolders; // of a kept listing read ahead
        bool kept = false;
        int error = 0; // of a folder that could not be read
    };

private:
    // What a walk that sums the folders itself keeps of one folder.
    struct Summed {
        int64_t bytes = 0;
        int32_t error = 0; // of a folder that could not be read
        uint8_t flags = 0; // kIncomplete, kCut, kMissed
    };
    enum : uint8_t { kIncomplete = 1, kCut = 2, kMissed = 4 };
    static Summed summed(const Sum& sum, int error);
    static Sum sumOf(const Summed& summed);

    // The folder's entry, or null. The last entry found or added is
    // remembered: the walk asks for the same folder several times in a row.
    Folder* find(FolderId id) const;
    void remember(FolderId id, Sum sum, FolderListing listing, bool kept,
                  std::unique_ptr<Folder*[]> subfolders = nullptr);
    // The sum of a folder, and the errno of one that could not be read,
    // from whichever table is in use; false when it is not known.
    bool lookUp(FolderId id, Sum& sum, int& error) const;
    // Adds the record of a folder the walk summed (or could not read).
    void rememberSummed(FolderId id, const Summed& summed);

    const std::atomic<bool>& stop_;
    ReadAhead* readAhead_ = nullptr;
    mutable FolderTable<Folder> folders_;
    bool summedByWalk_ = false;
    mutable FolderTable<Summed> sums_; // while summedByWalk_
    mutable FolderId lastSummedId_;
    mutable Summed* lastSummed_ = nullptr;
    mutable FolderId lastFound_;
    mutable Folder* lastFolder_ = nullptr;
    ListingArena arena_; // of the listings read on this thread
    // The files with several names counted so far (countLinksOnce).
    std::unordered_set<FolderId, FolderIdHash> countedLinks_;
    std::string pathBuffer_;
    ExaminedTally examined_;
};
