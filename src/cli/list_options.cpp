/*
 * Holds the lister's options as one table, kOptions, whose entries carry the names, the texts for
 * usage and help, and a setter that writes a value into a ListCommand. A setter returns an empty
 * string on success or the message to print. findListOption finds an entry for the command line
 * reader. listUsageText and listHelpText build their text from the same table in its order, so
 * adding an entry adds it to the reader, the usage and the help together. Entries marked
 * Reader::Export are taken out by the export reader before the others are read.
 */
#include "cli/list_options.h"

#include "cli/option_values.h"
#include "platform/path_codec.h"
#include "search/name_check.h"
#include "search/name_filter.h"
#include "search/search_error.h"

#include <QStringList>
#include <array>
#include <climits>

namespace {

using Reader = ListOption::Reader;
using Kind = ListOption::Kind;

// A number of decimal digits only, from low to high.
bool readNumber(const std::string& text, int low, int high, int& number)
{
    // Only plain decimal digits pass: a sign, a blank or an empty text is refused, while leading
    // zeros are accepted, so "007" reads as 7.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    long long value = 0;
    for (const char c : text) {
        value = value * 10 + (c - '0');
        // The check runs after each digit, so the value never exceeds high before the next
        // multiplication and cannot overflow a long long. For "300" with high 256 the values are
        // 3, 30, then 300, which is refused.
        if (value > high)
            return false;
    }
    if (value < low)
        return false;
    // number is written only on success; on failure the option keeps the value it had.
    number = int(value);
    return true;
}

std::string setListKind(ListCommand& command, const std::string& value)
{
    // Only these three exact words are accepted; case matters, so "Files" is refused.
    if (value == "both")
        command.search.listKind = ListKind::Both;
    else if (value == "files")
        command.search.listKind = ListKind::Files;
    else if (value == "folders")
        command.search.listKind = ListKind::Folders;
    else
        return "--list takes both, files or folders";
    return {};
}

std::string setStrategy(ListCommand& command, const std::string& value)
{
    // showAsFound is a field of the command, not of the search options.
    if (value == "grouped")
        command.showAsFound = false;
    else if (value == "as-found")
        command.showAsFound = true;
    else
        return "--strategy takes grouped or as-found";
    return {};
}

// A bad mask is a fault of the command line, found before the walk.
std::string addExcludeMask(ListCommand& command, const std::string& value)
{
    // Constructing a Mask is the test: it throws SearchError on a bad mask, and that error's
    // message becomes the command line's message.
    const QString mask = platform::decodePath(value);
    try {
        Mask check(mask);
    } catch (const SearchError& e) {
        return platform::toValidUtf8(e.message()).constData();
    }
    // Only a mask that passed is added; each --exclude adds one more, so the option can be
    // repeated.
    command.search.excludeMasks << mask;
    return {};
}

std::string setMaxDepth(ListCommand& command, const std::string& value)
{
    // 0 is allowed, which lists FOLDER's own entries and enters none of its subfolders.
    if (!readNumber(value, 0, INT_MAX, command.search.maxDepth))
        return "--max-depth takes a number of levels from 0 to 2147483647";
    return {};
}

std::string setThreads(ListCommand& command, const std::string& value)
{
    // The count must lie from 1 to 256; zero threads is refused.
    if (!readNumber(value, 1, 256, command.threads))
        return "--threads takes a number from 1 to 256";
    return {};
}

std::string setFolderTimeout(ListCommand& command, const std::string& value)
{
    // The range is 0 to 86400 seconds, a day; 0 means no time limit, as the help says.
    if (!readNumber(value, 0, 86400, command.search.folderTimeoutSeconds))
        return "--folder-timeout takes a number of seconds from 0 to 86400";
    return {};
}

std::string setMinSize(ListCommand& command, const std::string& value)
{
    int64_t bytes = 0;
    // readByteSize reads the number and its suffix; minSize is set only when no error came back,
    // so a bad value leaves the limit unset.
    std::string error = readByteSize("--min-size", value, bytes);
    if (error.empty())
        command.search.minSize = bytes;
    return error;
}

std::string setMaxSize(ListCommand& command, const std::string& value)
{
    int64_t bytes = 0;
    // Same rule as --min-size; checkLimits later refuses a maximum below the minimum.
    std::string error = readByteSize("--max-size", value, bytes);
    if (error.empty())
        command.search.maxSize = bytes;
    return error;
}

std::string setNewer(ListCommand& command, const std::string& value)
{
    int64_t time = 0;
    // A relative time is counted from command.now, the time fixed when parsing began, so every
    // option of one command line uses the same moment.
    std::string error = readPointInTime("--newer", value, command.now, time);
    if (error.empty())
        command.search.newerThan = time;
    return error;
}

std::string setOlder(ListCommand& command, const std::string& value)
{
    int64_t time = 0;
    // Same reading as --newer; checkLimits refuses --older at or before --newer.
    std::string error = readPointInTime("--older", value, command.now, time);
    if (error.empty())
        command.search.olderThan = time;
    return error;
}

std::string setCheck(ListCommand& command, const std::string& value)
{
    // checkTarget is assigned even when parsing fails, leaving it empty; the message is then
    // returned.
    command.search.checkTarget = parseNameCheckTarget(value);
    if (!command.search.checkTarget)
        return "--check takes windows, onedrive or macos";
    return {};
}

std::string setTargetFolder(ListCommand& command, const std::string& value)
{
    // An argument that decodes to an empty path is refused.
    command.search.checkTargetFolder = platform::decodePath(value);
    if (command.search.checkTargetFolder.isEmpty())
        return "--target-folder needs a folder name";
    return {};
}

std::string setForm(ListCommand& command, OutputForm wanted)
{
    // Repeating the same form is allowed, but a second, different form is refused: --json then
    // --null fails, --json twice does not.
    if (command.form != OutputForm::Rows && command.form != wanted)
        return "--json and --null cannot be combined";
    // form starts as Rows, which this setter never sets back.
    command.form = wanted;
    return {};
}

std::string setExportFile(ListCommand& command, const std::string& value)
{
    command.exportRequest.exportFile = platform::decodePath(value);
    if (command.exportRequest.exportFile.isEmpty())
        return "--export needs a file name";
    return {};
}

std::string setFormat(ListCommand& command, const std::string& value)
{
    ListExportRequest& request = command.exportRequest;
    // Both flags are set before the value is checked, so even a refused format counts as given.
    request.formatGiven = true;
    request.exportOnlyOptionGiven = true;
    if (value == "html")
        request.type = ExportType::Html;
    else if (value == "txt")
        request.type = ExportType::Txt;
    else if (value == "csv")
        request.type = ExportType::Csv;
    else if (value == "xls" || value == "xlsx") {
        // xls and xlsx are one export type; xlsxFormat alone tells them apart.
        request.type = ExportType::Spreadsheet;
        request.xlsxFormat = value == "xlsx";
    } else {
        return "--format takes html, txt, csv, xls or xlsx";
    }
    return {};
}

std::string setColumns(ListCommand& command, const std::string& value)
{
    ListExportRequest& request = command.exportRequest;
    request.exportOnlyOptionGiven = true;
    request.columnsGiven = true;
    // Every column is cleared first, so the last --columns wins and an empty value exports no
    // column at all.
    request.options.columns.fill(false);
    const QString list = QString::fromUtf8(value);
    if (list.isEmpty())
        return {};
    for (const QString& name : list.split(QLatin1Char(','))) {
        // The lister exports no comparison (--compare prints its changes), so
        // it has no changes to put in their column.
        const int c = exportColumnByName(name.trimmed());
        // exportColumnByName gives a negative number for an unknown name; the change column is
        // refused as well, since the lister has no changes to fill it.
        if (c < 0 || c == ColumnChange)
            return "--columns takes name, date, type, size, length and problem, separated by "
                   "commas";
        // Each name is trimmed first, so "name, size" works; a name listed twice just sets the
        // same column twice.
        request.options.columns[size_t(c)] = true;
    }
    return {};
}

std::string setSaveFile(ListCommand& command, const std::string& value)
{
    command.saveFile = platform::decodePath(value);
    if (command.saveFile.isEmpty())
        return "--save needs a file name";
    return {};
}

std::string setOpenFile(ListCommand& command, const std::string& value)
{
    if (!command.openFile.isEmpty())
        return "only one list can be opened";
    command.openFile = platform::decodePath(value);
    if (command.openFile.isEmpty())
        return "--open needs a file name";
    return {};
}

std::string setCompareFile(ListCommand& command, const std::string& value)
{
    if (!command.compareFile.isEmpty())
        return "--compare compares one list with another: it can be given once";
    command.compareFile = platform::decodePath(value);
    if (command.compareFile.isEmpty())
        return "--compare needs a saved list or a folder";
    return {};
}

std::string setSort(ListCommand& command, const std::string& value)
{
    ListExportRequest& request = command.exportRequest;
    QString s = QString::fromUtf8(value);
    // Resetting the direction makes the last --sort win: "size:desc" then "size" sorts ascending.
    request.sortDescending = false;
    if (s.endsWith(QLatin1String(":desc"))) {
        request.sortDescending = true;
        // ":desc" is five characters and ":asc" four: "date:desc" is chopped to "date". A name
        // without a suffix is used as it is.
        s.chop(5);
    } else if (s.endsWith(QLatin1String(":asc"))) {
        s.chop(4);
    }
    const int c = exportColumnByName(s);
    if (c < 0)
        return "--sort takes name, date, type, size, length or problem, optionally followed by "
               ":asc or :desc";
    // The column is stored by its number; the sort itself happens after parsing.
    request.sortColumn = c;
    return {};
}

// startsUsageLine keeps the usage's lines where they have always been.
const ListOption kOptions[] = {
    {.longName = "--list",
     .usageValue = "both|files|folders",
     .helpValue = "KIND",
     .help = "list both (files and folders), only files or only folders",
     .set = setListKind},
    {.longName = "--filter",
     .usageValue = "TEXT",
     .helpValue = "TEXT",
     .help = "list only names that a mask of TEXT accepts (default *)",
     .set = [](ListCommand& c, const std::string& value) -> std::string {
         // The text is kept as given; whether it is a valid mask is not checked here.
         c.search.filterText = platform::decodePath(value);
         return {};
     }},
    {.longName = "--case-sensitive",
     .help = "the filter's items are plain texts, matched with their case",
     .startsUsageLine = true,
     .set = [](ListCommand& c, const std::string&) -> std::string {
         // This only switches how the filter's items are matched; it does not affect --exclude
         // masks.
         c.search.caseSensitive = true;
         return {};
     }},
    {.longName = "--no-subfolders",
     .help = "list the folder's own entries only",
     .set = [](ListCommand& c, const std::string&) -> std::string {
         // The walk then reads FOLDER's own entries only; --max-depth is not consulted for that.
         c.search.includeSubfolders = false;
         return {};
     }},
    {.longName = "--no-sizes",
     .help = "do not add up folder sizes (much faster)",
     .set = [](ListCommand& c, const std::string&) -> std::string {
         // Folder sizes are then not added up.
         c.search.calculateSizes = false;
         return {};
     }},
    {.longName = "--strategy",
     .usageValue = "grouped|as-found",
     .helpValue = "ORDER",
     .help = "grouped: each folder's entries first; as-found: walk order",
     .startsUsageLine = true,
     .set = setStrategy},
    {.longName = "--exclude",
     .usageValue = "MASK",
     .helpValue = "MASK",
     .help = "skip entries whose name matches MASK; repeatable",
     .set = addExcludeMask},
    {.longName = "--max-depth",
     .usageValue = "N",
     .helpValue = "N",
     .help = "list folders deeper than N levels below FOLDER, do not enter them",
     .startsUsageLine = true,
     .set = setMaxDepth},
    {.shortName = "-x",
     .longName = "--one-file-system",
     .help = "list mount points below FOLDER, do not enter them",
     .set = [](ListCommand& c, const std::string&) -> std::string {
         // Registered under -x as well, so both names find this entry.
         c.search.oneFileSystem = true;
         return {};
     }},
    {.longName = "--no-follow",
     .help = "list links to folders as links: neither entered nor counted",
     .set = [](ListCommand& c, const std::string&) -> std::string {
         // With links not followed, links to folders are listed as links and neither entered nor
         // counted.
         c.search.followLinks = false;
         return {};
     }},
    {.longName = "--count-links-once",
     .help = "count a file with several names once in folder sizes",
     .startsUsageLine = true,
     .set = [](ListCommand& c, const std::string&) -> std::string {
         // The flag only affects how folder sizes are summed.
         c.search.countLinksOnce = true;
         return {};
     }},
    {.longName = "--disk-usage",
     .help = "show the space on disk instead of the length in bytes",
     .set = [](ListCommand& c, const std::string&) -> std::string {
         // The same flag is copied into the export and print options of an opened list.
         c.search.diskUsage = true;
         return {};
     }},
    {.longName = "--min-size",
     .usageValue = "SIZE",
     .helpValue = "SIZE",
     .help = "list only entries of at least SIZE bytes; a suffix K, M, G or T\n"
             "counts in units of 1024, 1024^2, 1024^3 or 1024^4 bytes",
     .startsUsageLine = true,
     .set = setMinSize},
    {.longName = "--max-size",
     .usageValue = "SIZE",
     .helpValue = "SIZE",
     .help = "list only entries of at most SIZE bytes (suffixes as for --min-size)",
     .set = setMaxSize},
    {.longName = "--newer",
     .usageValue = "WHEN",
     .helpValue = "WHEN",
     .help = "list only entries modified at or after WHEN: a date YYYY-MM-DD\n"
             "(its start, local time), YYYY-MM-DD HH:MM[:SS], or N days ago",
     .startsUsageLine = true,
     .set = setNewer},
    {.longName = "--older",
     .usageValue = "WHEN",
     .helpValue = "WHEN",
     .help = "list only entries modified before WHEN (as for --newer)",
     .set = setOlder},
    {.longName = "--check",
     .usageValue = "windows|onedrive|macos",
     .helpValue = "TARGET",
     .help = "list only entries whose name or path breaks a rule of TARGET,\n"
             "each with its problems",
     .startsUsageLine = true,
     .set = setCheck},
    {.longName = "--target-folder",
     .usageValue = "PATH",
     .helpValue = "PATH",
     .help = "with --check: the folder on the target that FOLDER's contents\n"
             "are copied into (its length counts in every path)",
     .set = setTargetFolder},
    {.longName = "--json",
     .help = "print one JSON object per record (JSON Lines)",
     .startsUsageLine = true,
     .set = [](ListCommand& c, const std::string&) { return setForm(c, OutputForm::Json); }},
    {.shortName = "-0",
     .longName = "--null",
     .help = "print each path followed by a NUL byte",
     .set = [](ListCommand& c, const std::string&) { return setForm(c, OutputForm::Null); }},
    {.longName = "--quiet",
     .help = "do not report unreadable folders (the exit status still does)",
     .set = [](ListCommand& c, const std::string&) -> std::string {
         // Only the report lines are silenced; skipped entries are still counted for the exit
         // status.
         c.quiet = true;
         return {};
     }},
    {.longName = "--threads",
     .usageValue = "N",
     .helpValue = "N",
     .help = "read folders on N threads (default: enough for the disk)",
     .set = setThreads},
    {.longName = "--folder-timeout",
     .usageValue = "SECONDS",
     .helpValue = "SECONDS",
     .help = "give up a folder that does not answer for SECONDS and report it\n"
             "(default 30; 0: wait as long as it takes)",
     .startsUsageLine = true,
     .set = setFolderTimeout},
    {.longName = "--save",
     .usageValue = "FILE",
     .helpValue = "FILE",
     .help = "save the list and its search to FILE (an SQLite database); the list\n"
             "is then printed only when --json or --null asks for it",
     .startsUsageLine = true,
     .set = setSaveFile},
    {.longName = "--open",
     .usageValue = "FILE",
     .helpValue = "FILE",
     .help = "read the list from FILE, a list saved with --save, instead of\n"
             "searching a FOLDER; print, sort, export or save it as a search's",
     .usageForm = "tindrel-list --open FILE [--json] [--null] [--quiet] [--save FILE]\n"
                  "                    [--sort COLUMN[:asc|:desc]] [--export FILE ...]",
     .set = setOpenFile},
    {.longName = "--compare",
     .usageValue = "FILE",
     .helpValue = "OLD",
     .help = "print what changed from OLD to NEW (each a saved list or a folder\n"
             "searched now): a line for each path added, removed or changed",
     .usageForm = "tindrel-list --compare OLD NEW [search options] [--json] [--null]\n"
                  "                    [--quiet] [--sort COLUMN[:asc|:desc]]",
     .set = setCompareFile},
    {.longName = "--sort",
     .usageValue = "name|date|type|size|length|problem|name:asc|date:asc|type:asc|size:asc|"
                   "length:asc|problem:asc|name:desc|date:desc|type:desc|size:desc|length:desc|"
                   "problem:desc",
     .helpValue = "COLUMN[:asc|:desc]",
     .help = "sort by name, date, type, size, length or problem, as a header click does;\n"
             "ascending unless :desc follows",
     .startsUsageLine = true,
     .reader = Reader::Export,
     .set = setSort},
    {.longName = "--export",
     .usageValue = "FILE",
     .helpValue = "FILE",
     .help = "write the list to FILE instead of printing it",
     .startsUsageLine = true,
     .reader = Reader::Export,
     .set = setExportFile},
    {.longName = "--format",
     .usageValue = "html|txt|csv|xls|xlsx",
     .helpValue = "FORMAT",
     .help = "the export's format: html, txt, csv, xls or xlsx (default: by name)",
     .reader = Reader::Export,
     .set = setFormat},
    {.longName = "--columns",
     .usageValue = "name,date,type,size,length,problem",
     .helpValue = "LIST",
     .help = "the exported columns, from name,date,type,size,length,problem\n"
             "(default: name; with --check name,problem)",
     .startsUsageLine = true,
     .reader = Reader::Export,
     .set = setColumns},
    {.longName = "--no-header",
     .help = "export no header line",
     .reader = Reader::Export,
     .set = [](ListCommand& c, const std::string&) -> std::string {
         // Like every export option, it marks exportOnlyOptionGiven.
         c.exportRequest.options.includeHeaders = false;
         c.exportRequest.exportOnlyOptionGiven = true;
         return {};
     }},
    {.longName = "--tree",
     .help = "indent exported names by their folder level",
     .reader = Reader::Export,
     .set = [](ListCommand& c, const std::string&) -> std::string {
         // This changes only the exported names, not the printed list.
         c.exportRequest.options.treeview = true;
         c.exportRequest.exportOnlyOptionGiven = true;
         return {};
     }},
    {.longName = "--hide-initial-path",
     .help = "export names without the listed folder's path",
     .startsUsageLine = true,
     .reader = Reader::Export,
     .set = [](ListCommand& c, const std::string&) -> std::string {
         // The HideInitialPath flag concerns export names only.
         c.exportRequest.options.nameOptions.HideInitialPath = true;
         c.exportRequest.exportOnlyOptionGiven = true;
         return {};
     }},
    {.longName = "--hide-extension",
     .help = "export file names without their extension",
     .reader = Reader::Export,
     .set = [](ListCommand& c, const std::string&) -> std::string {
         // The HideFileExtension flag is likewise an export-only setting.
         c.exportRequest.options.nameOptions.HideFileExtension = true;
         c.exportRequest.exportOnlyOptionGiven = true;
         return {};
     }},
    {.shortName = "-h",
     .longName = "--help",
     .help = "show this help and exit",
     .kind = Kind::Help},
    {.longName = "--",
     .help = "end the options: FOLDER may begin with -",
     .kind = Kind::EndOfOptions},
};

// "usage: tindrel-list " is 20 characters, so kUsageIndent makes continuation lines start under
// FOLDER.
constexpr char kUsageStart[] = "usage: tindrel-list FOLDER";
// The two usage forms indent their own second lines by the same 20 columns.
constexpr int kUsageIndent = 20;
// The help's text begins in this column; longer names put it on the next line.
constexpr int kHelpColumn = 27;

} // namespace

