#pragma once

#include "export/export_options.h"
#include "platform/format_settings.h"

#include <QString>
#include <optional>
#include <string>
#include <vector>

class ResultList;
struct ExportProgress;

// The export and sort options of the lister:
//   --export FILE [--format html|txt|csv|xls|xlsx]
//   [--columns name,date,type,size,length] [--no-header] [--tree]
//   [--hide-initial-path] [--hide-extension]
//   --sort name|date|type|size|length[:desc]
struct ListExportRequest {
    QString exportFile;             // empty: print the rows
    std::optional<ExportType> type; // from --format
    bool xlsxFormat = false;        // --format xlsx (rather than xls)
    ExportOptions options;
    std::optional<int> sortColumn;
    bool sortDescending = false;
    bool formatGiven = false;
    bool exportOnlyOptionGiven = false; // an option that only an export reads
};

// Takes the options above out of argv (argc shrinks), leaving the search
// options in place. Returns false with a message on a bad value.
bool takeExportArguments(int& argc, char** argv, ListExportRequest& request, std::string& error);

// Completes the request once the folder is known: checks the options against
// each other and takes the format from the file name when none was given.
bool resolveExportRequest(ListExportRequest& request, const QString& folder,
                          const platform::ProcessFormatSettings& formats, std::string& error);

// Sorts the list as a click on the column's header sorts it. Returns false
// with a message when a text cannot be read (the list stays as it was).
// `order`, when given, receives the order applied (new record i is old
// record order[i]; empty when nothing was sorted).
bool sortListedRecords(ResultList& list, const ListExportRequest& request,
                       const platform::ProcessFormatSettings& formats, std::string& error,
                       std::vector<qsizetype>* order = nullptr);

// Writes the export; returns false with the message on a failure (no file
// is left behind). A cancel requested through progress ends it the same
// way, with an empty message.
bool writeListExport(const ResultList& list, const ListExportRequest& request, std::string& error,
                     ExportProgress* progress = nullptr);

// The usage lines of these options, and one line of help for each.
extern const char kExportUsage[];
extern const char kExportHelp[];
