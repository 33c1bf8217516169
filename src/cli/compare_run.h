#pragma once

#include "cli/list_command.h"
#include "platform/format_settings.h"

// tindrel-list --compare OLD NEW: reads both sides at once (a folder is
// searched with the command's search options, anything else is opened as a
// list file), compares them by their paths and prints one line per path
// added, removed or changed, in the form asked for and, with --sort, in
// that order. Returns the lister's exit status: 0 whether or not anything
// changed; 1 when a side cannot be read (or a search could not read every
// entry, as for a search alone); 130 on Ctrl+C, which prints nothing.
int runComparison(const ListCommand& command, const platform::ProcessFormatSettings& formats);
