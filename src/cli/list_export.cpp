#include "cli/list_export.h"

#include "export/export_writer.h"
#include "listview/column_sort.h"
#include "platform/path_codec.h"
#include "platform/signal_exit.h"
#include "search/result_list.h"
#include "search/search_error.h"

#include <QStringList>
#include <csignal>
#include <cstdlib>
#include <cstring>

const char kExportUsage[] =
    "                    [--sort name|date|type|size|length|name:asc|date:asc|type:asc|"
    "size:asc|length:asc|name:desc|date:desc|type:desc|size:desc|length:desc]\n"
    "                    [--export FILE] [--format html|txt|csv|xls|xlsx]\n"
    "                    [--columns name,date,type,size,length] [--no-header] [--tree]\n"
    "                    [--hide-initial-path] [--hide-extension]\n";

const char kExportHelp[] =
    "  --sort COLUMN[:asc|:desc]\n"
    "                           sort by name, date, type, size or length, as a header click does;\n"
    "                           ascending unless :desc follows\n"
    "  --export FILE            write the list to FILE instead of printing it\n"
    "  --format FORMAT          the export's format: html, txt, csv, xls or xlsx (default: by "
    "name)\n"
    "  --columns LIST           the exported columns, from name,date,type,size,length\n"
    "  --no-header              export no header line\n"
    "  --tree                   indent exported names by their folder level\n"
    "  --hide-initial-path      export names without the listed folder's path\n"
    "  --hide-extension         export file names without their extension\n";

namespace {

int columnByName(const QString& name)
{
    static const char* const names[] = {"name", "date", "type", "size", "length"};
    for (int i = 0; i < 5; ++i) {
        if (name == QLatin1String(names[i]))
            return i;
    }
    return -1;
}

} // namespace

bool takeExportArguments(int& argc, char** argv, ListExportRequest& request, std::string& error)
{
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            // What follows is no option: keep it all.
            while (i < argc)
                argv[out++] = argv[i++];
            break;
        }
        auto value = [&](const char* option) -> const char* {
            if (i + 1 >= argc) {
                error = std::string(option) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--export") {
            const char* v = value("--export");
            if (!v)
                return false;
            request.exportFile = platform::decodePath(v);
            if (request.exportFile.isEmpty()) {
                error = "--export needs a file name";
                return false;
            }
        } else if (arg == "--format") {
            const char* v = value("--format");
            if (!v)
                return false;
            const std::string f = v;
            request.formatGiven = true;
            request.exportOnlyOptionGiven = true;
            if (f == "html")
                request.type = ExportType::Html;
            else if (f == "txt")
                request.type = ExportType::Txt;
            else if (f == "csv")
                request.type = ExportType::Csv;
            else if (f == "xls" || f == "xlsx") {
                request.type = ExportType::Spreadsheet;
                request.xlsxFormat = f == "xlsx";
            } else {
                error = "--format takes html, txt, csv, xls or xlsx";
                return false;
            }
        } else if (arg == "--columns") {
            const char* v = value("--columns");
            if (!v)
                return false;
            request.exportOnlyOptionGiven = true;
            request.options.columns.fill(false);
            const QString list = QString::fromUtf8(v);
            if (!list.isEmpty()) {
                for (const QString& name : list.split(QLatin1Char(','))) {
                    const int c = columnByName(name.trimmed());
                    if (c < 0) {
                        error = "--columns takes name, date, type, size and length, "
                                "separated by commas";
                        return false;
                    }
                    request.options.columns[size_t(c)] = true;
                }
            }
        } else if (arg == "--no-header") {
            request.options.includeHeaders = false;
            request.exportOnlyOptionGiven = true;
        } else if (arg == "--tree") {
            request.options.treeview = true;
            request.exportOnlyOptionGiven = true;
        } else if (arg == "--hide-initial-path") {
            request.options.nameOptions.HideInitialPath = true;
            request.exportOnlyOptionGiven = true;
        } else if (arg == "--hide-extension") {
            request.options.nameOptions.HideFileExtension = true;
            request.exportOnlyOptionGiven = true;
        } else if (arg == "--sort") {
            const char* v = value("--sort");
            if (!v)
                return false;
            QString s = QString::fromUtf8(v);
            request.sortDescending = false;
            if (s.endsWith(QLatin1String(":desc"))) {
                request.sortDescending = true;
                s.chop(5);
            } else if (s.endsWith(QLatin1String(":asc"))) {
                s.chop(4);
            }
            const int c = columnByName(s);
            if (c < 0) {
                error = "--sort takes name, date, type, size or length, optionally followed by "
                        ":asc or :desc";
                return false;
            }
            request.sortColumn = c;
        } else {
            argv[out++] = argv[i];
            continue;
        }
    }
    argc = out;
    argv[argc] = nullptr;
    return true;
}

