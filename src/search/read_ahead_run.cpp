/*
 * Builds a read-ahead pool from a walk's settings and rules when a ReadAheadRun is made, hands it
 * to the folder totals, and takes it back from them before shutting the pool down when the run
 * ends.
 */
#include "search/read_ahead_run.h"

#include "search/folder_totals.h"
#include "search/walk_rules.h"

#include <algorithm>

ReadAheadRun::ReadAheadRun(const ReadAheadSettings& settings,
                           const std::atomic<bool>& stopRequested, const WalkRules& rules,
                           SearchProgress* progress, FolderTotals& totals)
    : totals_(totals)
{
    ReadAhead::Rules readRules;
    readRules.beforeOpen = settings.beforeOpen;
    readRules.maxDepth = rules.options().maxDepth;
    readRules.oneFileSystem = rules.options().oneFileSystem;
    readRules.examine = rules.examineMode();
    readRules.excluded = rules.excludedOnAnyThread();
    readRules.onStopped = settings.onStopped;
    readRules.progress = progress;
    // The pool can never be capped below the count it starts with: 8 threads with a most of 4
    // gives 8.
    readRules.mostThreads = std::max(settings.threads, settings.mostThreads);
    // A negative or zero number of seconds gives 0, no limit; 30 seconds gives 30000 ms.
    readRules.folderTimeoutMs = int64_t(std::max(0, rules.options().folderTimeoutSeconds)) * 1000;
    // A bound of 0 in the settings means the pool's default.
    readAhead_ =
        ReadAhead::create(stopRequested, settings.threads, std::move(readRules),
                          settings.heldEntries ? settings.heldEntries : ReadAhead::kHeldEntries,
                          settings.openFolders ? settings.openFolders : ReadAhead::kOpenFolders);
    totals_.setReadAhead(readAhead_.get());
}

ReadAheadRun::~ReadAheadRun()
{
    // The totals let go of the pool before shutDown() ends it for the walk.
    totals_.setReadAhead(nullptr);
    readAhead_->shutDown();
}
