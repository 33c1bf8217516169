// The lister's --export and --sort options.

#include "export_fixture.h"
#include "temp_tree.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Starts the lister binary whose path the build passes in as TINDREL_LIST_PATH and hands back
// runProgram's result, whose exit code, standard output and standard error the tests below read.
ProcessResult runLister(const QStringList& args)
{
    return runProgram(QStringLiteral(TINDREL_LIST_PATH), args);
}

} // namespace

// Runs the lister as a separate process; each slot checks the exit code, the printed output or
// error text, and the bytes or lines of the exported file.
class TestListExport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs an output name and extra options with the bytes the file must start with;
    // "out.TXT" shows the name's ending is matched without regard to case, and "out.list" shows
    // --format gives the kind when the ending names none.
    void formats_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("begins");
        QTest::newRow("html by name")
            << "out.html" << QStringList{} << QByteArray("\xEF\xBB\xBF<html>\r\n");
        QTest::newRow("txt by name")
            << "out.TXT" << QStringList{} << QByteArray("\xEF\xBB\xBFName\r\n");
        QTest::newRow("csv by option")
            << "out.list" << QStringList{"--format", "csv"} << QByteArray("\xEF\xBB\xBFName\r\n");
        QTest::newRow("xls by name")
            << "out.xls" << QStringList{} << QByteArray("\xD0\xCF\x11\xE0");
        QTest::newRow("xlsx by name") << "out.xlsx" << QStringList{} << QByteArray("PK\x03\x04");
    }
    void formats()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, options);
        QFETCH(QByteArray, begins);
        TempTree tree;
        tree.file("a.txt");
        const QString out = tree.text("") + "/" + file;
        const ProcessResult r = runLister(QStringList{tree.root(), "--export", out} + options);
        QVERIFY2(r.exitCode == 0, r.err.constData());
        // With --export the rows go to the file only, so nothing may be printed.
        QVERIFY(r.out.isEmpty());
        QVERIFY(fileBytes(out).startsWith(begins));
    }

    // The columns, the name options and the sort reach the file; --sort
    // orders the printed rows as well.
    void columnsAndSort()
    {
        // Sizes 5, 30 and 7 make size:desc give a, c, b, an order that differs from both name
        // order and creation order.
        TempTree tree;
        tree.file("b.txt", 5);
        tree.file("a.txt", 30);
        tree.file("sub/c.txt", 7);
        QTemporaryDir outDir;
        const QString out = outDir.filePath("out.csv");
        const ProcessResult r = runLister(
            {tree.root(), "--list", "files", "--export", out, "--columns", "name,size",
             "--hide-initial-path", "--hide-extension", "--no-header", "--sort", "size:desc"});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        // --hide-extension drops ".txt" and --hide-initial-path drops the folders, so "sub/c.txt"
        // becomes "c"; --no-header makes the first line a record.
        QCOMPARE(fileLines(out), (QStringList{"a,30", "c,7", "b,5"}));

        // Without --export the rows are printed instead, so --sort must order standard output too.
        const ProcessResult printed = runLister({tree.root(), "--list", "files", "--sort", "name"});
        QCOMPARE(printed.exitCode, 0);
        QStringList names;
        for (const QByteArray& line : printed.out.trimmed().split('\n'))
            names << QString::fromUtf8(line.split('\t').first()).mid(tree.root().size());
        // Name order compares the whole path, so "/sub/c.txt" comes after "/b.txt".
        QCOMPARE(names, (QStringList{"/a.txt", "/b.txt", "/sub/c.txt"}));
    }

    void tree()
    {
        // s/b.txt lies one folder deeper than a.txt, so an indent by depth would show on its line;
        // --list files keeps the folder s itself out of the export.
        TempTree t;
        t.file("a.txt");
        t.file("s/b.txt");
        const QString out = t.text("") + "/tree.txt";
        const ProcessResult r = runLister({t.root(), "--list", "files", "--export", out, "--tree",
                                           "--no-header", "--sort", "name", "--hide-initial-path"});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        // Files show bare names under a hidden path: no depth at all.
        QCOMPARE(fileLines(out), (QStringList{"a.txt", "b.txt"}));
    }

    // With --check the export has the Problem column unless --columns
    // says otherwise; only the entries with a problem are exported.
    void checkColumn_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QStringList>("records"); // in any order
        // The problem text holds a double quote, so the CSV field is quoted and that quote
        // doubled; "a:b" needs no quoting.
        QTest::newRow("csv") << "out.csv" << QStringList{} << "Name,Problem"
                             << QStringList{"a:b,\"Name contains one of < > : \"\" \\ | ? *\"",
                                            "con.txt,Name is reserved for a device",
                                            "dot.,Name ends with a dot"};
        // Size 3 comes from the bytes given to "a:b"; the two other problem files are empty.
        QTest::newRow("txt, columns given")
            << "out.txt" << QStringList{"--columns", "name,size,problem"} << "Name\tSize\tProblem"
            << QStringList{"a:b\t3\tName contains one of < > : \" \\ | ? *",
                           "con.txt\t0\tName is reserved for a device",
                           "dot.\t0\tName ends with a dot"};
        QTest::newRow("txt, no problem column") << "out.txt" << QStringList{"--columns", "name"}
                                                << "Name" << QStringList{"a:b", "con.txt", "dot."};
        // In HTML "<", ">" and the double quote become entities while the backslash and the rest
        // stay as they are.
        QTest::newRow("html")
            << "out.html" << QStringList{} << "<tr><th>Name</th><th>Problem</th></tr>"
            << QStringList{
                   "<tr><td>a:b</td><td>Name contains one of &lt; &gt; : &quot; \\ | ? *</td></tr>",
                   "<tr><td>con.txt</td><td>Name is reserved for a device</td></tr>",
                   "<tr><td>dot.</td><td>Name ends with a dot</td></tr>"};
    }
    void checkColumn()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, options);
        QFETCH(QString, header);
        QFETCH(QStringList, records);
        TempTree tree;
        tree.file("a:b", 3);
        tree.file("con.txt");
        tree.file("dot.");
        tree.file("ok.txt");
        QTemporaryDir outDir;
        const QString out = outDir.filePath(file);
        const ProcessResult r = runLister(
            QStringList{tree.root(), "--check", "windows", "--export", out, "--hide-initial-path"} +
            options);
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QStringList lines = fileLines(out);
        // The HTML file holds markup around the table; only lines beginning with "<tr>" are the
        // header and record rows.
        if (file.endsWith(".html"))
            lines = lines.filter(QRegularExpression("^<tr>"));
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.takeFirst(), header);
        // Sorting makes the comparison independent of the order the lister writes in;
        // QStringList::sort is case-sensitive, so "a:b" comes before "con.txt" and then "dot.".
        lines.sort();
        QCOMPARE(lines, records);
    }

    void failures_data()
    {
        // Each row gives the arguments that follow "." and a piece of text standard error must
        // contain.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("unknown format") << QStringList{"--export", "x.html", "--format", "pdf"}
                                        << QByteArray("--format takes html, txt, csv, xls or xlsx");
        QTest::newRow("no format from name")
            << QStringList{"--export", "x.dat"} << QByteArray("give --format");
        QTest::newRow("xlsx needs its name")
            << QStringList{"--export", "x.xls", "--format", "xlsx"}
            << QByteArray("--format xlsx needs a file name ending in .xlsx");
        QTest::newRow("unknown column")
            << QStringList{"--export", "x.csv", "--columns", "name,owner"}
            << QByteArray("--columns takes");
        QTest::newRow("export option without export")
            << QStringList{"--tree"} << QByteArray("need --export");
        QTest::newRow("unknown sort")
            << QStringList{"--sort", "colour"} << QByteArray("--sort takes");
        QTest::newRow("missing file")
            << QStringList{"--export"} << QByteArray("--export needs a value");
    }
    void failures()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, message);
        TempTree tree;
        tree.file("a.txt");
        // A QProcess is used directly so the working directory is the tree's root and the relative
        // names "x.html" and "x.csv" land there, where the last check looks for them.
        QProcess p;
        p.setWorkingDirectory(tree.root());
        p.start(QStringLiteral(TINDREL_LIST_PATH), QStringList{"."} + args);
        QVERIFY(p.waitForFinished(60000));
        // Exit code 2 marks a refused command line, while the write failures in noWriteAccess and
        // fullDevice end with 1.
        QCOMPARE(p.exitCode(), 2);
        const QByteArray err = p.readAllStandardError();
        QVERIFY2(err.contains(message), err.constData());
        // A refused command line must not leave an export file behind.
        QVERIFY(!QFile::exists(tree.text("x.html")) && !QFile::exists(tree.text("x.csv")));
    }

    // Without write access to the folder the export fails with the system's
    // reason, and the file that was there stays as it was; a file there that
    // the user may write is written over.
    void noWriteAccess()
    {
        TempTree tree;
        tree.file("list/a.txt");
        tree.file("locked/old.csv", 3);
        tree.file("locked/shared.xlsx", 3);
        tree.openToEveryone();
        tree.chmod("list", 0755);
        tree.chmod("list/a.txt", 0644);
        tree.chmod("locked/old.csv", 0644);
        tree.chmod("locked/shared.xlsx", 0666);
        // The folder is made read-only only after the files inside it exist.
        tree.chmod("locked", 0555);
        const QString target = tree.text("locked/old.csv");
        const ProcessResult r =
            runUnprivileged(TINDREL_LIST_PATH, {tree.text("list"), "--export", target});
        // old.csv is 0644, so the user the lister runs as may not write it; the export fails with
        // exit code 1 and the file keeps its 3 bytes.
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err.trimmed(), QByteArray("tindrel-list: Cannot create file \"" +
                                             target.toUtf8() + "\". Permission denied"));
        QCOMPARE(pathSize(tree.path("locked/old.csv")), 3);
        // A new name in the read-only folder cannot be created, and no partial file may stay.
        const ProcessResult fresh = runUnprivileged(
            TINDREL_LIST_PATH, {tree.text("list"), "--export", tree.text("locked/new.xlsx")});
        QCOMPARE(fresh.exitCode, 1);
        QVERIFY(fresh.err.contains("Permission denied"));
        QVERIFY(!pathExists(tree.path("locked/new.xlsx")));
        // shared.xlsx is 0666, so it is written over in place even though its folder is read-only;
        // it then starts with the bytes the xlsx row of formats expects.
        const ProcessResult shared = runUnprivileged(
            TINDREL_LIST_PATH, {tree.text("list"), "--export", tree.text("locked/shared.xlsx")});
        QVERIFY2(shared.exitCode == 0, shared.err.constData());
        QVERIFY(fileBytes(tree.text("locked/shared.xlsx")).startsWith("PK\x03\x04"));
        // Deleting entries needs write access to their folder, so the mode is put back for the
        // tree's removal.
        tree.chmod("locked", 0755);
    }

    // /dev/full can be opened, but writes to it fail with "No space left on device", so the error
    // comes from writing ("Cannot write file"), not from creating; --format txt is needed because
    // the name has no known ending.
    void fullDevice()
    {
        TempTree tree;
        tree.file("a.txt");
        const ProcessResult r =
            runLister({tree.root(), "--export", "/dev/full", "--format", "txt"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("Cannot write file \"/dev/full\". No space left on device"),
                 r.err.constData());
    }
};

// Builds main without a GUI application; the moc include is needed because Q_OBJECT is declared in
// this .cpp file.
QTEST_GUILESS_MAIN(TestListExport)
#include "tst_list_export.moc"
