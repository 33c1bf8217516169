/*
 * Helpers shared by the list tests: one United States format set, built once and reused by every
 * caller; a search that clears a ResultList and refills it through a host with fixed options; and
 * a rendering of a comparison's records as "path|change text" lines.
 */
#include "compare_fixture.h"

#include "listview/change_text.h"
#include "search/file_searcher.h"

#include <QElapsedTimer>
#include <QTest>
#include <atomic>

namespace {

class QuietHost : public SearchHost {
public:
    explicit QuietHost(const SearchOptions& options) : options_(options) {}
    SearchOptions searchOptions() override { return options_; }
    void rowCountChanged(qsizetype) override {}
    void showInterrupted(const QString&) override {}
    void entrySkipped(std::string_view path, int error) override
    {
        // Any skipped entry ends the whole run here, so a test never passes on a list that is
        // silently shorter.
        qFatal("skipped %.*s: %d", int(path.size()), path.data(), error);
    }

private:
    SearchOptions options_;
};

} // namespace

const platform::ProcessFormatSettings& usFormats()
{
    static const platform::ProcessFormatSettings formats =
        platform::ProcessFormatSettings::unitedStatesEnglish();
    return formats;
}

void searchInto(ResultList& list, const QString& folder, bool asFound, const SearchOptions& options)
{
    list.clear();
    QuietHost host(options);
    // It stays false, so the search runs to its end.
    std::atomic<bool> stop{false};
    QElapsedTimer stopwatch;
    stopwatch.start();
    FileSearcher searcher(list, host, usFormats(), stop, stopwatch);
    searcher.FileSearchNow(folder, asFound);
}

QStringList changeLines(const ResultList& list, const QString& prefix)
{
    QStringList lines;
    for (qsizetype i = 0; i < list.count(); ++i) {
        QString path = list.fullNameAt(i);
        if (path.startsWith(prefix))
            path.remove(0, prefix.size());
        lines << path + QLatin1Char('|') + changeText(list.changeAt(i), usFormats());
    }
    return lines;
}
