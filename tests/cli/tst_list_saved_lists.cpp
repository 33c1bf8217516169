// The lister's saved lists: what --save writes, --open prints in every form
// exactly as the search printed it, and files it cannot open are refused.

#include "temp_tree.h"

#include "lists/saved_list.h"
#include "platform/format_settings.h"
#include "platform/path_codec.h"
#include "search/result_list.h"

#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

ProcessResult runLister(const QStringList& args)
{
    return runProgram(QStringLiteral(TINDREL_LIST_PATH), args);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A tree with the cases a saved list must keep: a name that is not UTF-8,
// a check's problem, a folder beyond the depth limit, an empty folder.
void makeTree(TempTree& tree)
{
    tree.file("a.txt", 10);
    tree.file(kOddFileName, 3);
    tree.file("CON.txt", 1);
    tree.file("deep/er/still/x.txt", 5);
    tree.file("deep/y.bin", 4096);
    tree.folder("empty");
    tree.setTime("a.txt", 1700000000);
    tree.setTime("deep/y.bin", 1500000000);
}

} // namespace

class TestListSavedLists : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // LC_ALL=C.UTF-8 is set by ctest; the dates are local times.
    void initTestCase() { qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3"); }

    // Saving prints nothing but what is asked for; opening prints, sorts and
    // exports the list exactly as the search did, in every form.
    void openPrintsAsTheSearch_data()
    {
        QTest::addColumn<QStringList>("search");
        QTest::addColumn<QStringList>("output");
        auto row = [](const char* name, QStringList search, QStringList output) {
            QTest::newRow(name) << search << output;
        };
        row("rows", {}, {});
        row("rows as found", {"--strategy", "as-found"}, {});
        row("json", {}, {"--json"});
        row("paths", {}, {"-0"});
        row("sorted by size", {}, {"--sort", "size:desc"});
        row("sorted json", {}, {"--json", "--sort", "date"});
        row("depth limit json", {"--max-depth", "1"}, {"--json"});
        row("disk usage json", {"--disk-usage", "--no-sizes"}, {"--json"});
        row("check", {"--check", "windows"}, {});
        row("check json", {"--check", "windows", "--list", "files"}, {"--json"});
        row("csv export", {}, {"--export", "@/out.csv", "--columns", "name,date,size,length"});
        row("check export", {"--check", "windows"}, {"--export", "@/out.txt"});
        row("tree export", {"--strategy", "as-found"},
            {"--export", "@/out.html", "--tree", "--hide-initial-path"});
    }
    void openPrintsAsTheSearch()
    {
        QFETCH(QStringList, search);
        QFETCH(QStringList, output);
        TempTree tree;
        makeTree(tree);
        QTemporaryDir out;
        const QString list = out.path() + "/tree.tindrel-list";
        for (QString& arg : output)
            arg.replace(QLatin1Char('@'), out.path());
        const qsizetype exportAt = output.indexOf("--export");
        const QString exported = exportAt >= 0 ? output[exportAt + 1] : QString();

        const ProcessResult saved =
            runLister(QStringList{tree.root()} + search + QStringList{"--save", list});
        QCOMPARE(saved.exitCode, 0);
        QCOMPARE(saved.out, QByteArray());
        QVERIFY2(saved.err.isEmpty(), saved.err.constData());

        const ProcessResult searched = runLister(QStringList{tree.root()} + search + output);
        QCOMPARE(searched.exitCode, 0);
        const QByteArray searchedFile = exported.isEmpty() ? QByteArray() : readFile(exported);
        if (!exported.isEmpty())
            QVERIFY(QFile::remove(exported));
        const ProcessResult opened = runLister(QStringList{"--open", list} + output);
        QVERIFY2(opened.exitCode == 0, opened.err.constData());
        QVERIFY2(opened.err.isEmpty(), opened.err.constData());
        QCOMPARE(opened.out, searched.out);
        if (!exported.isEmpty()) {
            QVERIFY(!searchedFile.isEmpty());
            QCOMPARE(readFile(exported), searchedFile);
        } else {
            QVERIFY(!opened.out.isEmpty());
        }

        // Saved again from the opened list, it opens to the same.
        const QString again = out.path() + "/again.tindrel-list";
        QCOMPARE(runLister({"--open", list, "--save", again}).exitCode, 0);
        if (!exported.isEmpty())
            QVERIFY(QFile::remove(exported));
        QCOMPARE(runLister(QStringList{"--open", again} + output).out, opened.out);
    }

    // With --save, --json and --null still print what they print without
    // it; the file holds the list in the order found, whatever --sort says.
    void savePrintsWhatIsAsked()
    {
        TempTree tree;
        makeTree(tree);
        QTemporaryDir out;
        const QString list = out.path() + "/l";
        const ProcessResult plain = runLister({tree.root(), "--json", "--sort", "size"});
        const ProcessResult saving =
            runLister({tree.root(), "--json", "--sort", "size", "--save", list});
        QCOMPARE(saving.exitCode, 0);
        QCOMPARE(saving.out, plain.out);
        QCOMPARE(runLister({"--open", list}).out, runLister({tree.root()}).out);
    }

    // A list that cannot be saved is reported before the search, and a
    // search that fails leaves the file that was there.
    void saveFailures()
    {
        TempTree tree;
        makeTree(tree);
        QTemporaryDir out;
        const ProcessResult noFolder =
            runLister({tree.root(), "--save", out.path() + "/missing/l"});
        QCOMPARE(noFolder.exitCode, 1);
        QCOMPARE(noFolder.out, QByteArray());
        QVERIFY2(noFolder.err.contains("Cannot save the list to \"" + out.path().toUtf8() +
                                       "/missing/l\""),
                 noFolder.err.constData());

        const QString list = out.path() + "/l";
        QFile old(list);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        const ProcessResult missing = runLister({tree.root() + "/nothing here", "--save", list});
        QCOMPARE(missing.exitCode, 1);
        QCOMPARE(readFile(list), QByteArray("old"));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"l"});
    }

    // Files that --open refuses: a message naming the file, status 1,
    // nothing printed; a note for a list of a search that was stopped.
    void openFailures_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("text") << QByteArray("a\tb\n") << QByteArray("not a saved list");
        QTest::newRow("empty") << QByteArray() << QByteArray("the file is empty");
        QTest::newRow("cut short")
            << QByteArray("SQLite format 3\0", 16) << QByteArray("damaged or incomplete");
        QTest::newRow("missing") << QByteArray("-") << QByteArray("No such file or directory");
        QTest::newRow("unreadable")
            << QByteArray("SQLite format 3\0", 16) << QByteArray("Permission denied");
    }
    void openFailures()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QByteArray, message);
        TempTree tree;
        const QString file = tree.root() + "/list file";
        if (contents != "-") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contents);
        }
        const bool unreadable = QByteArray(QTest::currentDataTag()) == "unreadable";
        if (unreadable) {
            QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
            tree.openToEveryone();
        }
        const QStringList args{"--open", file};
        const ProcessResult r =
            unreadable ? runUnprivileged(QStringLiteral(TINDREL_LIST_PATH), args) : runLister(args);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QByteArray());
        QVERIFY2(r.err.startsWith("tindrel-list: Cannot open \"" + file.toUtf8() + "\""),
                 r.err.constData());
        QVERIFY2(r.err.contains(message), r.err.constData());
    }

    void openNotesAStoppedSearch()
    {
        QTemporaryDir out;
        const std::string file = platform::encodePath(out.path()) + "/stopped";
        const platform::ProcessFormatSettings formats =
            platform::ProcessFormatSettings::unitedStatesEnglish();
        ResultList list(formats);
        NewRecord r;
        r.fullPath = "/data/";
        r.length16 = 6;
        r.folder = true;
        list.append(r);
        SavedListInfo info;
        info.folder = "/data";
        info.stopped = true;
        info.notReadCount = 2;
        QVERIFY(!saveList(file, info, list).isError());
        const QString name = platform::decodePath(file);
        const ProcessResult opened = runLister({"--open", name});
        QCOMPARE(opened.exitCode, 0);
        QCOMPARE(opened.out, QByteArray("/data/\t\tFolder\t-\t6\n"));
        QCOMPARE(opened.err, "tindrel-list: " + name.toUtf8() +
                                 ": the search of this list was stopped before its end\n"
                                 "tindrel-list: " +
                                 name.toUtf8() +
                                 ": 2 entries could not be read when this list was made\n");
        QCOMPARE(runLister({"--open", name, "--quiet"}).err, QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestListSavedLists)
#include "tst_list_saved_lists.moc"
