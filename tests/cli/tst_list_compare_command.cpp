// tindrel-list --compare OLD NEW: the table of changes between two searches
// through the lister (a saved list against the folder now, and two saved
// lists), its output forms, and the command lines and files it refuses.

#include "change_cases.h"
#include "temp_tree.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <algorithm>

namespace {

// Path of the program under test, fixed at compile time by the TINDREL_LIST_PATH macro.
const QString kLister = QStringLiteral(TINDREL_LIST_PATH);

// Every test runs the lister through here, then reads the exit code, stdout (out) and stderr (err)
// of the result.
ProcessResult lister(const QStringList& arguments)
{
    return runProgram(kLister, arguments);
}

// Each line of plain output as "path below the temporary folder|change".
QStringList changeLines(const QByteArray& out, const TempTree& tree)
{
    // Stripping the root plus a slash makes lines independent of where the temporary folder lies:
    // with root "/tmp/x" the row "Removed\t/tmp/x/t/a.txt" becomes "t/a.txt|Removed".
    const QString prefix = tree.root() + QLatin1Char('/');
    QStringList lines;
    for (const QString& line :
         QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        // Field 0 is the change and field 1 the path; value() yields an empty string for a missing
        // field, so a line without a TAB compares as "|line" instead of failing here.
        lines << fields.value(1).mid(prefix.size()) + QLatin1Char('|') + fields.value(0);
    }
    // Sorting lets the comparison ignore the order the lister prints in; the expected lines are
    // sorted the same way in changes().
    lines.sort();
    return lines;
}

} // namespace

