// tindrel-list: the search core on the command line.

#include "compiled_locales.h"
#include "search_fixture.h"
#include "temp_tree.h"

#include "listview/row_texts.h"

#include <QProcess>
#include <QTest>
#include <cstdlib>
#include <ctime>

namespace {

// Runs the lister built at TINDREL_LIST_PATH with the given arguments and returns what it printed
// and its exit status.
ProcessResult list(const QStringList& args)
{
    return runProgram(QStringLiteral(TINDREL_LIST_PATH), args);
}

} // namespace

class TestListCommand : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        setenv("TZ", "UTC", 1);
        tzset();
        // Both locales are compiled up front; the names that failed are shown if any did.
        const QStringList failed = locales_.compile({"en_US", "de_DE"});
        QVERIFY2(failed.isEmpty(), qPrintable(failed.join(QLatin1Char(' '))));
    }
    // Undoes the environment changes made by the locales_.use calls.
    void cleanupTestCase() { CompiledLocales::restoreEnvironment(); }

    // Every column of every line is the text the window shows for that row.
    void printsTheWindowsRowTexts_data()
    {
        QTest::addColumn<QString>("locale");
        // The date, type and size texts of big.txt in that locale, with its own date form and
        // digit grouping.
        QTest::addColumn<QStringList>("known"); // the columns of big.txt after its name
        QTest::newRow("en_US") << "en_US"
                               << QStringList{"03/14/2024 02:05 PM", "File", "1,234,567"};
        QTest::newRow("de_DE") << "de_DE" << QStringList{"14.03.2024 14:05", "File", "1.234.567"};
    }
    void printsTheWindowsRowTexts()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, known);
        TempTree tree;
        tree.file("big.txt", 1234567);
        tree.file("empty", 0);
        tree.file("sub/caf\xc3\xa9.doc", 999);
        tree.file("sub/deeper/k", 1000);
        tree.symlink("dangling", "nowhere");
        tree.setTime("big.txt", 1710425100); // 2024-03-14 14:05 UTC
        locales_.use(locale);
        // The formats are read after the locale is switched, so the expected rows use the same
        // settings as the lister's output.
        const platform::ProcessFormatSettings formats = platform::readProcessFormatSettings();

        const ProcessResult r = list({tree.root()});
        QCOMPARE(r.exitCode, 0);
        const QList<QByteArray> lines = r.out.split('\n');
        // Splitting output that ends in a newline leaves one empty last element, so the number of
        // records is lines.size() - 1.
        QCOMPARE(lines.last(), QByteArray()); // every line ends in a newline

        WalkRun run;
        ResultList results(formats);
        // The same folder is walked in process with the grouped walk, and each resulting record
        // must match the lister's line at the same index, in the same order.
        FileSearcher(results, run.host, formats, run.stop, run.stopwatch)
            .FileSearchNow(tree.root(), false);
        QCOMPARE(qsizetype(lines.size() - 1), results.count());
        for (qsizetype i = 0; i < results.count(); ++i) {
            const TMyRecord record = results.at(i);
            const RowTexts texts = makeRowTexts(record, RowTextOptions(), formats);
            QStringList columns(texts.begin(), texts.end());
            // Each line is the window's row texts for that record, joined by tabs.
            QCOMPARE(QString::fromUtf8(lines[i]), columns.join(QLatin1Char('\t')));
            // mid(1, 3) skips the name column and compares date, type and size.
            if (record.FName == QLatin1String("big.txt"))
                QCOMPARE(columns.mid(1, 3), known);
        }
    }

    void emptyFilterListsEverything_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("wildcards") << QStringList{"--filter", ""};
        QTest::newRow("case-sensitive") << QStringList{"--filter", "", "--case-sensitive"};
    }
    void emptyFilterListsEverything()
    {
        QFETCH(QStringList, options);
        TempTree tree;
        tree.file("a.txt");
        tree.file("sub/b");
        const ProcessResult all = list({tree.root()});
        const ProcessResult r = list(QStringList{tree.root()} + options);
        QCOMPARE(r.exitCode, 0);
        // Four lines: the root, a.txt, sub and sub/b; an empty filter gives the same output as no
        // filter at all.
        QCOMPARE(r.out.count('\n'), 4);
        QCOMPARE(r.out, all.out);
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("missing folder")
            << QStringList{"/no/such/folder"} << QByteArray("Directory not found: /no/such/folder");
        QTest::newRow("invalid mask") << QStringList{".", "--filter", "x;[abc"}
                                      << QByteArray("'[abc' is an invalid mask at (5)");
        // Checked before the walk, although "*.txt" accepts the one file.
        QTest::newRow("invalid mask after one that accepts")
            << QStringList{".", "--filter", "*.TXT;[aBc", "--list", "files"}
            << QByteArray("'[abc' is an invalid mask at (5)");
        QTest::newRow("unknown option")
            << QStringList{".", "--sizes"} << QByteArray("unknown option --sizes");
        QTest::newRow("no folder") << QStringList{} << QByteArray("no folder given");
    }
    void failures()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, message);
        TempTree tree;
        tree.file("a.txt");
        QProcess p;
        // The tree is the working directory, so "." in the arguments names it.
        p.setWorkingDirectory(tree.root());
        p.start(QStringLiteral(TINDREL_LIST_PATH), args);
        // A hang fails after 60 s instead of blocking the test run.
        QVERIFY(p.waitForFinished(60000));
        QVERIFY(p.exitCode() != 0);
        QVERIFY2(p.readAllStandardError().contains(message), message.constData());
        // A failure writes its message only to standard error, nothing to standard output.
        QCOMPARE(p.readAllStandardOutput(), QByteArray());
    }

private:
    // Holds the locales compiled in initTestCase for the whole test case.
    CompiledLocales locales_;
};

QTEST_GUILESS_MAIN(TestListCommand)
#include "tst_list_command.moc"
