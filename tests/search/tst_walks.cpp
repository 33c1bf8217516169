// The two walks on real trees: record contents, order, options, stop,
// unreadable and vanished entries, links, depth and awkward names.

#include "search_fixture.h"
#include "temp_tree.h"

#include "platform/local_time.h"
#include "platform/path_codec.h"
#include "search/entry_facts.h"
#include "search/search_error.h"

#include <QCoreApplication>
#include <QTest>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Full names as the walks would list a tree where every folder's own record
// comes first and the entries follow in the system's order; `expand` decides
// whether a subfolder is walked at its place (as found) or after its
// parent's files (grouped).
void expectedOrder(const TempTree& tree, const std::string& rel, bool asFound, QStringList& out)
{
    // The folder's own record is its decoded path plus a trailing '/', so at the top level it is
    // the tree's root followed by '/', as recordContents checks.
    const std::string dir = tree.path(rel);
    out << platform::decodePath(dir) + QLatin1Char('/');
    std::vector<std::string> later;
    // Entries are visited in the order systemOrder returns for dir, and the expected list keeps
    // that order as it is, so tests built on it hold whatever order the file system gives.
    for (const std::string& name : systemOrder(dir)) {
        // At the top level rel is empty, so the bare name is used and no leading '/' is built.
        const std::string child = rel.empty() ? name : rel + "/" + name;
        // A folder is either recursed into at once (as found) or held in later until every
        // non-folder entry of this level is listed (grouped).
        if (FolderExists(tree.text(child))) {
            if (asFound)
                expectedOrder(tree, child, asFound, out);
            else
                later.push_back(child);
        } else {
            // Anything that is not a folder is listed by its full name, with no trailing
            // delimiter.
            out << tree.text(child);
        }
    }
    // Grouped: the held subfolders are walked only now, in the order they were met, so each comes
    // after all of its parent's files.
    for (const std::string& child : later)
        expectedOrder(tree, child, asFound, out);
}

// Starts the recursion at the tree's root, whose relative path is the empty string.
QStringList expectedOrder(const TempTree& tree, bool asFound)
{
    QStringList out;
    expectedOrder(tree, "", asFound, out);
    return out;
}

// Path of the list program, fixed when the tests are built; foldersThatCannotBeListedOrEntered
// runs it as a separate process.
const QString tindrelList = QStringLiteral(TINDREL_LIST_PATH);

// Relative paths below the tree as sorted full names; "" is the root's own
// record.
QStringList absolute(const TempTree& tree, const QStringList& relative)
{
    // Each name gets the root and a '/' in front: "" gives root + "/", and "sub/" gives root +
    // "/sub/". Sorting makes the comparison independent of walk order, matching sortedFullNames.
    QStringList out;
    for (const QString& rel : relative)
        out << (rel.isEmpty() ? tree.root() + "/" : tree.root() + "/" + rel);
    out.sort();
    return out;
}

// Sorted copy of the run's full names, compared against absolute() so that only the set of records
// matters.
QStringList sortedFullNames(const WalkRun& run)
{
    QStringList out = run.fullNames();
    out.sort();
    return out;
}

// After a stop, a record's size differs from the complete run's only for a
// folder whose subtree was not walked to the end: its total is unknown, and
// so is the start folder's; none is left waiting for one.
void verifyStoppedTotals(const WalkRun& run, const WalkRun& complete)
{
    // Index i names the same entry in both runs only because the stopped run's records are a
    // prefix of the complete run's, which the callers check before this.
    for (qsizetype i = 0; i < run.results.count(); ++i) {
        const TMyRecord r = run.results.at(i);
        // A size that differs is allowed only on a folder record holding -1; a file's size, or a
        // folder total that did complete, must match exactly.
        if (r.FSize != complete.results.at(i).FSize)
            QVERIFY2(r.FType == folderTypeText() && r.FSize == -1, qPrintable(r.FFullName));
    }
    // Record 0 is the start folder's own record, and its total cannot be complete once the walk
    // was stopped.
    QCOMPARE(run.results.at(0).FSize, -1);
    QCOMPARE(run.results.pendingCount(), 0);
}

} // namespace

