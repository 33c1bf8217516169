#include "search/file_searcher.h"

#include "platform/file_system.h"
#include "platform/local_time.h"
#include "platform/path_codec.h"
#include "platform/system_memory.h"
#include "search/folder_totals.h"
#include "search/name_filter.h"
#include "search/read_ahead.h"
#include "search/result_list.h"
#include "search/search_error.h"

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::EntryInfo;
using platform::EntryKind;
using Ticket = ReadAhead::Ticket;

// Keeps a folder on the current path for the lifetime of the guard.
class OnPathGuard {
public:
    OnPathGuard(std::vector<FolderId>& path, FolderId id) : path_(path) { path_.push_back(id); }
    ~OnPathGuard() { path_.pop_back(); }
    OnPathGuard(const OnPathGuard&) = delete;
    OnPathGuard& operator=(const OnPathGuard&) = delete;

private:
    std::vector<FolderId>& path_;
};

} // namespace

struct FileSearcher::Impl {
    // One folder being listed. Its descriptor is opened only when something
    // has to be read from the disk below it.
    struct Level {
        Level* parent = nullptr;
        const char* name = nullptr; // within the parent; valid while this level runs
        platform::UniqueFd fd;
        EntryInfo info;
        size_t pathBytes = 0;  // length of this folder's path in `path`
        uint32_t length16 = 0; // its length in UTF-16 code units
        bool endsWithDelimiter = false;
        int depth = 0;           // levels below the start folder
        bool entered = true;     // false: listed only, beyond the depth limit
        bool cut = false;        // the depth limit kept the walk out of something below
        qsizetype ownIndex = -1; // its own record, once appended
        Ticket ticket = nullptr; // its listing, when read ahead
        FolderTotals::Folder* known = nullptr; // what the totals know of it, when noted
    };

    Impl(ResultList& r, SearchHost& h, const platform::ProcessFormatSettings& f,
         const std::atomic<bool>& s, const QElapsedTimer& w)
        : results(r), host(h), formats(f), stop(s), stopwatch(w), totals(s)
    {
    }

    ResultList& results;
    SearchHost& host;
    const platform::ProcessFormatSettings& formats;
    const std::atomic<bool>& stop;
    const QElapsedTimer& stopwatch;

    platform::LocalTimeConverter clock;
    FolderTotals totals;
    SearchOptions options;
    std::unique_ptr<NameFilter> filter;
    std::vector<Mask> excludes;
    bool acceptsAll = true;
    bool interruptionShown = false;

    // Where the walk is and how far it got: the searcher's own unless one
    // was given. The entries examined on this thread are counted here; the
    // totals and the read-ahead count their own.
    SearchProgress ownProgress;
    SearchProgress* progress = &ownProgress;
    ExaminedTally examined;

    int threads = DefaultReadAheadThreads();
    std::unique_ptr<ReadAhead> readAhead; // during a walk with more than one thread
    std::function<void(const std::string&)> beforeReadAheadOpen;
    std::function<void()> onReadAheadStopped;
    size_t heldEntriesLimit = 0;
    size_t openFoldersLimit = 0;

    std::vector<FolderId> foldersOnPath;
    std::string rootPath;
    std::string path; // the current folder's path bytes
    std::string recordPath;
    std::string entryPathBuffer;
    QString nameText;
    QString excludeText;

    void prepare()
    {
        options = host.searchOptions();
        options.filterText = searchFilterText(options.filterText, options.caseSensitive);
        const QString text =
            options.caseSensitive ? options.filterText : lowerAsciiLetters(options.filterText);
        filter = std::make_unique<NameFilter>(text, options.caseSensitive);
        // An invalid item ends the search before it lists anything.
        filter->checkItems();
        acceptsAll = filter->acceptsEverything();
        excludes.clear();
        for (const QString& mask : options.excludeMasks)
            excludes.emplace_back(mask); // an invalid mask ends the search here
        totals.excluded = nullptr;
        if (!excludes.empty())
            totals.excluded = [this](std::string_view name) { return excluded(name); };
        totals.maxDepth = options.maxDepth;
        totals.skipped = [this](std::string_view path, int error) {
            host.entrySkipped(path, error);
        };
        totals.clear();
        totals.setProgress(progress);
        examined.setProgress(progress);
        foldersOnPath.clear();
        interruptionShown = false;
    }

