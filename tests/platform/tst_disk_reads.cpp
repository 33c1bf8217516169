// What the process has read from storage, read from the system's counts of
// a process's input and output.

#include "platform/disk_reads.h"

#include <QFile>
#include <QTest>
#include <optional>
#include <string>

class TestDiskReads : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs the text of a process's input and output counts with the read_bytes value
    // expected from it, or -1 where no count is to be found.
    void readsTheCount_data()
    {
        QTest::addColumn<QString>("counts");
        QTest::addColumn<qint64>("expected"); // -1: nothing
        // A full set of counts whose read_bytes value is filled in by arg(), so each row changes
        // only that one value.
        const QString typical = QStringLiteral("rchar: 6976\nwchar: 0\nsyscr: 10\nsyscw: 0\n"
                                               "read_bytes: %1\nwrite_bytes: 0\n"
                                               "cancelled_write_bytes: 0\n");
        QTest::newRow("none read") << typical.arg(0) << qint64(0);
        QTest::newRow("gigabytes")
            << typical.arg(QStringLiteral("106541056000")) << qint64(106541056000);
        QTest::newRow("last line without its end")
            << QStringLiteral("rchar: 1\nread_bytes: 4096") << qint64(4096);
        QTest::newRow("no such line") << QStringLiteral("rchar: 1\nwchar: 2\n") << qint64(-1);
        // The name ends in "read_bytes", so only a match on the whole name before the colon gives
        // no count here.
        QTest::newRow("a longer name only")
            << QStringLiteral("cancelled_read_bytes: 5\n") << qint64(-1);
        QTest::newRow("not a number") << typical.arg(QStringLiteral("many")) << qint64(-1);
        // Digits followed by more text reject the whole value instead of yielding 12.
        QTest::newRow("a number and more") << typical.arg(QStringLiteral("12kB")) << qint64(-1);
        // arg(-5) writes "-5", so a sign in front of the digits also yields no count.
        QTest::newRow("negative") << typical.arg(-5) << qint64(-1);
        QTest::newRow("empty") << QString() << qint64(-1);
    }
    void readsTheCount()
    {
        QFETCH(QString, counts);
        QFETCH(qint64, expected);
        const std::string text = counts.toStdString();
        const std::optional<int64_t> got = platform::bytesReadFromStorage(text);
        // value_or(-1) turns an empty result into the -1 that the rows use for "nothing".
        QCOMPARE(got.value_or(-1), expected);
    }

    // This process's own count: there, and it only grows.
    void ownCountGrows()
    {
        if (!QFile::exists(QStringLiteral("/proc/self/io")))
            QSKIP("the system keeps no input and output counts of processes");
        const std::optional<int64_t> first = platform::bytesReadFromStorage();
        QVERIFY(first.has_value());
        const std::optional<int64_t> second = platform::bytesReadFromStorage();
        QVERIFY(second.has_value());
        // The counts only add up over the life of the process, so a later read never gives less
        // than an earlier one.
        QVERIFY(*second >= *first);
    }
};

QTEST_APPLESS_MAIN(TestDiskReads)
#include "tst_disk_reads.moc"
