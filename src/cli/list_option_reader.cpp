// Reads a command line of the lister with the table of its options.

#include "cli/list_options.h"

#include "platform/path_codec.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <string_view>

namespace {

using Reader = ListOption::Reader;
using Kind = ListOption::Kind;

// Sets the option of arguments[i], taking its value from the next argument
// when it has one. Returns the message of a missing or bad value.
std::string setOption(const ListOption& option, const std::vector<std::string>& arguments,
                      size_t& i, ListCommand& command)
{
    std::string value;
    if (option.takesValue()) {
        if (i + 1 >= arguments.size())
            return std::string(option.longName) + " needs a value";
        value = arguments[++i];
    }
    return option.set(command, value);
}

ParsedListCommand failed(ParsedListCommand parsed, std::string message)
{
    parsed.error = std::move(message);
    parsed.exitStatus = 2;
    return parsed;
}

// The limits and the check against each other, once every option is read.
// A check adds its column to an export whose columns the user left as
// they are.
std::string checkLimits(ListCommand& command)
{
    const SearchOptions& search = command.search;
    if (search.minSize && search.maxSize && *search.maxSize < *search.minSize)
        return "--max-size (" + std::to_string(*search.maxSize) +
               " bytes) is less than --min-size (" + std::to_string(*search.minSize) +
               " bytes): nothing could be listed";
    if (search.newerThan && search.olderThan && *search.olderThan <= *search.newerThan)
        return "--older names a time that is not after --newer: nothing could be listed";
    if (!search.checkTargetFolder.isEmpty() && !search.checkTarget)
        return "--target-folder needs --check";
    ListExportRequest& request = command.exportRequest;
    // An opened list says whether it was made with a check (list_open.cpp).
    if (!search.checkTarget && request.options.columns[ColumnProblem] && command.openFile.isEmpty())
        return "--columns problem needs --check";
    if (search.checkTarget && !request.columnsGiven && !request.exportFile.isEmpty())
        request.options.columns[ColumnProblem] = true;
    return {};
}

// A list opened with --open keeps the options of its search: the options
// of a search are refused with it, those of the output are not.
std::string checkOpenCommand(const ListCommand& command,
                             const std::vector<const ListOption*>& searchOptions)
{
    if (!command.folder.isEmpty())
        return "--open reads a saved list: no FOLDER can be given with it";
    static const std::string_view kWithOpen[] = {"--open", "--save", "--json", "--null", "--quiet"};
    for (const ListOption* option : searchOptions) {
        if (std::find(std::begin(kWithOpen), std::end(kWithOpen), option->longName) ==
            std::end(kWithOpen))
            return std::string(option->longName) +
                   " cannot be combined with --open: a saved list keeps the options of its "
                   "search";
    }
    return {};
}

// --compare OLD NEW: NEW is the FOLDER argument; the comparison is printed,
// not saved or exported. The fault of the command line, or null.
const char* compareCommandFault(const ListCommand& command)
{
    if (command.compareFile.isEmpty())
        return nullptr;
    if (!command.openFile.isEmpty())
        return "--compare opens its lists itself: it cannot be combined with --open";
    if (command.folder.isEmpty())
        return "--compare needs NEW after OLD: a saved list or a folder";
    if (!command.saveFile.isEmpty())
        return "--compare prints the changes: it cannot be combined with --save";
    if (!command.exportRequest.exportFile.isEmpty())
        return "--compare prints the changes: it cannot be combined with --export";
    return nullptr;
}

} // namespace

ParsedListCommand parseListCommand(const std::vector<std::string>& arguments)
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return parseListCommand(arguments,
                            std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

ParsedListCommand parseListCommand(const std::vector<std::string>& arguments, int64_t now)
{
    ParsedListCommand parsed;
    ListCommand& command = parsed.command;
    command.now = now;

    // The export reader: takes its options and their values out of the
    // arguments up to "--" and leaves every other argument in place.
    std::vector<std::string> rest;
    rest.reserve(arguments.size());
    for (size_t i = 0; i < arguments.size(); ++i) {
        const ListOption* option = findListOption(arguments[i]);
        if (option && option->kind == Kind::EndOfOptions) {
            rest.insert(rest.end(), arguments.begin() + qsizetype(i), arguments.end());
            break;
        }
        if (!option || option->reader != Reader::Export) {
            rest.push_back(arguments[i]);
            continue;
        }
        if (std::string error = setOption(*option, arguments, i, command); !error.empty())
            return failed(std::move(parsed), std::move(error));
    }

    // The search reader: the other options and the folder, in order.
    bool optionsEnded = false;
    std::vector<const ListOption*> searchOptions;
    for (size_t i = 0; i < rest.size(); ++i) {
        const std::string& argument = rest[i];
        if (!optionsEnded) {
            if (const ListOption* option = findListOption(argument)) {
                if (option->kind == Kind::EndOfOptions) {
                    optionsEnded = true;
                    continue;
                }
                if (option->kind == Kind::Help) {
                    command.help = true;
                    return parsed;
                }
                if (std::string error = setOption(*option, rest, i, command); !error.empty())
                    return failed(std::move(parsed), std::move(error));
                searchOptions.push_back(option);
                continue;
            }
            if (argument.size() > 1 && argument[0] == '-')
                return failed(std::move(parsed), "unknown option " + argument);
        }
        if (!command.folder.isEmpty())
            return failed(std::move(parsed), "only one folder can be listed");
        command.folder = platform::decodePath(argument);
    }

    if (const char* fault = compareCommandFault(command))
        return failed(std::move(parsed), fault);
    if (!command.openFile.isEmpty()) {
        if (std::string error = checkOpenCommand(command, searchOptions); !error.empty())
            return failed(std::move(parsed), std::move(error));
    } else if (command.folder.isEmpty()) {
        return failed(std::move(parsed), "no folder given");
    }
    if (command.form != OutputForm::Rows && !command.exportRequest.exportFile.isEmpty())
        return failed(std::move(parsed),
                      "--json and --null print the list; they cannot be combined with --export");
    if (std::string error = checkLimits(command); !error.empty())
        return failed(std::move(parsed), std::move(error));
    std::string error;
    if (!checkExportRequest(command.exportRequest, error))
        return failed(std::move(parsed), std::move(error));
    return parsed;
}