class TestListCompareCommand : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each of the three kinds is crossed with every change case, so N cases give 3N rows; a row
    // carries the case's index rather than the case itself.
    void changes_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("newIsList");
        QTest::addColumn<QStringList>("searchOptions");
        const struct {
            const char* name;
            bool newIsList;
            QStringList searchOptions;
        } kinds[] = {{"saved list, then the folder", false, {}},
                     {"two saved lists", true, {}},
                     {"two saved lists as found", true, {"--strategy", "as-found"}}};
        for (const auto& kind : kinds)
            for (int i = 0; i < int(std::size(kChangeCases)); ++i)
                QTest::addRow("%s: %s", kind.name, kChangeCases[i].name)
                    << i << kind.newIsList << kind.searchOptions;
    }
    void changes()
    {
        QFETCH(int, index);
        QFETCH(bool, newIsList);
        QFETCH(QStringList, searchOptions);
        const ChangeCase& c = kChangeCases[index];
        // Each row builds a fresh tree, so no change case sees another's leftovers.
        TempTree tree;
        makeChangeCaseTree(tree);
        const QString folder = tree.text("t");
        const QString older = tree.text("old.list");
        const QString newer = tree.text("new.list");
        // The old list is saved before the change is applied, and the same search options go to
        // every run so both sides are searched the same way.
        ProcessResult run = lister(QStringList{folder, "--save", older} + searchOptions);
        QVERIFY2(run.exitCode == 0, run.err.constData());

        applyChangeCase(c, tree);
        QString newSide = folder;
        // The new side is either the folder as it is now or a second list saved after the change.
        if (newIsList) {
            run = lister(QStringList{folder, "--save", newer} + searchOptions);
            QVERIFY2(run.exitCode == 0, run.err.constData());
            newSide = newer;
        }
        run = lister(QStringList{"--compare", older, newSide} + searchOptions);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        // A successful comparison of one folder with itself writes nothing to stderr.
        QCOMPARE(run.err, QByteArray());
        QStringList expected = c.expected;
        expected.sort();
        QCOMPARE(changeLines(run.out, tree), expected);
    }

    // Rows, JSON lines, paths and a sorted comparison of one change.
    void forms()
    {
        TempTree tree;
        makeChangeCaseTree(tree);
        const QString folder = tree.text("t");
        const QString older = tree.text("old.list");
        QCOMPARE(lister({folder, "--save", older}).exitCode, 0);
        // Adds the 5-byte d/new and removes a.txt (10 bytes, as the row check below shows).
        tree.file("t/d/new", 5);
        removeBelow(tree, "t/a.txt");
        // Resetting every time below t leaves sizes as the only difference for d/ (time_changed
        // false below); b.txt is then moved one second on so it differs in time only.
        setTimesBelow(tree.path("t"), kChangeCaseTime, kChangeCaseNanos);
        setTimeNs(tree.path("t/b.txt"), kChangeCaseTime + 1, 0);
        // Output paths are compared after dropping this prefix.
        const QString t = folder + QLatin1Char('/');

        // A row: the change, then the five fields of the newer record (of
        // the older for a removed path).
        ProcessResult run = lister({"--compare", older, folder});
        QCOMPARE(run.exitCode, 0);
        const QStringList rows = QString::fromUtf8(run.out).split('\n', Qt::SkipEmptyParts);
        // Five changed paths: the folder, a.txt, b.txt, d/ and d/new.
        QCOMPARE(rows.size(), 5);
        for (const QString& row : rows) {
            const QStringList fields = row.split('\t');
            QCOMPARE(fields.size(), 6);
            // The check skips the path and the third field; the last field must equal the length
            // of the path t + "a.txt", that is t.size() + 5.
            if (fields[1] == t + "a.txt")
                QCOMPARE(fields.mid(0, 1) + fields.mid(3),
                         (QStringList{"Removed", "File", "10", QString::number(t.size() + 5)}));
        }

        // JSON lines.
        run = lister({"--compare", older, folder, "--json"});
        QCOMPARE(run.exitCode, 0);
        QMap<QString, QJsonObject> byPath;
        for (const QByteArray& line : run.out.split('\n')) {
            if (line.isEmpty())
                continue;
            const QJsonObject object = QJsonDocument::fromJson(line).object();
            // mid(t.size()) leaves "" for the folder itself and keeps the trailing slash of d/.
            byPath[object.value("path").toString().mid(t.size())] = object;
        }
        // QMap keeps its keys sorted, so this list is in byte order whatever order the lines came
        // in.
        QCOMPARE(byPath.keys(), (QStringList{"", "a.txt", "b.txt", "d/", "d/new"}));
        // The fallback of -1000 makes a missing size_delta fail instead of reading as 0.
        const auto check = [&](const char* path, const char* change, int delta) {
            const QJsonObject& o = byPath[QString::fromLatin1(path)];
            QCOMPARE(o.value("change").toString(), QString::fromLatin1(change));
            QCOMPARE(o.value("size_delta").toInt(-1000), delta);
        };
        // The folder's -5 is the removed 10 bytes plus the added 5; d/ gains the 5 of d/new.
        check("", "changed", -5);
        check("a.txt", "removed", -10);
        check("b.txt", "changed", 0);
        check("d/", "changed", 5);
        check("d/new", "added", 5);
        // Defaulting to the opposite of the expected value makes a missing key fail; the same
        // holds at the check of d/ time_changed.
        QCOMPARE(byPath["b.txt"].value("size_changed").toBool(true), false);
        QCOMPARE(byPath["b.txt"].value("time_changed").toBool(), true);
        QCOMPARE(byPath["d/"].value("size_changed").toBool(), true);
        QCOMPARE(byPath["d/"].value("time_changed").toBool(true), false);
        QCOMPARE(byPath["a.txt"].value("type").toString(), QStringLiteral("file"));
        QCOMPARE(byPath["a.txt"].value("size").toInt(), 10);
        // An added path has no older record, so it carries no size_changed at all.
        QVERIFY(!byPath["d/new"].contains("size_changed"));

        // Paths: the change, a TAB and the path, NUL-terminated.
        run = lister({"--compare", older, folder, "-0"});
        QCOMPARE(run.exitCode, 0);
        QByteArrayList records = run.out.split('\0');
        // Splitting on NUL leaves an empty last piece only if the output ends with a terminator,
        // which this takes and checks.
        QCOMPARE(records.takeLast(), QByteArray());
        // Sorted bytes put "+5" and "-5" before the words, as '+' and '-' come before capital
        // letters.
        std::sort(records.begin(), records.end());
        const QByteArray tb = t.toUtf8();
        // A changed directory shows its size delta as the change, a file changed only in time
        // shows Date.
        QCOMPARE(records, (QByteArrayList{"+5\t" + tb + "d/", "-5\t" + tb, "Added\t" + tb + "d/new",
                                          "Date\t" + tb + "b.txt", "Removed\t" + tb + "a.txt"}));

        // Sorted by size, largest first.
        run = lister({"--compare", older, folder, "--sort", "size:desc"});
        QCOMPARE(run.exitCode, 0);
        QStringList order;
        for (const QString& row : QString::fromUtf8(run.out).split('\n', Qt::SkipEmptyParts))
            order << row.section('\t', 1, 1).mid(t.size());
        // The removed a.txt still sorts above d/new, consistent with its older 10 bytes against 5.
        QCOMPARE(order, (QStringList{"", "d/", "b.txt", "a.txt", "d/new"}));
    }

    void refused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // Command-line errors exit with 2, files that cannot be read with 1; "@old" names the list
        // refused() saves first.
        QTest::newRow("no new side") << QStringList{"--compare", "@old"} << 2
                                     << "tindrel-list: --compare needs NEW after OLD: a saved "
                                        "list or a folder\n";
        QTest::newRow("twice") << QStringList{"--compare", "@old", "--compare", "@old", "@t"} << 2
                               << "tindrel-list: --compare compares one list with another: it can "
                                  "be given once\n";
        QTest::newRow("with --open") << QStringList{"--compare", "@old", "--open", "@old"} << 2
                                     << "tindrel-list: --compare opens its lists itself: it "
                                        "cannot be combined with --open\n";
        QTest::newRow("with --export")
            << QStringList{"--compare", "@old", "@t", "--export", "@x.html"} << 2
            << "tindrel-list: --compare prints the changes: it cannot be combined with --export\n";
        QTest::newRow("with --save") << QStringList{"--compare", "@old", "@t", "--save", "@x"} << 2
                                     << "tindrel-list: --compare prints the changes: it cannot "
                                        "be combined with --save\n";
        QTest::newRow("missing list") << QStringList{"--compare", "@missing", "@t"} << 1
                                      << "tindrel-list: Cannot open \"@missing\": No such file or "
                                         "directory.\n";
        QTest::newRow("not a list") << QStringList{"--compare", "@t", "@t/a.txt"} << 1
                                    << "tindrel-list: Cannot open \"@t/a.txt\": it is not a saved "
                                       "list of Tindrel nor an ncdu export.\n";
        // Lists of two folders: every path differs, and a note says why.
        QTest::newRow("other folders") << QStringList{"--compare", "@old", "@t/d"} << 0
                                       << "tindrel-list: @old lists @t and @t/d lists @t/d: every "
                                          "path differs\n";
    }
    // "@" stands for the temporary folder; the usage after a message of the
    // command line is left out.
    void refused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        TempTree tree;
        makeChangeCaseTree(tree);
        // Saves the list that "@old" points to, listing the folder t.
        QCOMPARE(lister({tree.text("t"), "--save", tree.text("old")}).exitCode, 0);
        const QString at = tree.root() + QLatin1Char('/');
        // Every "@" becomes the root plus a slash, so "@t/d" turns into the path of the folder d.
        arguments.replaceInStrings(QStringLiteral("@"), at);
        const ProcessResult run = lister(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QString err = QString::fromUtf8(run.err);
        // For exit 2 only the first line is kept, dropping the usage text printed after it.
        if (exitCode == 2)
            err = err.section(QLatin1Char('\n'), 0, 0) + QLatin1Char('\n');
        // The expected message gets the same substitution, since it quotes the paths.
        QCOMPARE(err, message.replace(QStringLiteral("@"), at));
        // Only refused runs must print nothing on stdout; the note row may still print its table.
        if (exitCode != 0)
            QCOMPARE(run.out, QByteArray());
    }
};

// Builds a main() that runs the slots without a GUI; the .moc include supplies the meta-object
// code for a Q_OBJECT class declared in a .cpp file.
QTEST_GUILESS_MAIN(TestListCompareCommand)
#include "tst_list_compare_command.moc"
