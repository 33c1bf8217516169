// The lister reading ahead on several threads, as a user without access
// rights to parts of the tree: the same output and reports as on one thread.

#include "random_tree.h"
#include "temp_tree.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <string>

class TestReadAheadLister : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unreadableFoldersAsOneThread()
    {
        // Also with excludes and a depth limit, which the read-ahead obeys.
        TempTree tree;
        randomTree(tree, 5, 200);
        tree.file("closed/secret.txt", 3);
        tree.file("closed/inner/deep.txt", 3);
        tree.file("readonly/seen.txt", 4);
        tree.file("readonly/inner/deep.txt", 2);
        tree.chmod("closed", 0);
        tree.chmod("readonly", 0444);
        tree.openToEveryone();
        const QString lister = QStringLiteral(TINDREL_LIST_PATH);
        for (const char* strategy : {"grouped", "as-found"}) {
            for (const char* sizes : {"--sizes", "--no-sizes"}) {
                QStringList options{tree.root(), "--strategy", strategy};
                if (QLatin1String(strategy) == QLatin1String("as-found"))
                    options << "--exclude"
                            << "n1*"
                            << "--max-depth"
                            << "3";
                if (QLatin1String(sizes) == QLatin1String("--no-sizes"))
                    options << sizes;
                const ProcessResult one =
                    runUnprivileged(lister, options + QStringList{"--threads", "1"});
                const ProcessResult many =
                    runUnprivileged(lister, options + QStringList{"--threads", "4"});
                QVERIFY(one.out.contains("readonly/seen.txt"));
                QVERIFY(!one.out.contains("secret.txt"));
                QVERIFY(one.err.contains("closed"));
                QCOMPARE(many.out, one.out);
                // Each folder or entry that cannot be read is reported once,
                // in the order of the walk.
                QCOMPARE(many.err, one.err);
                QCOMPARE(many.exitCode, one.exitCode);
            }
        }
    }

    // Ctrl+C while the list is printed as it is found: what was printed is
    // the beginning of the whole list, in whole lines, and the lister says
    // it was interrupted.
    void interruptedListIsABeginningOfTheWholeList()
    {
        TempTree tree;
        randomTree(tree, 11, 300);
        for (int folder = 0; folder < 40; ++folder)
            for (int file = 0; file < 500; ++file)
                tree.file("wide/f" + std::to_string(folder) + "/file" + std::to_string(file), file);
        const QString lister = QStringLiteral(TINDREL_LIST_PATH);
        for (const QStringList& options :
             {QStringList{tree.root()}, QStringList{tree.root(), "--no-sizes"}}) {
            const ProcessResult whole = runProgram(lister, options);
            QCOMPARE(whole.exitCode, 0);
            QProcess process;
            process.start(lister, options);
            QVERIFY(process.waitForStarted());
            // The first line out means the search has found records.
            QVERIFY(process.waitForReadyRead(30000));
            ::kill(pid_t(process.processId()), SIGINT);
            QVERIFY(process.waitForFinished(30000));
            const QByteArray out = process.readAllStandardOutput();
            QCOMPARE(process.exitCode(), 130);
            QVERIFY(
                process.readAllStandardError().startsWith("Interrupted by user (Elapsed Time: "));
            QVERIFY(!out.isEmpty());
            QVERIFY(out.endsWith('\n'));
            QVERIFY(whole.out.startsWith(out));
        }
    }
};

QTEST_GUILESS_MAIN(TestReadAheadLister)
#include "tst_read_ahead_lister.moc"
