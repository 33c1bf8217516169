#pragma once

#include <QString>
#include <QtGlobal>

enum class ListKind { Both, Files, Folders };

// The options of one search, as the window's controls hold them.
struct SearchOptions {
    QString filterText = QStringLiteral("*");
    bool caseSensitive = false;
    bool calculateSizes = true;
    bool includeSubfolders = true;
    ListKind listKind = ListKind::Both;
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
};
