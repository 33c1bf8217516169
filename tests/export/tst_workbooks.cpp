// Workbooks read back by independent readers: openpyxl for XLSX, xlrd for
// XLS, and LibreOffice as a user's spreadsheet program.

#include "export/office_module_loader.h"
#include "export_fixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Prints {"cells": [[[text, is_text, format], ...], ...], "widths": {col: w}}
// with 0-based column numbers; empty cells are null.
const char kReadXlsx[] = R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
cells = [[None if c.value is None else [c.value, c.data_type == 's', c.number_format]
          for c in row] for row in ws.iter_rows()]
widths = {}
for dim in ws.column_dimensions.values():
    if dim.customWidth:
        for col in range(dim.min, dim.max + 1):
            widths[col - 1] = dim.width
print(json.dumps({"cells": cells, "widths": widths}))
)";

const char kReadXls[] = R"(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sh = book.sheet_by_index(0)
def cell(c):
    if c.ctype == xlrd.XL_CELL_EMPTY or c.ctype == xlrd.XL_CELL_BLANK:
        return None
    fmt = book.format_map[book.xf_list[c.xf_index].format_key].format_str
    return [c.value, c.ctype == xlrd.XL_CELL_TEXT, fmt]
cells = [[cell(c) for c in sh.row(r)] for r in range(sh.nrows)]
widths = {c: info.width / 256 for c, info in sh.colinfo_map.items()}
print(json.dumps({"cells": cells, "widths": widths}))
)";

struct Workbook {
    QList<QStringList> texts; // the cell texts, row by row, trailing empty cells dropped
    bool allText = true;      // every filled cell a text cell with the format "@"
    QMap<int, double> widths; // column widths in characters
};

Workbook readWorkbook(const QString& path)
{
    const bool xlsx = path.endsWith(".xlsx", Qt::CaseInsensitive);
    const PythonResult r = runPython(xlsx ? kReadXlsx : kReadXls, {path});
    if (!r.ok) {
        qWarning("%s", r.err.constData());
        return {};
    }
    const QJsonObject doc = QJsonDocument::fromJson(r.out).object();
    Workbook w;
    for (const QJsonValue& row : doc["cells"].toArray()) {
        QStringList texts;
        for (const QJsonValue& cell : row.toArray()) {
            if (cell.isNull()) {
                texts << QString();
                continue;
            }
            const QJsonArray c = cell.toArray();
            texts << c[0].toString();
            w.allText = w.allText && c[1].toBool() && c[2].toString() == "@";
        }
        while (!texts.isEmpty() && texts.last().isEmpty())
            texts.removeLast();
        w.texts << texts;
    }
    const QJsonObject widths = doc["widths"].toObject();
    for (auto it = widths.begin(); it != widths.end(); ++it)
        w.widths.insert(it.key().toInt(), it.value().toDouble());
    return w;
}

// The first sheet of a workbook as LibreOffice converts it to CSV (UTF-8),
// or "<no CSV: ...>" when it made none.
QString libreOfficeCsv(const QString& soffice, const QString& path)
{
    QTemporaryDir dir;
    QProcess p;
    p.setWorkingDirectory(dir.path());
    // A profile of its own, so the test neither uses nor changes the user's;
    // comma, double quote and UTF-8 whatever the locale.
    p.start(soffice, {"-env:UserInstallation=file://" + dir.filePath("profile"), "--headless",
                      "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir",
                      dir.filePath("csv"), path});
    if (!p.waitForFinished(180000))
        return QStringLiteral("<no CSV: LibreOffice did not finish>");
    QFile f(dir.filePath("csv/" + QFileInfo(path).completeBaseName() + ".csv"));
    if (!f.open(QIODevice::ReadOnly))
        return "<no CSV: " + QString::fromLocal8Bit(p.readAllStandardError()) + ">";
    return QString::fromUtf8(f.readAll());
}

// Problem texts with the separator, quotes, "<" and characters beyond ASCII.
const QString kForbidden = "Name contains one of < > : \" \\ | ? *; Name ends with a dot";
const QString kNotAscii = QStringView(u"Nom r\x00E9serv\x00E9; \x65E5\x672C").toString();

