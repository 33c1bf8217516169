// The lister's command line read without running the lister: argument
// vectors and the command or the error each makes.

#include "cli/list_options.h"
#include "platform/path_codec.h"

#include <QTest>
#include <set>

namespace {

const char* columnName(int column)
{
    static const char* const names[] = {"name", "date", "type", "size", "length"};
    return names[column];
}

// The command in short: the folder and every setting that differs from a
// command line that names the folder alone.
QString summary(const ParsedListCommand& parsed)
{
    if (!parsed.ok())
        return QStringLiteral("error %1: %2")
            .arg(parsed.exitStatus)
            .arg(QString::fromStdString(parsed.error));
    const ListCommand& c = parsed.command;
    if (c.help)
        return QStringLiteral("help");
    const ListCommand plain;
    QStringList s{QStringLiteral("folder=") + c.folder};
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
    if (c.showAsFound)
        s << QStringLiteral("as-found");
    if (!c.search.excludeMasks.isEmpty())
        s << QStringLiteral("exclude=") + c.search.excludeMasks.join(QLatin1Char('|'));
    if (c.search.maxDepth != plain.search.maxDepth)
        s << QStringLiteral("max-depth=%1").arg(c.search.maxDepth);
    if (c.form == OutputForm::Json)
        s << QStringLiteral("json");
    if (c.form == OutputForm::Null)
        s << QStringLiteral("null");
    if (c.quiet)
        s << QStringLiteral("quiet");
    if (c.threads != plain.threads)
        s << QStringLiteral("threads=%1").arg(c.threads);
    const ListExportRequest& e = c.exportRequest;
    if (!e.exportFile.isEmpty()) {
        static const char* const types[] = {"html", "txt", "csv", "spreadsheet"};
        s << QStringLiteral("export=") + e.exportFile
          << QStringLiteral("type=") + QLatin1String(types[int(e.options.type)]);
        if (e.xlsxFormat)
            s << QStringLiteral("xlsx");
    }
    if (e.sortColumn)
        s << QStringLiteral("sort=") + QLatin1String(columnName(*e.sortColumn)) +
                 (e.sortDescending ? QStringLiteral(":desc") : QString());
    if (e.options.columns != plain.exportRequest.options.columns) {
        QStringList columns;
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
    return s.join(QLatin1Char(' '));
}

ParsedListCommand parse(const QByteArrayList& arguments)
{
    std::vector<std::string> args;
    for (const QByteArray& a : arguments)
        args.push_back(a.toStdString());
    return parseListCommand(args);
}

// The help as the lister has always printed it.
const char kHelp[] =
    "usage: tindrel-list FOLDER [--list both|files|folders] [--filter TEXT]\n"
    "                    [--case-sensitive] [--no-subfolders] [--no-sizes]\n"
    "                    [--strategy grouped|as-found] [--exclude MASK]\n"
    "                    [--max-depth N] [--json] [--null] [--quiet]\n"
    "                    [--threads N]\n"
    "                    [--sort "
    "name|date|type|size|length|name:asc|date:asc|type:asc|size:asc|length:asc|name:desc|date:"
    "desc|type:desc|size:desc|length:desc]\n"
    "                    [--export FILE] [--format html|txt|csv|xls|xlsx]\n"
    "                    [--columns name,date,type,size,length] [--no-header] [--tree]\n"
    "                    [--hide-initial-path] [--hide-extension]\n"
    "\n"
    "options:\n"
    "  --list KIND              list both (files and folders), only files or only folders\n"
    "  --filter TEXT            list only names that a mask of TEXT accepts (default *)\n"
    "  --case-sensitive         the filter's items are plain texts, matched with their case\n"
    "  --no-subfolders          list the folder's own entries only\n"
    "  --no-sizes               do not add up folder sizes (much faster)\n"
    "  --strategy ORDER         grouped: each folder's entries first; as-found: walk order\n"
    "  --exclude MASK           skip entries whose name matches MASK; repeatable\n"
    "  --max-depth N            list folders deeper than N levels below FOLDER, do not enter "
    "them\n"
    "  --json                   print one JSON object per record (JSON Lines)\n"
    "  -0, --null               print each path followed by a NUL byte\n"
    "  --quiet                  do not report unreadable folders (the exit status still does)\n"
    "  --threads N              read folders on N threads (default: enough for the disk)\n"
    "  --sort COLUMN[:asc|:desc]\n"
    "                           sort by name, date, type, size or length, as a header click "
    "does;\n"
    "                           ascending unless :desc follows\n"
    "  --export FILE            write the list to FILE instead of printing it\n"
    "  --format FORMAT          the export's format: html, txt, csv, xls or xlsx (default: by "
    "name)\n"
    "  --columns LIST           the exported columns, from name,date,type,size,length\n"
    "  --no-header              export no header line\n"
    "  --tree                   indent exported names by their folder level\n"
    "  --hide-initial-path      export names without the listed folder's path\n"
    "  --hide-extension         export file names without their extension\n"
    "  -h, --help               show this help and exit\n"
    "  --                       end the options: FOLDER may begin with -\n";

} // namespace

class TestListCommandLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsCommand_data()
    {
        QTest::addColumn<QByteArrayList>("arguments");
        QTest::addColumn<QString>("command");
        auto row = [](const char* name, QByteArrayList arguments, const char* command) {
            QTest::newRow(name) << arguments << QString::fromUtf8(command);
        };
        row("folder", {"t"}, "folder=t");
        row("list both", {"t", "--list", "both"}, "folder=t");
        row("list files", {"t", "--list", "files"}, "folder=t list=files");
        row("list folders", {"t", "--list", "folders"}, "folder=t list=folders");
        row("filter", {"t", "--filter", "*.txt"}, "folder=t filter=*.txt");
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
        row("max depth highest", {"t", "--max-depth", "2147483647"},
            "folder=t max-depth=2147483647");
        row("max depth with zeros", {"t", "--max-depth", "007"}, "folder=t max-depth=7");
        row("json twice", {"t", "--json", "--json"}, "folder=t json");
        row("null", {"t", "--null"}, "folder=t null");
        row("null short and long", {"t", "--null", "-0"}, "folder=t null");
        row("quiet", {"t", "--quiet"}, "folder=t quiet");
        row("one thread", {"t", "--threads", "1"}, "folder=t threads=1");
        row("most threads", {"t", "--threads", "256"}, "folder=t threads=256");
        row("sort", {"t", "--sort", "name"}, "folder=t sort=name");
        row("sort ascending", {"t", "--sort", "name:asc"}, "folder=t sort=name");
        row("sort descending", {"t", "--sort", "size:desc"}, "folder=t sort=size:desc");
        row("last sort counts", {"t", "--sort", "size", "--sort", "length:desc"},
            "folder=t sort=length:desc");
        row("sorted json", {"t", "--sort", "date", "--json"}, "folder=t json sort=date");
        row("export html", {"t", "--export", "out.html"}, "folder=t export=out.html type=html");
        row("export htm", {"t", "--export", "out.htm"}, "folder=t export=out.htm type=html");
        row("export txt", {"t", "--export", "out.txt"}, "folder=t export=out.txt type=txt");
        row("export name in capitals", {"t", "--export", "OUT.CSV"},
            "folder=t export=OUT.CSV type=csv");
        row("export xlsx", {"t", "--export", "out.xlsx"},
            "folder=t export=out.xlsx type=spreadsheet");
        row("export xls", {"t", "--export", "out.xls"}, "folder=t export=out.xls type=spreadsheet");
        row("format over no extension", {"t", "--export", "out", "--format", "csv"},
            "folder=t export=out type=csv");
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
        row("columns with blanks", {"t", "--export", "o.csv", "--columns", "length, date ,type"},
            "folder=t export=o.csv type=csv columns=date,type,length");
        row("no columns", {"t", "--export", "o.csv", "--columns", ""},
            "folder=t export=o.csv type=csv columns=");
        row("last columns count",
            {"t", "--export", "o.csv", "--columns", "size", "--columns", "date"},
            "folder=t export=o.csv type=csv columns=date");
        row("export before the folder", {"--export", "out.csv", "t"},
            "folder=t export=out.csv type=csv");
        row("options end before", {"--", "t"}, "folder=t");
        row("options end after", {"t", "--"}, "folder=t");
        row("folder like an option", {"--list", "files", "--", "-dash"}, "folder=-dash list=files");
        row("folder like help", {"--", "-h"}, "folder=-h");
        row("folder like an export option", {"--", "--export"}, "folder=--export");
        row("folder named -", {"-"}, "folder=-");
        row("empty argument before the folder", {"", "t"}, "folder=t");
        row("filter --", {"t", "--filter", "--"}, "folder=t filter=--");
        row("filter -- then an option", {"t", "--filter", "--", "--json"},
            "folder=t filter=-- json");
        row("filter like an option", {"t", "--filter", "--quiet"}, "folder=t filter=--quiet");
        row("help", {"--help"}, "help");
        row("help short", {"-h"}, "help");
        row("help after the folder", {"t", "--help"}, "help");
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
        row("nothing", {}, "no folder given");
        row("empty folder", {""}, "no folder given");
        row("unknown option", {"--bogus"}, "unknown option --bogus");
        row("unknown after the folder", {"t", "--sizes"}, "unknown option --sizes");
        row("unknown short", {"-x"}, "unknown option -x");
        row("short options combined", {"-0h"}, "unknown option -0h");
        row("two folders", {"t", "t"}, "only one folder can be listed");
        row("two folders after --", {"--", "t", "t"}, "only one folder can be listed");
        row("folder on both sides of --", {"t", "--", "t"}, "only one folder can be listed");
        row("folder and -", {"t", "-"}, "only one folder can be listed");
        row("folder and an empty one", {"t", ""}, "only one folder can be listed");
        row("bad option before help", {"--bogus", "--help"}, "unknown option --bogus");
        row("bad value before help", {"--list", "bad", "--help"},
            "--list takes both, files or folders");
        row("export error before help", {"--format", "pdf", "--help"},
            "--format takes html, txt, csv, xls or xlsx");

