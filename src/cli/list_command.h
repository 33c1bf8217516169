#pragma once

#include "cli/list_export.h"
#include "cli/record_printer.h"
#include "search/search_host.h"

#include <QString>
#include <cstdint>
#include <string>

// What one command line asks of the lister: made by parseListCommand from
// the arguments, read by runListCommand. Plain values, no behaviour.
struct ListCommand {
    bool help = false; // -h, --help: print the help and nothing else
    QString folder;    // the folder to list, decoded like a file name
    SearchOptions search;
    bool showAsFound = false; // --strategy as-found
    bool quiet = false;
    int threads = 0; // --threads N; 0: the search's own choice
    OutputForm form = OutputForm::Rows;
    ListExportRequest exportRequest;
    // --save FILE: the list is saved there (a saved-list file); the records
    // are then printed only in a form asked for (--json, --null).
    QString saveFile;
    // --open FILE: the list is read from a saved list (or an ncdu export)
    // instead of searching a folder.
    QString openFile;
    // --compare OLD: the changes from OLD to `folder` (NEW) are printed;
    // each is a list file (openList) or a folder searched now.
    QString compareFile;
    // The time the command line was read (UTC seconds): --newer N and
    // --older N count their days back from it.
    int64_t now = 0;
};

// A command line read: the command, or what is wrong with it.
struct ParsedListCommand {
    ListCommand command;
    std::string error;  // empty when the command line is valid
    int exitStatus = 0; // the lister's status for the error: 2

    bool ok() const { return error.empty(); }
};
