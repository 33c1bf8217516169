// tindrel-list: the search core on the command line.

#include "temp_tree.h"

#include <QProcess>
#include <QTest>

namespace {

ProcessResult list(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(TINDREL_LIST_PATH), args);
    p.waitForFinished(60000);
    return ProcessResult{p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

} // namespace

class TestListCommand : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void printsTheFiveColumns()
    {
        TempTree tree;
        tree.file("a.txt", 1234);
        tree.setTime("a.txt", 1710425100);
        const ProcessResult r = list({tree.root(), "--list", "files"});
        QCOMPARE(r.exitCode, 0);
        const QList<QByteArray> cols = r.out.trimmed().split('\t');
        QCOMPARE(cols.size(), 5);
        QCOMPARE(cols[0], QByteArray(tree.path("a.txt").c_str()));
        QCOMPARE(cols[2], QByteArray("File"));
        QCOMPARE(cols[4], QByteArray::number(qsizetype(tree.path("a.txt").size())));
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("missing folder")
            << QStringList{"/no/such/folder"} << QByteArray("Directory not found: /no/such/folder");
        QTest::newRow("invalid mask") << QStringList{".", "--filter", "x;[abc"}
                                      << QByteArray("'[abc' is an invalid mask at (5)");
        QTest::newRow("unknown option")
            << QStringList{".", "--sizes"} << QByteArray("unknown option --sizes");
        QTest::newRow("no folder") << QStringList{} << QByteArray("no folder given");
    }
    void failures()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, message);
        TempTree tree;
        tree.file("a.txt");
        QProcess p;
        p.setWorkingDirectory(tree.root());
        p.start(QStringLiteral(TINDREL_LIST_PATH), args);
        QVERIFY(p.waitForFinished(60000));
        QVERIFY(p.exitCode() != 0);
        QVERIFY2(p.readAllStandardError().contains(message), message.constData());
    }
};

QTEST_GUILESS_MAIN(TestListCommand)
#include "tst_list_command.moc"
