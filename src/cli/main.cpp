// tindrel-list: the search core on the command line. Prints one line per
// record, the five column texts of the list separated by TAB, made by the
// same code as the window's rows; or JSON Lines, or NUL-terminated paths.
//
// It runs without an application object: it has no event loop and no
// QObject, reads its arguments as bytes and sets the C library's locale
// itself (readProcessFormatSettings), and an application object would only
// add an event dispatcher and its memory to every run.

#include "cli/list_options.h"
#include "cli/list_run.h"
#include "platform/file_system.h"
#include "platform/format_settings.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const platform::ProcessFormatSettings formats = platform::readProcessFormatSettings();
    platform::raiseOpenFileLimit();

    const ParsedListCommand parsed =
        parseListCommand(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.ok())
        return reportCommandLineError(parsed);
    if (parsed.command.help)
        return printListHelp();
    return runListCommand(parsed.command, formats);
}
