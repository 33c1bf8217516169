#pragma once

#include "platform/file_system.h"
#include "search/folder_listing.h"
#include "search/read_ahead.h"
#include "search/search_progress.h"

#include <functional>
#include <string_view>
#include <vector>

// One folder's entries, whichever of the three sources holds them: a listing
// in memory (kept by the folder totals), a listing read ahead (with a ticket
// for each of its folder entries), or the open folder itself, read and
// examined as the cursor goes. "." and ".." are never given.
class ListingCursor {
public:
    struct Entry {
        std::string_view name; // followed by a NUL byte
        platform::EntryInfo info;
        // For a folder entry of a listing read ahead: its own listing.
        ReadAhead::Ticket ticket = nullptr;
        // For a folder entry of a listing: how many folder entries came before.
        size_t folderIndex = 0;
    };
    enum class Step { Entry, End, Stopped };

    // Reading a folder: names `excluded` accepts (when set) are passed over
    // unexamined, each entry examined is counted in `examined`, and entries
    // are examined as `mode` says.
    ListingCursor(const std::function<bool(std::string_view)>& excluded, ExaminedTally& examined,
                  platform::ExamineMode mode = {})
        : excluded_(excluded), examined_(examined), mode_(mode)
    {
    }
    ListingCursor(const ListingCursor&) = delete;
    ListingCursor& operator=(const ListingCursor&) = delete;

    // A listing in memory.
    void list(FolderListing&& listing);
    // Waits for the listing of `ticket` (ReadAhead::take).
    ReadAhead::Result take(ReadAhead& readAhead, ReadAhead::Ticket ticket);
    // The open folder `fd`, taken over (invalid: `openError` is the errno of
    // its failed open); false when it cannot be read, with error() set.
    bool adopt(platform::UniqueFd fd, int openError);
    // The open folder `fd`, which stays the caller's; false as adopt().
    bool borrow(int fd);
    // Reading a folder, the entries read go to a listing too: keptListing().
    void keepEntries() { keep_ = true; }

    // Reading a folder: reads the rest of it into a listing in memory, which
    // the cursor lists from then on (from its first entry), so that the whole
    // folder can be looked at before its entries are handled. Call it before
    // next(). False when `goOn` returned false first.
    template <typename GoOn> bool readAll(GoOn&& goOn);
    // The listing in memory (holdsListing()).
    const FolderListing& listing() const { return listing_; }

    // Whether it lists a listing in memory.
    bool holdsListing() const { return source_ == Source::Listing; }

    // The next entry. `goOn` is called before each, and the cursor stops
    // when it returns false.
    template <typename GoOn> Step next(Entry& out, GoOn&& goOn);

    // The folder being read (-1: a listing).
    int fd() const { return source_ == Source::Folder ? reader_.fd() : -1; }
    // The errno of a failed open or of a listing cut short, else 0.
    int error() const { return source_ == Source::Folder ? reader_.error() : error_; }
    // The folder entries of a listing read ahead (one ticket each).
    size_t tickets() const { return children_.size(); }
    // Entries of a listing in memory.
    size_t size() const { return listing_.size(); }
    // The listing that was given, or the one kept while reading (copied
    // into `arena`).
    FolderListing keptListing(ListingArena& arena);

private:
    enum class Source { None, Listing, Folder };
    bool nextListed(Entry& out);
    bool nextRead(Entry& out);

    const std::function<bool(std::string_view)>& excluded_;
    ExaminedTally& examined_;
    const platform::ExamineMode mode_;
    Source source_ = Source::None;
    bool keep_ = false;
    int error_ = 0;
    FolderListing listing_;
    std::vector<ReadAhead::Ticket> children_;
    size_t nextEntry_ = 0;
    size_t nextFolder_ = 0;
    platform::DirReader reader_;
};

template <typename GoOn> bool ListingCursor::readAll(GoOn&& goOn)
{
    if (source_ != Source::Folder)
        return true;
    keep_ = true;
    Entry e;
    Step step;
    while ((step = next(e, goOn)) == Step::Entry) {
    }
    if (step == Step::Stopped)
        return false;
    error_ = reader_.error();
    source_ = Source::Listing;
    nextEntry_ = 0;
    nextFolder_ = 0;
    return true;
}

template <typename GoOn> ListingCursor::Step ListingCursor::next(Entry& out, GoOn&& goOn)
{
    if (source_ == Source::Listing) {
        if (nextEntry_ == listing_.size())
            return Step::End;
        if (!goOn())
            return Step::Stopped;
        const FolderListing::Entry& e = listing_.entries()[nextEntry_++];
        out.name = listing_.nameOf(e);
        out.info = listing_.infoOf(e);
        out.ticket = nullptr;
        if (listing_.isFolder(e)) {
            out.folderIndex = nextFolder_++;
            if (!children_.empty())
                out.ticket = children_[out.folderIndex];
        }
        return Step::Entry;
    }
    if (source_ != Source::Folder)
        return Step::End;
    std::string_view name;
    while (reader_.next(name)) {
        if (name == "." || name == "..")
            continue;
        if (!goOn())
            return Step::Stopped;
        if (excluded_ && excluded_(name))
            continue;
        out.name = name;
        out.info = platform::examineListed(reader_.fd(), name.data(), reader_.type(), mode_);
        out.ticket = nullptr;
        examined_.add();
        if (keep_)
            listing_.add(name, out.info);
        return Step::Entry;
    }
    return Step::End;
}