std::vector<TMyRecord> sampleRecords()
{
    return {withProblem(fileRecord("/data/a;b\"c.txt", "14.03.2024 14:05", 1048576), kForbidden),
            fileRecord("/data/0001234", "", -1),
            withProblem(fileRecord(QStringView(u"/data/\x65E5\x672C\x8A9E \xDC80.txt").toString(),
                                   "01.01.2020 00:00", 0),
                        kNotAscii),
            withProblem(fileRecord("/data/=SUM(1)", "", 5), "=1+1")};
}

} // namespace

class TestWorkbooks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (!runPython("import openpyxl, xlrd", {}).ok)
            QFAIL("python3-openpyxl and python3-xlrd are needed (scripts/install-deps.sh)");
    }

    void cells_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("xls") << "book.xls";
        QTest::newRow("xlsx") << "book.xlsx";
        QTest::newRow("XLSX in capitals") << "BOOK.XLSX";
        QTest::newRow("no extension is xls") << "book";
    }
    void cells()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        ExportOptions o = dialogOptions(ExportType::Spreadsheet);
        o.listSeparator = QLatin1Char(';');
        o.columns = {true, true, true, true, true, true};
        o.nameOptions.HideInitialPath = true;
        const ExportResult r = exportRecords(path, o, sampleRecords());
        QVERIFY2(r.ok(), qPrintable(r.message));

        // The kind follows the name: a compound file or a zip archive.
        const bool xlsx = name.endsWith(".xlsx", Qt::CaseInsensitive);
        QCOMPARE(fileBytes(path).startsWith("PK\x03\x04"), xlsx);
        const QString readable = dir.filePath(xlsx ? "copy.xlsx" : "copy.xls");
        QVERIFY(QFile::copy(path, readable));

        const Workbook w = readWorkbook(readable);
        const QList<QStringList> expected{
            {"Name", "Date", "Type", "Size", "Length", "Problem"},
            {"a;b\"c.txt", "14.03.2024 14:05", "File", "1048576", "15", kForbidden},
            {"0001234", "", "File", "-1", "13"},
            {QStringView(u"\x65E5\x672C\x8A9E \xFFFD.txt").toString(), "01.01.2020 00:00", "File",
             "0", "15", kNotAscii},
            {"=SUM(1)", "", "File", "5", "13", "=1+1"},
        };
        QCOMPARE(w.texts, expected);
        QVERIFY(w.allText);
        QCOMPARE(w.widths.keys(), (QList<int>{0, 1, 2, 3, 4, 5}));
        for (double width : w.widths)
            QVERIFY2(width >= 40 && width < 41, qPrintable(QString::number(width)));
    }

    void layouts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("xls") << "book.xls";
        QTest::newRow("xlsx") << "book.xlsx";
    }
    // Without a header the records start in row 1; with no column every row
    // is empty and no width is set, and the workbook is still written.
    void layouts()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        ExportOptions o = dialogOptions(ExportType::Spreadsheet);
        o.includeHeaders = false;
        o.treeview = true;
        QVERIFY(exportRecords(path, o, {fileRecord("/data/a"), fileRecord("/data/s/b")}).ok());
        Workbook w = readWorkbook(path);
        QCOMPARE(w.texts, (QList<QStringList>{{"/data/a"}, {"    /data/s/b"}}));
        QCOMPARE(w.widths.keys(), QList<int>{0});

        o.columns = {};
        o.includeHeaders = true;
        QVERIFY(exportRecords(path, o, {fileRecord("/data/a")}).ok());
        w = readWorkbook(path);
        QVERIFY(w.texts.isEmpty() || w.texts == (QList<QStringList>{{}, {}}));
        QVERIFY(w.widths.isEmpty());
    }

    // The shared strings of an XLS workbook are cut into records of a fixed
    // size; a cut between the two halves of a character beyond the 16-bit
    // range makes strict readers refuse the whole file. The names are built
    // of such characters only, in lengths that make the record ends fall on
    // every position within a name (a pair cut, a pair ending or starting a
    // record, a name whose header ends a record); one very long name spans
    // several records. Read back by xlrd and by LibreOffice.
    void xlsStringsAcrossRecordBoundaries()
    {
        auto emoji = [](char32_t c) { return QString::fromUcs4(&c, 1); };
        QStringList names;
        for (int k = 0; k < 20000; ++k) {
            // Two digits make every name unique; a tail of 0 to 10 more.
            QString name = emoji(0x1F600 + k % 80) + emoji(0x1F600 + k / 80 % 80);
            for (int t = 0; t < k % 11; ++t)
                name += emoji(0x1F680 + t);
            names << name;
        }
        QString longName;
        for (int i = 0; i < 16000; ++i)
            longName += emoji(0x1F300 + i % 256);
        names << longName;

        QTemporaryDir dir;
        const QString path = dir.filePath("emoji.xls");
        ExportOptions o = dialogOptions(ExportType::Spreadsheet);
        o.includeHeaders = false;
        o.nameOptions.HideInitialPath = true;
        std::vector<TMyRecord> records;
        for (const QString& name : names)
            records.push_back(fileRecord("/data/" + name));
        const ExportResult r = exportRecords(path, o, records);
        QVERIFY2(r.ok(), qPrintable(r.message));

        const Workbook w = readWorkbook(path);
        QCOMPARE(w.texts.size(), names.size());
        for (qsizetype i = 0; i < names.size(); ++i)
            QCOMPARE(w.texts[i], QStringList{names[i]});

        const QString soffice = QStandardPaths::findExecutable("soffice");
        if (soffice.isEmpty())
            QSKIP("soffice is not installed (libreoffice-calc-nogui): LibreOffice check skipped");
        QCOMPARE(libreOfficeCsv(soffice, path).split('\n', Qt::SkipEmptyParts), names);
    }

    void rowLimitOfXlsx()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("big.xlsx");
        ExportOptions o = dialogOptions(ExportType::Spreadsheet);
        const ExportResult r =
            exportToFile(path, o, 1048576, [](qsizetype) { return fileRecord("/data/a"); });
        QCOMPARE(r.status, ExportResult::Failed);
        QVERIFY2(r.message.contains("1,048,577 rows") && r.message.contains("XLSX"),
                 qPrintable(r.message));
        QVERIFY(!QFile::exists(path));
    }

    // Without its module a workbook export fails with the loader's reason
    // before it makes anything: the file of that name keeps its bytes and no
    // temporary file stays behind.
    void moduleNotLoaded_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("moduleExists");
        QTest::newRow("xls, no module") << "book.xls" << false;
        QTest::newRow("xlsx, no module") << "book.xlsx" << false;
        QTest::newRow("xls, not a module") << "book.xls" << true;
        QTest::newRow("xlsx, not a module") << "book.xlsx" << true;
    }
    void moduleNotLoaded()
    {
        QFETCH(QString, name);
        QFETCH(bool, moduleExists);
        QTemporaryDir dir;
        QTemporaryDir moduleDir;
        const QString module = moduleDir.filePath("tindrel-office.so");
        if (moduleExists) {
            QFile f(module);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a shared object\n");
        }
        const QString path = dir.filePath(name);
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("the old file");
        }
        setOfficeModuleFileForTest(module);
        const ExportResult r =
            exportRecords(path, dialogOptions(ExportType::Spreadsheet), sampleRecords());
        setOfficeModuleFileForTest(QString());
        QCOMPARE(r.status, ExportResult::Failed);
        QVERIFY2(r.message.startsWith("Cannot create file \"" + path + "\".") &&
                     r.message.contains(module + ", which could not be loaded: ") &&
                     r.message.contains("tindrel-office.so:"),
                 qPrintable(r.message));
        QCOMPARE(fileBytes(path), QByteArray("the old file"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{name});

        // The module of the build is found again.
        QVERIFY(exportRecords(path, dialogOptions(ExportType::Spreadsheet), sampleRecords()).ok());
    }

    // A user's spreadsheet program opens both kinds.
    void openedByLibreOffice_data() { layouts_data(); }
    void openedByLibreOffice()
    {
        QFETCH(QString, name);
        const QString soffice = QStandardPaths::findExecutable("soffice");
        if (soffice.isEmpty())
            QSKIP("soffice is not installed (libreoffice-calc-nogui): LibreOffice check skipped");
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        ExportOptions o = dialogOptions(ExportType::Spreadsheet);
        o.columns = {true, false, true, true, false};
        QVERIFY(exportRecords(path, o, {fileRecord("/data/a,b.txt", "", 12), fileRecord("/data/c")})
                    .ok());
        QCOMPARE(libreOfficeCsv(soffice, path).split('\n', Qt::SkipEmptyParts),
                 (QStringList{"Name,Type,Size", "\"/data/a,b.txt\",File,12", "/data/c,File,0"}));
    }
};

QTEST_GUILESS_MAIN(TestWorkbooks)
#include "tst_workbooks.moc"
