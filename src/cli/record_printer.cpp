#include "cli/record_printer.h"

#include "cli/list_host.h"
#include "listview/change_text.h"
#include "platform/standard_output.h"
#include "search/name_check.h"

#include <algorithm>
#include <chrono>
#include <vector>

RecordPrinter::RecordPrinter(OutputForm form, const platform::ProcessFormatSettings& formats,
                             const ResultList& results, const CommandLineHost& host, bool problems,
                             std::atomic<bool>* stopOnError)
    : form_(form), problems_(problems), formats_(formats), row_(results.dateFormat(), formats),
      host_(host), stopOnError_(stopOnError)
{
    buffer_.reserve(kFlushAt + 4096);
}

RecordPrinter::~RecordPrinter()
{
    flush();
}

void RecordPrinter::print(const ResultList::RawView& r)
{
    if (writeError_ != 0)
        return;
    switch (form_) {
    case OutputForm::Rows:
        if (!r.change.isNone()) {
            buffer_.append(changeText(r.change));
            buffer_.push_back('\t');
        }
        row_.append(buffer_, r);
        if (problems_) {
            buffer_.push_back('\t');
            buffer_.append(problemText(r.problems));
        }
        buffer_.push_back('\n');
        break;
    case OutputForm::Json:
        json_.append(buffer_, r, host_.timeOf(index_), host_.completeAt(index_),
                     problems_ ? std::optional<std::string_view>(problemText(r.problems))
                               : std::nullopt);
        break;
    case OutputForm::Null:
        if (!r.change.isNone()) {
            buffer_.append(changeText(r.change));
            buffer_.push_back('\t');
        }
        buffer_.append(r.fullPath);
        buffer_.push_back('\0');
        break;
    }
    ++index_;
    if (buffer_.size() >= kFlushAt)
        flush();
}

std::string RecordPrinter::changeText(const RecordChange& change) const
{
    return ::changeText(change, formats_).toStdString();
}

const std::string& RecordPrinter::problemText(NameProblems problems)
{
    if (problems != lastProblems_) {
        lastProblems_ = problems;
        lastProblemText_ = nameProblemText(problems).toStdString();
    }
    return lastProblemText_;
}

void RecordPrinter::flush()
{
    if (!buffer_.empty() && writeError_ == 0) {
        wroteAny_ = true;
        writeError_ = platform::writeStandardOutput(buffer_.data(), buffer_.size());
        if (writeError_ != 0 && stopOnError_)
            stopOnError_->store(true);
    }
    buffer_.clear();
}

FollowingPrinter::FollowingPrinter(RecordPrinter& printer, const ResultList& results)
    : printer_(printer), results_(results)
{
    (void)job_.start([this](std::stop_token appendsEnded) { run(appendsEnded); });
}

FollowingPrinter::~FollowingPrinter()
{
    finish();
}

void FollowingPrinter::finish()
{
    job_.requestStop();
    job_.join();
}

namespace {

// Records copied out of the list, so that they are formatted without its
// lock: the search appends meanwhile.
class CopiedRecords {
public:
    void clear()
    {
        paths_.clear();
        records_.clear();
    }
    void add(const ResultList::RawView& r)
    {
        paths_.append(r.fullPath);
        ResultList::RawView copy = r;
        copy.fullPath = {};
        records_.push_back({paths_.size(), copy});
    }
    template <typename Visit> void forEach(Visit&& visit) const
    {
        size_t begin = 0;
        for (const Copied& c : records_) {
            ResultList::RawView r = c.view;
            r.fullPath = std::string_view(paths_).substr(begin, c.pathEnd - begin);
            visit(r);
            begin = c.pathEnd;
        }
    }

private:
    struct Copied {
        size_t pathEnd;
        ResultList::RawView view; // without its path, which is in paths_
    };
    std::string paths_;
    std::vector<Copied> records_;
};

} // namespace

void FollowingPrinter::run(const std::stop_token& appendsEnded)
{
    // Records are copied a batch at a time, few enough to keep the list's
    // lock short, and enough to take it seldom.
    constexpr qsizetype kBatch = 4096;
    CopiedRecords batch;
    qsizetype printed = 0;
    for (;;) {
        // Read before the count: once the appends have ended, the count is
        // final (a stop request that is seen synchronizes with its request).
        const bool ended = appendsEnded.stop_requested();
        // Up to the first record whose total is not filled in yet: a row
        // is printed once, as it ends.
        const qsizetype count = std::min(results_.count(), results_.firstPendingIndex());
        if (printed >= count || (!ended && count - printed < kBatch)) {
            if (printed >= count && ended)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        const qsizetype to = std::min(count, printed + kBatch);
        batch.clear();
        results_.forEachRaw(printed, to, [&batch](const ResultList::RawView& r) { batch.add(r); });
        batch.forEach([this](const ResultList::RawView& r) { printer_.print(r); });
        printed = to;
    }
    printer_.flush();
}
