/*
 * Points a ListingCursor at one of its sources: a listing in memory, a read-ahead ticket's
 * listing, or an open folder that is taken over or borrowed. A source is recorded only once it can
 * give entries. keptListing() hands back what the cursor listed.
 */
#include "search/listing_cursor.h"

void ListingCursor::list(FolderListing&& listing)
{
    source_ = Source::Listing;
    listing_ = std::move(listing);
}

ReadAhead::Result ListingCursor::take(ReadAhead& readAhead, ReadAhead::Ticket ticket)
{
    const ReadAhead::Result result = readAhead.take(ticket, listing_, children_, error_);
    if (result == ReadAhead::Result::Listed)
        source_ = Source::Listing;
    return result;
}

bool ListingCursor::adopt(platform::UniqueFd fd, int openError)
{
    if (!fd.valid()) {
        error_ = openError;
        return false;
    }
    source_ = Source::Folder;
    if (reader_.adopt(std::move(fd)))
        return true;
    // error_ takes the reader's errno before the source drops to None, because error() reads
    // error_ for every source except Folder; in the other order the errno would be lost.
    error_ = reader_.error();
    source_ = Source::None;
    return false;
}

bool ListingCursor::borrow(int fd)
{
    source_ = Source::Folder;
    if (reader_.borrow(fd))
        return true;
    error_ = reader_.error();
    source_ = Source::None;
    return false;
}

FolderListing ListingCursor::keptListing(ListingArena& arena)
{
    // Entries kept while reading a folder are sealed into the arena; a listing that was given or
    // taken from the read-ahead is moved out unchanged.
    if (source_ == Source::Folder)
        return listing_.sealed(arena);
    return std::move(listing_);
}
