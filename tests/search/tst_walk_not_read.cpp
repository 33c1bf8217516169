// Folders whose totals miss something that could not be read: the walks
// mark their records (in every walk order, read on one thread or read
// ahead, with and without subfolders), the marks follow the records through
// sorts and removals, and the entries not read are kept in order, bounded,
// with their reasons. Access rights apply to root here through
// AccessRightsGuard.

#include "access_rights_guard.h"
#include "search/skipped_entries.h"
#include "search_fixture.h"
#include "temp_tree.h"

#include <QTest>
#include <cerrno>
#include <thread>

namespace {

// A tree with a folder that cannot be read ("closed"), one that can be
// listed but whose entries cannot be examined ("readonly"), one deeper down
// ("mid/deeper/shut") and a branch that reads in full ("open").
void makeTree(TempTree& tree)
{
    tree.file("open/a.txt", 5);
    tree.file("closed/secret.txt", 3);
    tree.file("readonly/seen.txt", 4);
    tree.file("readonly/inner/deep.txt", 2);
    tree.file("mid/ok.txt", 1);
    tree.file("mid/deeper/shut/x.txt", 7);
    tree.file("mid/deeper/fine.txt", 6);
    tree.chmod("closed", 0);
    tree.chmod("readonly", 0444);
    tree.chmod("mid/deeper/shut", 0);
}

// The records marked as missing something, as paths below the root ("/"
// for the root's own record), sorted.
QStringList markedBelow(const ResultList& results, const QString& root)
{
    QStringList out;
    for (qsizetype i = 0; i < results.count(); ++i) {
        if (!results.notReadAt(i))
            continue;
        QString rel = results.at(i).FFullName.mid(root.size() + 1);
        out << (rel.isEmpty() ? QStringLiteral("/") : rel);
    }
    out.sort();
    return out;
}

} // namespace

