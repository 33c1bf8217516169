// The walks that stay on one file system and those that do not follow links
// to folders: what is listed, entered and counted, in every walk order, with
// and without folder totals and subfolders, read on one thread or read
// ahead. The mounts are real ones, made below a temporary tree (as root).

#include "mount_guard.h"
#include "search_fixture.h"
#include "temp_tree.h"

#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <map>
#include <mutex>

namespace {

// The records of a walk with sizes and subfolders ("path|size", "*" when
// incomplete, sorted), as a walk without them gives them: only the start
// folder's own entries (folders without their "/") when subfolders are off,
// and no sizes when sizes are off; a walk with neither tells nothing
// incomplete.
QStringList expectedFor(const QStringList& whole, bool sizes, bool subfolders)
{
    QStringList out;
    for (const QString& line : whole) {
        QString rel = line.section(QLatin1Char('|'), 0, 0);
        QString size = line.section(QLatin1Char('|'), 1);
        if (!subfolders && rel != QLatin1String("/")) {
            if (rel.endsWith(QLatin1Char('/')))
                rel.chop(1);
            if (rel.contains(QLatin1Char('/')))
                continue;
        }
        const bool incomplete = size.endsWith(QLatin1Char('*'));
        if (!sizes)
            size = QStringLiteral("-1") + (incomplete && subfolders ? "*" : "");
        out << rel + QLatin1Char('|') + size;
    }
    out.sort();
    return out;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class TestWalkBounds : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A tmpfs and a bind mount of a folder of the same file system below the
    // start folder: listed and entered as any folder by default; with the
    // walk on one file system listed as folders beyond the depth limit are
    // (size 0, incomplete, the folders above incomplete and counting only
    // what was entered), and never read ahead.
    void oneFileSystem_data() { addWalkVariantRows(kAsFound | kSizes | kSubfolders | kThreads); }
    void oneFileSystem()
    {
        QFETCH(bool, asFound);
        QFETCH(bool, sizes);
        QFETCH(bool, subfolders);
        QFETCH(int, threads);
        if (!runningAsRoot())
            QSKIP("mounting a file system needs root");
        TempTree tree;
        TempTree other; // on the file system of tree
        tree.file("f0", 1);
        tree.file("a/f1", 2);
        tree.folder("tmp");
        tree.folder("bind");
        other.file("s1", 4);
        const MountGuard tmp(tree.path("tmp"));
        QVERIFY2(tmp.mounted(), tmp.failure().constData());
        const MountGuard bind(tree.path("bind"), other.rootBytes());
        QVERIFY2(bind.mounted(), bind.failure().constData());
        tree.file("tmp/t1", 100);
        tree.file("tmp/sub/t2", 200);

        const QStringList crossing = {"/|307",      "a/|2",    "a/f1|2",         "bind/|4",
                                      "bind/s1|4",  "f0|1",    "tmp/sub/t2|200", "tmp/sub/|200",
                                      "tmp/t1|100", "tmp/|300"};
        const QStringList staying = {"/|3*", "a/|2", "a/f1|2", "bind/|0*", "f0|1", "tmp/|0*"};
        for (bool one : {false, true}) {
            SearchOptions options;
            options.calculateSizes = sizes;
            options.includeSubfolders = subfolders;
            options.oneFileSystem = one;
            WalkRun run(options);
            run.threads = threads;
            std::mutex mutex;
            QStringList opened;
            run.beforeReadAheadOpen = [&](const std::string& name) {
                const std::lock_guard<std::mutex> lock(mutex);
                opened << QString::fromStdString(name);
            };
            run.run(tree.root(), asFound);
            QCOMPARE(sorted(run.sizedBelow(tree.root())),
                     expectedFor(one ? staying : crossing, sizes, subfolders));
            QVERIFY(run.host.skipped.isEmpty());
            if (one) {
                QVERIFY2(!opened.contains(QStringLiteral("tmp")), "read ahead into a mount");
                QVERIFY2(!opened.contains(QStringLiteral("bind")), "read ahead into a mount");
            }
        }

        // What the walk enters is what du counts on one file system (du
        // tells a bind mount by its device only: left out here).
        if (sizes && subfolders) {
            SearchOptions options;
            options.oneFileSystem = true;
            options.excludeMasks = {QStringLiteral("bind")};
            WalkRun run(options);
            run.threads = threads;
            run.run(tree.root(), asFound);
            QProcess du;
            du.start(QStringLiteral("du"), {QStringLiteral("-ab"), QStringLiteral("-x"),
                                            QStringLiteral("--exclude=bind"), tree.root()});
            QVERIFY(du.waitForFinished());
            QStringList counted;
            const QStringList lines =
                QString::fromUtf8(du.readAllStandardOutput()).split(QLatin1Char('\n'));
            for (const QString& line : lines) {
                const QString path = line.section(QLatin1Char('\t'), 1);
                if (path.startsWith(tree.root() + QLatin1Char('/')) && QFileInfo(path).isFile())
                    counted << path.mid(tree.root().size() + 1) + QLatin1Char('|') +
                                   line.section(QLatin1Char('\t'), 0, 0);
            }
            QStringList files;
            for (const QString& line : run.sizedBelow(tree.root()))
                if (!line.section(QLatin1Char('|'), 0, 0).endsWith(QLatin1Char('/')))
                    files << line;
            QCOMPARE(sorted(files), sorted(counted));
        }
    }

    // A start folder that is itself a mount point is entered.
    void startFolderIsAMount()
    {
        if (!runningAsRoot())
            QSKIP("mounting a file system needs root");
        TempTree tree;
        tree.folder("tmp");
        const MountGuard tmp(tree.path("tmp"));
        QVERIFY2(tmp.mounted(), tmp.failure().constData());
        tree.file("tmp/t1", 100);
        tree.file("tmp/sub/t2", 200);
        for (bool asFound : {false, true})
            for (int threads : {1, 0}) {
                SearchOptions options;
                options.oneFileSystem = true;
                WalkRun run(options);
                run.threads = threads;
                run.run(tree.text("tmp"), asFound);
                QCOMPARE(sorted(run.sizedBelow(tree.text("tmp"))),
                         QStringList({"/|300", "sub/t2|200", "sub/|200", "t1|100"}));
            }
    }

    // Links to folders: one inside the tree, one outside, one back to a
    // folder above. Followed by default (the one above not entered again);
    // else listed as files of their own with the link's own time and no
    // size, neither entered nor counted. A link to a file is the same
    // either way.
    void folderLinks_data() { addWalkVariantRows(kAsFound | kSizes | kSubfolders | kThreads); }
    void folderLinks()
    {
        QFETCH(bool, asFound);
        QFETCH(bool, sizes);
        QFETCH(bool, subfolders);
        QFETCH(int, threads);
        TempTree tree;
        TempTree outside;
        tree.file("f0", 1);
        tree.file("a/f1", 2);
        outside.file("f9", 8);
        tree.symlink("in", "a");
        tree.symlink("out", outside.rootBytes());
        tree.symlink("a/up", "..");
        tree.symlink("flink", "f0");
        tree.setTime("in", 1'000'000);
        tree.setTime("out", 2'000'000);
        tree.setTime("a/up", 3'000'000);
        const QString flinkSize = QString::number(pathSize(tree.path("flink")));

        const QStringList followed = {"/|" + QString::number(1 + 2 + 2 + 8 + flinkSize.toInt()),
                                      "a/|2",
                                      "a/f1|2",
                                      "f0|1",
                                      "flink|" + flinkSize,
                                      "in/|2",
                                      "in/f1|2",
                                      "out/|8",
                                      "out/f9|8"};
        const QStringList kept = {"/|" + QString::number(1 + 2 + flinkSize.toInt()),
                                  "a/|2",
                                  "a/f1|2",
                                  "a/up|-1",
                                  "f0|1",
                                  "flink|" + flinkSize,
                                  "in|-1",
                                  "out|-1"};
        for (bool follow : {true, false}) {
            SearchOptions options;
            options.calculateSizes = sizes;
            options.includeSubfolders = subfolders;
            options.followLinks = follow;
            WalkRun run(options);
            run.threads = threads;
            run.run(tree.root(), asFound);
            QCOMPARE(sorted(run.sizedBelow(tree.root())),
                     expectedFor(follow ? followed : kept, sizes, subfolders));
            QVERIFY(run.host.skipped.isEmpty());
            if (follow)
                continue;
            const std::map<QString, int64_t> times = {
                {"in", 1'000'000}, {"out", 2'000'000}, {"up", 3'000'000}};
            for (qsizetype i = 0; i < run.results.count(); ++i) {
                const TMyRecord r = run.results.at(i);
                const auto time = times.find(r.FName);
                if (time == times.end())
                    continue;
                QCOMPARE(r.FType, fileTypeText());
                QVERIFY(run.host.times[size_t(i)].has_value());
                QCOMPARE(*run.host.times[size_t(i)], time->second);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestWalkBounds)
#include "tst_walk_bounds.moc"