    QString elapsedText() const
    {
        return elapsedSecondsText(double(stopwatch.nsecsElapsed()) / 1e9, formats);
    }

    bool stopSeen()
    {
        if (!stop.load(std::memory_order_relaxed))
            return false;
        host.showInterrupted(elapsedText());
        interruptionShown = true;
        return true;
    }

    bool accepts(std::string_view bytes)
    {
        if (acceptsAll)
            return true;
        nameText = platform::decodePath(bytes);
        return filter->matches(nameText);
    }

    bool excluded(std::string_view bytes)
    {
        if (excludes.empty())
            return false;
        excludeText = platform::decodePath(bytes);
        for (const Mask& mask : excludes)
            if (mask.matches(excludeText))
                return true;
        return false;
    }

    std::string_view levelPath(const Level& level) const
    {
        return std::string_view(path.data(), level.pathBytes);
    }

    std::string_view entryPath(const Level& level, std::string_view name)
    {
        platform::joinPath(entryPathBuffer, levelPath(level), name);
        return entryPathBuffer;
    }

    bool ensureOpen(Level& level)
    {
        if (level.fd.valid())
            return true;
        if (!level.parent) {
            platform::PathAnchor anchor(rootPath);
            if (anchor.ok())
                level.fd = platform::openFolderAt(anchor.dirFd(), anchor.leaf());
        } else if (ensureOpen(*level.parent)) {
            level.fd = platform::openFolderAt(level.parent->fd.get(), level.name);
        }
        return level.fd.valid();
    }

    int64_t localMinuteOf(const EntryInfo& info)
    {
        return info.hasTime ? clock.localMinute(info.mtime) : platform::kNoLocalMinute;
    }

    // Returns the index of the new record.
    qsizetype append(std::string_view fullPath, size_t nameOffset, uint32_t length16, bool folder,
                     int64_t size, const EntryInfo& info,
                     uint32_t nameLength16 = StoredPaths::kUncounted)
    {
        NewRecord r;
        r.fullPath = fullPath;
        r.nameOffset = nameOffset;
        r.length16 = length16;
        r.nameLength16 = nameLength16;
        r.folder = folder;
        r.size = size;
        r.localMinute = localMinuteOf(info);
        const qsizetype count = results.append(r);
        host.recordAppended(count - 1,
                            info.hasTime ? std::optional<int64_t>(info.mtime) : std::nullopt);
        host.rowCountChanged(count);
        return count - 1;
    }

    // The record of a folder's own "." entry: its path with one trailing
    // delimiter as both name and full name.
    void addOwnRecord(Level& level)
    {
        if (options.listKind == ListKind::Files)
            return;
        const std::string_view dir(path.data(), level.pathBytes);
        if (!accepts(dir))
            return;
        if (!level.info.hasTime)
            throw SearchError(QStringLiteral("DirectoryNotFoundError"),
                              QStringLiteral("The specified path was not found"));
        const int64_t size = options.calculateSizes ? ownTotal(level) : -1;
        if (options.calculateSizes && totals.depthLimited(idOf(level.info)))
            level.cut = true;
        recordPath.assign(dir);
        uint32_t length16 = level.length16;
        if (!level.endsWithDelimiter) {
            recordPath.push_back('/');
            ++length16;
        }
        level.ownIndex = append(recordPath, 0, length16, true, size, level.info);
    }

    int64_t ownTotal(Level& level)
    {
        if (!level.entered)
            return 0; // nothing below it was walked
        const FolderId id = idOf(level.info);
        if (const std::optional<int64_t> known = totals.known(id))
            return *known;
        if (!ensureOpen(level))
            return 0;
        const auto keep =
            options.includeSubfolders ? FolderTotals::Keep::All : FolderTotals::Keep::Top;
        return totals.total(platform::openFolderAt(level.fd.get(), "."), id, foldersOnPath, keep,
                            level.depth, levelPath(level));
    }

    int64_t subfolderTotal(Level& level, const char* name, const EntryInfo& info, int depth)
    {
        const FolderId id = idOf(info);
        if (const std::optional<int64_t> known = totals.known(id))
            return *known;
        if (!ensureOpen(level))
            return 0;
        return totals.total(platform::openFolderAt(level.fd.get(), name), id, foldersOnPath,
                            FolderTotals::Keep::None, depth, entryPath(level, name));
    }

