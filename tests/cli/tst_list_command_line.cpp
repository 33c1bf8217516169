// The lister's command line read without running the lister: argument
// vectors and the command or the error each makes.

#include "cli/list_options.h"
#include "platform/path_codec.h"
#include "search/name_check.h"

#include <QDateTime>
#include <QTest>
#include <ctime>
#include <set>

namespace {

// Turns a column index into the name the command line uses, for the sort and columns parts of a
// summary.
const char* columnName(int column)
{
    return exportColumnName(column);
}

// The time the tests read their command lines at: 2024-06-10T06:13:20Z.
constexpr int64_t kNow = 1718000000;
// Central European time, as a rule that needs no zone files: UTC+1, and
// UTC+2 from the last Sunday of March 02:00 to the last Sunday of October
// 03:00.
constexpr char kZone[] = "CET-1CEST,M3.5.0,M10.5.0/3";

// Renders an instant in UTC in ISO form ending in Z, so each time row states its expected instant
// independently of TZ: 0 gives 1970-01-01T00:00:00Z.
QString utcText(int64_t seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(Qt::ISODate);
}

// Setting TZ alone is not enough; tzset makes the C library re-read it, so the next local time
// conversion uses the new rule.
void setZone(const QByteArray& zone)
{
    qputenv("TZ", zone);
    tzset();
}

// The command in short: the folder and every setting that differs from a
// command line that names the folder alone.
QString summary(const ParsedListCommand& parsed)
{
    // A failed parse shows as "error <exit status>: <message>"; each rejects row expects status 2.
    if (!parsed.ok())
        return QStringLiteral("error %1: %2")
            .arg(parsed.exitStatus)
            .arg(QString::fromStdString(parsed.error));
    const ListCommand& c = parsed.command;
    if (c.help)
        return QStringLiteral("help");
    // A default command is the baseline for settings whose default is not plain false or empty
    // (filter text, depth, threads, folder timeout, columns), so the test never hard-codes those
    // defaults.
    const ListCommand plain;
    QStringList s{QStringLiteral("folder=") + c.folder};
    // Both adds nothing, which is why "--list both" summarizes as the folder alone.
    if (c.search.listKind == ListKind::Files)
        s << QStringLiteral("list=files");
    if (c.search.listKind == ListKind::Folders)
        s << QStringLiteral("list=folders");
    if (c.search.filterText != plain.search.filterText)
        s << QStringLiteral("filter=") + c.search.filterText;
    if (c.search.caseSensitive)
        s << QStringLiteral("case-sensitive");
    if (!c.search.includeSubfolders)
        s << QStringLiteral("no-subfolders");
    if (!c.search.calculateSizes)
        s << QStringLiteral("no-sizes");
    // Set by --strategy as-found; grouped is the default and prints nothing, so "last strategy
    // counts" expects the folder alone.
    if (c.showAsFound)
        s << QStringLiteral("as-found");
    if (!c.search.excludeMasks.isEmpty())
        s << QStringLiteral("exclude=") + c.search.excludeMasks.join(QLatin1Char('|'));
    if (c.search.maxDepth != plain.search.maxDepth)
        s << QStringLiteral("max-depth=%1").arg(c.search.maxDepth);
    if (c.search.oneFileSystem)
        s << QStringLiteral("one-file-system");
    if (!c.search.followLinks)
        s << QStringLiteral("no-follow");
    if (c.search.countLinksOnce)
        s << QStringLiteral("count-links-once");
    if (c.search.diskUsage)
        s << QStringLiteral("disk-usage");
    // Presence is tested, not the value, so an explicit --min-size 0 still shows as min-size=0.
    if (c.search.minSize)
        s << QStringLiteral("min-size=%1").arg(*c.search.minSize);
    if (c.search.maxSize)
        s << QStringLiteral("max-size=%1").arg(*c.search.maxSize);
    // Bounds are printed in UTC so that each expected text names one instant whatever zone the row
    // parsed in.
    if (c.search.newerThan)
        s << QStringLiteral("newer=") + utcText(*c.search.newerThan);
    if (c.search.olderThan)
        s << QStringLiteral("older=") + utcText(*c.search.olderThan);
    if (c.search.checkTarget)
        s << QStringLiteral("check=") +
                 QString::fromUtf8(nameCheckTargetName(*c.search.checkTarget));
    if (!c.search.checkTargetFolder.isEmpty())
        s << QStringLiteral("target-folder=") + c.search.checkTargetFolder;
    // The output form is one value, so json and null can never both appear; the parser rejects the
    // combination instead.
    if (c.form == OutputForm::Json)
        s << QStringLiteral("json");
    if (c.form == OutputForm::Null)
        s << QStringLiteral("null");
    if (c.quiet)
        s << QStringLiteral("quiet");
    if (c.threads != plain.threads)
        s << QStringLiteral("threads=%1").arg(c.threads);
    if (c.search.folderTimeoutSeconds != plain.search.folderTimeoutSeconds)
        s << QStringLiteral("folder-timeout=%1").arg(c.search.folderTimeoutSeconds);
    if (!c.saveFile.isEmpty())
        s << QStringLiteral("save=") + c.saveFile;
    if (!c.openFile.isEmpty())
        s << QStringLiteral("open=") + c.openFile;
    if (!c.compareFile.isEmpty())
        s << QStringLiteral("compare=") + c.compareFile;
    const ListExportRequest& e = c.exportRequest;
    if (!e.exportFile.isEmpty()) {
        // Indexed by the export type's value, so the order here has to follow that enumeration;
        // both xls and xlsx names map to spreadsheet.
        static const char* const types[] = {"html", "txt", "csv", "spreadsheet"};
        s << QStringLiteral("export=") + e.exportFile
          << QStringLiteral("type=") + QLatin1String(types[int(e.options.type)]);
        // Per the rows, only an explicit --format xlsx sets this; a name ending in .xlsx alone
        // gives type=spreadsheet without it.
        if (e.xlsxFormat)
            s << QStringLiteral("xlsx");
    }
    // Sort is printed with or without an export, and ascending adds no suffix, so "name" and
    // "name:asc" summarize alike.
    if (e.sortColumn)
        s << QStringLiteral("sort=") + QLatin1String(columnName(*e.sortColumn)) +
                 (e.sortDescending ? QStringLiteral(":desc") : QString());
    // Columns print only when they differ from the default, which --check changes to name,problem;
    // that is why the check rows show columns even when none were given.
    if (e.options.columns != plain.exportRequest.options.columns) {
        QStringList columns;
        // Walks the columns in index order, not in the order given, so "length, date ,type" prints
        // as date,type,length.
        for (int i = 0; i < kExportColumnCount; ++i) {
            if (e.options.columns[size_t(i)])
                columns << QLatin1String(columnName(i));
        }
        s << QStringLiteral("columns=") + columns.join(QLatin1Char(','));
    }
    if (!e.options.includeHeaders)
        s << QStringLiteral("no-header");
    if (e.options.treeview)
        s << QStringLiteral("tree");
    if (e.options.nameOptions.HideInitialPath)
        s << QStringLiteral("hide-initial-path");
    if (e.options.nameOptions.HideFileExtension)
        s << QStringLiteral("hide-extension");
    // The order of the parts is fixed by this function, not by the arguments: "--no-follow -x
    // --max-depth 1" prints max-depth, one-file-system, no-follow.
    return s.join(QLatin1Char(' '));
}

// Arguments pass through as raw bytes, and the fixed kNow makes the day-count rows give the same
// instants on every run.
ParsedListCommand parse(const QByteArrayList& arguments)
{
    std::vector<std::string> args;
    for (const QByteArray& a : arguments)
        args.push_back(a.toStdString());
    return parseListCommand(args, kNow);
}

// The help as the lister prints it.
const char kHelp[] =
    "usage: tindrel-list FOLDER [--list both|files|folders] [--filter TEXT]\n"
    "                    [--case-sensitive] [--no-subfolders] [--no-sizes]\n"
    "                    [--strategy grouped|as-found] [--exclude MASK]\n"
    "                    [--max-depth N] [--one-file-system] [--no-follow]\n"
    "                    [--count-links-once] [--disk-usage]\n"
    "                    [--min-size SIZE] [--max-size SIZE]\n"
    "                    [--newer WHEN] [--older WHEN]\n"
    "                    [--check windows|onedrive|macos] [--target-folder PATH]\n"
    "                    [--json] [--null] [--quiet] [--threads N]\n"
    "                    [--folder-timeout SECONDS]\n"
    "                    [--save FILE]\n"
    "                    [--sort "
    "name|date|type|size|length|problem|name:asc|date:asc|type:asc|size:asc|length:asc|problem:asc|"
    "name:desc|date:desc|type:desc|size:desc|length:desc|problem:desc]\n"
    "                    [--export FILE] [--format html|txt|csv|xls|xlsx]\n"
    "                    [--columns name,date,type,size,length,problem] [--no-header] [--tree]\n"
    "                    [--hide-initial-path] [--hide-extension]\n"
    "       tindrel-list --open FILE [--json] [--null] [--quiet] [--save FILE]\n"
    "                    [--sort COLUMN[:asc|:desc]] [--export FILE ...]\n"
    "       tindrel-list --compare OLD NEW [search options] [--json] [--null]\n"
    "                    [--quiet] [--sort COLUMN[:asc|:desc]]\n"
    "\n"
    "options:\n"
    "  --list KIND              list both (files and folders), only files or only folders\n"
    "  --filter TEXT            list only names that a mask of TEXT accepts (default *)\n"
    "  --case-sensitive         the filter's items are plain texts, matched with their case\n"
    "  --no-subfolders          list the folder's own entries only\n"
    "  --no-sizes               do not add up folder sizes (much faster)\n"
    "  --strategy ORDER         grouped: each folder's entries first; as-found: walk order\n"
    "  --exclude MASK           skip entries whose name matches MASK; repeatable\n"
    "  --max-depth N            list folders deeper than N levels below FOLDER, do not enter them\n"
    "  -x, --one-file-system    list mount points below FOLDER, do not enter them\n"
    "  --no-follow              list links to folders as links: neither entered nor counted\n"
    "  --count-links-once       count a file with several names once in folder sizes\n"
    "  --disk-usage             show the space on disk instead of the length in bytes\n"
    "  --min-size SIZE          list only entries of at least SIZE bytes; a suffix K, M, G or T\n"
    "                           counts in units of 1024, 1024^2, 1024^3 or 1024^4 bytes\n"
    "  --max-size SIZE          list only entries of at most SIZE bytes (suffixes as for "
    "--min-size)\n"
    "  --newer WHEN             list only entries modified at or after WHEN: a date YYYY-MM-DD\n"
    "                           (its start, local time), YYYY-MM-DD HH:MM[:SS], or N days ago\n"
    "  --older WHEN             list only entries modified before WHEN (as for --newer)\n"
    "  --check TARGET           list only entries whose name or path breaks a rule of TARGET,\n"
    "                           each with its problems\n"
    "  --target-folder PATH     with --check: the folder on the target that FOLDER's contents\n"
    "                           are copied into (its length counts in every path)\n"
    "  --json                   print one JSON object per record (JSON Lines)\n"
    "  -0, --null               print each path followed by a NUL byte\n"
    "  --quiet                  do not report unreadable folders (the exit status still does)\n"
    "  --threads N              read folders on N threads (default: enough for the disk)\n"
    "  --folder-timeout SECONDS give up a folder that does not answer for SECONDS and report "
    "it\n"
    "                           (default 30; 0: wait as long as it takes)\n"
    "  --save FILE              save the list and its search to FILE (an SQLite database); the "
    "list\n"
    "                           is then printed only when --json or --null asks for it\n"
    "  --open FILE              read the list from FILE, a list saved with --save, instead of\n"
    "                           searching a FOLDER; print, sort, export or save it as a "
    "search's\n"
    "  --compare OLD            print what changed from OLD to NEW (each a saved list or a "
    "folder\n"
    "                           searched now): a line for each path added, removed or changed\n"
    "  --sort COLUMN[:asc|:desc]\n"
    "                           sort by name, date, type, size, length or problem, as a header "
    "click "
    "does;\n"
    "                           ascending unless :desc follows\n"
    "  --export FILE            write the list to FILE instead of printing it\n"
    "  --format FORMAT          the export's format: html, txt, csv, xls or xlsx (default: by "
    "name)\n"
    "  --columns LIST           the exported columns, from name,date,type,size,length,problem\n"
    "                           (default: name; with --check name,problem)\n"
    "  --no-header              export no header line\n"
    "  --tree                   indent exported names by their folder level\n"
    "  --hide-initial-path      export names without the listed folder's path\n"
    "  --hide-extension         export file names without their extension\n"
    "  -h, --help               show this help and exit\n"
    "  --                       end the options: FOLDER may begin with -\n";

} // namespace