bool resolveExportRequest(ListExportRequest& request, const QString& folder,
                          const platform::ProcessFormatSettings& formats, std::string& error)
{
    if (request.exportFile.isEmpty()) {
        if (request.exportOnlyOptionGiven) {
            error = "--format, --columns, --no-header, --tree, --hide-initial-path and "
                    "--hide-extension need --export";
            return false;
        }
        return true;
    }
    const QString& file = request.exportFile;
    const bool xlsxName = isXlsxFileName(file);
    if (!request.type) {
        const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
        const QString ext =
            dot > file.lastIndexOf(QLatin1Char('/')) ? file.mid(dot + 1).toLower() : QString();
        if (ext == QLatin1String("html") || ext == QLatin1String("htm"))
            request.type = ExportType::Html;
        else if (ext == QLatin1String("txt"))
            request.type = ExportType::Txt;
        else if (ext == QLatin1String("csv"))
            request.type = ExportType::Csv;
        else if (ext == QLatin1String("xls") || ext == QLatin1String("xlsx"))
            request.type = ExportType::Spreadsheet;
        else {
            error = "cannot tell the format from the file name " +
                    std::string(platform::toValidUtf8(file).constData()) +
                    ": give --format html, txt, csv, xls or xlsx";
            return false;
        }
    } else if (*request.type == ExportType::Spreadsheet && request.xlsxFormat != xlsxName) {
        // The workbook kind follows the name, as in the window.
        error = request.xlsxFormat ? "--format xlsx needs a file name ending in .xlsx"
                                   : "--format xls cannot write a file whose name ends in .xlsx";
        return false;
    }
    request.options.type = *request.type;
    QString label = folder;
    while (label.size() > 1 && label.endsWith(QLatin1Char('/')))
        label.chop(1);
    request.options.nameOptions.SourceDirectory = label;
    request.options.listSeparator =
        platform::AppFormatSettings::fromProcessFormats(formats).listSeparator;
    request.options.title = QStringLiteral(TINDREL_DISPLAY_NAME);
    return true;
}

bool sortListedRecords(ResultList& list, const ListExportRequest& request,
                       const platform::ProcessFormatSettings& formats, std::string& error,
                       std::vector<qsizetype>* order)
{
    if (order)
        order->clear();
    if (!request.sortColumn)
        return true;
    try {
        std::vector<qsizetype> sorted = computeSortOrder(
            list, *request.sortColumn, request.sortDescending, list.dateFormat(),
            platform::AppFormatSettings::fromProcessFormats(formats).thousandSeparator);
        list.reorderPrefix(sorted);
        if (order)
            *order = std::move(sorted);
    } catch (const SearchError& e) {
        error = platform::toValidUtf8(e.message()).toStdString();
        return false;
    }
    return true;
}

bool writeListExport(const ResultList& list, const ListExportRequest& request, std::string& error,
                     ExportProgress* progress)
{
    ExportRecordAt records = recordsOf(list);
    // A test hook: the export waits for a signal before this record, once
    // its file is open.
    if (const char* hold = std::getenv("TINDREL_LIST_TEST_HOLD_EXPORT_AT")) {
        const qsizetype at = QByteArray(hold).toLongLong();
        records = [at, inner = std::move(records)](qsizetype i) {
            if (i == at)
                platform::announceAndAwaitSignal("export held", {SIGINT, SIGTERM, SIGHUP});
            return inner(i);
        };
    }
    const ExportResult result =
        exportToFile(request.exportFile, request.options, list.count(), records, progress);
    if (!result.ok()) {
        error = platform::toValidUtf8(result.message).toStdString();
        return false;
    }
    return true;
}