    qsizetype addEntryRecord(Level& level, std::string_view name, bool folder, int64_t size,
                             const EntryInfo& info)
    {
        recordPath.assign(path.data(), level.pathBytes);
        uint32_t length16 = level.length16;
        if (!level.endsWithDelimiter) {
            recordPath.push_back('/');
            ++length16;
        }
        const size_t nameOffset = recordPath.size();
        recordPath.append(name);
        const auto nameLength16 = uint32_t(platform::decodedLength(name));
        return append(recordPath, nameOffset, length16 + nameLength16, folder, size, info,
                      nameLength16);
    }

    // One entry other than "." and "..". Subfolders to walk later go to
    // `pending` (grouped walk) or are walked at once (walk as found).
    // The listings kept by the folder totals are freed as the walk goes;
    // their memory goes back to the system now and then, so that the list
    // growing meanwhile does not add to it.
    size_t freedEntries = 0;
    void returnFreedListings(size_t entries)
    {
        freedEntries += entries;
        if (freedEntries < (size_t(1) << 16))
            return;
        freedEntries = 0;
        platform::returnFreeHeap();
    }

    void skip(Ticket ticket)
    {
        if (ticket)
            readAhead->skip(ticket);
    }

    // Subfolders that the grouped walk enters after the folder's entries.
    struct Pending {
        FolderListing folders;
        std::vector<Ticket> tickets;
        std::vector<FolderTotals::Folder*> known;
    };

    // `ticket` holds the entry's listing when it is a folder read ahead;
    // `known` what the totals know of it, when they noted it.
    void handleEntry(Level& level, const char* cname, size_t nameLength, const EntryInfo& info,
                     bool asFound, Pending& pending, Ticket ticket,
                     FolderTotals::Folder* known = nullptr)
    {
        const std::string_view name(cname, nameLength);
        if (info.kind == EntryKind::Missing)
            return; // gone since the folder was read
        if (info.listedOnly)
            host.entrySkipped(entryPath(level, name), info.error);
        if (info.kind == EntryKind::Folder && info.listedOnly) {
            // Named by a folder that cannot be entered: listed as an item of
            // its parent, with no size and no date, and not entered.
            if (options.listKind == ListKind::Files || !accepts(name))
                return;
            addEntryRecord(level, name, true, -1, info);
            return;
        }
        if (info.kind == EntryKind::Folder) {
            if (options.includeSubfolders) {
                if (onPath(foldersOnPath, idOf(info))) {
                    skip(ticket);
                    return;
                }
                if (asFound) {
                    walkChild(level, cname, nameLength, info, true, ticket, known);
                } else {
                    pending.folders.add(name, info);
                    pending.tickets.push_back(ticket);
                    pending.known.push_back(known);
                }
                return;
            }
            skip(ticket);
            if (options.listKind == ListKind::Files || !accepts(name))
                return;
            const int depth = level.depth + 1;
            const bool enter = options.maxDepth < 0 || depth <= options.maxDepth;
            // Only a total walks below a subfolder here.
            int64_t size = -1;
            bool cut = false;
            if (options.calculateSizes) {
                size = enter ? subfolderTotal(level, cname, info, depth) : 0;
                cut = !enter || totals.depthLimited(idOf(info));
            }
            const qsizetype index = addEntryRecord(level, name, true, size, info);
            if (cut)
                host.folderIncomplete(index);
            return;
        }
        if (options.listKind == ListKind::Folders || !accepts(name))
            return;
        addEntryRecord(level, name, false, options.calculateSizes ? info.size : -1, info);
    }

    void walkChild(Level& parent, const char* cname, size_t nameLength, const EntryInfo& info,
                   bool asFound, Ticket ticket, FolderTotals::Folder* known)
    {
        Level child;
        child.ticket = ticket;
        child.known = known;
        child.parent = &parent;
        child.name = cname;
        child.info = info;
        const size_t saved = path.size();
        uint32_t length16 = parent.length16;
        if (!parent.endsWithDelimiter) {
            path.push_back('/');
            ++length16;
        }
        const std::string_view name(cname, nameLength);
        path.append(name);
        child.pathBytes = path.size();
        child.length16 = length16 + uint32_t(platform::decodedLength(name));
        child.depth = parent.depth + 1;
        child.entered = options.maxDepth < 0 || child.depth <= options.maxDepth;
        walk(child, asFound);
        if (child.cut)
            parent.cut = true;
        path.resize(saved);
        examined.enterFolder(levelPath(parent)); // back in the parent
    }

