#include "cli/record_printer.h"

#include "cli/copied_records.h"
#include "cli/two_thread_printing.h"
#include "platform/standard_output.h"

#include <algorithm>
#include <chrono>
#include <vector>

RecordPrinter::RecordPrinter(OutputForm form, const platform::ProcessFormatSettings& formats,
                             const ResultList& results, const CommandLineHost& host, bool problems,
                             std::atomic<bool>* stopOnError)
    : formatter_(form, formats, results.dateFormat(), host, problems), stopOnError_(stopOnError)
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
    formatter_.append(buffer_, r, index_);
    ++index_;
    if (buffer_.size() >= kFlushAt)
        flush();
}

void RecordPrinter::printFormatted(std::string_view bytes, qsizetype records)
{
    // Written as they are, after what is buffered: a batch is large enough.
    flush();
    write(bytes);
    index_ += records;
}

void RecordPrinter::flush()
{
    write(buffer_);
    buffer_.clear();
}

void RecordPrinter::write(std::string_view bytes)
{
    if (bytes.empty() || writeError_ != 0)
        return;
    wroteAny_ = true;
    writeError_ = platform::writeStandardOutput(bytes.data(), bytes.size());
    if (writeError_ != 0 && stopOnError_)
        stopOnError_->store(true);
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

void FollowingPrinter::run(const std::stop_token& appendsEnded)
{
    // Records are copied a batch at a time, few enough to keep the list's
    // lock short, and enough to take it seldom.
    constexpr qsizetype kBatch = 4096;
    // What is left once the walk has ended is formatted on two threads (its
    // core is free now), in smaller batches: each thread holds copies of
    // its records and a few batches wait formatted.
    constexpr qsizetype kTailBatch = 1024;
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
        if (ended && count - printed > 2 * kBatch) {
            printOnTwoThreads(printer_, results_, printed, count, kTailBatch);
            printed = count;
            continue;
        }
        const qsizetype to = std::min(count, printed + kBatch);
        batch.copy(results_, printed, to);
        batch.forEach([this](const ResultList::RawView& r) { printer_.print(r); });
        printed = to;
    }
    printer_.flush();
}
