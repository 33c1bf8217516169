#include "search/read_ahead_run.h"

#include "search/folder_totals.h"
#include "search/walk_rules.h"

ReadAheadRun::ReadAheadRun(const ReadAheadSettings& settings,
                           const std::atomic<bool>& stopRequested, const WalkRules& rules,
                           SearchProgress* progress, FolderTotals& totals)
    : totals_(totals)
{
    if (settings.threads <= 1)
        return;
    ReadAhead::Rules readRules;
    readRules.beforeOpen = settings.beforeOpen;
    readRules.maxDepth = rules.options().maxDepth;
    readRules.oneFileSystem = rules.options().oneFileSystem;
    readRules.examine = rules.examineMode();
    readRules.excluded = rules.excludedOnAnyThread();
    readRules.onStopped = settings.onStopped;
    readRules.progress = progress;
    readAhead_ = std::make_unique<ReadAhead>(
        stopRequested, settings.threads, std::move(readRules),
        settings.heldEntries ? settings.heldEntries : ReadAhead::kHeldEntries,
        settings.openFolders ? settings.openFolders : ReadAhead::kOpenFolders);
    totals_.setReadAhead(readAhead_.get());
}

ReadAheadRun::~ReadAheadRun()
{
    totals_.setReadAhead(nullptr);
    readAhead_.reset(); // joins its threads
}
