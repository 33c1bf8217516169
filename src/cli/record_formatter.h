#pragma once

#include "cli/json_lines.h"
#include "listview/row_texts.h"
#include "platform/format_settings.h"
#include "search/result_list.h"

#include <string>

class CommandLineHost;

enum class OutputForm { Rows, Json, Null };

// The bytes of the lister's output for one record, in one of the three
// forms (see RecordPrinter). What it keeps between records (the text of
// the last date, time and problems) only saves work: a copy formats the
// same bytes on another thread, records in any order.
class RecordFormatter {
public:
    RecordFormatter(OutputForm form, const platform::ProcessFormatSettings& formats,
                    const platform::DateTextFormat& dates, const CommandLineHost& host,
                    bool problems);

    // Appends the text of the record at index of the list (a JSON line
    // takes the time and completeness the host keeps for that index).
    void append(std::string& out, const ResultList::RawView& r, qsizetype index);
    void setDiskUsage(bool diskUsage) { json_.diskUsage = diskUsage; }

private:
    // The "Change" column's text of a record of a comparison, in UTF-8.
    std::string changeText(const RecordChange& change) const;
    // The UTF-8 text of a record's problems (neighbours often share them).
    const std::string& problemText(NameProblems problems);

    OutputForm form_;
    bool problems_;
    const platform::ProcessFormatSettings* formats_;
    const CommandLineHost* host_;
    NameProblems lastProblems_;
    std::string lastProblemText_;
    RowTextBytes row_;
    JsonLineWriter json_;
};
