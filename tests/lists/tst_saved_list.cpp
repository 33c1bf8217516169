// The saved-list file: a search saved and opened again gives the same
// rows, and what the search was; files that are not saved lists, or no
// longer whole ones, are refused and never changed.

#include "search_fixture.h"
#include "temp_tree.h"

#include "lists/saved_list.h"
#include "listview/row_texts.h"
#include "platform/path_codec.h"
#include "search/name_check.h"

#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Everything of a record that a saved list keeps, in one text per record:
// the five column texts, the problem, the mark of a folder not read in
// full, and the exact time.
QStringList recordTexts(const ResultList& list)
{
    // Both lists are turned into texts with the same fixed US English formats, so any difference
    // between them can only come from the records themselves, not from how they are shown.
    const platform::ProcessFormatSettings formats =
        platform::ProcessFormatSettings::unitedStatesEnglish();
    QStringList out;
    for (qsizetype i = 0; i < list.count(); ++i) {
        const TMyRecord r = list.at(i);
        // Each record becomes its row texts joined with '|', then its name and its problem, and
        // "|not read" when FNotRead is set.
        const RowTexts texts = makeRowTexts(r, RowTextOptions(), formats);
        out << QStringList(texts.begin(), texts.end()).join(QLatin1Char('|')) + "|" + r.FName +
                   "|" + r.FProblem + (r.FNotRead ? "|not read" : "");
    }
    // forEachRaw must visit the same records in the same order as at(), so that the i-th raw view
    // extends the i-th text. For example, a.txt gains "|1700000000.123456789" here.
    qsizetype i = 0;
    list.forEachRaw([&](const ResultList::RawView& r) {
        out[i++] += QStringLiteral("|%1.%2").arg(r.mtime).arg(r.mtimeNanos);
    });
    return out;
}