// The span views the static table, so it stays valid for the whole program.
std::span<const ListOption> listOptions()
{
    return kOptions;
}

const ListOption* findListOption(const std::string& argument)
{
    // Only exact matches count: there is no "--name=value" form and no abbreviation. "--" is found
    // as a long name, and short names are checked only where an entry has one.
    for (const ListOption& option : kOptions) {
        if (argument == option.longName || (option.shortName && argument == option.shortName))
            return &option;
    }
    // nullptr lets the reader tell a folder argument from an option.
    return nullptr;
}

// Every option that sets something, each on the line of the one before
// unless it starts a line of its own.
std::string listUsageText()
{
    std::string text = kUsageStart;
    for (const ListOption& option : kOptions) {
        // Help and "--" are not Setting kinds, and entries with their own usage form are printed
        // after the option lines instead.
        if (option.kind != Kind::Setting || option.usageForm)
            continue;
        if (option.startsUsageLine)
            text += '\n' + std::string(kUsageIndent, ' ');
        else
            text += ' ';
        // Each option becomes "[--name VALUE]", or "[--name]" when it takes no value.
        text += '[';
        text += option.longName;
        if (option.takesValue())
            text += std::string(" ") + option.usageValue;
        text += ']';
    }
    for (const ListOption& option : kOptions) {
        // The seven spaces line these forms up under the "tindrel-list" of the first usage line.
        if (option.usageForm)
            text += std::string("\n       ") + option.usageForm;
    }
    return text + '\n';
}

std::string listHelpText()
{
    // Unlike the usage, the help lists every entry, including --help, "--" and the options with
    // their own usage form.
    std::string text = listUsageText() + "\noptions:\n";
    for (const ListOption& option : kOptions) {
        std::string names = "  ";
        if (option.shortName)
            names += std::string(option.shortName) + ", ";
        names += option.longName;
        if (option.takesValue())
            names += std::string(" ") + option.helpValue;
        text += names;
        // At least one blank between the names and the text.
        if (names.size() < size_t(kHelpColumn))
            text += std::string(kHelpColumn - names.size(), ' ');
        else
            text += '\n' + std::string(kHelpColumn, ' ');
        // Each newline in a help text is followed by 27 blanks, so the text's later lines line up
        // with its first.
        for (const char* c = option.help; *c; ++c) {
            text += *c;
            if (*c == '\n')
                text += std::string(kHelpColumn, ' ');
        }
        text += '\n';
    }
    return text;
}
