/*
 * Turns one record of a result list into the lister's output bytes: a TAB-separated row, a JSON
 * line or a NUL-terminated path. Rows come from RowTextBytes and JSON from JsonLineWriter, with
 * the time and completeness the host keeps for the record's index. A comparison's change text
 * leads rows and paths, and the problem text is cached, so that neighbours that share problems are
 * converted once.
 */
#include "cli/record_formatter.h"

#include "cli/list_host.h"
#include "listview/change_text.h"
#include "search/name_check.h"

RecordFormatter::RecordFormatter(OutputForm form, const platform::ProcessFormatSettings& formats,
                                 const platform::DateTextFormat& dates, const CommandLineHost& host,
                                 bool problems)
    : form_(form), problems_(problems), formats_(&formats), host_(&host), row_(dates, formats)
{
}

void RecordFormatter::append(std::string& out, const ResultList::RawView& r, qsizetype index)
{
    switch (form_) {
    case OutputForm::Rows:
        if (!r.change.isNone()) {
            out.append(changeText(r.change));
            out.push_back('\t');
        }
        row_.append(out, r);
        if (problems_) {
            out.push_back('\t');
            out.append(problemText(r.problems));
        }
        out.push_back('\n');
        break;
    case OutputForm::Json:
        // Index must be the record's position in the list, because the host looks up time and
        // completeness by it.
        json_.append(out, r, host_->timeOf(index), host_->completeAt(index),
                     problems_ ? std::optional<std::string_view>(problemText(r.problems))
                               : std::nullopt);
        break;
    case OutputForm::Null:
        if (!r.change.isNone()) {
            out.append(changeText(r.change));
            out.push_back('\t');
        }
        out.append(r.fullPath);
        out.push_back('\0');
        break;
    }
}

std::string RecordFormatter::changeText(const RecordChange& change) const
{
    return ::changeText(change, *formats_).toStdString();
}

const std::string& RecordFormatter::problemText(NameProblems problems)
{
    if (problems != lastProblems_) {
        lastProblems_ = problems;
        lastProblemText_ = nameProblemText(problems).toStdString();
    }
    return lastProblemText_;
}