class TestWalkNotRead : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void foldersMissingEntriesAreMarked_data()
    {
        addWalkVariantRows(kAsFound | kSubfolders | kThreads);
    }
    void foldersMissingEntriesAreMarked()
    {
        QFETCH(bool, asFound);
        QFETCH(bool, subfolders);
        QFETCH(int, threads);
        TempTree tree;
        makeTree(tree);
        const AccessRightsGuard rights;
        QVERIFY2(rights.ok(), rights.failure().constData());
        for (bool sizes : {true, false}) {
            WalkRun run;
            run.host.options.includeSubfolders = subfolders;
            run.host.options.calculateSizes = sizes;
            run.threads = threads;
            run.run(tree.root(), asFound);
            QStringList expected;
            if (sizes && subfolders)
                expected = {"/", "mid/", "mid/deeper/", "readonly/", "readonly/inner"};
            else if (sizes)
                expected = {"/", "closed", "mid", "readonly"};
            QCOMPARE(markedBelow(run.results, tree.root()), expected);
            // What is marked still counts what could be read.
            for (qsizetype i = 0; sizes && i < run.results.count(); ++i) {
                const TMyRecord r = run.results.at(i);
                QCOMPARE(r.FNotRead, run.results.notReadAt(i));
                if (r.FFullName == tree.text("mid") + (subfolders ? "/" : ""))
                    QCOMPARE(r.FSize, qint64(1 + 6));
            }
        }
    }

    // The marks stay with their records through a sort, removals and a
    // clear, and a list without any spends nothing beside its records.
    void marksFollowTheirRecords()
    {
        const platform::ProcessFormatSettings formats =
            platform::ProcessFormatSettings::unitedStatesEnglish();
        ResultList list(formats);
        const auto add = [&list](const std::string& path, bool notRead) {
            NewRecord r;
            r.fullPath = path;
            r.folder = true;
            r.notRead = notRead;
            list.append(r);
        };
        const auto marked = [&list] {
            QStringList out;
            for (qsizetype i = 0; i < list.count(); ++i)
                out << list.fullNameAt(i) + (list.notReadAt(i) ? "*" : "");
            return out;
        };
        add("/a/", false);
        add("/b/", false);
        QCOMPARE(marked(), (QStringList{"/a/", "/b/"}));
        add("/c/", true);
        add("/d/", false);
        add("/e/", true);
        list.reorderPrefix({4, 3, 2, 1, 0});
        QCOMPARE(marked(), (QStringList{"/e/*", "/d/", "/c/*", "/b/", "/a/"}));
        ResultList::GatheredOrder gathered = list.gatherOrder({1, 2, 0, 3, 4});
        add("/f/", true); // appended between gathering and applying
        list.applyGathered(std::move(gathered));
        QCOMPARE(marked(), (QStringList{"/d/", "/c/*", "/e/*", "/b/", "/a/", "/f/*"}));
        list.RemoveRecordAt(1);
        QCOMPARE(marked(), (QStringList{"/d/", "/e/*", "/b/", "/a/", "/f/*"}));
        list.removeRecordsAtIndexes({0, 1});
        QCOMPARE(marked(), (QStringList{"/b/", "/a/", "/f/*"}));
        QCOMPARE(list.RemoveRecordsByPath("/a/"), qsizetype(1));
        QCOMPARE(marked(), (QStringList{"/b/", "/f/*"}));
        list.forEachRaw(
            [](const ResultList::RawView& r) { QCOMPARE(r.notRead, r.fullPath == "/f/"); });
        list.clear();
        add("/g/", false);
        QCOMPARE(marked(), QStringList{"/g/"});
    }

    // Every entry is counted; the first ones are kept in walk order.
    void skippedEntriesAreKeptUpToTheLimit()
    {
        SkippedEntries entries(3);
        for (int i = 0; i < 5; ++i)
            entries.add("/x/" + std::to_string(i), EACCES);
        QCOMPARE(entries.count(), qsizetype(5));
        const std::vector<SkippedEntries::Entry> kept = entries.kept();
        QCOMPARE(kept.size(), size_t(3));
        QCOMPARE(kept[0].path, std::string("/x/0"));
        QCOMPARE(kept[2].path, std::string("/x/2"));
        entries.clear();
        QCOMPARE(entries.count(), qsizetype(0));
        QVERIFY(entries.kept().empty());
    }

    // The walk's thread adds while another reads the count and the kept
    // entries: every reading sees a whole list in walk order.
    void addedWhileRead()
    {
        SkippedEntries entries(500);
        std::thread walk([&entries] {
            for (int i = 0; i < 1000; ++i)
                entries.add("/w/" + std::to_string(i), EIO);
        });
        qsizetype lastCount = 0;
        while (lastCount < 1000) {
            const qsizetype count = entries.count();
            QVERIFY(count >= lastCount);
            lastCount = count;
            const std::vector<SkippedEntries::Entry> kept = entries.kept();
            QVERIFY(kept.size() <= 500);
            for (size_t i = 0; i < kept.size(); ++i)
                QCOMPARE(kept[i].path, "/w/" + std::to_string(i));
        }
        walk.join();
        QCOMPARE(entries.kept().size(), size_t(500));
    }

    void reasonTexts_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("reason");
        QTest::newRow("denied") << EACCES << QString::fromLocal8Bit(std::strerror(EACCES));
        QTest::newRow("input/output") << EIO << QString::fromLocal8Bit(std::strerror(EIO));
        QTest::newRow("no answer in time") << ETIMEDOUT << QString("Did not answer in time");
    }
    void reasonTexts()
    {
        QFETCH(int, error);
        QFETCH(QString, reason);
        QCOMPARE(notReadReasonText(error), reason);
    }

    // The entries at or below a folder: the folder itself, what lies below
    // it, and not a sibling whose name begins the same.
    void entriesBelowAFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("reported"); // -1: only the kept ones
        QTest::addColumn<bool>("atLeast");
        QTest::newRow("own record") << "/t/a/" << 2 << "/t/a" << -1 << false;
        QTest::newRow("without delimiter") << "/t/a" << 2 << "/t/a" << -1 << false;
        QTest::newRow("sibling prefix") << "/t/ab" << 1 << "/t/ab/c" << 3 << false;
        QTest::newRow("above all") << "/t/" << 3 << "/t/a" << -1 << false;
        QTest::newRow("the root") << "/" << 3 << "/t/a" << -1 << false;
        QTest::newRow("none") << "/u" << 0 << "" << -1 << false;
        // More were reported than kept: any folder may hold some of the rest.
        QTest::newRow("more reported than kept") << "/t/" << 3 << "/t/a" << 5 << true;
    }
    void entriesBelowAFolder()
    {
        QFETCH(QString, folder);
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(int, reported);
        QFETCH(bool, atLeast);
        const std::vector<SkippedEntries::Entry> entries = {
            {"/t/a", EACCES}, {"/t/ab/c", EIO}, {"/t/a/b/c", EACCES}};
        const NotReadBelow below = notReadBelow(entries, folder.toStdString(), reported);
        QCOMPARE(below.count, qsizetype(count));
        QCOMPARE(below.first ? QString::fromStdString(below.first->path) : QString(), first);
        QCOMPARE(below.atLeast, atLeast);
    }
};

QTEST_GUILESS_MAIN(TestWalkNotRead)
#include "tst_walk_not_read.moc"