// Sets a modification time to the nanosecond (not following a link).
void setExactTime(const std::string& path, int64_t seconds, long nanos)
{
    // utimensat takes the access time first and the modification time second; both get the same
    // value here.
    const timespec times[2] = {{time_t(seconds), nanos}, {time_t(seconds), nanos}};
    // With AT_SYMLINK_NOFOLLOW a link gets its own time stamped, not its target's. On failure
    // QCOMPARE returns only from this helper, while the failure is still recorded.
    QCOMPARE(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// A small tree with the awkward cases: a name that is not UTF-8 (a file and
// a folder), one beyond U+FFFF, an empty folder, exact times, a link.
void makeTree(TempTree& tree)
{
    tree.file("a.txt", 10);
    tree.file(kOddFileName, 3);
    // The folder name starts with the bytes 0xFE 0xFF, which never occur in UTF-8, so the path
    // cannot be held as plain UTF-8 text.
    tree.file("sub/\xfe\xff folder/inner.bin", 1234);
    // A four-byte UTF-8 sequence: the name beyond U+FFFF.
    tree.file("sub/emoji \xf0\x9f\x8e\xb5.mp3", 77);
    tree.folder("empty");
    // The link points at a.txt. Together with the 150 files below, which are spread over many/0,
    // many/1 and many/2 by i % 3, the tree has more records than one statement writes.
    tree.symlink("link to a", "a.txt");
    // More records than one statement writes (64), in several folders.
    for (int i = 0; i < 150; ++i)
        tree.file("many/" + std::to_string(i % 3) + "/f" + std::to_string(i), i);
    // a.txt gets nine digits of nanoseconds, which roundTrip checks. The emoji file gets 1 ns, so
    // its text ends "1600000000.1" and a lost leading-zero part would show.
    setExactTime(tree.path("a.txt"), 1700000000, 123456789);
    setExactTime(tree.path("sub/emoji \xf0\x9f\x8e\xb5.mp3"), 1600000000, 1);
}

// The description saved with a list. The host name, times and version are fixed values that
// roundTrip compares after opening. stopped and notReadCount come from the run, the latter as the
// number of skipped entries.
SavedListInfo infoOf(const WalkRun& run, const TempTree& tree, bool asFound)
{
    SavedListInfo info;
    info.folder = tree.rootBytes();
    info.options = run.host.options;
    info.showAsFound = asFound;
    info.hostName = QStringLiteral("node-7.example");
    info.startedNs = 1700000000123456789;
    info.endedNs = 1700000005987654321;
    info.programVersion = QStringLiteral("5.2.0.0");
    info.stopped = run.stop.load();
    info.notReadCount = run.host.skipped.size();
    return info;
}

// Reads a whole file in 64 KiB chunks. If open fails, as for a missing or unreadable file, it
// returns empty bytes, so the before and after stamps of such a file still compare equal.
QByteArray readFile(const std::string& path)
{
    QByteArray bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, n);
    ::close(fd);
    return bytes;
}

// A file's bytes plus its modification time in nanoseconds. The defaulted == compares both, so a
// rewrite with the same bytes still shows as a change.
struct FileStamp {
    QByteArray bytes;
    int64_t mtimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const std::string& path)
{
    FileStamp stamp;
    stamp.bytes = readFile(path);
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
        stamp.mtimeNs = int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return stamp;
}

// The names in a folder, sorted.
QStringList folderNames(const std::string& folder)
{
    // Names are decoded with platform::decodePath so that ones that are not UTF-8 still compare as
    // QStrings. Sorting makes the result independent of directory order.
    QStringList names;
    for (const std::string& name : systemOrder(folder))
        names << platform::decodePath(name);
    names.sort();
    return names;
}

void writeFile(const std::string& path, const QByteArray& bytes)
{
    // O_TRUNC replaces any existing contents; a new file gets mode 0644.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    QVERIFY(fd >= 0);
    // A short write counts as a failure; there is no retry.
    QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    QCOMPARE(::close(fd), 0);
}

// Runs SQL on a database through the sqlite3 program (at a plain name: the
// database is moved there and back).
void runSqlite3(const std::string& file, const QString& sql)
{
    // The database is renamed to plain.db in its own folder for sqlite3, then renamed back. When
    // the file does not exist yet, as in the "other database" case, sqlite3 creates plain.db and
    // that becomes the file.
    const std::string plain = file.substr(0, file.rfind('/')) + "/plain.db";
    if (pathExists(file))
        QCOMPARE(::rename(file.c_str(), plain.c_str()), 0);
    const ProcessResult r = runProgram("sqlite3", {platform::decodePath(plain), sql});
    // sqlite3's error output is the failure message.
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QCOMPARE(::rename(plain.c_str(), file.c_str()), 0);
}

// A saved list of a small search.
std::string savedListOf(const TempTree& tree, const std::string& file)
{
    // A run with default options, not as found. A save error is only logged, so a caller would
    // find the problem later when it reads the file. The given path is returned.
    WalkRun run;
    run.run(tree.root(), false);
    const ListFileError error = saveList(file, infoOf(run, tree, false), run.results);
    if (error.isError())
        qWarning() << error.message;
    return file;
}

} // namespace