    void walk(Level& level, bool asFound)
    {
        examined.enterFolder(levelPath(level));
        const FolderId id = idOf(level.info);
        if (level.known)
            totals.expect(id, level.known);
        // The folder's listing when it comes from the read-ahead, with one
        // ticket for each of its folder entries.
        FolderListing listing;
        std::vector<Ticket> children;
        bool readAheadListing = false;
        int readError = 0; // of a listing cut short
        // The enumeration must start, or nothing of this folder is listed.
        if (totals.hasListing(id)) {
            skip(level.ticket);
        } else if (level.ticket) {
            int error = 0;
            const ReadAhead::Result read = readAhead->take(level.ticket, listing, children, error);
            if (read == ReadAhead::Result::Unreadable) {
                host.entrySkipped(levelPath(level), error);
                return;
            }
            readAheadListing = read == ReadAhead::Result::Listed;
            readError = error;
        } else if (level.entered && !ensureOpen(level)) {
            const int error = errno;
            host.entrySkipped(levelPath(level), error);
            return;
        }
        level.ticket = nullptr;
        OnPathGuard onPath(foldersOnPath, id);

        if (stopSeen()) // "."
            return;
        addOwnRecord(level);
        if (!level.entered) {
            level.cut = true;
            markIncomplete(level);
            return;
        }
        if (stopSeen()) // ".."
            return;

        Pending pending;
        FolderTotals::Folder* const* subfolders = nullptr; // of a kept listing
        const bool kept = !readAheadListing && totals.takeListing(id, listing, &subfolders);
        if (!kept && !readAheadListing && readAhead) {
            if (!ensureOpen(level))
                return;
            platform::UniqueFd fd = platform::openFolderAt(level.fd.get(), ".");
            if (!fd.valid()) {
                const int error = errno;
                host.entrySkipped(levelPath(level), error);
                return;
            }
            const Ticket ticket = readAhead->start(std::move(fd), id, foldersOnPath,
                                                   options.includeSubfolders, level.depth);
            const ReadAhead::Result read = readAhead->take(ticket, listing, children, readError);
            if (read == ReadAhead::Result::Unreadable) {
                host.entrySkipped(levelPath(level), readError);
                return;
            }
            if (stopSeen())
                return;
            readAheadListing = true;
        }
        if (kept || readAheadListing) {
            size_t nextChild = 0;
            for (const FolderListing::Entry& e : listing.entries()) {
                if (stopSeen())
                    return;
                Ticket ticket = nullptr;
                FolderTotals::Folder* known = nullptr;
                if (listing.isFolder(e)) {
                    if (readAheadListing)
                        ticket = children[nextChild];
                    else if (subfolders)
                        known = subfolders[nextChild];
                    ++nextChild;
                }
                handleEntry(level, listing.cNameOf(e), e.nameLength, listing.infoOf(e), asFound,
                            pending, ticket, known);
            }
            if (readError != 0)
                host.entrySkipped(levelPath(level), readError);
        } else {
            if (!ensureOpen(level))
                return;
            platform::DirReader reader;
            reader.borrow(level.fd.get());
            std::string_view name;
            while (reader.next(name)) {
                if (name == "." || name == "..")
                    continue;
                if (stopSeen())
                    return;
                if (excluded(name))
                    continue;
                const EntryInfo info =
                    platform::examineListed(level.fd.get(), name.data(), reader.type());
                examined.add();
                handleEntry(level, name.data(), name.size(), info, asFound, pending, nullptr);
            }
            if (reader.error() != 0)
                host.entrySkipped(levelPath(level), reader.error());
        }
        if (kept)
            returnFreedListings(listing.size());
        listing = FolderListing();

        size_t nextPending = 0;
        for (const FolderListing::Entry& e : pending.folders.entries()) {
            if (stop.load(std::memory_order_relaxed))
                return;
            walkChild(level, pending.folders.cNameOf(e), e.nameLength, pending.folders.infoOf(e),
                      false, pending.tickets[nextPending], pending.known[nextPending]);
            ++nextPending;
        }
        if (level.cut)
            markIncomplete(level);
    }

    void markIncomplete(const Level& level)
    {
        if (level.ownIndex >= 0)
            host.folderIncomplete(level.ownIndex);
    }

