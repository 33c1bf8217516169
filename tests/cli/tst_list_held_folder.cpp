// tindrel-list while a folder does not answer (a FUSE file system holds its
// listing): Ctrl+C prints what was found and "Interrupted" at once; the
// process ends once the held call returns. A folder held past
// --folder-timeout is reported and the rest of the tree is listed.

#include "blocking_fs.h"
#include "temp_tree.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <csignal>

namespace {

const QString tindrelList = QStringLiteral(TINDREL_LIST_PATH);

void makeTree(TempTree& tree)
{
    tree.file("top.txt", 1);
    tree.file("held/inner.txt", 2);
    tree.file("later/l1.txt", 3);
}

// Stops the lister, if it still runs, once the file system is released.
struct ListerProcess {
    explicit ListerProcess(BlockingFs& held) : fs(held) {}
    BlockingFs& fs;
    QProcess process;
    ~ListerProcess()
    {
        fs.release();
        if (process.state() != QProcess::NotRunning && !process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
};

// Reads the lister's standard error until it holds `text`, or `timeoutMs`
// has passed; what was read.
QByteArray readErrorUntil(QProcess& p, const QByteArray& text, int timeoutMs)
{
    p.setReadChannel(QProcess::StandardError);
    QByteArray err;
    QElapsedTimer waited;
    waited.start();
    while (!err.contains(text) && waited.elapsed() < timeoutMs) {
        p.waitForReadyRead(20);
        err += p.readAllStandardError();
    }
    return err;
}

} // namespace

class TestListHeldFolder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void interruptWhileAFolderIsHeld()
    {
        TempTree tree;
        makeTree(tree);
        BlockingFs fs(tree.rootBytes(), {"readdir:/held"});
        REQUIRE_BLOCKING_FS(fs);
        const QString root = QString::fromStdString(fs.mountPoint());
        ListerProcess lister{fs};
        QProcess& p = lister.process;
        p.start(tindrelList, {root, QStringLiteral("--no-sizes")});
        QVERIFY(p.waitForStarted());
        QVERIFY(!fs.waitUntilHeld().empty());
        QElapsedTimer interrupted;
        interrupted.start();
        ::kill(pid_t(p.processId()), SIGINT);
        const QByteArray err = readErrorUntil(p, "Interrupted by user", 5000);
        const qint64 ms = interrupted.elapsed();
        QVERIFY2(err.contains("Interrupted by user"), err.constData());
        qInfo("Ctrl+C to \"Interrupted\" while a listing is held: %lld ms", ms);
        // The process ends when the held call returns.
        fs.release();
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 130);
        // What the walk had found: the start folder's row at least (the
        // read-ahead may reach the held folder before the walk lists the
        // start folder's files), never anything of the held folder.
        const QByteArray out = p.readAllStandardOutput();
        QVERIFY2(out.startsWith(root.toUtf8() + "/\t"), out.constData());
        QVERIFY(!out.contains("inner.txt"));
    }

    void folderHeldPastTheLimitIsReported()
    {
        TempTree tree;
        makeTree(tree);
        BlockingFs fs(tree.rootBytes(), {"readdir:/held"});
        REQUIRE_BLOCKING_FS(fs);
        const QString root = QString::fromStdString(fs.mountPoint());
        ListerProcess lister{fs};
        QProcess& p = lister.process;
        p.start(tindrelList, {root, QStringLiteral("--folder-timeout"), QStringLiteral("1"),
                              QStringLiteral("-0")});
        QVERIFY(p.waitForStarted());
        // Its own output comes before the held call returns; the process
        // ends after it.
        const QByteArray err = readErrorUntil(p, "held", 20000);
        QVERIFY2(err.contains(QString(root + "/held").toUtf8()), err.constData());
        fs.release();
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 1);
        QList<QByteArray> paths = p.readAllStandardOutput().split('\0');
        paths.removeAll(QByteArray());
        std::sort(paths.begin(), paths.end());
        const QByteArray r = root.toUtf8();
        QCOMPARE(paths,
                 (QList<QByteArray>{r + "/", r + "/later/", r + "/later/l1.txt", r + "/top.txt"}));
    }
};

QTEST_GUILESS_MAIN(TestListHeldFolder)
#include "tst_list_held_folder.moc"
