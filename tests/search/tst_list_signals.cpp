// tindrel-list and the signals that end it during an export: the temporary
// file never stays behind, the file it would replace keeps what it held, and
// the status tells which signal it was.

#include "temp_tree.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <sys/stat.h>

namespace {

// The path of the program under test is fixed when the tests are built.
const QString tindrelList = QStringLiteral(TINDREL_LIST_PATH);

// Files only, hidden and system ones included, sorted by name, so a temporary file beside the
// target is counted whatever its name begins with.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Reads an entry of /proc for the process, trimmed; an entry that cannot be opened, as after the
// process has gone, gives an empty array, which matches nothing.
QByteArray procText(qint64 pid, const char* what)
{
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(what)));
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
}

} // namespace

class TestListSignals : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void signalsEndAnExport_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("status");
        // The expected status is 128 plus the signal's number: 15 for SIGTERM gives 143, 1 for
        // SIGHUP gives 129, and 2 for SIGINT gives 130.
        QTest::newRow("SIGTERM, txt") << int(SIGTERM) << "txt" << 143;
        QTest::newRow("SIGHUP, html") << int(SIGHUP) << "html" << 129;
        QTest::newRow("SIGTERM, xlsx") << int(SIGTERM) << "xlsx" << 143;
        QTest::newRow("SIGINT, csv") << int(SIGINT) << "csv" << 130;
        QTest::newRow("SIGINT, xls") << int(SIGINT) << "xls" << 130;
    }
    void signalsEndAnExport()
    {
        QFETCH(int, signal);
        QFETCH(QString, format);
        QFETCH(int, status);
        TempTree tree;
        for (int i = 0; i < 20; ++i)
            tree.file("list/f" + std::to_string(i), i);
        // A 3-byte file already at the export's target, which must still hold these 3 bytes
        // afterwards.
        tree.file("out/list." + format.toStdString(), 3);
        const QString out = tree.text("out");
        const QString target = out + QStringLiteral("/list.") + format;

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // This variable makes the program stop inside the export and report "export held" on
        // standard error, so the signal arrives at a known point.
        env.insert(QStringLiteral("TINDREL_LIST_TEST_HOLD_EXPORT_AT"), QStringLiteral("5"));
        p.setProcessEnvironment(env);
        // Standard error is the read channel, so waitForReadyRead wakes up on the held report.
        p.setReadChannel(QProcess::StandardError);
        p.start(tindrelList, {tree.text("list"), "--export", target});
        QVERIFY(p.waitForStarted());
        // Held in the middle of the records, its temporary file open.
        QByteArray err;
        // The report may come in pieces; a timeout or an early exit ends the loop, and the
        // comparison below then fails.
        while (!err.contains("export held\n") && p.waitForReadyRead(30000))
            err += p.readAllStandardError();
        QCOMPARE(err, QByteArray("export held\n"));
        // Two files: the old target and the temporary file the export is writing.
        QCOMPARE(entriesOf(out).size(), 2);

        ::kill(pid_t(p.processId()), signal);
        QVERIFY(p.waitForFinished(30000));
        // The program exits by itself with the status; a process killed outright by the signal
        // would be a crash exit to QProcess.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), status);
        err += p.readAllStandardError();
        if (signal == SIGINT)
            QVERIFY2(err.contains("\nInterrupted by user (Elapsed Time: "), err.constData());
        else
            QCOMPARE(err, QByteArray("export held\n"));
        QCOMPARE(entriesOf(out), QStringList{"list." + format});
        QFile kept(target);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.size(), 3);
    }

    // Ctrl+C ends an export that waits for a reader of its FIFO; no reader
    // is ever needed.
    void interruptEndsTheWaitForAFifoReader_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("txt") << "txt";
        QTest::newRow("xls") << "xls";
        QTest::newRow("xlsx") << "xlsx";
    }
    void interruptEndsTheWaitForAFifoReader()
    {
        QFETCH(QString, format);
        TempTree tree;
        tree.file("list/a.txt", 1);
        tree.file("out/keep", 1);
        const QString fifo = tree.text("out") + QStringLiteral("/fifo.") + format;
        // Opening a FIFO for writing blocks until a reader opens it, and none ever does here.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

        QProcess p;
        p.start(tindrelList, {tree.text("list"), "--export", fifo});
        QVERIFY(p.waitForStarted());
        // Blocked in opening the FIFO for writing.
        const qint64 pid = p.processId();
        // The kernel wait channel shows the process asleep in the FIFO open under either name, so
        // the signal is sent only once it is blocked there.
        QTRY_VERIFY_WITH_TIMEOUT(procText(pid, "wchan") == "wait_for_partner" ||
                                     procText(pid, "wchan") == "fifo_open",
                                 30000);
        ::kill(pid_t(pid), SIGINT);
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 130);
        const QByteArray err = p.readAllStandardError();
        QVERIFY2(err.startsWith("Interrupted by user (Elapsed Time: "), err.constData());
        QVERIFY2(!err.contains("tindrel-list:"), err.constData());
        // The FIFO stays in place and no temporary file is left beside it.
        QCOMPARE(entriesOf(tree.text("out")), (QStringList{"fifo." + format, "keep"}));
    }
};

QTEST_GUILESS_MAIN(TestListSignals)
#include "tst_list_signals.moc"
