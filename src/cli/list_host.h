#pragma once

#include "search/search_host.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The lister's side of a walk: fixed options, the interruption text, the
// reports of skipped entries (printed to standard error the way find(1)
// prints them, unless quiet) and, when asked for, what JSON output needs of
// each record beyond the list: its time in seconds and whether a folder's
// walk was complete.
class CommandLineHost : public SearchHost {
public:
    CommandLineHost(SearchOptions options, bool quiet, bool keepRecordFacts);

    SearchOptions searchOptions() override { return options_; }
    void rowCountChanged(qsizetype) override {}
    void showInterrupted(const QString& elapsedText) override { interrupted_ = elapsedText; }
    void entrySkipped(std::string_view path, int error) override;
    void recordAppended(qsizetype index, std::optional<int64_t> utcSeconds) override;
    void folderIncomplete(qsizetype index) override;

    const QString& interrupted() const { return interrupted_; }
    // True when a folder could not be read or an entry not examined.
    bool skippedAny() const { return skippedCount_ > 0; }
    // How many were.
    int64_t skippedCount() const { return skippedCount_; }

    // The facts of the record at index (kept only when asked for).
    std::optional<int64_t> timeOf(qsizetype index) const;
    bool completeAt(qsizetype index) const;
    // The places of the folder records reported incomplete, in order (as
    // they were appended: reorder() does not change them).
    std::vector<qsizetype> incompleteFolders() const;

    // The records were reordered: new record i is old record order[i].
    void reorder(const std::vector<qsizetype>& order);

private:
    static constexpr int64_t kNoTime = INT64_MIN;
    struct Facts {
        int64_t time = kNoTime;
        bool complete = true;
    };

    SearchOptions options_;
    bool quiet_;
    bool keepFacts_;
    int64_t skippedCount_ = 0;
    QString interrupted_;
    std::vector<Facts> facts_;
    std::vector<qsizetype> incomplete_;
};
