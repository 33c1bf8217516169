// What the window tells of a list file and of a comparison, and what a
// saved list of a search made now keeps about it.

#include "platform/local_time.h"
#include "search/result_list.h"
#include "session/list_origin.h"

#include <QTest>

// Lets SavedListInfo serve as a column type in the data-driven test.
Q_DECLARE_METATYPE(SavedListInfo)

namespace {

// 2026-12-01 10:00 local time, in UTC nanoseconds.
int64_t localTenOClockNs()
{
    // The local minute count times 60 gives local seconds, which utcOfLocalTime turns into UTC
    // seconds before they are scaled to nanoseconds. The added half second lies below the minute
    // the texts show, so they still read 10:00 AM.
    const int64_t localSeconds = platform::localMinuteFromCivil(2026, 12, 1, 10, 0) * 60;
    return platform::utcOfLocalTime(localSeconds) * 1'000'000'000 + 500'000'000;
}

void appendChange(ResultList& list, const char* path, RecordChange::Kind kind)
{
    NewRecord r;
    r.fullPath = path;
    r.length16 = uint32_t(qstrlen(path));
    r.change = RecordChange{kind, kind == RecordChange::Changed, false, 0};
    list.append(r);
}

} // namespace

class TestListOrigin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listFileTexts_data();
    void listFileTexts();
    void comparisonTextCountsEachKind();
    void searchInfoOfThisHost();
};

void TestListOrigin::listFileTexts_data()
{
    QTest::addColumn<SavedListInfo>("info");
    QTest::addColumn<QString>("text");
    const QString path = QStringLiteral("/home/u/data.tindrel-list");
    SavedListInfo made;
    made.hostName = QStringLiteral("fileserver");
    // The search began 90 seconds before it ended, yet the expected text shows only one time, the
    // end.
    made.startedNs = localTenOClockNs() - 90'000'000'000;
    made.endedNs = localTenOClockNs();
    QTest::newRow("made on a host")
        << made << "Saved list " + path + ", made 12/01/2026 10:00 AM on fileserver";
    SavedListInfo stopped = made;
    stopped.stopped = true;
    QTest::newRow("stopped") << stopped
                             << "Saved list " + path +
                                    ", made 12/01/2026 10:00 AM on fileserver, search stopped";
    SavedListInfo noEnd = made;
    noEnd.endedNs = 0;
    // With no end time, the start time is shown in its place.
    noEnd.startedNs = localTenOClockNs();
    QTest::newRow("start only") << noEnd
                                << "Saved list " + path +
                                       ", made 12/01/2026 10:00 AM on fileserver";
    SavedListInfo ncdu;
    // An ncdu export with no host name changes the text's prefix and leaves out the host part.
    ncdu.source = ListSource::NcduExport;
    ncdu.endedNs = localTenOClockNs();
    QTest::newRow("ncdu export without a host")
        << ncdu << "ncdu export " + path + ", made 12/01/2026 10:00 AM";
    // With no source, host or times known, only the path remains.
    QTest::newRow("nothing known") << SavedListInfo() << "Saved list " + path;
}

void TestListOrigin::listFileTexts()
{
    QFETCH(SavedListInfo, info);
    QFETCH(QString, text);
    // The US English formats give the month/day/year order and the 12-hour clock with AM seen in
    // the expected texts.
    QCOMPARE(listFileText(QStringLiteral("/home/u/data.tindrel-list"), info,
                          platform::ProcessFormatSettings::unitedStatesEnglish()),
             text);
}

void TestListOrigin::comparisonTextCountsEachKind()
{
    const auto us = platform::ProcessFormatSettings::unitedStatesEnglish();
    ResultList list(us);
    appendChange(list, "/d/a", RecordChange::Added);
    appendChange(list, "/d/b", RecordChange::Removed);
    appendChange(list, "/d/c", RecordChange::Changed);
    appendChange(list, "/d/e", RecordChange::Added);
    const ChangeCounts counts = countChanges(list);
    // ChangeCounts holds added, removed and changed in that order, as the text below shows. The
    // two Added records give the 2.
    QCOMPARE(counts, (ChangeCounts{2, 1, 1}));
    SavedListInfo older;
    older.hostName = QStringLiteral("laptop");
    older.endedNs = localTenOClockNs();
    QCOMPARE(comparisonText(QStringLiteral("/l/old.tindrel-list"), older, counts, us),
             QStringLiteral("Compared with saved list /l/old.tindrel-list, made 12/01/2026 "
                            "10:00 AM on laptop: 2 added, 1 removed, 1 changed"));
    // US English groups thousands with commas, and a zero count is still listed.
    QCOMPARE(changeCountsText({12345, 0, 7}, us),
             QStringLiteral("12,345 added, 0 removed, 7 changed"));
    // An empty list counts nothing in any kind.
    QCOMPARE(countChanges(ResultList(us)), ChangeCounts());
}

void TestListOrigin::searchInfoOfThisHost()
{
    SearchOptions options;
    options.filterText = QStringLiteral("*.txt");
    options.diskUsage = true;
    const int64_t before = currentTimeNs();
    const SavedListInfo info = searchListInfo("/data/", options, true);
    // The trailing slash is dropped from /data/, but the root / keeps its only slash.
    QCOMPARE(info.folder, std::string("/data"));
    QCOMPARE(searchListInfo("/", options, true).folder, std::string("/"));
    QCOMPARE(info.options.filterText, options.filterText);
    QVERIFY(info.options.diskUsage);
    QVERIFY(info.showAsFound);
    QVERIFY(!info.hostName.isEmpty());
    // The start time is taken during the call, and endedNs stays 0 because the search has not
    // ended.
    QVERIFY(info.startedNs >= before && info.startedNs <= currentTimeNs());
    QCOMPARE(info.endedNs, 0);
    QVERIFY(info.programVersion.startsWith(QStringLiteral("5.")));
    QVERIFY(!info.stopped);
}

QTEST_GUILESS_MAIN(TestListOrigin)
#include "tst_list_origin.moc"