// Drives the walks through WalkRun on trees made in temporary folders, the grouped order when
// asFound is false and the as-found order when it is true.
class TestWalks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Record dates are compared as text, so the zone is fixed before any record is formatted; the
    // comma runs setenv and then tzset in one statement.
    void initTestCase() { setenv("TZ", "UTC", 1), tzset(); }

    void recordContents()
    {
        TempTree tree;
        tree.file("a.txt", 10);
        tree.file("sub/b.txt", 20);
        tree.file("sub/deeper/c", 5);
        tree.setTime("a.txt", 1710425100); // 2024-03-14 14:05 UTC
        tree.setTime("sub", 1710425100);
        WalkRun run;
        run.run(tree.root(), false);

        // Six records: the root, a.txt, sub/, sub/b.txt, sub/deeper/ and sub/deeper/c.
        QCOMPARE(run.results.count(), 6);
        const TMyRecord root = run.results.at(0);
        QCOMPARE(root.FName, tree.root() + QLatin1Char('/'));
        QCOMPARE(root.FFullName, root.FName);
        QCOMPARE(root.FType, QStringLiteral("Folder"));
        // Folder totals add up file sizes only: 10 + 20 + 5 = 35 for the root, and 20 + 5 = 25 for
        // sub further down.
        QCOMPARE(root.FSize, 35);
        QCOMPARE(root.FImageIndex, 0);
        // FLength is the full name's length as decimal text, counted in the QString's UTF-16 code
        // units.
        QCOMPARE(root.FLength, QString::number(root.FFullName.size()));

        const TMyRecord a = run.results.at(1);
        QCOMPARE(a.FName, QStringLiteral("a.txt"));
        QCOMPARE(a.FFullName, tree.text("a.txt"));
        // With TZ at UTC, the time set on the file is shown in the default month/day/year layout
        // with a 12-hour clock.
        QCOMPARE(a.FDate, QStringLiteral("03/14/2024 02:05 PM"));
        QCOMPARE(a.FType, QStringLiteral("File"));
        QCOMPARE(a.FSize, 10);
        QCOMPARE(a.FImageIndex, -1);
        QCOMPARE(a.FLength, QString::number(a.FFullName.size()));

        const TMyRecord sub = run.results.at(2);
        QCOMPARE(sub.FFullName, tree.text("sub") + QLatin1Char('/'));
        QCOMPARE(sub.FDate, QStringLiteral("03/14/2024 02:05 PM"));
        QCOMPARE(sub.FSize, 25);
        // The host was told the count six times, once per record, and the last figure it saw is
        // the final 6.
        QCOMPARE(run.host.lastCount, 6);
        QCOMPARE(run.host.countCalls, 6);
    }

    void orders_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<bool>("asFound");
        // Shape 0 puts files on both sides of a subfolder; shape 1 has a deep first folder, so the
        // two orders differ in where A1's file falls relative to B.
        QTest::newRow("files and a subfolder, grouped") << 0 << false;
        QTest::newRow("files and a subfolder, as found") << 0 << true;
        QTest::newRow("deep first folder, grouped") << 1 << false;
        QTest::newRow("deep first folder, as found") << 1 << true;
    }
    void orders()
    {
        QFETCH(int, shape);
        QFETCH(bool, asFound);
        TempTree tree;
        if (shape == 0) {
            tree.file("a.txt");
            tree.file("sub/b.txt");
            tree.file("z.txt");
        } else {
            tree.file("A/A1/x.txt");
            tree.file("B/y.txt");
        }
        WalkRun run;
        run.run(tree.root(), asFound);
        // The expectation is built from the same system order, so only the walk's rule for placing
        // subfolders is under test.
        QCOMPARE(run.fullNames(), expectedOrder(tree, asFound));
    }

    void groupedOrderKeepsFilesBeforeSubfolders()
    {
        // Whatever order the system returns, the grouped walk lists a
        // folder's files right after its record and the deep A1 before B.
        TempTree tree;
        tree.file("A/A1/x.txt");
        tree.file("B/y.txt");
        tree.file("f.txt");
        WalkRun run;
        run.run(tree.root(), false);
        const QStringList names = run.fullNames();
        // Index 0 is the root; f.txt is the root's only file, so the grouped walk lists it before
        // either folder.
        QCOMPARE(names.at(1), tree.text("f.txt"));
        // The system may return A or B first; whichever comes first, its whole subtree must be
        // listed before the other folder's own record.
        QVERIFY(names.indexOf(tree.text("A/A1/x.txt")) < names.indexOf(tree.text("B") + "/") ||
                names.indexOf(tree.text("B/y.txt")) < names.indexOf(tree.text("A") + "/"));
    }

    void listKindsAndSubfolders_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("subfolders");
        QTest::addColumn<QStringList>("expected"); // relative; "" is the root's own record
        // An entered folder's record ends in '/'; without subfolders sub is not entered and is
        // listed under its bare name, like a file.
        QTest::newRow("both") << int(ListKind::Both) << true
                              << QStringList{"", "a.txt", "sub/", "sub/b.txt"};
        QTest::newRow("files") << int(ListKind::Files) << true << QStringList{"a.txt", "sub/b.txt"};
        QTest::newRow("folders") << int(ListKind::Folders) << true << QStringList{"", "sub/"};
        QTest::newRow("both, no subfolders")
            << int(ListKind::Both) << false << QStringList{"", "a.txt", "sub"};
        QTest::newRow("files, no subfolders")
            << int(ListKind::Files) << false << QStringList{"a.txt"};
        QTest::newRow("folders, no subfolders")
            << int(ListKind::Folders) << false << QStringList{"", "sub"};
    }
    void listKindsAndSubfolders()
    {
        QFETCH(int, kind);
        QFETCH(bool, subfolders);
        QFETCH(QStringList, expected);
        // Every row is checked with both walk orders, each pass on a fresh tree so the runs cannot
        // affect each other.
        for (bool asFound : {false, true}) {
            TempTree tree;
            tree.file("a.txt", 3);
            tree.file("sub/b.txt", 4);
            WalkRun run;
            run.host.options.listKind = ListKind(kind);
            run.host.options.includeSubfolders = subfolders;
            run.run(tree.root(), asFound);
            QCOMPARE(sortedFullNames(run), absolute(tree, expected));
            if (!subfolders && kind != int(ListKind::Files)) {
                // Without subfolders the record of sub is found by its name with no trailing '/',
                // since it is not entered.
                const TMyRecord sub = run.results.at(run.fullNames().indexOf(tree.text("sub")));
                QCOMPARE(sub.FName, QStringLiteral("sub"));
                QCOMPARE(sub.FSize, 4); // its total, although it is not entered
            }
        }
    }

    void filters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<bool>("subfolders");
        QTest::addColumn<QStringList>("expected");
        // A folder's own record is tested with its whole path.
        QTest::newRow("*.txt drops the folder records but x.txt's")
            << "*.TXT" << false << true
            << QStringList{"a.txt", "sub/b.txt", "x.txt/", "x.txt/c.txt"};
        // Without subfolders x.txt is not entered, so only its bare name is listed, and that name
        // matches the mask.
        QTest::newRow("*.txt without subfolders keeps x.txt")
            << "*.txt" << false << false << QStringList{"a.txt", "x.txt"};
        // A case-sensitive text with no wildcard matches as a substring, and among the tree's
        // names only b.txt contains it.
        QTest::newRow("case-sensitive substring")
            << "b." << true << true << QStringList{"sub/b.txt"};
        // An empty filter lets the root's own record through as well.
        QTest::newRow("empty case-sensitive filter accepts every name")
            << "" << true << false << QStringList{"", "a.txt", "sub", "x.txt", "Makefile"};
        // Masks are split at ';'; with case ignored, make* matches Makefile, as *.TXT matched .txt
        // names in the first row.
        QTest::newRow("two masks")
            << "*.txt;make*" << false << false << QStringList{"a.txt", "x.txt", "Makefile"};
    }
    void filters()
    {
        QFETCH(QString, filter);
        QFETCH(bool, caseSensitive);
        QFETCH(bool, subfolders);
        QFETCH(QStringList, expected);
        TempTree tree;
        tree.file("a.txt");
        tree.file("Makefile");
        tree.file("sub/b.txt");
        tree.file("x.txt/c.txt");
        WalkRun run;
        run.host.options.filterText = filter;
        run.host.options.caseSensitive = caseSensitive;
        run.host.options.includeSubfolders = subfolders;
        // Filters are checked with the grouped walk only.
        run.run(tree.root(), false);
        QCOMPARE(sortedFullNames(run), absolute(tree, expected));
    }

    void invalidMaskEndsTheSearch()
    {
        TempTree tree;
        tree.file("a.txt");
        WalkRun run;
        // The second mask has an unclosed '[', so the walk throws SearchError rather than listing
        // anything.
        run.host.options.filterText = QStringLiteral("*.txt;[abc");
        try {
            run.run(tree.root(), false);
            QFAIL("no error");
        } catch (const SearchError& e) {
            // The exact message, quoting the bad mask and the position in brackets, is pinned
            // here.
            QCOMPARE(e.message(), QStringLiteral("'[abc' is an invalid mask at (5)"));
        }
    }

    void sizesOff()
    {
        TempTree tree;
        tree.file("a.txt", 7);
        WalkRun run;
        // With sizes off, both the root and a.txt carry -1, even though the file's length is at
        // hand.
        run.host.options.calculateSizes = false;
        run.run(tree.root(), true);
        // Just the root record and a.txt.
        QCOMPARE(run.results.count(), 2);
        QCOMPARE(run.results.at(0).FSize, -1);
        QCOMPARE(run.results.at(1).FSize, -1);
    }

    void stopKeepsAPrefix_data()
    {
        QTest::addColumn<bool>("asFound");
        QTest::addColumn<int>("stopAt"); // records listed when STOP is pressed
        for (bool asFound : {false, true}) {
            // Stop points run from the very first record to deep inside the eleven-record tree.
            for (int stopAt : {1, 2, 4, 7}) {
                QTest::addRow("%s, stop at %d", asFound ? "as found" : "grouped", stopAt)
                    << asFound << stopAt;
            }
        }
    }
    void stopKeepsAPrefix()
    {
        QFETCH(bool, asFound);
        QFETCH(int, stopAt);
        TempTree tree;
        tree.file("a/b/c/f1");
        tree.file("a/b/c/f2");
        tree.file("a/b/later");
        tree.file("a/later");
        tree.file("later");
        tree.file("z/f");
        WalkRun complete;
        complete.run(tree.root(), asFound);
        // Eleven records: five folders (root, a, a/b, a/b/c, z) and six files (f1, f2, a/b/later,
        // a/later, later, z/f).
        QCOMPARE(complete.results.count(), 11);

        // The record being built when STOP is pressed is kept and nothing
        // follows it: what is left is the start of the complete run. The
        // folders whose subtree was not walked to the end have an unknown
        // total; none is left waiting for one.
        WalkRun run;
        run.host.stopAtCount = stopAt;
        run.run(tree.root(), asFound);
        QCOMPARE(run.fullNames(), complete.fullNames().mid(0, stopAt));
        verifyStoppedTotals(run, complete);
        // As found, every level that still has entries reports as it
        // resumes. Grouped, the level that sees the request reports once, or
        // none does when only a pending-subfolder check sees it (the window
        // reports that case itself).
        if (asFound)
            QVERIFY(!run.host.interruptedTexts.isEmpty());
        else
            QVERIFY(run.host.interruptedTexts.size() <= 1);
    }

    void stopAlreadyRequested()
    {
        TempTree tree;
        tree.file("sub/f");
        WalkRun run;
        run.stop = true; // the first check ends the walk
        run.run(tree.root(), false);
        // Not even the root's own record is kept, and the interruption is reported once.
        QCOMPARE(run.results.count(), 0);
        QCOMPARE(run.host.interruptedTexts.size(), 1);
    }

    void stopDuringRootTotal_data()
    {
        QTest::addColumn<bool>("asFound");
        QTest::addColumn<int>("entriesSeen"); // of the totals when STOP is pressed
        QTest::newRow("grouped, first entry") << false << 1;
        // At the later stop point part of the tree is already listed when the totals are cut
        // short.
        QTest::newRow("grouped, deep in the tree") << false << 6;
        QTest::newRow("as found, first entry") << true << 1;
        QTest::newRow("as found, deep in the tree") << true << 6;
    }
    void stopDuringRootTotal()
    {
        QFETCH(bool, asFound);
        QFETCH(int, entriesSeen);
        TempTree tree;
        tree.file("a/b/f", 5);
        tree.file("a/g", 6);
        tree.file("h", 7);
        WalkRun complete;
        complete.run(tree.root(), asFound);
        WalkRun run;
        int seen = 0;
        // beforeTotalEntry runs before each entry counted into a total; the stop is requested on
        // the entriesSeen-th call.
        run.beforeTotalEntry = [&] {
            if (++seen == entriesSeen)
                run.stop = true;
        };
        run.run(tree.root(), asFound);
        // What was listed is kept; the root's total, summed while the walk
        // lists, stays unknown, and so does that of every folder it was in.
        const QStringList listed = run.fullNames();
        // Whatever was listed must be a prefix of the complete run, however far the walk got.
        QCOMPARE(listed, complete.fullNames().mid(0, listed.size()));
        // A stop on the very first total entry leaves only the root's own record listed.
        if (entriesSeen == 1)
            QCOMPARE(listed, QStringList{tree.root() + "/"});
        verifyStoppedTotals(run, complete);
        QVERIFY(!run.host.interruptedTexts.isEmpty());
    }

    void foldersThatCannotBeListedOrEntered_data()
    {
        QTest::addColumn<QStringList>("options");
        // relative path (a folder's own record ends in "/"): type, size, and
        // whether the date is known
        QTest::addColumn<QStringList>("expected");
        // Each row reads "relative|type size dated-or-undated", the shape built from the program's
        // output below; '-' stands in the size column where the size is unknown.
        const QStringList walked = {
            "|Folder 5 dated",
            "open/|Folder 5 dated",
            "open/a.txt|File 5 dated",
            // Listed but not entered: the listing's names and kinds, no
            // sizes, no dates, so its own total is unknown.
            "readonly/|Folder - dated",
            "readonly/seen.txt|File - undated",
            "readonly/inner|Folder - undated",
        };
        // Both strategies must give the same rows; closed, with mode 0, is absent from them,
        // neither its record nor its file being listed.
        for (const char* strategy : {"grouped", "as-found"})
            QTest::addRow("%s", strategy) << QStringList{"--strategy", strategy} << walked;
        // Without subfolders nothing is entered: closed is listed with size 0 and readonly with
        // '-'.
        QTest::newRow("no subfolders")
            << QStringList{"--no-subfolders"}
            << QStringList{"|Folder 5 dated", "open|Folder 5 dated", "closed|Folder 0 dated",
                           "readonly|Folder - dated"};
    }
    void foldersThatCannotBeListedOrEntered()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, expected);
        TempTree tree;
        tree.file("open/a.txt", 5);
        tree.file("closed/secret.txt", 3);
        tree.file("readonly/seen.txt", 4);
        tree.file("readonly/inner/deep.txt", 2);
        // Mode 0 forbids listing closed at all; 0444 gives readonly read but no search permission,
        // so its names can be read but the entries cannot be examined.
        tree.chmod("closed", 0);
        tree.chmod("readonly", 0444);
        tree.openToEveryone();
        // What was skipped is reported elsewhere; the status still tells.
        const ProcessResult r =
            runUnprivileged(tindrelList, QStringList{tree.root(), "--quiet"} + options);
        // The run must end with status 1 while writing nothing to stderr.
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.isEmpty());
        const QString root = tree.root() + QLatin1Char('/');
        QStringList listed;
        for (const QString& line : QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts)) {
            const QStringList cols = line.split(QLatin1Char('\t'));
            // Five tab-separated columns: full name, date (empty when unknown), type, size, and a
            // fifth not used here.
            QCOMPARE(cols.size(), 5);
            QVERIFY2(cols[0].startsWith(root), qPrintable(line));
            // The root prefix is cut off, so the root's own record becomes "|Folder ..." with an
            // empty relative part.
            listed << cols[0].mid(root.size()) + "|" + cols[2] + " " + cols[3] +
                          (cols[1].isEmpty() ? " undated" : " dated");
        }
        listed.sort();
        expected.sort();
        QCOMPARE(listed, expected);
    }

    void linkLoopsEnd()
    {
        TempTree tree;
        tree.file("a/f.txt");
        tree.symlink("a/up", "..");     // back to the root
        tree.symlink("a/self", "self"); // a link to itself: dangling
        tree.symlink("a/again", ".");   // the folder itself
        for (bool asFound : {false, true}) {
            for (bool sizes : {false, true}) {
                WalkRun run;
                run.host.options.calculateSizes = sizes;
                run.run(tree.root(), asFound);
                const QStringList names = run.fullNames();
                // The root must be listed exactly once, however the links point back to it.
                QCOMPARE(names.count(tree.root() + "/"), 1);
                QVERIFY(!names.contains(tree.text("a/up") + "/"));
                // A link to itself has no target and is kept as a plain entry.
                QVERIFY(names.contains(tree.text("a/self"))); // listed as a file
                // The root holds nothing but a, so with sizes on their totals agree only if the
                // links add nothing to them.
                if (sizes)
                    QCOMPARE(run.results.at(0).FSize,
                             run.results.at(names.indexOf(tree.text("a") + "/")).FSize);
            }
        }
    }

    void linkToFolderIsEntered()
    {
        TempTree tree;
        tree.file("real/f", 3);
        tree.symlink("link", "real");
        tree.symlink("dangling", "nowhere");
        tree.setTime("dangling", 1710425100); // the link's own time
        WalkRun run;
        run.run(tree.root(), false);
        const QStringList names = run.fullNames();
        QVERIFY(names.contains(tree.text("link") + "/"));
        // The target is walked under the link's name, so real/f appears a second time as link/f.
        QVERIFY(names.contains(tree.text("link/f")));
        const TMyRecord dangling = run.results.at(names.indexOf(tree.text("dangling")));
        QCOMPARE(dangling.FType, QStringLiteral("File"));
        QCOMPARE(dangling.FSize, 7);                                     // the link's own size
        QCOMPARE(dangling.FDate, QStringLiteral("03/14/2024 02:05 PM")); // no target: its own
        // The root's total counts f twice, under real and under link, plus the dangling link's 7
        // bytes.
        QCOMPARE(run.results.at(0).FSize, 3 + 3 + 7);
    }

    void deeperThanPathMax()
    {
        TempTree tree;
        std::string rel;
        const std::string part(50, 'd');
        // Folders are made by full path until the path runs 200 past PATH_MAX or mkdir refuses it
        // as too long.
        while (tree.path(rel).size() < PATH_MAX + 200) {
            rel += (rel.empty() ? "" : "/") + part;
            const std::string p = tree.path(rel);
            // Either mkdir works or it fails because the path is too long; any other outcome fails
            // the test.
            QCOMPARE(::mkdir(p.c_str(), 0755) == 0 || errno == ENAMETOOLONG, true);
            if (errno == ENAMETOOLONG)
                break;
        }
        // mkdir by full path stops at PATH_MAX: go on relative to a descriptor.
        int fd = ::open(tree.path("").c_str(), O_RDONLY | O_DIRECTORY);
        std::string made;
        // Ninety more levels, each made and opened relative to the previous descriptor, add 90 ×
        // 51 = 4590 characters ('/' plus 50) to the path.
        for (int depth = 0; depth < 90; ++depth) {
            ::mkdirat(fd, part.c_str(), 0755);
            const int next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY);
            ::close(fd);
            // The old descriptor is closed only after its child is opened, so one descriptor is
            // held at each step.
            fd = next;
            made += "/" + part;
        }
        const int file = ::openat(fd, "deep.txt", O_WRONLY | O_CREAT, 0644);
        QVERIFY(::write(file, "12345", 5) == 5);
        ::close(file);
        ::close(fd);
        // The full name the walk should list: the root, the 90 levels made by descriptor, and the
        // file.
        const QString deepFile = tree.root() + QString::fromStdString(made) + "/deep.txt";
        // The name exceeds PATH_MAX, so no single full-path call could reach the file.
        QVERIFY(deepFile.size() > PATH_MAX);

        WalkRun run;
        run.run(tree.root(), false);
        const QStringList names = run.fullNames();
        const qsizetype i = names.indexOf(deepFile);
        QVERIFY(i >= 0);
        const TMyRecord r = run.results.at(i);
        QCOMPARE(r.FSize, 5);
        QCOMPARE(r.FLength, QString::number(deepFile.size()));
        QVERIFY(!r.FDate.isEmpty());
        // The tree holds no other file, so the root's total is deep.txt's 5 bytes alone.
        QCOMPARE(run.results.at(0).FSize, 5);
        // SingleFileSize and FolderExists must also cope with the over-long name.
        QCOMPARE(SingleFileSize(deepFile), 5);
        QVERIFY(FolderExists(deepFile.left(deepFile.lastIndexOf('/'))));
    }

    void awkwardNames()
    {
        TempTree tree;
        const std::vector<std::string> names = {"with blank",
                                                "quote\"s",
                                                "less<than",
                                                "tab\there",
                                                "new\nline",
                                                "caf\xc3\xa9",
                                                "bad\xff"
                                                "byte",
                                                "emoji \xf0\x9f\x8e\xb5"};
        for (const std::string& n : names)
            tree.file(n, 1);
        WalkRun run;
        run.run(tree.root(), true);
        // One record for each name plus the root's own.
        QCOMPARE(run.results.count(), qsizetype(names.size() + 1));
        for (const std::string& n : names) {
            const QString text = tree.text(n);
            const qsizetype i = run.fullNames().indexOf(text);
            QVERIFY2(i >= 0, n.c_str());
            const TMyRecord r = run.results.at(i);
            // FName is the bare name, decoded with the same codec the tree used for its text.
            QCOMPARE(r.FName, platform::decodePath(n));
            QCOMPARE(r.FLength, QString::number(text.size()));
            // Opened again by its listed path.
            const std::string bytes = platform::encodePath(r.FFullName);
            QCOMPARE(bytes, tree.path(n));
            const int fd = ::open(bytes.c_str(), O_RDONLY);
            QVERIFY2(fd >= 0, n.c_str());
            ::close(fd);
        }
        // The emoji counts two code units.
        const TMyRecord emoji = run.results.at(run.fullNames().indexOf(tree.text(names.back())));
        // "emoji " has six code units; with the symbol's two the name comes to eight.
        QCOMPARE(emoji.FName.size(), 8);
    }

    void folderTimeUsesTheRulesOfItsDate()
    {
        // The zone is switched for this test alone and set back to UTC at its end, which the other
        // tests rely on.
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
        TempTree tree;
        tree.file("summer");
        tree.file("winter");
        tree.setTime("summer", 1720000000); // 2024-07-03 09:46:40 UTC: CEST, +2
        tree.setTime("winter", 1704067200); // 2024-01-01 00:00 UTC: CET, +1
        WalkRun run;
        // German formats give day.month.year with a 24-hour clock, the shape compared below.
        run.formats = platform::ProcessFormatSettings::german();
        ResultList results(run.formats);
        // The searcher is driven directly with the run's host, formats, stop flag and stopwatch,
        // so its records go to the local results list.
        FileSearcher searcher(results, run.host, run.formats, run.stop, run.stopwatch);
        searcher.FileSearchNow(tree.root(), false);
        QStringList dates;
        for (qsizetype i = 0; i < results.count(); ++i)
            if (results.at(i).FName == QLatin1String("summer") ||
                results.at(i).FName == QLatin1String("winter"))
                dates << results.at(i).FName + " " + results.at(i).FDate;
        dates.sort();
        // Each time is shown with the offset in force on its own date, +2 in summer and +1 in
        // winter, not one offset for both.
        QCOMPARE(dates, (QStringList{"summer 03.07.2024 11:46", "winter 01.01.2024 01:00"}));
        setenv("TZ", "UTC", 1);
        tzset();
    }

    void missingStartFolderListsNothing()
    {
        WalkRun run;
        run.run(QStringLiteral("/no/such/folder/anywhere"), false);
        // A start folder that does not exist yields no records, not even one for the folder
        // itself.
        QCOMPARE(run.results.count(), 0);
    }

    void rootFolderKeepsOneDelimiter()
    {
        TempTree tree;
        tree.file("a");
        WalkRun run;
        run.host.options.includeSubfolders = false;
        // The start path already ends in '/'; the root's record must still have a single one, and
        // a's full name one '/' between root and name.
        run.run(tree.root() + "/", false);
        QCOMPARE(run.fullNames(), (QStringList{tree.root() + "/", tree.text("a")}));
    }
};

// Runs the tests without a GUI; the moc include supplies the Q_OBJECT code for TestWalks, which is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TestWalks)
#include "tst_walks.moc"
