#pragma once

#include "search/name_check_rules.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cstdint>
#include <optional>
#include <string_view>

enum class ListKind { Both, Files, Folders };

// The options of one search, as the window's controls hold them.
struct SearchOptions {
    QString filterText = QStringLiteral("*");
    bool caseSensitive = false;
    bool calculateSizes = true;
    bool includeSubfolders = true;
    ListKind listKind = ListKind::Both;
    // Masks (the filter's mask language): an entry whose name matches one is
    // neither listed nor examined nor entered nor counted in folder totals.
    QStringList excludeMasks;
    // Folders deeper than this many levels below the start folder are listed
    // but not entered; -1: no limit.
    int maxDepth = -1;
    // Mount points below the start folder (folders on another device, or
    // roots of a mount) are listed as folders beyond the depth limit are:
    // not entered, not counted in totals, and reported incomplete. The
    // start folder is always entered.
    bool oneFileSystem = false;
    // Off: a symbolic link to a folder is listed as a file entry of its own
    // (the link's time, no size), never entered nor counted in totals.
    // Links to files are listed the same either way.
    bool followLinks = true;
    // A file with several names (hard links) adds its size to folder totals
    // once, under the first name the walk meets; each of its rows still
    // shows its size.
    bool countLinksOnce = false;
    // Sizes are the space allocated on disk instead of the byte length.
    bool diskUsage = false;
    // A folder whose reading (its opening, its listing or the examination
    // of one of its entries) makes no progress for this many seconds is
    // given up, as a folder that cannot be read with ETIMEDOUT, and the
    // search goes on with the rest of the tree; 0: no limit.
    int folderTimeoutSeconds = 30;
    // Size and date limits (nothing: no limit). Like the name filter they
    // choose what is listed, not what is walked: folder totals still count
    // everything below. A listed entry's size must be at least minSize and
    // at most maxSize bytes; a folder is measured by its total when sizes
    // are calculated and passes the size limits when they are not; an entry
    // of unknown size (one that could not be examined) passes none. Its
    // modification time (UTC seconds) must be at or after newerThan and
    // before olderThan; an entry without a readable time passes neither.
    std::optional<int64_t> minSize;
    std::optional<int64_t> maxSize;
    std::optional<int64_t> newerThan;
    std::optional<int64_t> olderThan;
    // The check of names and paths: when set, only the entries that break a
    // rule of this target (name_check.h) are listed, each with its problems
    // (ResultList::problemsAt). The start folder itself breaks nothing.
    std::optional<NameCheckTarget> checkTarget;
    // The folder on the target system that the start folder's contents are
    // copied into, as the user writes it (only its length counts); empty:
    // none.
    QString checkTargetFolder;
};

// What a walk needs of its window. The window, the command-line lister and
// the tests each implement it. Called on the worker thread.
class SearchHost {
public:
    virtual ~SearchHost() = default;

    // The search options; read when a walk starts.
    virtual SearchOptions searchOptions() = 0;

    // The number of records changed to count. Must not block: the window
    // brings its view up to the published count on its own thread.
    virtual void rowCountChanged(qsizetype count) = 0;

    // A stop request was seen: the first status panel is to show
    // "Interrupted by user (Elapsed Time: <elapsedText> s)" and the item
    // count is to be refreshed. The worker waits until it returns.
    virtual void showInterrupted(const QString& elapsedText) = 0;

    // A folder that could not be read or an entry that could not be
    // examined, with the errno of the failure; once each, in walk order.
    virtual void entrySkipped(std::string_view /*path*/, int /*error*/) {}

    // The record at `index` was just appended; utcSeconds is its entry's
    // modification time (nothing when it could not be read).
    virtual void recordAppended(qsizetype /*index*/, std::optional<int64_t> /*utcSeconds*/) {}

    // The folder record at `index` was not walked in full: the depth limit
    // or the file system's bounds kept the walk out of something below it, so its total counts only
    // what was walked. May come after later records were appended.
    virtual void folderIncomplete(qsizetype /*index*/) {}

    // Totals of folder records appended with a pending total were filled in
    // (ResultList::setPendingTotal). Must not block: the window repaints on
    // its own thread.
    virtual void folderTotalsFilled() {}
};
