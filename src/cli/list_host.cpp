/*
 * Gathers what a search reports to its host on the command line. Skipped entries are counted and,
 * unless quiet, printed to stderr; folders cut short are recorded by index. When asked, each
 * record's time and completeness are kept in a vector indexed like the list. reorder must get the
 * order applied to the list, or these facts no longer line up with their records.
 */
#include "cli/list_host.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

CommandLineHost::CommandLineHost(SearchOptions options, bool quiet, bool keepRecordFacts)
    : options_(std::move(options)), quiet_(quiet), keepFacts_(keepRecordFacts)
{
}

void CommandLineHost::entrySkipped(std::string_view path, int error)
{
    ++skippedCount_;
    if (quiet_)
        return;
    // One write per message, so that lines never interleave.
    std::string line = "tindrel-list: ";
    line.append(path);
    line.append(": ");
    line.append(std::strerror(error));
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void CommandLineHost::recordAppended(qsizetype index, std::optional<int64_t> utcSeconds)
{
    if (!keepFacts_)
        return;
    // Grows on demand; slots for indices not yet reported hold default facts.
    if (size_t(index) >= facts_.size())
        facts_.resize(size_t(index) + 1);
    facts_[size_t(index)].time = utcSeconds.value_or(kNoTime);
}

void CommandLineHost::folderIncomplete(qsizetype index)
{
    incomplete_.push_back(index);
    if (!keepFacts_)
        return;
    if (size_t(index) >= facts_.size())
        facts_.resize(size_t(index) + 1);
    facts_[size_t(index)].complete = false;
}

std::optional<int64_t> CommandLineHost::timeOf(qsizetype index) const
{
    // An index without facts, or with kNoTime, has no time.
    if (size_t(index) >= facts_.size() || facts_[size_t(index)].time == kNoTime)
        return std::nullopt;
    return facts_[size_t(index)].time;
}

bool CommandLineHost::completeAt(qsizetype index) const
{
    // An index with no facts counts as complete.
    return size_t(index) >= facts_.size() || facts_[size_t(index)].complete;
}

std::vector<qsizetype> CommandLineHost::incompleteFolders() const
{
    // Sorted and deduplicated on a copy, since one folder may be reported more than once.
    std::vector<qsizetype> places = incomplete_;
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    return places;
}

void CommandLineHost::reorder(const std::vector<qsizetype>& order)
{
    if (!keepFacts_)
        return;
    std::vector<Facts> sorted;
    sorted.reserve(facts_.size());
    // order[i] is the old index of new record i; an old index past the facts gets default facts,
    // and facts beyond the order keep their places.
    for (const qsizetype old : order)
        sorted.push_back(size_t(old) < facts_.size() ? facts_[size_t(old)] : Facts{});
    for (size_t i = order.size(); i < facts_.size(); ++i)
        sorted.push_back(facts_[i]);
    facts_ = std::move(sorted);
}
