#pragma once

#include "search/folder_listing.h"
#include "search/folder_totals.h"
#include "search/listing_cursor.h"
#include "search/read_ahead.h"
#include "search/read_ahead_run.h"
#include "search/search_host.h"
#include "search/search_progress.h"
#include "search/walk_level.h"
#include "search/walk_records.h"
#include "search/walk_rules.h"
#include "search/walk_stop.h"

#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The walk over a start folder, in one of its two orders: as found
// (subfolders entered the moment they are met) or grouped by folder level
// (a folder's entries before its subfolders'). Each folder's entries come
// from wherever they already are: a listing kept by the folder totals, one
// read ahead, or the folder itself.
//
// With sizes, the walk sums the folder totals itself as it lists (one
// pass): a folder's own record is appended at once, waiting for its total,
// which is filled in when the folder's subtree has been walked. Both orders
// meet the folders in the order a total reads them (depth first, each
// folder's entries in listing order), so the sums are those a total makes,
// folder for folder. Where that is not enough, the totals read the tree
// first (two passes): size limits, which need a folder's total before it is
// listed; files with several names counted once, whose first name depends
// on the order in which files are met; a walk without subfolders, whose
// subfolders' totals are read below it; a depth limit with links to folders
// followed (sumsWhileWalking() says why).
class FolderWalk {
public:
    FolderWalk(WalkRules& rules, WalkStop& stop, WalkRecords& records, FolderTotals& totals,
               SearchHost& host, ExaminedTally& examined)
        : rules_(rules), stop_(stop), records_(records), totals_(totals), host_(host),
          examined_(examined)
    {
    }

    // Walks `dir`, reading ahead as `readAhead` says; nothing when `dir` is
    // not a folder.
    void run(const QString& dir, bool asFound, const ReadAheadSettings& readAhead,
             SearchProgress* progress);

    // Always reads the totals first, as the options that need it do (lets a
    // test compare the two).
    void setTwoPassTotals(bool twoPass) { twoPassTotals_ = twoPass; }

private:
    // Subfolders that the grouped walk enters after the folder's entries.
    struct Pending {
        FolderListing folders;
        std::vector<ReadAhead::Ticket> tickets;
        std::vector<FolderTotals::Folder*> known;
        std::vector<NameProblems> found;
    };

    void walkFrom(const QString& dir, bool asFound);
    void walk(WalkLevel& level, bool asFound);
    // Whether the folder can be opened (tried on a read-ahead thread); when
    // it cannot, it is reported.
    bool opens(WalkLevel& level);
    // Whether the walk sums the totals itself with these options.
    bool sumsWhileWalking() const;
    // Before a folder is read: its sum is made here unless it is known;
    // false (reported) when it is known not to be readable.
    bool startSum(WalkLevel& level);
    // The folder cannot be read: what it adds to the sum above.
    void unreadable(WalkLevel& level, int error);
    // The folder's subtree has been walked: remembers its sum and fills in
    // its total.
    void finishSum(WalkLevel& level);
    // A total still waiting when the walk leaves the folder (the stop
    // request, an error) is filled in as unknown.
    void fillUnknown(WalkLevel& level);
    // Before each entry of a folder being summed, "." and ".." included:
    // false when the stop request was seen.
    bool goOnSumming();
    // Finds where the folder's entries are before anything of it is listed;
    // false when they cannot be read.
    bool locateEntries(WalkLevel& level, ListingCursor& entries);
    // Has the read-ahead read the folder now; false when it cannot be read
    // or the stop request was seen.
    bool readAheadFrom(WalkLevel& level, ListingCursor& entries);
    // Lists the folder's entries; false when the walk ends here.
    bool listEntries(WalkLevel& level, ListingCursor& entries, bool asFound, Pending& pending);
    // During a check: reads the whole folder and finds the problems of its
    // names among each other (one in `collisions` per entry of its
    // listing); false when the stop request came first.
    template <typename GoOn>
    bool checkFolder(ListingCursor& entries, GoOn&& goOn, std::vector<NameProblems>& collisions);
    // One entry other than "." and "..". Subfolders to walk later go to
    // `pending` (grouped walk) or are walked at once (walk as found).
    // `known` is what the totals know of the entry, when they noted it;
    // `found` are the problems the folder's check found for it.
    void handleEntry(WalkLevel& level, const ListingCursor::Entry& entry,
                     FolderTotals::Folder* known, bool asFound, Pending& pending,
                     NameProblems found);
    // The record of a subfolder that a walk without subfolders lists, with
    // its total when sizes are on.
    void addSubfolderRecord(WalkLevel& level, std::string_view name,
                            const platform::EntryInfo& info, NameProblems found);
    void walkChild(WalkLevel& parent, std::string_view name, const platform::EntryInfo& info,
                   bool asFound, ReadAhead::Ticket ticket, FolderTotals::Folder* known,
                   NameProblems found);
    // Whether a subfolder `depth` levels below the start folder is entered:
    // within the depth limit and, when the walk stays on one file system,
    // not a mount point.
    bool entersChild(const WalkLevel& parent, const platform::EntryInfo& info, int depth) const;
    void addOwnRecord(WalkLevel& level);
    int64_t ownTotal(WalkLevel& level);
    int64_t subfolderTotal(WalkLevel& level, const char* name, const platform::EntryInfo& info,
                           int depth);
    void markIncomplete(const WalkLevel& level);
    void returnFreedListings(size_t entries);
    void skip(ReadAhead::Ticket ticket);

    std::string_view levelPath(const WalkLevel& level) const
    {
        return std::string_view(path_.data(), level.pathBytes);
    }
    std::string_view entryPath(const WalkLevel& level, std::string_view name);
    WalkRecords::Folder recordFolder(const WalkLevel& level) const
    {
        return WalkRecords::Folder{levelPath(level), level.length16, level.endsWithDelimiter};
    }

    WalkRules& rules_;
    WalkStop& stop_;
    WalkRecords& records_;
    FolderTotals& totals_;
    SearchHost& host_;
    ExaminedTally& examined_;

    ReadAhead* readAhead_ = nullptr; // during a walk
    std::function<bool(std::string_view)> excluded_;
    std::vector<FolderId> foldersOnPath_;
    std::string rootPath_;
    std::string path_; // the current folder's path bytes
    std::string entryPathBuffer_;
    std::vector<std::string_view> folderNames_; // of the folder being checked
    size_t freedEntries_ = 0;
    bool twoPassTotals_ = false;
    bool sumsHere_ = false; // during a walk: sumsWhileWalking()
};