// Each test saves with saveList and opens with openList, then compares the rows through
// recordTexts and the description field by field.
class TestSavedList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The comma operator runs both calls. tzset makes the Europe/Berlin zone take effect before
    // any test formats a time.
    void initTestCase() { setenv("TZ", "Europe/Berlin", 1), tzset(); }

    // Search, save, open: the same records in the same order, every column
    // text, the exact times, and the search's description.
    void roundTrip_data() { addWalkVariantRows(kAsFound | kSizes); }
    // Runs once for each combination of the as-found and sizes rows that addWalkVariantRows adds.
    void roundTrip()
    {
        QFETCH(bool, asFound);
        QFETCH(bool, sizes);
        TempTree tree;
        makeTree(tree);
        SearchOptions options;
        options.calculateSizes = sizes;
        WalkRun run(options);
        run.run(tree.root(), asFound);
        // At least 150, because of the files under many/.
        QCOMPARE_GE(run.results.count(), 150);

        QTemporaryDir out;
        const std::string file = platform::encodePath(out.path()) + "/walk.tindrel-list";
        const SavedListInfo saved = infoOf(run, tree, asFound);
        const ListFileError savedError = saveList(file, saved, run.results);
        QVERIFY2(!savedError.isError(), qPrintable(savedError.message));

        ResultList opened(run.formats);
        SavedListInfo info;
        // Starts non-empty with 42, so the empty check below shows that openList reset it rather
        // than left it.
        std::vector<qsizetype> incomplete{42};
        // Counts records as they are read; after opening it must equal the record count.
        std::atomic<int64_t> progress{0};
        // The null argument is the cancel flag, as the other openList calls show.
        const ListFileError error = openList(file, opened, info, nullptr, &progress, &incomplete);
        QVERIFY2(!error.isError(), qPrintable(error.message));
        QCOMPARE(recordTexts(opened), recordTexts(run.results));
        // The a.txt row ends with its exact time, so the nanoseconds survive saving and opening.
        QVERIFY(recordTexts(opened)
                    .filter(QStringLiteral("/a.txt|"))
                    .first()
                    .endsWith(QStringLiteral("|1700000000.123456789")));
        QCOMPARE(progress.load(), run.results.count());
        QVERIFY(incomplete.empty());

        // The opened description marks its source as a saved list, and the remaining fields must
        // match the saved ones.
        QCOMPARE(info.source, ListSource::SavedList);
        QCOMPARE(info.folder, tree.rootBytes());
        QCOMPARE(info.showAsFound, asFound);
        QCOMPARE(info.options.calculateSizes, sizes);
        QCOMPARE(info.hostName, saved.hostName);
        QCOMPARE(info.startedNs, saved.startedNs);
        QCOMPARE(info.endedNs, saved.endedNs);
        QCOMPARE(info.programVersion, saved.programVersion);
        QCOMPARE(info.stopped, false);
        QCOMPARE(info.notReadCount, 0);
        QVERIFY(info.sizesKnown);
        QVERIFY(info.timesKnown);
        // Only the list file is left in the folder.
        QCOMPARE(folderNames(platform::encodePath(out.path())), QStringList{"walk.tindrel-list"});
    }

    // Every search option comes back as it was; a check's problems, a
    // folder cut short by the depth limit, and what was not read too.
    void searchOptions()
    {
        TempTree tree;
        makeTree(tree);
        // Deeper than maxDepth 1, so this folder is cut short by the limit.
        tree.file("deep/er/still/x.txt", 5);
        // CON is a reserved device name on Windows, so the Windows name check gives this file a
        // problem.
        tree.file("CON.txt", 1);
        SearchOptions options;
        // A filter that mixes a mask list, a quoted pattern with a space, and a decoded 0xFF byte
        // that is not UTF-8.
        options.filterText = platform::decodePath("*.txt;\"in ner*\" \xff");
        options.caseSensitive = false;
        options.listKind = ListKind::Files;
        options.excludeMasks = {QStringLiteral("*.mp3"), platform::decodePath("\xfe*")};
        options.maxDepth = 1;
        options.oneFileSystem = true;
        options.followLinks = false;
        options.countLinksOnce = true;
        options.diskUsage = true;
        options.folderTimeoutSeconds = 7;
        options.minSize = 0;
        // 1 << 40 is 1099511627776, beyond 32 bits. Likewise 4 << 32 below is 17179869184, so a
        // 32-bit field in the file would lose either value.
        options.maxSize = int64_t(1) << 40;
        options.newerThan = 86400;
        options.olderThan = int64_t(4) << 32;
        options.checkTarget = NameCheckTarget::Windows;
        options.checkTargetFolder = QStringLiteral("C:\\Backup");
        WalkRun run(options);
        run.run(tree.root(), true);
        QCOMPARE_GT(run.results.count(), 0);

        QTemporaryDir out;
        const std::string file = platform::encodePath(out.path()) + "/options";
        SavedListInfo saved = infoOf(run, tree, true);
        // Set by hand to values this run would not give, so the check below proves they are read
        // from the file and not recomputed.
        saved.notReadCount = 3;
        saved.stopped = true;
        // The first and last indices are marked as incomplete; for example, with 20 results the
        // list is {0, 19}.
        const std::vector<qsizetype> cut = {0, qsizetype(run.results.count() - 1)};
        QVERIFY(!saveList(file, saved, run.results, nullptr, nullptr, cut).isError());

        ResultList opened(run.formats);
        SavedListInfo info;
        std::vector<qsizetype> incomplete;
        QVERIFY(!openList(file, opened, info, nullptr, nullptr, &incomplete).isError());
        QCOMPARE(recordTexts(opened), recordTexts(run.results));
        // The incomplete indices come back exactly as they were saved.
        QCOMPARE(incomplete, cut);
        const SearchOptions& o = info.options;
        QCOMPARE(o.filterText, options.filterText);
        QCOMPARE(o.caseSensitive, options.caseSensitive);
        QCOMPARE(o.calculateSizes, options.calculateSizes);
        QCOMPARE(o.includeSubfolders, options.includeSubfolders);
        QCOMPARE(o.listKind, options.listKind);
        QCOMPARE(o.excludeMasks, options.excludeMasks);
        QCOMPARE(o.maxDepth, options.maxDepth);
        QCOMPARE(o.oneFileSystem, options.oneFileSystem);
        QCOMPARE(o.followLinks, options.followLinks);
        QCOMPARE(o.countLinksOnce, options.countLinksOnce);
        QCOMPARE(o.diskUsage, options.diskUsage);
        QCOMPARE(o.folderTimeoutSeconds, options.folderTimeoutSeconds);
        QCOMPARE(o.minSize, options.minSize);
        QCOMPARE(o.maxSize, options.maxSize);
        QCOMPARE(o.newerThan, options.newerThan);
        QCOMPARE(o.olderThan, options.olderThan);
        QCOMPARE(o.checkTarget, options.checkTarget);
        QCOMPARE(o.checkTargetFolder, options.checkTargetFolder);
        QCOMPARE(info.stopped, true);
        QCOMPARE(info.notReadCount, 3);

        // Without limits, the absent ones stay absent.
        WalkRun plain;
        // A default run is saved over the same file, then opened into the same opened and info
        // objects. The checks show that the absent limits come back as -1, zero or empty,
        // replacing the values from the first open.
        plain.run(tree.root(), false);
        QVERIFY(!saveList(file, infoOf(plain, tree, false), plain.results).isError());
        QVERIFY(!openList(file, opened, info).isError());
        QCOMPARE(info.options.maxDepth, -1);
        QVERIFY(!info.options.minSize && !info.options.maxSize);
        QVERIFY(!info.options.newerThan && !info.options.olderThan);
        QVERIFY(!info.options.checkTarget);
        QVERIFY(info.options.excludeMasks.isEmpty());
    }

    // A search stopped part way: what was found, marked as stopped.
    void stoppedSearch_data() { addWalkVariantRows(kAsFound); }
    void stoppedSearch()
    {
        QFETCH(bool, asFound);
        TempTree tree;
        for (int i = 0; i < 50; ++i)
            tree.file("f/" + std::to_string(i));
        WalkRun run;
        // One walking thread, with the host asked to stop at a count of 10.
        run.threads = 1;
        run.host.stopAtCount = 10;
        run.run(tree.root(), asFound);
        QVERIFY(run.stop.load());
        // A finished walk gives 52 records: 50 files, the folder f and the root. Fewer than that
        // shows the walk was cut short.
        QVERIFY(run.results.count() < 52);

        QTemporaryDir out;
        const std::string file = platform::encodePath(out.path()) + "/stopped";
        QVERIFY(!saveList(file, infoOf(run, tree, asFound), run.results).isError());
        ResultList opened(run.formats);
        SavedListInfo info;
        QVERIFY(!openList(file, opened, info).isError());
        QVERIFY(info.stopped);
        QCOMPARE(recordTexts(opened), recordTexts(run.results));
    }

    // A list in another order than the walk's (sorted in the window) keeps
    // that order, and each folder still once.
    void reorderedList()
    {
        TempTree tree;
        makeTree(tree);
        WalkRun run;
        run.run(tree.root(), true);
        std::vector<qsizetype> order;
        // Builds a permutation. Every other index is taken from the end going down, then the
        // remaining ones going up. With 5 records: 4, 2, 0, then 1, 3. With 6 records: 5, 3, 1,
        // then 0, 2, 4.
        for (qsizetype i = run.results.count() - 1; i >= 0; i -= 2)
            order.push_back(i);
        for (qsizetype i = run.results.count() % 2 == 0 ? 0 : 1; i < run.results.count(); i += 2)
            order.push_back(i);
        run.results.reorderPrefix(order);

        QTemporaryDir out;
        const std::string file = platform::encodePath(out.path()) + "/reordered";
        QVERIFY(!saveList(file, infoOf(run, tree, true), run.results).isError());
        ResultList opened(run.formats);
        SavedListInfo info;
        QVERIFY(!openList(file, opened, info).isError());
        QCOMPARE(recordTexts(opened), recordTexts(run.results));
        // Reads folder_paths directly. A result of 0 means each folder path is stored once, even
        // though the reordering scatters a folder's records.
        const ProcessResult folders =
            runProgram("sqlite3", {platform::decodePath(file),
                                   "SELECT count(*) - count(DISTINCT path) FROM folder_paths"});
        QCOMPARE(folders.out.trimmed(), QByteArray("0"));
    }

    // An empty list is a list too.
    void emptyList()
    {
        QTemporaryDir out;
        const std::string file = platform::encodePath(out.path()) + "/empty";
        const platform::ProcessFormatSettings formats =
            platform::ProcessFormatSettings::unitedStatesEnglish();
        ResultList list(formats);
        // Only the folder is set; every other field keeps its default.
        SavedListInfo saved;
        saved.folder = "/nowhere";
        QVERIFY(!saveList(file, saved, list).isError());
        ResultList opened(formats);
        SavedListInfo info;
        QVERIFY(!openList(file, opened, info).isError());
        QCOMPARE(opened.count(), 0);
        QCOMPARE(info.folder, std::string("/nowhere"));
    }

    // Saving over a file replaces it only when the new list is complete: a
    // cancel or a folder that cannot be written leaves the old one, and no
    // temporary file.
    void saveKeepsTheOldFile()
    {
        TempTree tree;
        makeTree(tree);
        WalkRun run;
        run.run(tree.root(), false);
        QTemporaryDir out;
        const std::string folder = platform::encodePath(out.path());
        const std::string file = folder + "/list";
        writeFile(file, "the old contents");
        // The stamp of the old file, to prove that neither failed save below touches it.
        const FileStamp before = stampOf(file);

        // The flag is already set, so the save is cancelled.
        const std::atomic<bool> cancel{true};
        const ListFileError cancelled =
            saveList(file, infoOf(run, tree, false), run.results, &cancel);
        QVERIFY(cancelled.isError());
        QVERIFY2(cancelled.message.contains(platform::decodePath(file)),
                 qPrintable(cancelled.message));
        QCOMPARE(stampOf(file), before);
        // No temporary file is left beside the list.
        QCOMPARE(folderNames(folder), QStringList{"list"});

        // The parent folder does not exist, so the save fails, and the message names the path.
        const ListFileError missing =
            saveList(folder + "/no such folder/list", infoOf(run, tree, false), run.results);
        QVERIFY(missing.isError());
        QVERIFY2(missing.message.contains(QStringLiteral("no such folder/list")),
                 qPrintable(missing.message));
        QCOMPARE(folderNames(folder), QStringList{"list"});

        // Saving in full replaces the file, keeping its permissions.
        QCOMPARE(::chmod(file.c_str(), 0640), 0);
        // A full save replaces the contents, while the 0640 mode set just before stays instead of
        // the 0644 a new file would get.
        QVERIFY(!saveList(file, infoOf(run, tree, false), run.results).isError());
        struct stat st;
        QCOMPARE(stat(file.c_str(), &st), 0);
        QCOMPARE(st.st_mode & 07777, 0640u);
        QCOMPARE(folderNames(folder), QStringList{"list"});
    }

    // Files that are not saved lists, or not whole ones: a message naming
    // the file, the list and the info given are left as they were, and the
    // file is not changed (nor anything created beside it).
    void badInput_data()
    {
        // Each row gives a kind of bad file and a fragment its error message must contain.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "empty"
                               << "the file is empty";
        QTest::newRow("text file") << "text"
                                   << "not a saved list of Tindrel";
        QTest::newRow("other database") << "other database"
                                        << "SQLite database, but not";
        QTest::newRow("newer version") << "newer"
                                       << "made by a newer version of Tindrel";
        QTest::newRow("truncated") << "truncated"
                                   << "damaged or incomplete";
        QTest::newRow("header only") << "header only"
                                     << "damaged or incomplete";
        QTest::newRow("records damaged") << "records damaged"
                                         << "damaged or incomplete";
        QTest::newRow("record count") << "record count"
                                      << "damaged or incomplete";
        QTest::newRow("missing") << "missing"
                                 << "No such file or directory";
        QTest::newRow("folder") << "folder"
                                << "not a file";
        QTest::newRow("unreadable") << "unreadable"
                                    << "Permission denied";
    }
    void badInput()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        TempTree tree;
        makeTree(tree);
        QTemporaryDir out;
        const std::string folder = platform::encodePath(out.path());
        // The 0xFF byte makes the name not UTF-8, so the message must show the decoded path.
        const std::string file = folder + "/bad \xff list";
        // QTemporaryDir cannot remove a name that is not UTF-8.
        struct Remove {
            const std::string& path;
            ~Remove()
            {
                if (::unlink(path.c_str()) != 0)
                    ::rmdir(path.c_str());
            }
        } remove{file};
        // A good list that the damaged kinds are made from.
        const std::string good = savedListOf(tree, folder + "/good");
        const QByteArray list = readFile(good);

        if (kind == "empty") {
            writeFile(file, {});
        } else if (kind == "text") {
            // One tab-separated line of text, not a database.
            writeFile(file, "/data/a.txt\t03/14/2024 2:05 PM\tFile\t10\t11\n");
        } else if (kind == "other database") {
            // The file does not exist yet, so sqlite3 creates a SQLite database with a records
            // table but without the marks of a saved list.
            runSqlite3(file, "CREATE TABLE records (position INTEGER PRIMARY KEY, name);");
        } else if (kind == "newer") {
            QByteArray bytes = list;
            // The lowest of the four bytes. The saved version is 1 (see readBySqlite3), so this
            // makes it 2.
            bytes[63] = 2; // user_version, big-endian at offset 60
            writeFile(file, bytes);
        } else if (kind == "truncated") {
            writeFile(file, list.left(list.size() / 2));
        } else if (kind == "header only") {
            // 60 bytes, shorter than SQLite's 100-byte header.
            writeFile(file, list.left(60));
        } else if (kind == "records damaged") {
            // The pages after the first few hold the records: garbage there.
            QByteArray bytes = list;
            // Makes sure the 3000 bytes overwritten below lie inside the file.
            QCOMPARE_GE(bytes.size(), 65536 * 5);
            for (qsizetype i = 65536 * 4; i < 65536 * 4 + 3000; ++i)
                bytes[i] = char(i * 7);
            writeFile(file, bytes);
        } else if (kind == "record count") {
            writeFile(file, list);
            // One row is removed, so the records no longer match record_count in info.
            runSqlite3(file, "DELETE FROM records WHERE position = 3;");
        } else if (kind == "folder") {
            // A folder stands at the path of the list.
            QCOMPARE(mkdir(file.c_str(), 0700), 0);
        } else if (kind == "unreadable") {
            if (runningAsRoot())
                QSKIP("root reads every file; tests/cli runs the lister as another user");
            writeFile(file, list);
            // Mode 0 makes opening fail with "Permission denied". The "missing" kind has no
            // branch, so nothing is created.
            QCOMPARE(::chmod(file.c_str(), 0), 0);
        }
        // Taken even when the path is missing or a folder. Then the bytes are empty and the time
        // is 0, and the stamp must stay that way.
        const FileStamp before = stampOf(file);
        const QStringList namesBefore = folderNames(folder);

        // A list already shown, an info with marker values, and incomplete holding 7. After the
        // failed open, all three must be as they were.
        WalkRun shown;
        shown.run(tree.root(), false);
        const QStringList rowsBefore = recordTexts(shown.results);
        SavedListInfo info;
        info.hostName = QStringLiteral("shown");
        info.folder = "/shown";
        std::vector<qsizetype> incomplete{7};
        const ListFileError error =
            openList(file, shown.results, info, nullptr, nullptr, &incomplete);
        QVERIFY(error.isError());
        QVERIFY2(error.message.contains(message), qPrintable(error.message));
        QVERIFY2(error.message.contains(platform::decodePath(file)), qPrintable(error.message));
        QCOMPARE(recordTexts(shown.results), rowsBefore);
        QCOMPARE(info.hostName, QStringLiteral("shown"));
        QCOMPARE(info.folder, std::string("/shown"));
        QCOMPARE(incomplete, std::vector<qsizetype>{7});
        QCOMPARE(stampOf(file), before);
        QCOMPARE(folderNames(folder), namesBefore);
    }

    // Opening reads and never writes: the bytes and the time of the file
    // stay, and SQLite leaves no journal beside it; a cancel leaves the list.
    void openChangesNothing()
    {
        TempTree tree;
        makeTree(tree);
        QTemporaryDir out;
        const std::string folder = platform::encodePath(out.path());
        const std::string file = savedListOf(tree, folder + "/list");
        // A known time, so a write that happened to keep the bytes would still show.
        setExactTime(file, 1500000000, 5);
        const FileStamp before = stampOf(file);

        const platform::ProcessFormatSettings formats =
            platform::ProcessFormatSettings::unitedStatesEnglish();
        ResultList opened(formats);
        SavedListInfo info;
        QVERIFY(!openList(file, opened, info).isError());
        QCOMPARE_GT(opened.count(), 0);
        QCOMPARE(stampOf(file), before);
        // Only the list is in the folder, so opening left no SQLite journal or other file beside
        // it.
        QCOMPARE(folderNames(folder), QStringList{"list"});

        ResultList cancelled(formats);
        // Cancelled before opening: the error says "cancelled", and the new list stays empty.
        const std::atomic<bool> cancel{true};
        const ListFileError error = openList(file, cancelled, info, &cancel);
        QVERIFY(error.isError());
        QVERIFY2(error.message.contains(QStringLiteral("cancelled")), qPrintable(error.message));
        QCOMPARE(cancelled.count(), 0);
    }

    // The file is an ordinary SQLite database: the sqlite3 program reads the
    // search and the records, names that are not UTF-8 as their bytes.
    void readBySqlite3()
    {
        TempTree tree;
        makeTree(tree);
        QTemporaryDir out;
        const std::string file = savedListOf(tree, platform::encodePath(out.path()) + "/list");
        const QString name = platform::decodePath(file);
        // Runs one statement through sqlite3 and returns its trimmed output. A failure is only
        // logged; the comparison that follows then fails.
        auto query = [&](const char* sql) {
            const ProcessResult r = runProgram("sqlite3", {name, QString::fromUtf8(sql)});
            if (r.exitCode != 0)
                qWarning() << r.err;
            return QString::fromUtf8(r.out).trimmed();
        };
        // sqlite3 prints the application id in decimal, hence QString::number. The user version is
        // 1.
        QCOMPARE(query("PRAGMA application_id; PRAGMA user_version;"),
                 QString::number(0x54646C53) + "\n1");
        // savedListOf's run is not as found and has default options; it is stored as grouped, with
        // both kinds listed and not stopped.
        QCOMPARE(query("SELECT host, walk_order, list_kind, stopped FROM info"),
                 "node-7.example|grouped|both|0");
        // The number of record rows must match record_count, the pair the "record count" case puts
        // out of step.
        QCOMPARE(query("SELECT count(*) FROM records"), query("SELECT record_count FROM info"));
        // a.txt's row through the entries view: 10 bytes, the exact time from makeTree, and the
        // same instant in UTC.
        QCOMPARE(query("SELECT path, type, size, mtime, mtime_ns, modified_utc, length FROM "
                       "entries WHERE name = 'a.txt'"),
                 tree.text("a.txt") + "|file|10|1700000000|123456789|2023-11-14T22:13:20Z|" +
                     QString::number(tree.text("a.txt").size()));
        // Position 0 is the root folder, with a trailing slash.
        QCOMPARE(query("SELECT path FROM entries WHERE position = 0"), tree.root() + "/");
        // The name that is not UTF-8 is a BLOB of its bytes; its path too.
        const QByteArray oddPath = QByteArray::fromStdString(tree.path(kOddFileName));
        // The odd name is matched on its hex bytes, and its path is compared as upper-case hex of
        // the raw bytes, so nothing passes through text decoding.
        QCOMPARE(query("SELECT typeof(name), hex(path) FROM entries "
                       "WHERE hex(name) LIKE '%FF2E747874'"),
                 "blob|" + QString::fromLatin1(oddPath.toHex().toUpper()));
        // There are 8 folders: the root, sub, the folder that is not UTF-8, empty, many, and
        // many/0, many/1, many/2.
        QCOMPARE(query("SELECT count(*) FROM entries WHERE type = 'folder'"), "8");
    }
};

// A test main without a GUI application. The moc include supplies the Q_OBJECT code.
QTEST_GUILESS_MAIN(TestSavedList)
#include "tst_saved_list.moc"
