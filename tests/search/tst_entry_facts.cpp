// Facts about single entries by path.

#include "temp_tree.h"

#include "platform/date_text.h"
#include "platform/path_codec.h"
#include "search/entry_facts.h"
#include "search/search_error.h"

#include <QTest>
#include <cerrno>
#include <cstring>
#include <unistd.h>

class TestEntryFacts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The time zone is set to UTC and reread by tzset so that the date texts compared below don't
    // depend on the machine's zone.
    void initTestCase() { setenv("TZ", "UTC", 1), tzset(); }

    void folderTotals()
    {
        TempTree tree;
        tree.file("f/a", 10);
        tree.file("f/b", 20);
        tree.file("f/sub/c", 5);
        tree.folder("empty");
        // The link leads back up to f; the total of f stays 35 below, so the loop is not followed
        // and counted a second time.
        tree.symlink("f/sub/loop", ".."); // back to f: not counted again
        std::atomic<bool> stop{false};
        // 10 + 20 + 5 from a, b and sub/c; the empty folder gives 0 and a missing one also gives 0
        // rather than an error.
        QCOMPARE(FolderTotalSize(tree.text("f"), stop), 35);
        QCOMPARE(FolderTotalSize(tree.text("empty"), stop), 0);
        QCOMPARE(FolderTotalSize(tree.text("missing"), stop), 0);
        QCOMPARE(EntrySize(tree.text("f/a"), stop), 10);
        // Given a folder, EntrySize gives the same total as FolderTotalSize; given a file, its own
        // size.
        QCOMPARE(EntrySize(tree.text("f"), stop), 35);
        // Once stop is set, the total gives -1 instead of a partial sum.
        stop = true;
        QCOMPARE(FolderTotalSize(tree.text("f"), stop), -1);
    }

    void unreadableFolderCountsZero()
    {
        TempTree tree;
        tree.file("closed/a", 10);
        tree.file("b", 3);
        tree.chmod("closed", 0);
        tree.openToEveryone();
        // Listed without subfolders, the closed folder is an item of its
        // parent whose total the unprivileged lister cannot read.
        const ProcessResult r =
            runUnprivileged(QStringLiteral(TINDREL_LIST_PATH), {tree.root(), "--no-subfolders"});
        // Reported as skipped, and the listing goes on.
        QCOMPARE(r.exitCode, 1);
        // The message on standard error ends with the closed folder's path and the system's text
        // for EACCES.
        QVERIFY2(r.err.endsWith("/closed: " + QByteArray(std::strerror(EACCES)) + "\n"),
                 r.err.constData());
        const QList<QByteArray> lines = r.out.split('\n');
        bool seen = false;
        for (const QByteArray& line : lines) {
            const QList<QByteArray> cols = line.split('\t');
            // A record line has five tab-separated columns with the size in column 3; the closed
            // folder is listed with total 0.
            if (cols.size() == 5 && cols[0].endsWith("/closed")) {
                QCOMPARE(cols[3], QByteArray("0"));
                seen = true;
            }
            // In this listing only the root's record ends in "/", and its total is 3: b alone,
            // without the 10 bytes inside closed.
            if (cols.size() == 5 && cols[0].endsWith("/"))
                QCOMPARE(cols[3], QByteArray("3"));
        }
        QVERIFY(seen);
    }

    void existence()
    {
        TempTree tree;
        tree.file("file");
        tree.folder("dir");
        tree.symlink("to dir", "dir");
        tree.symlink("to file", "file");
        tree.symlink("dangling", "nowhere");
        QVERIFY(FolderExists(tree.text("dir")));
        QVERIFY(FolderExists(tree.text("to dir")));
        QVERIFY(!FolderExists(tree.text("file")));
        QVERIFY(!FolderExists(tree.text("to file")));
        QVERIFY(!FolderExists(tree.text("dangling")));
        QVERIFY(!FolderExists(tree.text("file/below")));
        QVERIFY(!FolderExists(tree.text("missing")));
        QVERIFY(fileExists(tree.text("to file")));
        QVERIFY(!fileExists(tree.text("dir")));
        // A plain absolute path comes back unchanged.
        QCOMPARE(LongPath(QStringLiteral("/data")), QStringLiteral("/data"));
    }

    void datesAndSizes()
    {
        TempTree tree;
        tree.file("f", 12);
        tree.folder("d");
        tree.setTime("f", 1710425100);
        tree.setTime("d", 1710425100);
        const platform::DateTextFormat dates(platform::ProcessFormatSettings::german());
        QCOMPARE(FileDateText(tree.text("f"), dates), QStringLiteral("14.03.2024 14:05"));
        QCOMPARE(FolderDateText(tree.text("d"), dates), QStringLiteral("14.03.2024 14:05"));
        QCOMPARE(SingleFileSize(tree.text("f")), 12);
        // A missing file gives an empty date text, whereas FolderDateText on a missing path throws
        // a SearchError, checked below.
        QCOMPARE(FileDateText(tree.text("gone"), dates), QString());
        ::unlink(tree.path("f").c_str());
        // Once the file is unlinked, its size is -1.
        QCOMPARE(SingleFileSize(tree.text("f")), -1);
        try {
            FolderDateText(tree.text("gone"), dates);
            QFAIL("no error");
        } catch (const SearchError& e) {
            QCOMPARE(e.message(), QStringLiteral("The specified path was not found"));
        }
    }
};

QTEST_GUILESS_MAIN(TestEntryFacts)
#include "tst_entry_facts.moc"
