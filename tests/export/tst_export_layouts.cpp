// The HTML, TXT and CSV files an export writes, line by line.

#include "export_fixture.h"
#include "temp_tree.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// The lines every HTML export begins with; the title line holds the title from dialogOptions, and
// the style line is reused in the escaping row.
const QStringList kHtmlHead{
    "<html>",
    "<head>",
    "<title>Kestrab - Tindrel</title>",
    "<style>table, th, td {border-collapse: collapse; border: 1px solid #000}</style>",
    "</head>",
    "<body>",
};

using Columns = std::array<bool, kExportColumnCount>;

// Problem texts as a check of names and paths writes them, and one that is
// not ASCII.
const QString kForbidden = "Name contains one of < > : \" \\ | ? *; Name ends with a dot";
// Built from UTF-16 code units so the text is not ASCII; the rows expect it written unchanged in
// every format.
const QString kNotAscii = QStringView(u"Nom r\x00E9serv\x00E9; \x65E5\x672C").toString();

} // namespace

// QTest data columns can only hold types known to the meta-type system.
Q_DECLARE_METATYPE(ExportOptions)
Q_DECLARE_METATYPE(std::vector<TMyRecord>)

class TestExportLayouts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the options, the records and the expected lines of the written file after its
    // byte-order mark, split at CR LF. The columns are, in order, Name, Date, Type, Size, Length,
    // Problem and Change, as the header rows show.
    void layouts_data()
    {
        QTest::addColumn<ExportOptions>("options");
        QTest::addColumn<std::vector<TMyRecord>>("records");
        QTest::addColumn<QStringList>("lines");

        const std::vector<TMyRecord> two{fileRecord("/data/a.txt"), fileRecord("/data/b.txt")};
        // The dialog defaults give a table with headers and only the Name column, showing full
        // paths.
        QTest::newRow("HTML, dialog's first choices")
            << dialogOptions(ExportType::Html) << two
            << kHtmlHead + QStringList{"<table>",
                                       "<tr><th>Name</th></tr>",
                                       "<tr><td>/data/a.txt</td></tr>",
                                       "<tr><td>/data/b.txt</td></tr>",
                                       "</table>",
                                       "</body>",
                                       "</html>"};

        ExportOptions all = dialogOptions(ExportType::Html);
        all.columns = Columns{true, true, true, true, true, true, true};
        // With every column on and no records, the header row is written and no record rows
        // follow.
        QTest::newRow("HTML, empty list with headers")
            << all << std::vector<TMyRecord>{}
            << kHtmlHead + QStringList{"<tr><th>Name</th><th>Date</th><th>Type</th><th>Size</th>"
                                       "<th>Length</th><th>Problem</th><th>Change</th></tr>",
                                       "</body>", "</html>"};

        ExportOptions noHeader = dialogOptions(ExportType::Html);
        noHeader.includeHeaders = false;
        // Without headers and without records, nothing is written between the body tags.
        QTest::newRow("HTML, empty list without headers")
            << noHeader << std::vector<TMyRecord>{}
            << kHtmlHead + QStringList{"</body>", "</html>"};

        ExportOptions escaped = all;
        escaped.title = "A & <B>";
        escaped.columns = Columns{true, true, true, true, false};
        escaped.nameOptions.HideInitialPath = true;
        // Only the first four columns are on. HideInitialPath cuts the name down to its bare part
        // before escaping, and "&", "<", ">" and the quote are escaped in the cell and in the
        // title alike.
        QTest::newRow("HTML escapes values and the title")
            << escaped << std::vector<TMyRecord>{fileRecord("/data/<i>&\"x.txt", "", 7)}
            << QStringList{"<html>",
                           "<head>",
                           "<title>A &amp; &lt;B&gt;</title>",
                           kHtmlHead[3],
                           "</head>",
                           "<body>",
                           "<table>",
                           "<tr><th>Name</th><th>Date</th><th>Type</th><th>Size</th></tr>",
                           "<tr><td>&lt;i&gt;&amp;&quot;x.txt</td><td></td><td>File</td>"
                           "<td>7</td></tr>",
                           "</table>",
                           "</body>",
                           "</html>"};

        ExportOptions problems = all;
        problems.columns = Columns{true, false, false, false, false, true};
        problems.nameOptions.HideInitialPath = true;
        // Problem texts are escaped the same way, while the backslash and the non-ASCII text pass
        // through.
        QTest::newRow("HTML escapes problem texts")
            << problems
            << std::vector<TMyRecord>{withProblem(fileRecord("/data/a<b>."), kForbidden),
                                      withProblem(fileRecord("/data/c"), kNotAscii)}
            << kHtmlHead + QStringList{"<table>",
                                       "<tr><th>Name</th><th>Problem</th></tr>",
                                       "<tr><td>a&lt;b&gt;.</td><td>Name contains one of &lt; "
                                       "&gt; : &quot; \\ | ? *; Name ends with a dot</td></tr>",
                                       "<tr><td>c</td><td>" + kNotAscii + "</td></tr>",
                                       "</table>",
                                       "</body>",
                                       "</html>"};

        ExportOptions htmlTree = dialogOptions(ExportType::Html);
        htmlTree.treeview = true;
        htmlTree.includeHeaders = false;
        // The tree's base comes from the first record, /data/a.txt; the second record lies two
        // folders below /data, so it gets 2 × 4 = 8 &nbsp;.
        QTest::newRow("HTML tree, two levels below the first record")
            << htmlTree
            << std::vector<TMyRecord>{fileRecord("/data/a.txt"), fileRecord("/data/s/t/<b>.txt")}
            << kHtmlHead + QStringList{"<table>",
                                       "<tr><td>/data/a.txt</td></tr>",
                                       "<tr><td>" + QString("&nbsp;").repeated(8) +
                                           "/data/s/t/&lt;b&gt;.txt</td></tr>",
                                       "</table>",
                                       "</body>",
                                       "</html>"};
        ExportOptions htmlTreeProblems = htmlTree;
        htmlTreeProblems.columns = Columns{true, false, false, false, false, true};
        // Only the name cell is indented: "/data/s/<b>" is one level down, so 4 &nbsp; go in front
        // of it and none in front of its problem text. The trailing blank of "/data/a " is kept.
        QTest::newRow("HTML tree indents the name, not the problem")
            << htmlTreeProblems
            << std::vector<TMyRecord>{withProblem(fileRecord("/data/a "), "Name ends with a space"),
                                      withProblem(fileRecord("/data/s/<b>"), kForbidden)}
            << kHtmlHead + QStringList{"<table>",
                                       "<tr><td>/data/a </td><td>Name ends with a space</td></tr>",
                                       "<tr><td>" + QString("&nbsp;").repeated(4) +
                                           "/data/s/&lt;b&gt;</td><td>Name contains one of &lt; "
                                           "&gt; : &quot; \\ | ? *; Name ends with a dot</td></tr>",
                                       "</table>",
                                       "</body>",
                                       "</html>"};

        ExportOptions txtNone = dialogOptions(ExportType::Txt);
        txtNone.columns = Columns{};
        // With no column on, the header line and one line per record are still written, all empty.
        QTest::newRow("TXT, no column") << txtNone << two << QStringList{"", "", ""};

        ExportOptions dateSize = dialogOptions(ExportType::Txt);
        dateSize.columns = Columns{false, true, false, true, false};
        // An unknown size is written as -1, and a folder's size in plain digits without grouping;
        // a missing date leaves an empty field before the tab.
        QTest::newRow("TXT, date and size, unknown size")
            << dateSize
            << std::vector<TMyRecord>{fileRecord("/data/a", "14.03.2024 14:05", -1),
                                      folderRecord("/data/f/", "", 1048576)}
            << QStringList{"Date\tSize", "14.03.2024 14:05\t-1", "\t1048576"};

        // A folder whose total misses entries not read keeps its number
        // first, then the note; a list without one is as before.
        TMyRecord notRead = folderRecord("/data/f/", "", 1048576);
        // FNotRead appends " (not all read)" after the number, while the other folder keeps its
        // bare size.
        notRead.FNotRead = true;
        const std::vector<TMyRecord> marked{notRead, folderRecord("/data/g/", "", 5)};
        QTest::newRow("TXT, size of a folder not read in full")
            << dateSize << marked << QStringList{"Date\tSize", "\t1048576 (not all read)", "\t5"};
        ExportOptions csvSize = dialogOptions(ExportType::Csv);
        csvSize.columns = Columns{true, false, false, true, false};
        // CSV writes the same text without quotes, since it holds no separator and no quote.
        QTest::newRow("CSV, size of a folder not read in full")
            << csvSize << marked
            << QStringList{"Name,Size", "/data/f/,1048576 (not all read)", "/data/g/,5"};
        ExportOptions htmlSize = dialogOptions(ExportType::Html);
        htmlSize.columns = Columns{false, false, false, true, false};
        QTest::newRow("HTML, size of a folder not read in full")
            << htmlSize << marked
            << kHtmlHead + QStringList{"<table>",
                                       "<tr><th>Size</th></tr>",
                                       "<tr><td>1048576 (not all read)</td></tr>",
                                       "<tr><td>5</td></tr>",
                                       "</table>",
                                       "</body>",
                                       "</html>"};

        ExportOptions txtAll = dialogOptions(ExportType::Txt);
        txtAll.columns = Columns{true, true, true, true, true, true};
        txtAll.includeHeaders = false;
        // TXT does no quoting or escaping. The Length column is the character count of the full
        // name: 10 for "/data/a;\"b" and 7 for "/data/c".
        QTest::newRow("TXT writes values as they are")
            << txtAll
            << std::vector<TMyRecord>{withProblem(fileRecord("/data/a;\"b", "d", 3), kForbidden),
                                      withProblem(fileRecord("/data/c", "d", 4), kNotAscii)}
            << QStringList{"/data/a;\"b\td\tFile\t3\t10\t" + kForbidden,
                           "/data/c\td\tFile\t4\t7\t" + kNotAscii};

        ExportOptions semicolon = dialogOptions(ExportType::Csv);
        semicolon.listSeparator = QLatin1Char(';');
        semicolon.columns = Columns{true, false, true, false, false};
        semicolon.nameOptions.HideInitialPath = true;
        const std::vector<TMyRecord> awkward{fileRecord("/data/a;b.txt"),
                                             fileRecord("/data/q\"uote,x"),
                                             fileRecord("/data/two\nlines")};
        // With ";" as the separator, a field holding ";", a quote or a line break is quoted, and
        // quotes inside it are doubled. The LF inside "two\nlines" stays on one line, since
        // fileLines splits only at CR LF.
        QTest::newRow("CSV with ;") << semicolon << awkward
                                    << QStringList{"Name;Type", "\"a;b.txt\";File",
                                                   "\"q\"\"uote,x\";File", "\"two\nlines\";File"};
        ExportOptions comma = semicolon;
        comma.listSeparator = QLatin1Char(',');
        // With "," the field that holds only ";" needs no quotes, while the one with a quote and
        // the one with a line break still do.
        QTest::newRow("CSV with ,") << comma << awkward
                                    << QStringList{"Name,Type", "a;b.txt,File",
                                                   "\"q\"\"uote,x\",File", "\"two\nlines\",File"};

        // A problem text holds "; " between its reasons, and may hold quotes.
        ExportOptions csvProblems = dialogOptions(ExportType::Csv);
        csvProblems.listSeparator = QLatin1Char(';');
        csvProblems.columns = Columns{true, false, false, false, false, true};
        csvProblems.nameOptions.HideInitialPath = true;
        const std::vector<TMyRecord> checked{withProblem(fileRecord("/data/a."), kForbidden),
                                             withProblem(fileRecord("/data/b"), kNotAscii),
                                             fileRecord("/data/c")};
        // kForbidden is quoted for its ";" and its quote, and kNotAscii for the "; " between its
        // reasons. With "," below, only kForbidden stays quoted. A record without a problem ends
        // in an empty field.
        QTest::newRow("CSV with ;, problem texts")
            << csvProblems << checked
            << QStringList{"Name;Problem",
                           "a.;\"Name contains one of < > : \"\" \\ | ? *; Name ends with a dot\"",
                           "b;\"" + kNotAscii + "\"", "c;"};
        csvProblems.listSeparator = QLatin1Char(',');
        QTest::newRow("CSV with ,, problem texts")
            << csvProblems << checked
            << QStringList{"Name,Problem",
                           "a.,\"Name contains one of < > : \"\" \\ | ? *; Name ends with a dot\"",
                           "b," + kNotAscii, "c,"};

        // A comparison's changes, their size differences in plain digits as
        // the sizes are.
        const auto changed = [](TMyRecord record, RecordChange change) {
            record.FChange = change;
            return record;
        };
        ExportOptions csvChanges = dialogOptions(ExportType::Csv);
        csvChanges.columns = Columns{true, false, false, true, false, false, true};
        // Added and Removed are written as words. When the second field is true, the signed size
        // difference is written, "+1234560" or "-4096", even if the third field is true as well.
        // With only the third field true the text is "Date", and an unchanged record leaves the
        // field empty. The Size column keeps the record's own size.
        QTest::newRow("CSV, change texts")
            << csvChanges
            << std::vector<TMyRecord>{changed(fileRecord("/data/new", "d", 10),
                                              {RecordChange::Added, false, false, 10}),
                                      changed(fileRecord("/data/old", "d", 7),
                                              {RecordChange::Removed, false, false, -7}),
                                      changed(fileRecord("/data/big", "d", 1234567),
                                              {RecordChange::Changed, true, true, 1234560}),
                                      changed(fileRecord("/data/less", "d", 0),
                                              {RecordChange::Changed, true, false, -4096}),
                                      changed(fileRecord("/data/touched", "d", 5),
                                              {RecordChange::Changed, false, true, 0}),
                                      fileRecord("/data/same", "d", 5)}
            << QStringList{"Name,Size,Change",    "/data/new,10,Added",
                           "/data/old,7,Removed", "/data/big,1234567,+1234560",
                           "/data/less,0,-4096",  "/data/touched,5,Date",
                           "/data/same,5,"};

        ExportOptions hideExt = dialogOptions(ExportType::Csv);
        hideExt.columns = Columns{true, false, true, false, false};
        hideExt.includeHeaders = false;
        hideExt.nameOptions.HideInitialPath = true;
        hideExt.nameOptions.HideFileExtension = true;
        // Hiding the extension of ".profile" leaves an empty name, which still takes its field
        // before the separator.
        QTest::newRow("CSV, hidden extension of .profile keeps an empty first field")
            << hideExt << std::vector<TMyRecord>{fileRecord("/data/.profile")}
            << QStringList{",File"};

        ExportOptions treeFull = dialogOptions(ExportType::Txt);
        treeFull.treeview = true;
        treeFull.includeHeaders = false;
        // The base is /data, taken from the first record. /data/sub/ and the file in it are one
        // level below (4 blanks), the file in deep is two levels below (8 blanks), and "/x",
        // outside the base, gets no indent.
        QTest::newRow("TXT tree, full paths, base from the first record")
            << treeFull
            << std::vector<TMyRecord>{fileRecord("/data/a.txt"), folderRecord("/data/sub/"),
                                      fileRecord("/data/sub/b.txt"),
                                      fileRecord("/data/sub/deep/c.txt"), fileRecord("/x")}
            << QStringList{"/data/a.txt", "    /data/sub/", "    /data/sub/b.txt",
                           "        /data/sub/deep/c.txt", "/x"};

        ExportOptions treeHidden = dialogOptions(ExportType::Csv);
        treeHidden.treeview = true;
        treeHidden.includeHeaders = false;
        treeHidden.nameOptions.HideInitialPath = true;
        // A folder as the first record is itself the base: /data/sub sits at level 0,
        // /data/sub/deep one level below, and a file directly in /data/sub at level 0. With the
        // path hidden, folders show their path below /data with a leading "/", and files their
        // bare name.
        QTest::newRow("CSV tree, hidden path, folder first")
            << treeHidden
            << std::vector<TMyRecord>{folderRecord("/data/sub"), folderRecord("/data/sub/deep"),
                                      fileRecord("/data/sub/a.txt")}
            << QStringList{"/sub", "    /sub/deep", "a.txt"};
        // With a file first, the base is its folder /data, so /data/sub is one level down and
        // /data/sub/deep two.
        QTest::newRow("CSV tree, hidden path, file first")
            << treeHidden
            << std::vector<TMyRecord>{fileRecord("/data/a.txt"), folderRecord("/data/sub"),
                                      folderRecord("/data/sub/deep")}
            << QStringList{"a.txt", "    /sub", "        /sub/deep"};

        ExportOptions noName = dialogOptions(ExportType::Txt);
        noName.treeview = true;
        noName.includeHeaders = false;
        noName.columns = Columns{false, false, true, false, true};
        // Indenting applies only to the name. Here the rows hold Type and Length, the latter 7 for
        // "/data/a" and 9 for "/data/s/b".
        QTest::newRow("tree without the name column indents nothing")
            << noName << std::vector<TMyRecord>{fileRecord("/data/a"), fileRecord("/data/s/b")}
            << QStringList{"File\t7", "File\t9"};

        ExportOptions undecodable = dialogOptions(ExportType::Txt);
        undecodable.includeHeaders = false;
        // The name holds a lone surrogate code unit that cannot be encoded, and the file gets
        // U+FFFD in its place.
        QTest::newRow("undecodable byte becomes U+FFFD")
            << undecodable
            << std::vector<TMyRecord>{fileRecord(QStringView(u"/data/a\xDCFF.txt").toString())}
            << QStringList{QStringView(u"/data/a\xFFFD.txt").toString()};
    }
    void layouts()
    {
        QFETCH(ExportOptions, options);
        QFETCH(std::vector<TMyRecord>, records);
        QFETCH(QStringList, lines);
        // Each row writes into its own temporary folder, which is removed with it.
        QTemporaryDir dir;
        const QString path = dir.filePath("out");
        const ExportResult r = exportRecords(path, options, records);
        // On a failure the writer's message is shown.
        QVERIFY2(r.ok(), qPrintable(r.message));
        QCOMPARE(fileLines(path), lines);
    }

    // A new export takes a new base: the order of the list decides it.
    void treeBaseFollowsTheOrder()
    {
        QTemporaryDir dir;
        ExportOptions o = dialogOptions(ExportType::Txt);
        o.treeview = true;
        o.includeHeaders = false;
        const QString path = dir.filePath("t.txt");
        // The first record /data/s/a makes /data/s the base; /data/b lies outside it and gets no
        // indent.
        QVERIFY(exportRecords(path, o, {fileRecord("/data/s/a"), fileRecord("/data/b")}).ok());
        QCOMPARE(fileLines(path), (QStringList{"/data/s/a", "/data/b"}));
        // Written again to the same path in reverse order, the base is /data and /data/s/a is one
        // level down, so no base is kept from the earlier run.
        QVERIFY(exportRecords(path, o, {fileRecord("/data/b"), fileRecord("/data/s/a")}).ok());
        QCOMPARE(fileLines(path), (QStringList{"/data/b", "    /data/s/a"}));
    }

    void failures_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("TXT") << int(ExportType::Txt);
        // The XLS row also checks the row limit of a workbook.
        QTest::newRow("XLS") << int(ExportType::Spreadsheet);
    }
    // A failed write and a cancelled export keep the file they would have
    // replaced, and leave nothing else behind.
    void failures()
    {
        QFETCH(int, type);
        QTemporaryDir dir;
        // The file holds "keep me" before every export, so any replacement would show.
        const QString path = dir.filePath(type == int(ExportType::Txt) ? "old.txt" : "old.xls");
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("keep me");
        }
        ExportOptions o = dialogOptions(ExportType(type));
        // The records are copies of one record; only their count matters.
        std::vector<TMyRecord> many(5000, fileRecord("/data/a"));

        ExportProgress cancelled;
        // The cancel is requested before the export starts.
        cancelled.cancelRequested = true;
        QCOMPARE(exportRecords(path, o, many, &cancelled).status, ExportResult::Cancelled);
        QCOMPARE(fileBytes(path), QByteArray("keep me"));
        // Listing hidden files too shows that no temporary file was left next to the target.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(path).fileName()});

        // Over the limit of an XLS workbook, or into a full device.
        if (type == int(ExportType::Spreadsheet)) {
            // 65536 records plus the header line make 65,537 rows, one over the limit that the
            // message names.
            std::vector<TMyRecord> tooMany(65536, fileRecord("/data/a"));
            const ExportResult r = exportRecords(path, o, tooMany);
            QCOMPARE(r.status, ExportResult::Failed);
            QVERIFY2(r.message.contains("65,537 rows") && r.message.contains("at most 65,536"),
                     qPrintable(r.message));
            // Without the header, the same 65536 records fit exactly.
            o.includeHeaders = false;
            QVERIFY(exportRecords(dir.filePath("fits.xls"), o, tooMany).ok());
        } else {
            // Writes to /dev/full fail with "No space left on device", and that system text ends
            // the message.
            const ExportResult r = exportRecords("/dev/full", o, many);
            QCOMPARE(r.status, ExportResult::Failed);
            QCOMPARE(r.message,
                     QString("Cannot write file \"/dev/full\". No space left on device"));
        }
        // Both failures left the old file as it was.
        QCOMPARE(fileBytes(path), QByteArray("keep me"));
    }

    void cancelWhileFinishing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("whileAssembled");
        // Each of CSV, XLS and XLSX is cancelled in two places: while the last record is fetched,
        // or from the finishing hook.
        for (const char* name : {"old.csv", "old.xls", "old.xlsx"}) {
            QTest::addRow("%s, at the last record", name) << name << false;
            QTest::addRow("%s, once assembled", name) << name << true;
        }
    }
    // A cancel that comes after the last record was read, while the file is
    // finished (a workbook is assembled), still keeps the old file.
    void cancelWhileFinishing()
    {
        QFETCH(QString, name);
        QFETCH(bool, whileAssembled);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("keep me");
        }
        ExportOptions o =
            dialogOptions(name.endsWith(".csv") ? ExportType::Csv : ExportType::Spreadsheet);
        const qsizetype count = 3000;
        ExportProgress progress;
        bool finishingSeen = false;
        // The hook runs when the writer is finishing. It records whether progress.finishing was
        // already set and, in the whileAssembled rows, requests the cancel at that moment.
        setExportFinishingHook([&] {
            finishingSeen = progress.finishing.load();
            if (whileAssembled)
                progress.cancelRequested = true;
        });
        const ExportResult r = exportToFile(
            path, o, count,
            [&](qsizetype i) {
                // In the other rows the cancel comes while the last record (i = 2999) is fetched,
                // when no record remains to be read.
                if (i == count - 1 && !whileAssembled)
                    progress.cancelRequested = true;
                return fileRecord("/data/a" + QString::number(i));
            },
            &progress);
        // The hook is process-wide, so it is cleared before later exports.
        setExportFinishingHook(nullptr);
        QCOMPARE(r.status, ExportResult::Cancelled);
        // The hook must have run, with finishing set, in both kinds of row.
        QVERIFY(finishingSeen);
        QCOMPARE(fileBytes(path), QByteArray("keep me"));
        // Only the old file remains in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    }

    void cannotCreate()
    {
        // Even an empty record list must create the file, so a missing folder fails with the
        // system's error text.
        const ExportResult r =
            exportRecords("/no/such/folder/x.csv", dialogOptions(ExportType::Csv), {});
        QCOMPARE(r.status, ExportResult::Failed);
        QCOMPARE(
            r.message,
            QString("Cannot create file \"/no/such/folder/x.csv\". No such file or directory"));
        QTemporaryDir dir;
        // A folder given as the target also fails when the file is created.
        const ExportResult d = exportRecords(dir.path(), dialogOptions(ExportType::Csv), {});
        QCOMPARE(d.message, QString("Cannot create file \"%1\". Is a directory").arg(dir.path()));
    }

    // The new file replaces the old one whole and keeps its permissions; a
    // link is written through.
    void replacesThroughLinks()
    {
        TempTree tree;
        tree.file("target.txt", 10);
        // 0640 gives the owner read and write and the group read, and the check at the end expects
        // these permissions back.
        tree.chmod("target.txt", 0640);
        tree.symlink("link.txt", "target.txt");
        const QString link = tree.text("link.txt");
        ExportOptions o = dialogOptions(ExportType::Txt);
        o.includeHeaders = false;
        // The export is written through the link to its target.
        QVERIFY(exportRecords(link, o, {fileRecord("/data/x")}).ok());
        QCOMPARE(fileLines(tree.text("target.txt")), QStringList{"/data/x"});
        // The link is not replaced by a plain file.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFile::permissions(tree.text("target.txt")),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                     QFile::ReadGroup);
    }
};

QTEST_GUILESS_MAIN(TestExportLayouts)
#include "tst_export_layouts.moc"
