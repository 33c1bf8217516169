// Which sizes the walk shows and adds up: files with several names counted
// once in folder totals, and the space on disk instead of the byte length,
// checked against du on a real tree (a tmpfs when the tests run as root).

#include "mount_guard.h"
#include "search_fixture.h"
#include "temp_tree.h"

#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What du tells of every name below `folder` (its "size\tpath" lines, path
// relative to folder, "" for folder itself).
std::map<QString, int64_t> duFigures(const QString& folder, const QStringList& options)
{
    QProcess du;
    du.start(QStringLiteral("du"), QStringList(options) << folder);
    if (!du.waitForFinished() || du.exitStatus() != QProcess::NormalExit || du.exitCode() != 0)
        qFatal("du failed: %s", du.readAllStandardError().constData());
    std::map<QString, int64_t> out;
    const QStringList lines = QString::fromUtf8(du.readAllStandardOutput()).split('\n');
    for (const QString& line : lines) {
        if (line.isEmpty())
            continue;
        const QString path = line.section(QLatin1Char('\t'), 1);
        out[path.mid(folder.size() + 1)] = line.section(QLatin1Char('\t'), 0, 0).toLongLong();
    }
    return out;
}

// The size of a folder's own entry as du counts it: its byte length, or its
// blocks.
int64_t ownFolderSize(const QString& path, bool diskUsage)
{
    struct stat st;
    if (::lstat(path.toLocal8Bit().constData(), &st) != 0)
        qFatal("lstat %s failed", qPrintable(path));
    return diskUsage ? int64_t(st.st_blocks) * 512 : int64_t(st.st_size);
}

// A file of `length` bytes of which only `written` bytes at `at` hold data.
void makeSparse(const std::string& path, int64_t length, int64_t at, int written)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::ftruncate(fd, length) != 0)
        qFatal("cannot make %s", path.c_str());
    const std::string data(size_t(written), 'x');
    if (::pwrite(fd, data.data(), data.size(), at) != ssize_t(data.size()) || ::close(fd) != 0)
        qFatal("cannot write %s", path.c_str());
}

void hardLink(const std::string& from, const std::string& to)
{
    if (::link(from.c_str(), to.c_str()) != 0)
        qFatal("cannot link %s", to.c_str());
}

} // namespace

class TestWalkSizes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void againstDu_data() { addWalkVariantRows(kAsFound | kSubfolders | kThreads); }
    // A file with names in two folders (a, b), one with three names in one
    // folder and its subfolder (c), a sparse file and a plain one. Each name's
    // row shows the file's size (as du -l lists it); the totals match du's
    // with each folder's own size taken out, since du counts folders and our
    // totals count files only: with -l when every name counts, without when
    // each file counts once. The figures of a and b depend on which of them
    // is walked first, for us as for du: only their sum is compared.
    void againstDu()
    {
        QFETCH(bool, asFound);
        QFETCH(bool, subfolders);
        QFETCH(int, threads);
        TempTree tree;
        tree.folder("m");
        std::unique_ptr<MountGuard> mount;
        if (runningAsRoot()) {
            mount = std::make_unique<MountGuard>(tree.path("m"));
            QVERIFY2(mount->mounted(), mount->failure().constData());
        }
        tree.file("m/a/x", 3000);
        tree.folder("m/b");
        hardLink(tree.path("m/a/x"), tree.path("m/b/x2"));
        tree.file("m/c/y", 500);
        tree.folder("m/c/d");
        hardLink(tree.path("m/c/y"), tree.path("m/c/y2"));
        hardLink(tree.path("m/c/y"), tree.path("m/c/d/y3"));
        makeSparse(tree.path("m/s"), 10 << 20, 1 << 20, 4096);
        tree.file("m/f", 10);
        const QString root = tree.text("m");
        const QStringList folders = {"", "a", "b", "c", "c/d"};

        for (bool once : {false, true})
            for (bool disk : {false, true}) {
                const QString label = QStringLiteral("%1 %2").arg(
                    once ? "links once" : "every name", disk ? "disk usage" : "bytes");
                SearchOptions options;
                options.includeSubfolders = subfolders;
                options.countLinksOnce = once;
                options.diskUsage = disk;
                WalkRun run(options);
                run.threads = threads;
                run.run(root, asFound);
                QVERIFY(run.host.skipped.isEmpty());
                std::map<QString, int64_t> ours;
                for (const QString& line : run.sizedBelow(root)) {
                    QString rel = line.section(QLatin1Char('|'), 0, 0);
                    if (rel == QLatin1String("/"))
                        rel.clear();
                    else if (rel.endsWith(QLatin1Char('/')))
                        rel.chop(1);
                    ours[rel] = line.section(QLatin1Char('|'), 1).toLongLong();
                }

                const QStringList unit = {disk ? QStringLiteral("-B1") : QStringLiteral("-b")};
                const auto everyName = duFigures(root, QStringList(unit) << "-a"
                                                                         << "-l");
                const auto counted = once ? duFigures(root, QStringList(unit) << "-a") : everyName;
                // Each file's row, every name of it.
                for (const auto& [rel, size] : everyName) {
                    if (folders.contains(rel) || (!subfolders && rel.contains('/')))
                        continue;
                    QVERIFY2(ours.count(rel), qPrintable(label + ": no row " + rel));
                    QCOMPARE(ours[rel], size);
                }
                // Totals: du's less the folders' own sizes below.
                const auto filesBelow = [&](const QString& folder) {
                    int64_t total = counted.at(folder);
                    for (const QString& f : folders)
                        if (f == folder || folder.isEmpty() || f.startsWith(folder + '/'))
                            total -= ownFolderSize(root + (f.isEmpty() ? "" : "/" + f), disk);
                    return total;
                };
                QCOMPARE(ours.at(""), filesBelow(""));
                QCOMPARE(ours.at("c"), filesBelow("c"));
                QCOMPARE(ours.at("a") + ours.at("b"), filesBelow("a") + filesBelow("b"));
                const int64_t x = everyName.at("a/x");
                QCOMPARE(ours.at("a") + ours.at("b"), once ? x : 2 * x);
                // The sparse file: its length, or the little it takes on disk.
                QVERIFY2(disk ? ours.at("s") < (1 << 20) : ours.at("s") == (10 << 20),
                         qPrintable(label));
            }
    }
};

QTEST_GUILESS_MAIN(TestWalkSizes)
#include "tst_walk_sizes.moc"
