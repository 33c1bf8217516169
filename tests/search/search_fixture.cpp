/*
 * Implements the helpers shared by the search tests. RecordingHost records what a FileSearcher
 * reports: row counts, skipped entries with their error, the time of each appended record and
 * folders left incomplete. It can also raise the stop flag once a given row count is reached.
 * WalkRun owns the options, results, stop flag, progress and stopwatch, passes its optional hooks,
 * thread count and read-ahead limits to a new FileSearcher for each run, and then presents the
 * results as lists. addWalkVariantRows builds test data rows over every on/off combination of the
 * chosen walk variants.
 */
#include "search_fixture.h"

#include "platform/path_codec.h"

#include <QTest>
#include <dirent.h>

void RecordingHost::rowCountChanged(qsizetype count)
{
    lastCount = count;
    ++countCalls;
    // A negative stopAtCount turns this off. Otherwise the walk is asked to stop once the count
    // reaches it, cutting it short mid-way.
    if (stop && stopAtCount >= 0 && count >= stopAtCount)
        stop->store(true);
}

void RecordingHost::entrySkipped(std::string_view path, int error)
{
    // Each skipped entry is kept as "<decoded path>: <errno>".
    skipped << platform::decodePath(path) + QStringLiteral(": ") + QString::number(error);
}

void RecordingHost::recordAppended(qsizetype index, std::optional<int64_t> utcSeconds)
{
    // Indices may skip ahead but never go back. resize leaves each skipped slot holding an empty
    // optional.
    QCOMPARE_GE(index, qsizetype(times.size())); // appended in order
    times.resize(size_t(index) + 1);
    times[size_t(index)] = utcSeconds;
    if (onAppended)
        onAppended();
}

void RecordingHost::folderIncomplete(qsizetype index)
{
    // insert reports false for an index already present, so a folder reported twice fails the
    // test.
    QVERIFY(incomplete.insert(index).second); // once each
}

WalkRun::WalkRun(const SearchOptions& options)
{
    host.options = options;
    // The host raises this run's own stop flag, which the searcher also watches.
    host.stop = &stop;
    stopwatch.start();
}

void WalkRun::run(const QString& folder, bool showAsFound)
{
    FileSearcher searcher(results, host, formats, stop, stopwatch);
    searcher.setProgress(&progress);
    if (beforeTotalEntry)
        searcher.setBeforeTotalEntry(beforeTotalEntry);
    if (threads > 0)
        searcher.setThreads(threads);
    searcher.setTwoPassTotals(twoPassTotals);
    if (beforeReadAheadOpen)
        searcher.setBeforeReadAheadOpen(beforeReadAheadOpen);
    if (readAheadStopped)
        searcher.setReadAheadStopped(readAheadStopped);
    // Limits are passed on only when one of them is positive, so zeros keep the searcher's own
    // limits.
    if (heldEntries > 0 || openFolders > 0)
        searcher.setReadAheadLimits(heldEntries, openFolders);
    searcher.FileSearchNow(folder, showAsFound);
}

QStringList WalkRun::fullNames() const
{
    QStringList out;
    for (qsizetype i = 0; i < results.count(); ++i)
        out << results.at(i).FFullName;
    return out;
}

QStringList WalkRun::names() const
{
    QStringList out;
    for (qsizetype i = 0; i < results.count(); ++i)
        out << results.at(i).FName;
    return out;
}

// Gives the names in the order readdir returns them, without "." and "..". The list is empty if
// the folder cannot be opened.
std::vector<std::string> systemOrder(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* d = ::opendir(folder.c_str());
    if (!d)
        return names;
    while (const dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..")
            names.push_back(n);
    }
    ::closedir(d);
    return names;
}

QStringList WalkRun::sizedBelow(const QString& root) const
{
    QStringList out;
    for (qsizetype i = 0; i < results.count(); ++i) {
        const TMyRecord r = results.at(i);
        // Skipping the root and its separator leaves the relative name, so root "/t" and record
        // "/t/a" give "a". The root record itself gives "", which is shown as "/".
        QString rel = r.FFullName.mid(root.size() + 1);
        if (rel.isEmpty())
            rel = QStringLiteral("/");
        out << rel + QLatin1Char('|') + QString::number(r.FSize) +
                   (host.incomplete.count(i) ? QStringLiteral("*") : QString());
    }
    return out;
}

void addWalkVariantRows(unsigned variants)
{
    struct Column {
        WalkVariant variant;
        const char* name;
        const char* off;
        const char* on;
    };
    static constexpr Column kColumns[] = {
        {kAsFound, "asFound", "grouped", "as-found"},
        {kSizes, "sizes", "no sizes", "sizes"},
        {kSubfolders, "subfolders", "top only", "subfolders"},
        {kThreads, "threads", "one thread", "read ahead"},
    };
    std::vector<const Column*> chosen;
    for (const Column& column : kColumns) {
        if (!(variants & column.variant))
            continue;
        chosen.push_back(&column);
        if (column.variant == kThreads)
            QTest::addColumn<int>(column.name);
        else
            QTest::addColumn<bool>(column.name);
    }
    // n chosen columns give 2^n rows. Column i reads bit n−1−i, so with three columns bits = 5
    // (binary 101) makes the row "as-found no sizes subfolders".
    for (unsigned bits = 0; bits < (1u << chosen.size()); ++bits) {
        QByteArray name;
        // The first column changes slowest, as nested loops would have it.
        std::vector<bool> on(chosen.size());
        for (size_t i = 0; i < chosen.size(); ++i) {
            on[i] = (bits >> (chosen.size() - 1 - i)) & 1;
            if (!name.isEmpty())
                name += ' ';
            name += on[i] ? chosen[i]->on : chosen[i]->off;
        }
        QTestData& row = QTest::newRow(name.constData());
        for (size_t i = 0; i < chosen.size(); ++i) {
            if (chosen[i]->variant == kThreads)
                row << (on[i] ? 0 : 1);
            else
                row << bool(on[i]);
        }
    }
}
