#pragma once

#include "cli/list_command.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The lister's options, one row each, in the order the usage and the help
// show them. The command line is read by this table (parseListCommand), the
// usage and help texts are made from it, and the tests of dist/ compare it
// with the manual page and the bash completion.
struct ListOption {
    // Which reader takes the option. The export reader goes first and takes
    // its options out of the whole command line (up to "--"), so that their
    // errors come first; the search reader reads what is left, in order.
    enum class Reader { Search, Export };
    enum class Kind {
        Setting,      // sets something in the command
        Help,         // ends the reading: the command asks for the help
        EndOfOptions, // "--": every argument after it is the folder
    };
    // Stores the option in the command; value is the argument after the
    // option (empty for an option that takes none). Returns the message of
    // a bad value, or an empty text.
    using Setter = std::string (*)(ListCommand& command, const std::string& value);

    const char* shortName = nullptr; // "-0", or none
    const char* longName = nullptr;  // "--null"
    // The value the option takes, as the usage shows it: the words it
    // accepts separated by "|" ("both|files|folders"; the completion offers
    // them), or a name ("TEXT", "FILE": the completion offers files for
    // FILE). None: the option takes no value.
    const char* usageValue = nullptr;
    const char* helpValue = nullptr; // the value as the help shows it: "KIND"
    const char* help = "";           // the help's text; lines separated by "\n"
    bool startsUsageLine = false;    // the usage puts the option on a new line
    // An option that makes a form of the command of its own ("--open FILE"
    // instead of FOLDER): the usage line of that form, which the usage
    // shows after the first form (where the option is then left out).
    const char* usageForm = nullptr;
    Reader reader = Reader::Search;
    Kind kind = Kind::Setting;
    Setter set = nullptr; // Kind::Setting only

    bool takesValue() const { return usageValue != nullptr; }
};

std::span<const ListOption> listOptions();

// The option of an argument ("-0", "--list"), or null.
const ListOption* findListOption(const std::string& argument);

// The usage lines; a command line error prints them after its message.
std::string listUsageText();
// The text of --help: the usage and a line on each option.
std::string listHelpText();

// Reads the arguments after the program's name. Arguments are bytes: the
// folder and the names in options are decoded like file names. `now` (UTC
// seconds) is the time that --newer N and --older N count back from; the
// first form takes the current time.
ParsedListCommand parseListCommand(const std::vector<std::string>& arguments);
ParsedListCommand parseListCommand(const std::vector<std::string>& arguments, int64_t now);