// Each check parses an argument vector and compares its one-line summary, or its error, with the
// row's text.
class TestListCommandLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The fixed rule makes date rows convert with known offsets: 2024-06-10 12:30 is in summer
    // time (UTC+2) and becomes 10:30Z.
    void initTestCase() { setZone(kZone); }

    void readsCommand_data()
    {
        QTest::addColumn<QByteArrayList>("arguments");
        QTest::addColumn<QString>("command");
        // Every row names a test, its argument vector and the summary expected from it.
        auto row = [](const char* name, QByteArrayList arguments, const char* command) {
            QTest::newRow(name) << arguments << QString::fromUtf8(command);
        };
        row("folder", {"t"}, "folder=t");
        row("list both", {"t", "--list", "both"}, "folder=t");
        row("list files", {"t", "--list", "files"}, "folder=t list=files");
        row("list folders", {"t", "--list", "folders"}, "folder=t list=folders");
        row("filter", {"t", "--filter", "*.txt"}, "folder=t filter=*.txt");
        // An empty filter differs from the default, so it is printed as filter= with nothing after
        // it.
        row("empty filter", {"t", "--filter", ""}, "folder=t filter=");
        row("case-sensitive", {"t", "--filter", "A", "--case-sensitive"},
            "folder=t filter=A case-sensitive");
        row("no subfolders, no sizes", {"t", "--no-subfolders", "--no-sizes"},
            "folder=t no-subfolders no-sizes");
        row("as found", {"t", "--strategy", "as-found"}, "folder=t as-found");
        row("last strategy counts", {"t", "--strategy", "as-found", "--strategy", "grouped"},
            "folder=t");
        row("excludes", {"t", "--exclude", "sub", "--exclude", "*.txt"},
            "folder=t exclude=sub|*.txt");
        row("max depth 0", {"t", "--max-depth", "0"}, "folder=t max-depth=0");
        // 2147483647 is the largest 32-bit signed value, the top of the range the depth error
        // names.
        row("max depth highest", {"t", "--max-depth", "2147483647"},
            "folder=t max-depth=2147483647");
        // Leading zeros are read as decimal: 007 is 7, the same for sizes and days.
        row("max depth with zeros", {"t", "--max-depth", "007"}, "folder=t max-depth=7");
        row("one file system", {"t", "--one-file-system"}, "folder=t one-file-system");
        // Options may come before the folder, and -x is the short form of --one-file-system.
        row("one file system short, before the folder", {"-x", "t"}, "folder=t one-file-system");
        row("no follow", {"t", "--no-follow"}, "folder=t no-follow");
        row("both bounds", {"t", "--no-follow", "-x", "--max-depth", "1"},
            "folder=t max-depth=1 one-file-system no-follow");
        row("count links once", {"t", "--count-links-once"}, "folder=t count-links-once");
        row("disk usage", {"--disk-usage", "t"}, "folder=t disk-usage");
        // Repeating a flag changes nothing; it is not an error.
        row("both sizes", {"t", "--disk-usage", "--count-links-once", "--disk-usage"},
            "folder=t count-links-once disk-usage");
        row("json twice", {"t", "--json", "--json"}, "folder=t json");
        row("null", {"t", "--null"}, "folder=t null");
        row("null short and long", {"t", "--null", "-0"}, "folder=t null");
        row("quiet", {"t", "--quiet"}, "folder=t quiet");
        row("one thread", {"t", "--threads", "1"}, "folder=t threads=1");
        row("most threads", {"t", "--threads", "256"}, "folder=t threads=256");
        row("folder time limit", {"t", "--folder-timeout", "5"}, "folder=t folder-timeout=5");
        row("no folder time limit", {"t", "--folder-timeout", "0"}, "folder=t folder-timeout=0");
        row("longest folder time limit", {"t", "--folder-timeout", "86400"},
            "folder=t folder-timeout=86400");
        row("sort", {"t", "--sort", "name"}, "folder=t sort=name");
        row("sort ascending", {"t", "--sort", "name:asc"}, "folder=t sort=name");
        row("sort descending", {"t", "--sort", "size:desc"}, "folder=t sort=size:desc");
        row("sort by problem", {"t", "--check", "windows", "--sort", "problem:desc"},
            "folder=t check=windows sort=problem:desc");
        row("last sort counts", {"t", "--sort", "size", "--sort", "length:desc"},
            "folder=t sort=length:desc");
        row("sorted json", {"t", "--sort", "date", "--json"}, "folder=t json sort=date");
        row("export html", {"t", "--export", "out.html"}, "folder=t export=out.html type=html");
        // .htm maps to html as .html does.
        row("export htm", {"t", "--export", "out.htm"}, "folder=t export=out.htm type=html");
        row("export txt", {"t", "--export", "out.txt"}, "folder=t export=out.txt type=txt");
        // The file extension is matched without regard to case, unlike the --format value, which
        // the rejects rows require in lower case.
        row("export name in capitals", {"t", "--export", "OUT.CSV"},
            "folder=t export=OUT.CSV type=csv");
        row("export xlsx", {"t", "--export", "out.xlsx"},
            "folder=t export=out.xlsx type=spreadsheet");
        // xls and xlsx names both give the spreadsheet type; the xlsx flag comes only from
        // --format.
        row("export xls", {"t", "--export", "out.xls"}, "folder=t export=out.xls type=spreadsheet");
        row("format over no extension", {"t", "--export", "out", "--format", "csv"},
            "folder=t export=out type=csv");
        // An explicit --format wins over the type the extension suggests.
        row("format over extension", {"t", "--export", "out.csv", "--format", "txt"},
            "folder=t export=out.csv type=txt");
        row("format xlsx", {"t", "--export", "out.xlsx", "--format", "xlsx"},
            "folder=t export=out.xlsx type=spreadsheet xlsx");
        row("format xlsx, name in capitals", {"t", "--export", "out.XLSX", "--format", "xlsx"},
            "folder=t export=out.XLSX type=spreadsheet xlsx");
        row("format xls", {"t", "--export", "out.xls", "--format", "xls"},
            "folder=t export=out.xls type=spreadsheet");
        row("every export option",
            {"t", "--export", "out.csv", "--columns", "name,size", "--no-header", "--tree",
             "--hide-initial-path", "--hide-extension", "--sort", "size:desc"},
            "folder=t export=out.csv type=csv sort=size:desc columns=name,size no-header tree "
            "hide-initial-path hide-extension");
        // Blanks around column names are dropped, and the output lists columns in index order.
        row("columns with blanks", {"t", "--export", "o.csv", "--columns", "length, date ,type"},
            "folder=t export=o.csv type=csv columns=date,type,length");
        // An empty list is accepted and gives no columns, while an empty item inside a list is
        // rejected.
        row("no columns", {"t", "--export", "o.csv", "--columns", ""},
            "folder=t export=o.csv type=csv columns=");
        row("last columns count",
            {"t", "--export", "o.csv", "--columns", "size", "--columns", "date"},
            "folder=t export=o.csv type=csv columns=date");
        row("export before the folder", {"--export", "out.csv", "t"},
            "folder=t export=out.csv type=csv");
        // "--" ends the options whether it stands before or after the folder.
        row("options end before", {"--", "t"}, "folder=t");
        row("options end after", {"t", "--"}, "folder=t");
        row("folder like an option", {"--list", "files", "--", "-dash"}, "folder=-dash list=files");
        row("folder like help", {"--", "-h"}, "folder=-h");
        row("folder like an export option", {"--", "--export"}, "folder=--export");
        row("folder named -", {"-"}, "folder=-");
        // An empty argument before the folder is skipped, yet after a folder the rejects rows
        // count it as a second folder, and alone it leaves no folder.
        row("empty argument before the folder", {"", "t"}, "folder=t");
        // "--" right after --filter is taken as the filter's value, not as the end of options, so
        // --json after it is still an option.
        row("filter --", {"t", "--filter", "--"}, "folder=t filter=--");
        row("filter -- then an option", {"t", "--filter", "--", "--json"},
            "folder=t filter=-- json");
        row("filter like an option", {"t", "--filter", "--quiet"}, "folder=t filter=--quiet");
        row("min size 0", {"t", "--min-size", "0"}, "folder=t min-size=0");
        row("min size in bytes", {"t", "--min-size", "1000"}, "folder=t min-size=1000");
        row("min size with zeros", {"t", "--min-size", "007"}, "folder=t min-size=7");
        // Suffixes ignore case and count in powers of 1024: 1k is 1024.
        row("min size k", {"t", "--min-size", "1k"}, "folder=t min-size=1024");
        row("min size K", {"t", "--min-size", "1K"}, "folder=t min-size=1024");
        row("min size m", {"t", "--min-size", "2m"}, "folder=t min-size=2097152");
        // 3G is 3 × 1073741824 = 3221225472.
        row("min size G", {"t", "--min-size", "3G"}, "folder=t min-size=3221225472");
        row("min size t", {"t", "--min-size", "1t"}, "folder=t min-size=1099511627776");
        row("max size largest", {"t", "--max-size", "9223372036854775807"},
            "folder=t max-size=9223372036854775807");
        // 8388607T is (2^23 − 1) × 2^40 = 2^63 − 2^40, the largest multiple of 1T that fits a
        // signed 64-bit value.
        row("max size largest in T", {"t", "--max-size", "8388607T"},
            "folder=t max-size=9223370937343148032");
        // Equal bounds are allowed: exactly one size can still match.
        row("min and max equal", {"t", "--min-size", "1K", "--max-size", "1024"},
            "folder=t min-size=1024 max-size=1024");
        row("last min size counts", {"t", "--min-size", "5", "--min-size", "6"},
            "folder=t min-size=6");
        // A date means its local midnight: in mid-March the rule gives UTC+1, so the instant is
        // 23:00Z the day before.
        row("newer date", {"t", "--newer", "2024-03-14"}, "folder=t newer=2024-03-13T23:00:00Z");
        row("older leap day", {"t", "--older", "2024-02-29"},
            "folder=t older=2024-02-28T23:00:00Z");
        row("newer date and time", {"t", "--newer", "2024-06-10 12:30"},
            "folder=t newer=2024-06-10T10:30:00Z");
        // A blank or a T may separate date and time.
        row("newer ISO date and time", {"t", "--newer", "2024-06-10T12:30"},
            "folder=t newer=2024-06-10T10:30:00Z");
        row("newer with seconds", {"t", "--newer", "2024-06-10 12:30:15"},
            "folder=t newer=2024-06-10T10:30:15Z");
        row("newer ISO with seconds", {"t", "--newer", "2024-06-10T12:30:15"},
            "folder=t newer=2024-06-10T10:30:15Z");
        // Days count back from kNow itself, not from midnight: 1718000000 − 7 × 86400 =
        // 1717395200, the same clock time seven days earlier.
        row("newer 7 days", {"t", "--newer", "7"}, "folder=t newer=2024-06-03T06:13:20Z");
        row("newer 0 days is now", {"t", "--newer", "0"}, "folder=t newer=2024-06-10T06:13:20Z");
        // 030 is 30 days, 2592000 seconds before kNow.
        row("older 30 days", {"t", "--older", "030"}, "folder=t older=2024-05-11T06:13:20Z");
        // Newer must be strictly before older; one minute apart is enough.
        row("newer and older", {"t", "--newer", "2024-01-01", "--older", "2024-01-01 00:01"},
            "folder=t newer=2023-12-31T23:00:00Z older=2023-12-31T23:01:00Z");
        row("check windows", {"t", "--check", "windows"}, "folder=t check=windows");
        // The check target ignores case, unlike the values of --list, --format and --sort.
        row("check in capitals", {"t", "--check", "OneDrive"}, "folder=t check=onedrive");
        row("check with a target folder",
            {"t", "--check", "macos", "--target-folder", "/Volumes/Backup"},
            "folder=t check=macos target-folder=/Volumes/Backup");
        // --target-folder may come before --check; only its presence with --check is required.
        row("target folder before check",
            {"t", "--target-folder", "C:\\Backup", "--check", "windows"},
            "folder=t check=windows target-folder=C:\\Backup");
        // With --check the default export columns become name and problem.
        row("check exports the problem", {"t", "--check", "windows", "--export", "o.csv"},
            "folder=t check=windows export=o.csv type=csv columns=name,problem");
        row("check keeps the given columns",
            {"t", "--check", "windows", "--export", "o.csv", "--columns", "name,size"},
            "folder=t check=windows export=o.csv type=csv columns=name,size");
        // The given columns are printed in index order, so problem,name shows as name,problem.
        row("check with the problem column",
            {"t", "--check", "windows", "--export", "o.csv", "--columns", "problem,name"},
            "folder=t check=windows export=o.csv type=csv columns=name,problem");
        row("save", {"t", "--save", "t.list"}, "folder=t save=t.list");
        row("save and print", {"--save", "l", "t", "--json", "--sort", "size"},
            "folder=t json save=l sort=size");
        // --open leaves the folder empty; the list comes from the file.
        row("open", {"--open", "l"}, "folder= open=l");
        row("open with the output options",
            {"--open", "l", "--null", "--quiet", "--save", "m", "--sort", "size:desc"},
            "folder= null quiet save=m open=l sort=size:desc");
        row("open and export problems",
            {"--open", "l", "--export", "o.csv", "--columns", "problem"},
            "folder= open=l export=o.csv type=csv columns=problem");
        // --compare takes OLD as its value, and NEW is the positional FOLDER.
        row("compare", {"--compare", "a.list", "b"}, "folder=b compare=a.list");
        row("compare with search and output options",
            {"b", "--no-sizes", "--compare", "a.list", "--json", "--sort", "size:desc"},
            "folder=b no-sizes json compare=a.list sort=size:desc");
        row("help", {"--help"}, "help");
        row("help short", {"-h"}, "help");
        row("help after the folder", {"t", "--help"}, "help");
        // Once help is met the rest goes unread; the rejects rows show that errors found before it
        // still win.
        row("help before a bad option", {"--help", "--bogus"}, "help");
        row("help before two folders", {"-h", "t", "t"}, "help");
    }
    void readsCommand()
    {
        QFETCH(QByteArrayList, arguments);
        QFETCH(QString, command);
        QCOMPARE(summary(parse(arguments)), command);
    }

    // Arguments are bytes: decoded like file names, so that any folder can
    // be named.
    void decodesLikeFileNames()
    {
        // Bytes 0xff and 0xfe are not valid UTF-8; each expectation is built with decodePath, so
        // the test holds whatever that decoding gives.
        const QByteArray folder("t\xff\xfe");
        const ParsedListCommand parsed =
            parse({folder, "--filter", "a\xff", "--export", "o\xff.csv"});
        QVERIFY(parsed.ok());
        QCOMPARE(parsed.command.folder, platform::decodePath(folder.toStdString()));
        QCOMPARE(parsed.command.search.filterText, platform::decodePath("a\xff"));
        QCOMPARE(parsed.command.exportRequest.exportFile, platform::decodePath("o\xff.csv"));
    }

    void rejects_data()
    {
        QTest::addColumn<QByteArrayList>("arguments");
        QTest::addColumn<QString>("error");
        auto row = [](const char* name, QByteArrayList arguments, const char* error) {
            QTest::newRow(name) << arguments << QStringLiteral("error 2: ") + error;
        };
        // No argument and one empty argument both give "no folder given".
        row("nothing", {}, "no folder given");
        row("empty folder", {""}, "no folder given");
        row("unknown option", {"--bogus"}, "unknown option --bogus");
        row("unknown after the folder", {"t", "--sizes"}, "unknown option --sizes");
        row("unknown short", {"-q"}, "unknown option -q");
        // Short options are not combined: -0h is one unknown option.
        row("short options combined", {"-0h"}, "unknown option -0h");
        row("two folders", {"t", "t"}, "only one folder can be listed");
        row("two folders after --", {"--", "t", "t"}, "only one folder can be listed");
        row("folder on both sides of --", {"t", "--", "t"}, "only one folder can be listed");
        // A lone "-" counts as a folder name, so with t it is a second folder.
        row("folder and -", {"t", "-"}, "only one folder can be listed");
        row("folder and an empty one", {"t", ""}, "only one folder can be listed");
        row("bad option before help", {"--bogus", "--help"}, "unknown option --bogus");
        row("bad value before help", {"--list", "bad", "--help"},
            "--list takes both, files or folders");
        row("export error before help", {"--format", "pdf", "--help"},
            "--format takes html, txt, csv, xls or xlsx");

        // Each option that takes a value, given last, so nothing can follow it.
        for (const char* option : {"--list", "--filter", "--strategy", "--exclude", "--max-depth",
                                   "--min-size", "--max-size", "--newer", "--older", "--check",
                                   "--target-folder", "--threads", "--folder-timeout", "--save",
                                   "--open", "--export", "--format", "--columns", "--sort"}) {
            QTest::addRow("%s without value", option)
                << QByteArrayList{"t", option}
                << QStringLiteral("error 2: %1 needs a value").arg(QLatin1String(option));
        }
        // The missing value is reported before the missing folder.
        row("no folder and no value", {"--list"}, "--list needs a value");
        row("save without a name", {"t", "--save", ""}, "--save needs a file name");
        row("open without a name", {"--open", ""}, "--open needs a file name");
        // Unlike options where the last one counts, a second --open is an error.
        row("open two lists", {"--open", "a", "--open", "b"}, "only one list can be opened");
        row("open and a folder", {"--open", "a", "t"},
            "--open reads a saved list: no FOLDER can be given with it");
        // Any search option with --open is rejected, since a saved list keeps the options of its
        // search.
        row("open and a search option", {"--open", "a", "--filter", "*.txt"},
            "--filter cannot be combined with --open: a saved list keeps the options of its "
            "search");
        row("open and threads", {"--threads", "2", "--open", "a"},
            "--threads cannot be combined with --open: a saved list keeps the options of its "
            "search");
        // The json-with-export conflict applies to an opened list as well.
        row("open, json and export", {"--open", "a", "--json", "--export", "o.csv"},
            "--json and --null print the list; they cannot be combined with --export");

        const char listKind[] = "--list takes both, files or folders";
        row("list bad", {"t", "--list", "bad"}, listKind);
        row("list empty", {"t", "--list", ""}, listKind);
        row("list in capitals", {"t", "--list", "Files"}, listKind);
        row("strategy bad", {"t", "--strategy", "x"}, "--strategy takes grouped or as-found");
        // The position in the mask error is one past the text's length here: 5 for the four
        // characters of [abc, 2 for [ at the end.
        row("exclude bad mask", {"t", "--exclude", "[abc"}, "'[abc' is an invalid mask at (5)");
        const char depth[] = "--max-depth takes a number of levels from 0 to 2147483647";
        row("max depth negative", {"t", "--max-depth", "-1"}, depth);
        row("max depth text", {"t", "--max-depth", "x"}, depth);
        // One past the largest 32-bit signed value.
        row("max depth too deep", {"t", "--max-depth", "2147483648"}, depth);
        row("max depth empty", {"t", "--max-depth", ""}, depth);
        // A number too large even for 64 bits gets the same range message, not a different
        // failure.
        row("max depth beyond 64 bits", {"t", "--max-depth", "99999999999999999999"}, depth);
        const char minSize[] = "--min-size takes a number of bytes, optionally followed by K, M, "
                               "G or T (1024-based: 1K is 1024 bytes)";
        // A negative size has its own message, also with a suffix, as -1K shows.
        row("min size negative", {"t", "--min-size", "-5"}, "--min-size cannot be negative");
        row("max size negative", {"t", "--max-size", "-1K"}, "--max-size cannot be negative");
        row("min size empty", {"t", "--min-size", ""}, minSize);
        row("min size suffix alone", {"t", "--min-size", "K"}, minSize);
        row("min size fraction", {"t", "--min-size", "1.5M"}, minSize);
        // Only a single-letter suffix is read; KB and the P beyond T are rejected.
        row("min size KB", {"t", "--min-size", "10KB"}, minSize);
        row("min size unknown suffix", {"t", "--min-size", "10P"}, minSize);
        // A leading blank or plus sign is not allowed; the value must start with a digit.
        row("min size with a blank", {"t", "--min-size", " 4"}, minSize);
        row("min size with a plus", {"t", "--min-size", "+4"}, minSize);
        row("min size word", {"t", "--min-size", "big"}, minSize);
        // 2^63, exactly one past the largest size.
        row("min size beyond 63 bits", {"t", "--min-size", "9223372036854775808"},
            "--min-size takes at most 9223372036854775807 bytes (8388607T)");
        // 8388608T is 2^23 × 2^40 = 2^63, again one past the largest size.
        row("max size beyond 63 bits in T", {"t", "--max-size", "8388608T"},
            "--max-size takes at most 9223372036854775807 bytes (8388607T)");
        row("max size beyond 64 bits", {"t", "--max-size", "99999999999999999999999"},
            "--max-size takes at most 9223372036854775807 bytes (8388607T)");
        // The message states both bounds in bytes after the suffixes are applied: 2K is 2048.
        row("max below min", {"t", "--min-size", "2K", "--max-size", "1000"},
            "--max-size (1000 bytes) is less than --min-size (2048 bytes): nothing could be "
            "listed");
        // The same text is built for whichever time option fails; these rows use --newer.
        const char when[] = "--newer takes a date (YYYY-MM-DD), a date and time (YYYY-MM-DD "
                            "HH:MM[:SS]) or a number of days";
        row("newer word", {"t", "--newer", "yesterday"}, when);
        row("newer empty", {"t", "--newer", ""}, when);
        row("newer short month", {"t", "--newer", "2024-6-01"}, when);
        row("newer hour alone", {"t", "--newer", "2024-06-10 12"}, when);
        // Exactly one blank or T may separate date and time.
        row("newer two blanks", {"t", "--newer", "2024-06-10  12:30"}, when);
        // Zone suffixes are rejected, so a given time is always local.
        row("newer with a zone", {"t", "--newer", "2024-06-10T12:30Z"}, when);
        row("newer with a fraction of a second", {"t", "--newer", "2024-06-10 12:30:15.5"}, when);
        row("newer negative days", {"t", "--newer", "-3"},
            "--newer takes a number of days back from now, not a negative one");
        // 106751991167300 days is 9223372036854720000 seconds, within 2^63 − 1; one more day adds
        // 86400 and no longer fits.
        row("newer too many days", {"t", "--newer", "106751991167301"},
            "--newer takes at most 106751991167300 days");
        // Each month's length is checked, with February 29 only in leap years.
        row("february 30", {"t", "--newer", "2025-02-30"},
            "--newer: 2025-02-30 is not a valid date");
        row("february 29 of a common year", {"t", "--older", "2023-02-29"},
            "--older: 2023-02-29 is not a valid date");
        row("april 31", {"t", "--older", "2024-04-31 10:00"},
            "--older: 2024-04-31 is not a valid date");
        row("month 13", {"t", "--newer", "2024-13-01"}, "--newer: 2024-13-01 is not a valid date");
        row("month 0", {"t", "--newer", "2024-00-10"}, "--newer: 2024-00-10 is not a valid date");
        row("day 0", {"t", "--newer", "2024-01-00"}, "--newer: 2024-01-00 is not a valid date");
        // 24:00 and second 60 are rejected, so the hour ends at 23:59:59.
        row("hour 24", {"t", "--newer", "2024-06-10 24:00"},
            "--newer: 24:00 is not a valid time of day");
        row("minute 60", {"t", "--newer", "2024-06-10T12:60"},
            "--newer: 12:60 is not a valid time of day");
        row("second 60", {"t", "--older", "2024-06-10 12:30:60"},
            "--older: 12:30:60 is not a valid time of day");
        const char dates[] = "--older names a time that is not after --newer: nothing could be "
                             "listed";
        // Newer includes its instant and older excludes it, so equal bounds leave nothing to list.
        row("older equal to newer", {"t", "--newer", "2024-01-01", "--older", "2024-01-01"}, dates);
        row("older before newer", {"t", "--older", "2024-01-01", "--newer", "2024-06-01"}, dates);
        // 2 days ago (kNow − 172800) is later than 3 days ago (kNow − 259200), so older would come
        // before newer.
        row("older days before newer days", {"t", "--newer", "2", "--older", "3"}, dates);
        const char check[] = "--check takes windows, onedrive or macos";
        row("check unknown", {"t", "--check", "linux"}, check);
        row("check empty", {"t", "--check", ""}, check);
        // Targets must be named whole; no prefix is accepted.
        row("check of a part", {"t", "--check", "win"}, check);
        row("target folder without check", {"t", "--target-folder", "C:\\Backup"},
            "--target-folder needs --check");
        row("target folder empty", {"t", "--check", "windows", "--target-folder", ""},
            "--target-folder needs a folder name");
        // The problem column exists only for a checked list.
        row("problem column without check", {"t", "--export", "o.csv", "--columns", "name,problem"},
            "--columns problem needs --check");
        const char threads[] = "--threads takes a number from 1 to 256";
        row("no threads", {"t", "--threads", "0"}, threads);
        row("too many threads", {"t", "--threads", "257"}, threads);
        const char timeout[] = "--folder-timeout takes a number of seconds from 0 to 86400";
        row("folder time limit too long", {"t", "--folder-timeout", "86401"}, timeout);
        row("negative folder time limit", {"t", "--folder-timeout", "-1"}, timeout);
        // Numbers take no unit or other trailing text, for timeouts and threads alike.
        row("folder time limit with a unit", {"t", "--folder-timeout", "5s"}, timeout);
        row("threads with a letter", {"t", "--threads", "1x"}, threads);
        row("threads with a blank", {"t", "--threads", " 4"}, threads);
        const char forms[] = "--json and --null cannot be combined";
        row("json and null", {"t", "--json", "--null"}, forms);
        row("-0 and json", {"t", "-0", "--json"}, forms);
        // The json-null conflict is reported before the conflict with --export.
        row("json and null after json", {"t", "--json", "--json", "--null", "--export", "x"},
            forms);
        const char printed[] = "--json and --null print the list; they cannot be combined with "
                               "--export";
        row("json and export", {"t", "--json", "--export", "out.html"}, printed);
        row("export and -0", {"t", "--export", "out.html", "-0"}, printed);
        row("export empty", {"t", "--export", ""}, "--export needs a file name");
        const char format[] = "--format takes html, txt, csv, xls or xlsx";
        row("format bad", {"t", "--format", "pdf"}, format);
        // Format names must be lower case, though file extensions need not be.
        row("format in capitals", {"t", "--format", "HTML"}, format);
        const char columns[] = "--columns takes name, date, type, size, length and problem, "
                               "separated by commas";
        row("columns bad", {"t", "--columns", "bad"}, columns);
        row("columns with an empty one", {"t", "--columns", "name,,size"}, columns);
        // A column named change is not accepted by the lister.
        row("columns with the change of a comparison", {"t", "--columns", "name,change"}, columns);
        const char sort[] = "--sort takes name, date, type, size, length or problem, optionally "
                            "followed by :asc or :desc";
        row("sort bad", {"t", "--sort", "bad"}, sort);
        row("sort bad order", {"t", "--sort", "name:up"}, sort);
        row("sort order only", {"t", "--sort", ":desc"}, sort);
        row("sort in capitals", {"t", "--sort", "NAME"}, sort);
        // Only one order suffix may follow the column name.
        row("sort order twice", {"t", "--sort", "name:desc:desc"}, sort);
        const char needsExport[] = "--format, --columns, --no-header, --tree, --hide-initial-path "
                                   "and --hide-extension need --export";
        // Each export flag given without --export.
        for (const char* option :
             {"--no-header", "--tree", "--hide-initial-path", "--hide-extension"}) {
            QTest::addRow("%s without export", option)
                << QByteArrayList{"t", option} << QStringLiteral("error 2: ") + needsExport;
        }
        row("format without export", {"t", "--format", "html"}, needsExport);
        row("columns without export", {"t", "--columns", "name"}, needsExport);
        row("export pdf", {"t", "--export", "out.pdf"},
            "cannot tell the format from the file name out.pdf: give --format html, txt, csv, "
            "xls or xlsx");
        row("export without extension", {"t", "--export", "out"},
            "cannot tell the format from the file name out: give --format html, txt, csv, xls "
            "or xlsx");
        // The dot in the folder part does not count: the extension is sought only in the last path
        // part.
        row("export with a dot in the folder", {"t", "--export", "dir.v/out"},
            "cannot tell the format from the file name dir.v/out: give --format html, txt, "
            "csv, xls or xlsx");
        // xls may not write to a .xlsx name.
        row("xls to an xlsx name", {"t", "--export", "out.xlsx", "--format", "xls"},
            "--format xls cannot write a file whose name ends in .xlsx");
        // xlsx needs a name ending in .xlsx.
        row("xlsx to an xls name", {"t", "--export", "out.xls", "--format", "xlsx"},
            "--format xlsx needs a file name ending in .xlsx");

        // The export's options are read before all others, from the whole
        // command line up to "--": their errors come first, and an argument
        // after an option of the search that is an export option is taken
        // as that export option, not as the value.
        row("export error before a search error", {"t", "--threads", "0", "--format", "foo"},
            format);
        // The export error wins even over an unknown option placed before it.
        row("export error before an unknown option", {"--bogus", "--format", "foo"}, format);
        row("export error before a second folder", {"t", "t", "--columns", "x"}, columns);
        // Even --help comes second to an export error, since the export options are read first.
        row("export error before help", {"--help", "--export"}, "--export needs a value");
        // An export option takes the next argument as its value even when it looks like an option,
        // so the file is named --help.
        row("export file named like help", {"t", "--export", "--help"},
            "cannot tell the format from the file name --help: give --format html, txt, csv, "
            "xls or xlsx");
        row("export file named like an option", {"--export", "--list", "t"},
            "cannot tell the format from the file name --list: give --format html, txt, csv, "
            "xls or xlsx");
        // The export pass claims --tree first, which leaves --filter with no value.
        row("filter followed by an export flag", {"t", "--filter", "--tree"},
            "--filter needs a value");
        row("filter followed by export", {"t", "--filter", "--export", "out.html"},
            "--filter needs a value");
        // "--" becomes the sort value rather than ending options, and fails as a column name.
        row("sort of --", {"t", "--sort", "--"}, sort);
        // Between search options, errors come in argument order: the mask before the thread count.
        row("exclude error before threads", {"t", "--exclude", "[", "--threads", "0"},
            "'[' is an invalid mask at (2)");
    }
    void rejects()
    {
        QFETCH(QByteArrayList, arguments);
        QFETCH(QString, error);
        QCOMPARE(summary(parse(arguments)), error);
    }

    // Local times are read in the process's zone (TZ), also where its
    // clocks change: a skipped time means the instant of the jump, a
    // repeated one its first occurrence.
    void localTimes_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QByteArray>("when");
        QTest::addColumn<QString>("utc");
        QTest::newRow("UTC, the epoch")
            << QByteArray("UTC0") << QByteArray("1970-01-01") << "1970-01-01T00:00:00Z";
        // The last second of year 9999 converts exactly.
        QTest::newRow("UTC, the last second of 9999")
            << QByteArray("UTC0") << QByteArray("9999-12-31T23:59:59") << "9999-12-31T23:59:59Z";
        // EST5 is UTC−5, so local midnight is 05:00Z.
        QTest::newRow("west of UTC")
            << QByteArray("EST5") << QByteArray("2024-06-10") << "2024-06-10T05:00:00Z";
        // Midnight in summer time (UTC+2) is 22:00Z the day before.
        QTest::newRow("summer time")
            << QByteArray(kZone) << QByteArray("2024-07-01 00:00") << "2024-06-30T22:00:00Z";
        // 02:30 falls in the skipped hour, so it means the jump itself: 01:00Z, the same instant
        // as local 03:00.
        QTest::newRow("skipped hour")
            << QByteArray(kZone) << QByteArray("2024-03-31 02:30") << "2024-03-31T01:00:00Z";
        QTest::newRow("just after the skipped hour")
            << QByteArray(kZone) << QByteArray("2024-03-31 03:00") << "2024-03-31T01:00:00Z";
        // A repeated time takes its first occurrence, still in summer time: 02:30 − 2 hours is
        // 00:30Z.
        QTest::newRow("repeated hour, first time")
            << QByteArray(kZone) << QByteArray("2024-10-27 02:30") << "2024-10-27T00:30:00Z";
        // After the repeat the offset is UTC+1: 03:00 is 02:00Z.
        QTest::newRow("after the repeated hour")
            << QByteArray(kZone) << QByteArray("2024-10-27 03:00") << "2024-10-27T02:00:00Z";
        // Clocks put forward at midnight: the day begins at 01:00.
        QTest::newRow("skipped midnight") << QByteArray("BRT3BRST,M11.1.0/0,M2.3.0/0")
                                          << QByteArray("2018-11-04") << "2018-11-04T03:00:00Z";
        // Clocks put back at midnight: the day begins at the first 00:00.
        QTest::newRow("repeated midnight") << QByteArray("BRT3BRST,M11.1.0/0,M2.3.0/0")
                                           << QByteArray("2019-02-16") << "2019-02-16T02:00:00Z";
    }
    void localTimes()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QByteArray, when);
        QFETCH(QString, utc);
        // The row's zone is set only for the parse and restored before QCOMPARE, which returns on
        // failure and would otherwise leave the zone set for later rows.
        setZone(zone);
        const ParsedListCommand parsed = parse({"t", "--newer", when});
        setZone(kZone);
        QCOMPARE(summary(parsed), "folder=t newer=" + utc);
    }

    void helpText()
    {
        // Compared byte for byte, so any change to the help has to be made in kHelp too.
        QCOMPARE(QByteArray::fromStdString(listHelpText()), QByteArray(kHelp));
        // The help must start with the usage text followed by the options heading.
        QVERIFY(listHelpText().starts_with(listUsageText() + "\noptions:\n"));
    }

    // A name given twice would leave one of its options unreachable.
    void namesAreUnique()
    {
        // Long and short names share one set, so a short name equal to some long name is caught
        // too.
        std::set<std::string> names;
        for (const ListOption& option : listOptions()) {
            QVERIFY2(names.insert(option.longName).second, option.longName);
            if (option.shortName)
                QVERIFY2(names.insert(option.shortName).second, option.shortName);
            // An option takes a value exactly when its help shows one.
            QCOMPARE(option.takesValue(), option.helpValue != nullptr);
            // Exactly the setting options have a setter.
            QCOMPARE(option.kind == ListOption::Kind::Setting, option.set != nullptr);
        }
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestListCommandLine)
#include "tst_list_command_line.moc"
