#pragma once

#include "export/export_options.h"
#include "search/my_record.h"

#include <QString>
#include <atomic>
#include <functional>

class ResultList;

// Shared between a running export and whoever watches it (another thread).
// Cancelling is honoured until the finished file is put in place, also while
// it is finishing (a large workbook is assembled after the last record).
struct ExportProgress {
    std::atomic<bool> cancelRequested{false};
    std::atomic<qsizetype> recordsDone{0};
    std::atomic<bool> finishing{false}; // every record read; the file is being finished
};

// Test hook: called on the exporting thread once the file is complete under
// its temporary name, just before the cancel request is checked a last time
// and the file is put in place. Set while no export runs.
void setExportFinishingHook(std::function<void()> hook);

// The outcome of one export.
struct ExportResult {
    enum Status { Written, Failed, Cancelled };
    Status status = Written;
    QString message; // the reason of a failure, for the user

    bool ok() const { return status == Written; }
};

// Record i of the list to export (0 <= i < count).
using ExportRecordAt = std::function<TMyRecord(qsizetype)>;

// Writes `count` records in the layout of options.type to `path`: text files
// in UTF-8 with a byte-order mark and CR LF after every line; a spreadsheet
// as a workbook (Office Open XML for a ".xlsx" name, else Excel 97-2003).
// The file is written under a temporary name and renamed into place, so a
// failed or cancelled export leaves an existing file of that name intact and
// no partial file behind. Text that is not valid Unicode (an undecodable byte
// of a name) is written as U+FFFD.
//
// Failures: "Cannot create file "<path>". <reason>" when the file cannot be
// made, "Cannot write file "<path>". <reason>" when writing fails, and the
// workbook's own messages (a list longer than the workbook holds is refused
// before anything is written).
ExportResult exportToFile(const QString& path, const ExportOptions& options, qsizetype count,
                          const ExportRecordAt& recordAt, ExportProgress* progress = nullptr);

// The records of a result list, read one at a time.
ExportRecordAt recordsOf(const ResultList& list);
