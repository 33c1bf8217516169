// The lister's saver: it writes a list while another thread appends to it,
// and leaves no file when it is dropped.

#include "cli/following_saver.h"
#include "lists/saved_list.h"
#include "platform/format_settings.h"
#include "platform/path_codec.h"
#include "search/result_list.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

const platform::ProcessFormatSettings kFormats =
    platform::ProcessFormatSettings::unitedStatesEnglish();

// Appends `count` records of made-up paths, 100 to a folder.
void appendRecords(ResultList& list, int from, int count)
{
    for (int i = from; i < from + count; ++i) {
        const std::string path = "/root/d" + std::to_string(i / 100) + "/f" + std::to_string(i);
        NewRecord r;
        r.fullPath = path;
        r.nameOffset = path.rfind('/') + 1;
        r.length16 = uint32_t(path.size());
        r.size = i;
        r.mtime = 1700000000 + i;
        r.mtimeNanos = uint32_t(i);
        list.append(r);
    }
}

QStringList pathsOf(const ResultList& list)
{
    QStringList paths;
    list.forEachRaw([&paths](const ResultList::RawView& r) {
        paths << QString::fromStdString(std::string(r.fullPath)) + QLatin1Char('|') +
                     QString::number(r.size) + QLatin1Char('|') + QString::number(r.mtimeNanos);
    });
    return paths;
}

} // namespace

class TestFollowingSaver : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every record appended while it follows, and those appended before,
    // in order; the folders cut short given at the end.
    void followsAppends()
    {
        QTemporaryDir out;
        const std::string file = platform::encodePath(out.path()) + "/followed";
        ResultList list(kFormats);
        appendRecords(list, 0, 10);
        std::atomic<bool> stop{false};
        FollowingSaver saver(list, &stop);
        QVERIFY(!saver.begin(file).isError());
        std::thread appender([&list] { appendRecords(list, 10, 30000); });
        appender.join();
        SavedListInfo info;
        info.folder = "/root";
        const std::vector<qsizetype> cut{5, 29999};
        const ListFileError error = saver.finish(info, cut);
        QVERIFY2(!error.isError(), qPrintable(error.message));
        QVERIFY(!stop.load());

        ResultList opened(kFormats);
        SavedListInfo openedInfo;
        std::vector<qsizetype> incomplete;
        QVERIFY(!openList(file, opened, openedInfo, nullptr, nullptr, &incomplete).isError());
        QCOMPARE(opened.count(), 30010);
        QCOMPARE(pathsOf(opened), pathsOf(list));
        QCOMPARE(incomplete, cut);
    }

    // A folder record waiting for its total, many records behind it: the
    // saver writes nothing from it on until the total is filled in.
    void waitsForATotal()
    {
        QTemporaryDir out;
        const std::string file = platform::encodePath(out.path()) + "/waited";
        ResultList list(kFormats);
        appendRecords(list, 0, 10);
        NewRecord folder;
        const std::string path = "/root/d/";
        folder.fullPath = path;
        folder.length16 = uint32_t(path.size());
        folder.folder = true;
        const ResultList::PendingTicket ticket = list.appendPending(folder);
        std::atomic<bool> stop{false};
        FollowingSaver saver(list, &stop);
        QVERIFY(!saver.begin(file).isError());
        appendRecords(list, 10, 20000);
        // Time for the saver to pass the waiting record, were it to.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        QCOMPARE(list.setPendingTotal(ticket, 12345, false), 10);
        SavedListInfo info;
        info.folder = "/root";
        const ListFileError error = saver.finish(info, {});
        QVERIFY2(!error.isError(), qPrintable(error.message));

        ResultList opened(kFormats);
        SavedListInfo openedInfo;
        QVERIFY(!openList(file, opened, openedInfo).isError());
        QCOMPARE(opened.count(), 20011);
        QCOMPARE(opened.at(10).FSize, 12345);
        QCOMPARE(pathsOf(opened), pathsOf(list));
    }

    // Dropped before its end (an interrupted search): the old file stays,
    // and no temporary file is left.
    void discardKeepsTheOldFile()
    {
        QTemporaryDir out;
        const QString name = out.path() + "/list";
        QFile old(name);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        ResultList list(kFormats);
        {
            std::atomic<bool> stop{false};
            FollowingSaver saver(list, &stop);
            QVERIFY(!saver.begin(platform::encodePath(name)).isError());
            appendRecords(list, 0, 5000);
        }
        QFile kept(name);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("old"));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"list"});
    }
};

QTEST_GUILESS_MAIN(TestFollowingSaver)
#include "tst_following_saver.moc"
