#pragma once

#include "export/export_options.h"
#include "platform/format_settings.h"

#include <QString>
#include <optional>
#include <string>
#include <vector>

class ResultList;
struct ExportProgress;

// What the lister's export and sort options ask for (list_options.cpp
// reads them from the command line).
struct ListExportRequest {
    QString exportFile;             // empty: print the rows
    std::optional<ExportType> type; // from --format
    bool xlsxFormat = false;        // --format xlsx (rather than xls)
    ExportOptions options;
    std::optional<int> sortColumn;
    bool sortDescending = false;
    bool formatGiven = false;
    bool exportOnlyOptionGiven = false; // an option that only an export reads
    bool columnsGiven = false;          // --columns: the columns are the user's
};

// The column of a name as --columns and --sort give it ("name", "date",
// "type", "size", "length", "problem"), or -1.
int exportColumnByName(const QString& name);
// The name of a column, as exportColumnByName reads it.
const char* exportColumnName(int column);

// Checks the options against each other once the command line is read and
// takes the format from the file name when none was given. Returns false
// with a message of the command line's fault.
bool checkExportRequest(ListExportRequest& request, std::string& error);

// Adds what an export takes from outside the command line: the listed
// folder as the names' label, the list separator of the formats, the title.
void completeExportOptions(ListExportRequest& request, const QString& folder,
                           const platform::ProcessFormatSettings& formats);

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
