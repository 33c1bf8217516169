#pragma once

#include "platform/format_settings.h"
#include "search/file_searcher.h"
#include "search/result_list.h"
#include "search/search_host.h"

#include <QElapsedTimer>
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

// A window stand-in for the walks: fixed options, the row counts it was told
// and the interrupted texts it was asked to show; the entries reported as
// skipped ("path: errno"), each record's time and the folders reported as
// incomplete (checked: records in order, each folder once). Optionally
// requests a stop once the list holds stopAtCount records.
class RecordingHost : public SearchHost {
public:
    SearchOptions options;
    qsizetype lastCount = 0;
    qsizetype countCalls = 0;
    QStringList interruptedTexts;
    QStringList skipped;
    std::set<qsizetype> incomplete;
    std::vector<std::optional<int64_t>> times;
    qsizetype stopAtCount = -1;
    std::atomic<bool>* stop = nullptr;
    // Called after each record is appended, when set.
    std::function<void()> onAppended;
    // Times totals were filled in.
    int totalsFilled = 0;

    SearchOptions searchOptions() override { return options; }
    void rowCountChanged(qsizetype count) override;
    void showInterrupted(const QString& elapsedText) override { interruptedTexts << elapsedText; }
    void entrySkipped(std::string_view path, int error) override;
    void recordAppended(qsizetype index, std::optional<int64_t> utcSeconds) override;
    void folderIncomplete(qsizetype index) override;
    void folderTotalsFilled() override { ++totalsFilled; }
};

// One search over a folder with the formats of the United States.
struct WalkRun {
    explicit WalkRun(const SearchOptions& options = SearchOptions());

    platform::ProcessFormatSettings formats =
        platform::ProcessFormatSettings::unitedStatesEnglish();
    ResultList results{formats};
    RecordingHost host;
    std::atomic<bool> stop{false};
    QElapsedTimer stopwatch;
    // Called before each entry of a folder total, when set.
    std::function<void()> beforeTotalEntry;
    // Threads that read folders; 0 leaves the program's default.
    int threads = 0;
    // The folder totals read before the walk, whatever the options.
    bool twoPassTotals = false;
    // Read-ahead hooks (FileSearcher), when set.
    std::function<void(const std::string&)> beforeReadAheadOpen;
    std::function<void()> readAheadStopped;
    // Read-ahead limits (entries held, folders open); 0 leaves the default.
    size_t heldEntries = 0;
    size_t openFolders = 0;
    // Where the walk is and what it has examined.
    SearchProgress progress;

    // Runs the grouped walk (false) or the walk as found (true).
    void run(const QString& folder, bool showAsFound);
    QStringList fullNames() const;
    QStringList names() const;
    // Each record as "path below root|size", a "*" added when it is
    // incomplete; the root's own record is "/".
    QStringList sizedBelow(const QString& root) const;
};

// The names of a folder in the order the system returns them ("." and ".."
// left out): the order the walks must follow.
std::vector<std::string> systemOrder(const std::string& folder);

// The variants of a walk a data-driven case runs in, as columns of its
// table: "asFound" (the grouped walk or the walk as found), "sizes" (folder
// totals), "subfolders" and "threads" (int: 1, or 0 for the default). Each
// column chosen doubles the rows; the row names say which variant it is.
enum WalkVariant : unsigned {
    kAsFound = 1,
    kSizes = 2,
    kSubfolders = 4,
    kThreads = 8,
};
void addWalkVariantRows(unsigned variants);
