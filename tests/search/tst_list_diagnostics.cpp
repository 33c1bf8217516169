// tindrel-list's reports of what it skipped, as an unprivileged user so that
// access rights apply: one message per unreadable folder or unexaminable
// entry on standard error, the listing goes on, and the exit status tells;
// excluded names and the depth limit keep the walk away from what they skip.

#include "temp_tree.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <cerrno>
#include <cstring>

namespace {

const QString tindrelList = QStringLiteral(TINDREL_LIST_PATH);

// The messages as "relative path: reason" lines, sorted.
QStringList messages(const TempTree& tree, const QByteArray& err)
{
    QStringList out;
    const QString prefix = QStringLiteral("tindrel-list: ") + tree.root();
    for (const QString& line : QString::fromUtf8(err).split('\n', Qt::SkipEmptyParts)) {
        if (!line.startsWith(prefix))
            return {QStringLiteral("unexpected: ") + line};
        out << line.mid(prefix.size());
    }
    out.sort();
    return out;
}

QString denied()
{
    return QString::fromUtf8(std::strerror(EACCES));
}

// Everything below a folder with the rights `mode`: a file and a subfolder.
void lockedFolder(TempTree& tree, const std::string& rel, unsigned mode)
{
    tree.file(rel + "/secret.txt", 3);
    tree.file(rel + "/inner/deep.txt", 2);
    tree.chmod(rel, mode);
}

} // namespace

class TestListDiagnostics : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A folder that cannot be read is reported once, one that can be read
    // but not entered once per entry, in every walk; without subfolders
    // only what a folder total walks is examined.
    void skippedEntriesAreReportedOnce_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("expected");
        const QStringList all = {"/closed: " + denied(), "/readonly/inner: " + denied(),
                                 "/readonly/secret.txt: " + denied()};
        for (const char* strategy : {"grouped", "as-found"}) {
            QTest::addRow("%s", strategy) << QStringList{"--strategy", strategy} << all;
            QTest::addRow("%s, no sizes", strategy)
                << QStringList{"--strategy", strategy, "--no-sizes"} << all;
            QTest::addRow("%s, json", strategy)
                << QStringList{"--strategy", strategy, "--json"} << all;
        }
        QTest::newRow("no subfolders") << QStringList{"--no-subfolders"} << all;
        QTest::newRow("no subfolders, no sizes")
            << QStringList{"--no-subfolders", "--no-sizes"} << QStringList{};
        QTest::newRow("excluded") << QStringList{"--exclude", "CLOSED", "--exclude", "read*"}
                                  << QStringList{};
        QTest::newRow("beyond the depth limit") << QStringList{"--max-depth", "0"} << QStringList{};
        QTest::newRow("beyond the depth limit, no sizes")
            << QStringList{"--max-depth", "0", "--no-sizes"} << QStringList{};
    }
    void skippedEntriesAreReportedOnce()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, expected);
        TempTree tree;
        tree.file("open/a.txt", 5);
        lockedFolder(tree, "closed", 0);
        lockedFolder(tree, "readonly", 0444);
        tree.openToEveryone();
        const ProcessResult r = runUnprivileged(tindrelList, QStringList{tree.root()} + options);
        QCOMPARE(messages(tree, r.err), expected);
        QCOMPARE(r.exitCode, expected.isEmpty() ? 0 : 1);
        QVERIFY(r.out.contains("/open")); // the listing went on

        // --quiet silences the messages, not the status.
        const ProcessResult quiet =
            runUnprivileged(tindrelList, QStringList{tree.root(), "--quiet"} + options);
        QCOMPARE(quiet.err, QByteArray());
        QCOMPARE(quiet.exitCode, r.exitCode);
        QCOMPARE(quiet.out, r.out);
    }

    // Nothing below an excluded folder or beyond the depth limit is
    // examined, however deep the unreadable folder lies.
    void prunedFoldersAreNeverExamined_data()
    {
        QTest::addColumn<QStringList>("options");
        for (const char* strategy : {"grouped", "as-found"}) {
            QTest::addRow("%s", strategy) << QStringList{"--strategy", strategy};
            QTest::addRow("%s, no sizes", strategy)
                << QStringList{"--strategy", strategy, "--no-sizes"};
        }
    }
    void prunedFoldersAreNeverExamined()
    {
        QFETCH(QStringList, options);
        TempTree tree;
        tree.file("keep/a.txt", 1);
        lockedFolder(tree, "skip/x/closed", 0);
        lockedFolder(tree, "keep/deep/er/closed", 0);
        tree.openToEveryone();
        const ProcessResult r = runUnprivileged(
            tindrelList,
            QStringList{tree.root(), "--exclude", "skip", "--max-depth", "2"} + options);
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.exitCode, 0);
        QVERIFY(!r.out.contains("/skip"));
        QVERIFY(r.out.contains("keep/deep/er/\t")); // listed, not entered
        QVERIFY(!r.out.contains("keep/deep/er/closed"));
        // Without the limits the same tree reports it.
        const ProcessResult all = runUnprivileged(tindrelList, QStringList{tree.root()} + options);
        QCOMPARE(messages(tree, all.err),
                 (QStringList{"/keep/deep/er/closed: " + denied(), "/skip/x/closed: " + denied()}));
        QCOMPARE(all.exitCode, 1);
    }

    // A folder whose size misses something that could not be read is
    // "not_read" in JSON (not "complete":false, which tells of the limits);
    // the plain output is as before.
    void listerJsonMarksFolders()
    {
        TempTree tree;
        tree.file("open/a.txt", 5);
        tree.file("closed/secret.txt", 3);
        tree.file("readonly/seen.txt", 4);
        tree.file("readonly/inner/deep.txt", 2);
        tree.file("mid/ok.txt", 1);
        tree.file("mid/deeper/shut/x.txt", 7);
        tree.chmod("closed", 0);
        tree.chmod("readonly", 0444);
        tree.chmod("mid/deeper/shut", 0);
        tree.openToEveryone();
        const ProcessResult r =
            runUnprivileged(tindrelList, QStringList{tree.root(), "--json", "--quiet"});
        QCOMPARE(r.exitCode, 1);
        QStringList marked;
        for (const QByteArray& line : r.out.split('\n')) {
            if (line.isEmpty())
                continue;
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            QVERIFY2(!o.isEmpty(), line.constData());
            QVERIFY(!o.contains("complete"));
            if (o.contains("not_read")) {
                QCOMPARE(o.value("not_read").toBool(), true);
                QCOMPARE(o.value("type").toString(), QString("folder"));
                marked << o.value("path").toString().mid(tree.root().size() + 1);
            }
        }
        marked.sort();
        QCOMPARE(marked, (QStringList{"", "mid/", "mid/deeper/", "readonly/", "readonly/inner"}));
        const ProcessResult plain =
            runUnprivileged(tindrelList, QStringList{tree.root(), "--quiet"});
        for (const QByteArray& line : plain.out.split('\n')) {
            if (!line.isEmpty())
                QCOMPARE(line.count('\t'), 4);
        }
        QVERIFY(!plain.out.contains("not all read"));
    }

    // A start folder that cannot be read: one message, nothing listed.
    void unreadableStartFolder()
    {
        TempTree tree;
        lockedFolder(tree, "closed", 0);
        tree.openToEveryone();
        const ProcessResult r = runUnprivileged(tindrelList, {tree.text("closed")});
        QCOMPARE(messages(tree, r.err), QStringList{"/closed: " + denied()});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestListDiagnostics)
#include "tst_list_diagnostics.moc"