        for (const char* option : {"--list", "--filter", "--strategy", "--exclude", "--max-depth",
                                   "--threads", "--export", "--format", "--columns", "--sort"}) {
            QTest::addRow("%s without value", option)
                << QByteArrayList{"t", option}
                << QStringLiteral("error 2: %1 needs a value").arg(QLatin1String(option));
        }
        row("no folder and no value", {"--list"}, "--list needs a value");

        const char listKind[] = "--list takes both, files or folders";
        row("list bad", {"t", "--list", "bad"}, listKind);
        row("list empty", {"t", "--list", ""}, listKind);
        row("list in capitals", {"t", "--list", "Files"}, listKind);
        row("strategy bad", {"t", "--strategy", "x"}, "--strategy takes grouped or as-found");
        row("exclude bad mask", {"t", "--exclude", "[abc"}, "'[abc' is an invalid mask at (5)");
        const char depth[] = "--max-depth takes a number of levels from 0 to 2147483647";
        row("max depth negative", {"t", "--max-depth", "-1"}, depth);
        row("max depth text", {"t", "--max-depth", "x"}, depth);
        row("max depth too deep", {"t", "--max-depth", "2147483648"}, depth);
        row("max depth empty", {"t", "--max-depth", ""}, depth);
        row("max depth beyond 64 bits", {"t", "--max-depth", "99999999999999999999"}, depth);
        const char threads[] = "--threads takes a number from 1 to 256";
        row("no threads", {"t", "--threads", "0"}, threads);
        row("too many threads", {"t", "--threads", "257"}, threads);
        row("threads with a letter", {"t", "--threads", "1x"}, threads);
        row("threads with a blank", {"t", "--threads", " 4"}, threads);
        const char forms[] = "--json and --null cannot be combined";
        row("json and null", {"t", "--json", "--null"}, forms);
        row("-0 and json", {"t", "-0", "--json"}, forms);
        row("json and null after json", {"t", "--json", "--json", "--null", "--export", "x"},
            forms);
        const char printed[] = "--json and --null print the list; they cannot be combined with "
                               "--export";
        row("json and export", {"t", "--json", "--export", "out.html"}, printed);
        row("export and -0", {"t", "--export", "out.html", "-0"}, printed);
        row("export empty", {"t", "--export", ""}, "--export needs a file name");
        const char format[] = "--format takes html, txt, csv, xls or xlsx";
        row("format bad", {"t", "--format", "pdf"}, format);
        row("format in capitals", {"t", "--format", "HTML"}, format);
        const char columns[] = "--columns takes name, date, type, size and length, separated by "
                               "commas";
        row("columns bad", {"t", "--columns", "bad"}, columns);
        row("columns with an empty one", {"t", "--columns", "name,,size"}, columns);
        const char sort[] = "--sort takes name, date, type, size or length, optionally followed "
                            "by :asc or :desc";
        row("sort bad", {"t", "--sort", "bad"}, sort);
        row("sort bad order", {"t", "--sort", "name:up"}, sort);
        row("sort order only", {"t", "--sort", ":desc"}, sort);
        row("sort in capitals", {"t", "--sort", "NAME"}, sort);
        row("sort order twice", {"t", "--sort", "name:desc:desc"}, sort);
        const char needsExport[] = "--format, --columns, --no-header, --tree, --hide-initial-path "
                                   "and --hide-extension need --export";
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
        row("export with a dot in the folder", {"t", "--export", "dir.v/out"},
            "cannot tell the format from the file name dir.v/out: give --format html, txt, "
            "csv, xls or xlsx");
        row("xls to an xlsx name", {"t", "--export", "out.xlsx", "--format", "xls"},
            "--format xls cannot write a file whose name ends in .xlsx");
        row("xlsx to an xls name", {"t", "--export", "out.xls", "--format", "xlsx"},
            "--format xlsx needs a file name ending in .xlsx");

