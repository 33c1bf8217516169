/*
 * Builds a search from its parts and runs one walk over a start folder. The public calls only
 * forward into Impl, which owns the rules, the stop check, the record writer, the folder totals,
 * the examined tally, the read-ahead settings and the FolderWalk that uses them all. Each run
 * first calls prepare(), which copies the options into the totals, forgets what the last run
 * remembered and hands the current progress object to the parts that count. So the setters for
 * progress, threads, probes and limits take effect from the next run on.
 */
#include "search/file_searcher.h"

#include "search/folder_totals.h"
#include "search/folder_walk.h"
#include "search/read_ahead_run.h"
#include "search/walk_records.h"
#include "search/walk_rules.h"
#include "search/walk_stop.h"

// The parts of a search, each with one task; the walk uses them all.
struct FileSearcher::Impl {
    // The walk gets references to rules, stop, records, totals and examined, which are all
    // declared above it and so are built first. Moving the walk's field above any of them would
    // hand it an object not yet constructed.
    Impl(ResultList& results, SearchHost& h, const platform::ProcessFormatSettings& formats,
         const std::atomic<bool>& stopRequested, const QElapsedTimer& stopwatch)
        : host(h), stop(stopRequested, h, stopwatch, formats), records(results, h),
          totals(stopRequested), walk(rules, stop, records, totals, h, examined)
    {
    }

    void prepare()
    {
        // The rules are prepared first because each of the following lines reads the options, the
        // exclusions or the examine mode from them.
        rules.prepare(host.searchOptions());
        totals.excluded = rules.excludedOnThisThread();
        totals.maxDepth = rules.options().maxDepth;
        totals.oneFileSystem = rules.options().oneFileSystem;
        totals.examine = rules.examineMode();
        totals.countLinksOnce = rules.options().countLinksOnce;
        // Captures this, so an entry that the totals cannot read is passed on to this search's
        // host.
        totals.skipped = [this](std::string_view path, int error) {
            host.entrySkipped(path, error);
        };
        // Drops the sums, kept listings, failures and counted links of the previous run, so a
        // folder total from one search is never reused in the next.
        totals.clear();
        // Set on each run because setProgress may have pointed progress elsewhere since the last
        // one.
        totals.setProgress(progress);
        examined.setProgress(progress);
        stop.reset();
    }

    void run(const QString& dir, bool asFound)
    {
        prepare();
        walk.run(dir, asFound, readAhead, progress);
    }

    SearchHost& host;
    WalkRules rules;
    WalkStop stop;
    WalkRecords records;
    FolderTotals totals;
    // Where the walk is and how far it got: the searcher's own unless one
    // was given. The entries examined on this thread are counted here; the
    // totals and the read-ahead count their own.
    SearchProgress ownProgress;
    SearchProgress* progress = &ownProgress;
    ExaminedTally examined;
    ReadAheadSettings readAhead;
    FolderWalk walk;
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
    impl_->run(dir, true);
}

void FileSearcher::AddAllFilesInDirOrganized(const QString& dir)
{
    impl_->run(dir, false);
}

bool FileSearcher::interruptionShown() const
{
    return impl_->stop.shown();
}

QString FileSearcher::elapsedText() const
{
    return impl_->stop.elapsedText();
}

void FileSearcher::setProgress(SearchProgress* progress)
{
    // A null argument goes back to the searcher's own object, so progress() always has one to
    // return.
    impl_->progress = progress ? progress : &impl_->ownProgress;
}

const SearchProgress& FileSearcher::progress() const
{
    return *impl_->progress;
}

void FileSearcher::setThreads(int threads)
{
    impl_->readAhead.threads = threads;
    // The most is set to the same number, so the count asked for is also the ceiling.
    impl_->readAhead.mostThreads = threads;
}

int FileSearcher::threads() const
{
    return impl_->readAhead.threads;
}

void FileSearcher::setBeforeReadAheadOpen(std::function<void(const std::string&)> probe)
{
    impl_->readAhead.beforeOpen = std::move(probe);
}

void FileSearcher::setReadAheadStopped(std::function<void()> probe)
{
    impl_->readAhead.onStopped = std::move(probe);
}

void FileSearcher::setReadAheadLimits(size_t heldEntries, size_t openFolders)
{
    impl_->readAhead.heldEntries = heldEntries;
    impl_->readAhead.openFolders = openFolders;
}

void FileSearcher::setBeforeTotalEntry(std::function<void()> probe)
{
    impl_->totals.beforeEntry = std::move(probe);
}

void FileSearcher::setTwoPassTotals(bool twoPass)
{
    impl_->walk.setTwoPassTotals(twoPass);
}