    // Runs a walk with its read-ahead threads, when there is more than one.
    void walkWithReadAhead(Level& root, platform::PathAnchor& anchor, bool asFound)
    {
        if (threads <= 1) {
            walk(root, asFound);
            return;
        }
        ReadAhead::Rules rules;
        rules.beforeOpen = beforeReadAheadOpen;
        rules.maxDepth = options.maxDepth;
        if (!excludes.empty()) {
            // On the read-ahead threads: the masks are only read.
            rules.excluded = [this](std::string_view name) {
                const QString text = platform::decodePath(name);
                for (const Mask& mask : excludes)
                    if (mask.matches(text))
                        return true;
                return false;
            };
        }
        rules.onStopped = onReadAheadStopped;
        rules.progress = progress;
        readAhead = std::make_unique<ReadAhead>(
            stop, threads, std::move(rules),
            heldEntriesLimit ? heldEntriesLimit : ReadAhead::kHeldEntries,
            openFoldersLimit ? openFoldersLimit : ReadAhead::kOpenFolders);
        totals.setReadAhead(readAhead.get());
        struct Done {
            Impl& impl;
            ~Done()
            {
                impl.totals.setReadAhead(nullptr);
                impl.readAhead.reset(); // joins its threads
            }
        } done{*this};
        // With sizes, the folder's total reads the tree first.
        if (!options.calculateSizes) {
            platform::UniqueFd fd = platform::openFolderAt(anchor.dirFd(), anchor.leaf());
            if (fd.valid())
                root.ticket = readAhead->start(std::move(fd), idOf(root.info), {},
                                               options.includeSubfolders, 0);
        }
        walk(root, asFound);
    }

    void walkRoot(const QString& dir, bool asFound)
    {
        rootPath = platform::encodePath(dir);
        platform::PathAnchor anchor(rootPath);
        if (!anchor.ok())
            return;
        Level root;
        root.info = platform::examineFollowing(anchor.dirFd(), anchor.leaf());
        if (root.info.kind != EntryKind::Folder)
            return;
        path = rootPath;
        root.pathBytes = path.size();
        root.length16 = uint32_t(dir.size());
        root.endsWithDelimiter = !path.empty() && path.back() == '/';
        walkWithReadAhead(root, anchor, asFound);
        examined.flush();
        totals.clear();
    }
};

FileSearcher::FileSearcher(ResultList& results, SearchHost& host,
                           const platform::ProcessFormatSettings& formats,
                           const std::atomic<bool>& stopRequested, const QElapsedTimer& stopwatch)
    : impl_(std::make_unique<Impl>(results, host, formats, stopRequested, stopwatch))
{
}

FileSearcher::~FileSearcher() = default;

void FileSearcher::FileSearchNow(const QString& selectedFolder, bool showAsFound)
{
    if (showAsFound)
        AddAllFilesInDir(selectedFolder);
    else
        AddAllFilesInDirOrganized(selectedFolder);
}

void FileSearcher::AddAllFilesInDir(const QString& dir)
{
    impl_->prepare();
    impl_->walkRoot(dir, true);
}

void FileSearcher::AddAllFilesInDirOrganized(const QString& dir)
{
    impl_->prepare();
    impl_->walkRoot(dir, false);
}

bool FileSearcher::interruptionShown() const
{
    return impl_->interruptionShown;
}

QString FileSearcher::elapsedText() const
{
    return impl_->elapsedText();
}

void FileSearcher::setProgress(SearchProgress* progress)
{
    impl_->progress = progress ? progress : &impl_->ownProgress;
}

const SearchProgress& FileSearcher::progress() const
{
    return *impl_->progress;
}

void FileSearcher::setThreads(int threads)
{
    impl_->threads = threads;
}

int FileSearcher::threads() const
{
    return impl_->threads;
}

void FileSearcher::setBeforeReadAheadOpen(std::function<void(const std::string&)> probe)
{
    impl_->beforeReadAheadOpen = std::move(probe);
}

void FileSearcher::setReadAheadStopped(std::function<void()> probe)
{
    impl_->onReadAheadStopped = std::move(probe);
}

void FileSearcher::setReadAheadLimits(size_t heldEntries, size_t openFolders)
{
    impl_->heldEntriesLimit = heldEntries;
    impl_->openFoldersLimit = openFolders;
}

void FileSearcher::setBeforeTotalEntry(std::function<void()> probe)
{
    impl_->totals.beforeEntry = std::move(probe);
}