        // The export's options are read before all others, from the whole
        // command line up to "--": their errors come first, and an argument
        // after an option of the search that is an export option is taken
        // as that export option, not as the value.
        row("export error before a search error", {"t", "--threads", "0", "--format", "foo"},
            format);
        row("export error before an unknown option", {"--bogus", "--format", "foo"}, format);
        row("export error before a second folder", {"t", "t", "--columns", "x"}, columns);
        row("export error before help", {"--help", "--export"}, "--export needs a value");
        row("export file named like help", {"t", "--export", "--help"},
            "cannot tell the format from the file name --help: give --format html, txt, csv, "
            "xls or xlsx");
        row("export file named like an option", {"--export", "--list", "t"},
            "cannot tell the format from the file name --list: give --format html, txt, csv, "
            "xls or xlsx");
        row("filter followed by an export flag", {"t", "--filter", "--tree"},
            "--filter needs a value");
        row("filter followed by export", {"t", "--filter", "--export", "out.html"},
            "--filter needs a value");
        row("sort of --", {"t", "--sort", "--"}, sort);
        row("exclude error before threads", {"t", "--exclude", "[", "--threads", "0"},
            "'[' is an invalid mask at (2)");
    }
    void rejects()
    {
        QFETCH(QByteArrayList, arguments);
        QFETCH(QString, error);
        QCOMPARE(summary(parse(arguments)), error);
    }

    void helpText()
    {
        QCOMPARE(QByteArray::fromStdString(listHelpText()), QByteArray(kHelp));
        QVERIFY(listHelpText().starts_with(listUsageText() + "\noptions:\n"));
    }

    // A name given twice would leave one of its options unreachable.
    void namesAreUnique()
    {
        std::set<std::string> names;
        for (const ListOption& option : listOptions()) {
            QVERIFY2(names.insert(option.longName).second, option.longName);
            if (option.shortName)
                QVERIFY2(names.insert(option.shortName).second, option.shortName);
            QCOMPARE(option.takesValue(), option.helpValue != nullptr);
            QCOMPARE(option.kind == ListOption::Kind::Setting, option.set != nullptr);
        }
    }
};

QTEST_GUILESS_MAIN(TestListCommandLine)
#include "tst_list_command_line.moc"
