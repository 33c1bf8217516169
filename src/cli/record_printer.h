#pragma once

#include "cli/record_formatter.h"
#include "platform/format_settings.h"
#include "search/result_list.h"
#include "session/background_job.h"

#include <atomic>
#include <stop_token>
#include <string>
#include <string_view>

class CommandLineHost;

// Buffered output of the records to standard output in one of the three
// forms, record after record from the first. With `problems` (a check of
// names and paths ran) a row ends in a sixth field, the record's problem
// text, and a JSON line has "problem"; paths alone stay as they are. A
// record of a comparison begins with its change text ("Added", "+1,234",
// "Date", ...) and a TAB, as a row and as a path; a JSON line has
// "change". The first write that fails
// (a full disk, a reader that has gone) ends the output: nothing more is
// written, writeError() tells why, and stopOnError, when given, is set so
// that a search that feeds the printer ends too.
class RecordPrinter {
public:
    RecordPrinter(OutputForm form, const platform::ProcessFormatSettings& formats,
                  const ResultList& results, const CommandLineHost& host, bool problems = false,
                  std::atomic<bool>* stopOnError = nullptr);
    ~RecordPrinter();
    RecordPrinter(const RecordPrinter&) = delete;
    RecordPrinter& operator=(const RecordPrinter&) = delete;

    void print(const ResultList::RawView& r);
    // The sizes printed are the space on disk (JSON lines say so).
    void setDiskUsage(bool diskUsage) { formatter_.setDiskUsage(diskUsage); }
    void flush();

    // For formatting on other threads: a formatter that gives the bytes
    // print() gives, and the index of the next record to print.
    const RecordFormatter& formatter() const { return formatter_; }
    qsizetype nextIndex() const { return index_; }
    // Prints the bytes of the next `records` records, formatted elsewhere.
    void printFormatted(std::string_view bytes, qsizetype records);

    // 0, or the errno value of the write that failed. Read once printing
    // has ended (after FollowingPrinter::finish).
    int writeError() const { return writeError_; }
    // Whether anything was handed to standard output.
    bool wroteAny() const { return wroteAny_; }

private:
    // Hands bytes to standard output unless a write has failed.
    void write(std::string_view bytes);

    static constexpr size_t kFlushAt = 1 << 20;
    RecordFormatter formatter_;
    qsizetype index_ = 0;
    std::string buffer_;
    std::atomic<bool>* stopOnError_;
    int writeError_ = 0;
    bool wroteAny_ = false;
};

// Prints the records of a list while a search appends them, on a thread of
// its own, so that the output is made while the walk goes on. Only for
// output that depends on nothing but the records, which do not change once
// appended (rows or paths, in the order found), but for a folder's total
// filled in later: printing stops before a record that waits for its total
// until it is filled in. finish() waits until every record appended before
// it was called is printed: the stop it requests tells the printer that no
// more records come. What is left to print then (all of it when the first
// row waits for the total of the start folder) is formatted on two threads.
class FollowingPrinter {
public:
    FollowingPrinter(RecordPrinter& printer, const ResultList& results);
    ~FollowingPrinter();
    FollowingPrinter(const FollowingPrinter&) = delete;
    FollowingPrinter& operator=(const FollowingPrinter&) = delete;

    void finish();

private:
    void run(const std::stop_token& appendsEnded);

    RecordPrinter& printer_;
    const ResultList& results_;
    BackgroundJob job_; // last: ended before what its work uses
};
