#pragma once

#include "cli/list_command.h"
#include "platform/format_settings.h"

#include <string>

// Lists the command's folder: prints the records or exports them, and
// returns the lister's exit status. Handles Ctrl+C (and, while exporting,
// SIGTERM and SIGHUP) from here on.
int runListCommand(const ListCommand& command, const platform::ProcessFormatSettings& formats);

// Lists the records of the command's --open file the same way.
int runOpenedList(const ListCommand& command, const platform::ProcessFormatSettings& formats);

// A write to standard output failed (errno): prints the reason, as the core
// utilities do, and returns the exit status (none printed for a reader that
// has gone).
int outputWriteFailed(int error);

// Prints the help to standard output; returns the exit status.
int printListHelp();

// Prints the message of a bad command line and the usage to standard
// error; returns the status that goes with it.
int reportCommandLineError(const ParsedListCommand& parsed);
