// Export benchmark: the records of a search of TREE written to each file
// type with all five columns and the header.
//
// usage: export_bench TREE [OUTDIR] [XLS_RECORDS]
//
// Prints per type the seconds, the output size and rate, and how far the
// peak resident memory rose above the list during the export. XLSX is set
// against libxlsxwriter's own constant-memory mode writing the same cells
// (bench/export/xlsx_reference.c), and XLS (the first XLS_RECORDS records,
// default 65,000) against that XLSX figure per cell.

#include "export/export_writer.h"
#include "platform/file_system.h"
#include "platform/format_settings.h"
#include "search/file_searcher.h"
#include "search/result_list.h"
#include "search/search_host.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

namespace {

// Answers the searcher with default options and ignores its row-count and interruption notices, so
// the search runs with no window.
class BenchHost : public SearchHost {
public:
    SearchOptions searchOptions() override { return SearchOptions(); }
    void rowCountChanged(qsizetype) override {}
    void showInterrupted(const QString&) override {}
};

// Returns the number on the first line of /proc/self/status that starts with key; stol skips the
// spaces and stops at " kB", so "VmRSS:   81234 kB" gives 81234. Gives -1 if no line matches.
long statusKb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::string(key).size()));
    }
    return -1;
}

// Resets the peak resident size to the current one.
void resetPeak()
{
    // On Linux this sets VmHWM back to the current resident size; without it the peak read after
    // an export would still hold the search's own peak.
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Counts only the calling thread's CPU time, so work the export does on other threads is not in
// cpuSeconds.
double threadCpuSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

struct Run {
    double seconds = 0;
    double cpuSeconds = 0;
    qint64 bytes = 0;
    long peakRiseKb = 0;
};

// Resets the peak, notes the resident size, then times one export by wall clock and thread CPU.
// The rise is VmHWM afterwards less the size before: 800000 kB before and a peak of 850000 kB give
// 50000 kB. A failed export ends the whole program.
Run exportOnce(const ResultList& list, qsizetype count, ExportType type, const QString& path)
{
    ExportOptions options;
    options.type = type;
    options.columns = {true, true, true, true, true};
    options.title = QStringLiteral("Kestrab - Tindrel");
    resetPeak();
    const long before = statusKb("VmRSS:");
    QElapsedTimer t;
    t.start();
    const double cpu = threadCpuSeconds();
    const ExportResult r = exportToFile(path, options, count, recordsOf(list));
    Run run;
    run.seconds = double(t.nsecsElapsed()) / 1e9;
    run.cpuSeconds = threadCpuSeconds() - cpu;
    // Checked before the peak and size are read, so a failed export is never printed.
    if (!r.ok()) {
        std::fprintf(stderr, "export failed: %s\n", qPrintable(r.message));
        std::exit(1);
    }
    run.peakRiseKb = statusKb("VmHWM:") - before;
    run.bytes = QFileInfo(path).size();
    return run;
}

void print(const char* name, const Run& r, qint64 cells)
{
    // The peak is printed in whole MB by integer division, so a rise under 1024 kB shows as +0.
    std::printf("%-5s %7.3f s (cpu %7.3f s) %8.1f MB %7.1f MB/s (cpu %7.1f MB/s) %6.3f us/cell  "
                "peak +%ld MB\n",
                name, r.seconds, r.cpuSeconds, double(r.bytes) / 1e6,
                double(r.bytes) / 1e6 / r.seconds, double(r.bytes) / 1e6 / r.cpuSeconds,
                r.seconds * 1e6 / double(cells), r.peakRiseKb / 1024);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: export_bench TREE [OUTDIR] [XLS_RECORDS]\n");
        return 2;
    }
    const QString tree = QString::fromLocal8Bit(argv[1]);
    const QString outDir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::tempPath();
    // An argument that is not a number gives 0 here, and the XLS export then writes only the
    // header.
    const qsizetype xlsRecords = argc > 3 ? qsizetype(std::atoll(argv[3])) : 65000;

    const platform::ProcessFormatSettings formats = platform::readProcessFormatSettings();
    platform::raiseOpenFileLimit();
    ResultList list(formats);
    BenchHost host;
    std::atomic<bool> stop{false};
    QElapsedTimer stopwatch;
    stopwatch.start();
    FileSearcher searcher(list, host, formats, stop, stopwatch);
    // Runs to the end on this thread before the count is read; false leaves the as-found order
    // off.
    searcher.FileSearchNow(tree, false);
    const qsizetype n = list.count();
    std::printf("%lld records, list resident %ld MB\n", qlonglong(n), statusKb("VmRSS:") / 1024);
    // The header row plus one row per record, five columns each: 1,000,000 records give 5,000,005
    // cells.
    const qint64 cells = qint64(n + 1) * 5;

    const QString base = QDir(outDir).filePath(QStringLiteral("tindrel-export-bench"));
    print("TXT", exportOnce(list, n, ExportType::Txt, base + ".txt"), cells);
    print("CSV", exportOnce(list, n, ExportType::Csv, base + ".csv"), cells);
    print("HTML", exportOnce(list, n, ExportType::Html, base + ".html"), cells);
    const Run xlsx = exportOnce(list, n, ExportType::Spreadsheet, base + ".xlsx");
    print("XLSX", xlsx, cells);

    // The same cells through libxlsxwriter alone, from the TXT export.
    const QString reference =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("xlsx_reference"));
    // The reference program must lie beside this one. Its output must be exactly "<seconds>
    // <cells>"; any other shape or a non-zero exit ends the benchmark.
    QProcess p;
    p.start(reference, {base + ".txt", base + "-reference.xlsx"});
    p.waitForFinished(-1);
    const QList<QByteArray> ref = p.readAllStandardOutput().trimmed().split(' ');
    if (p.exitCode() != 0 || ref.size() != 2) {
        std::fprintf(stderr, "xlsx_reference failed: %s\n", p.readAllStandardError().constData());
        return 1;
    }
    const double refSeconds = ref[0].toDouble();
    std::printf("libxlsxwriter constant_memory alone: %.3f s for %s cells; XLSX export / "
                "reference = %.2f\n",
                refSeconds, ref[1].constData(), xlsx.seconds / refSeconds);

    // XLS gets the same export type as XLSX; the two runs differ only in the path's extension and
    // in the record count.
    const qsizetype xlsCount = std::min(xlsRecords, n);
    const Run xls = exportOnce(list, xlsCount, ExportType::Spreadsheet, base + ".xls");
    const qint64 xlsCells = qint64(xlsCount + 1) * 5;
    print("XLS", xls, xlsCells);
    // Compares time per cell, since the two exports write different counts: 0.2 s for 325,005
    // cells against 2 s for 5,000,005 cells gives about 9.23.
    std::printf("XLS per cell / XLSX per cell = %.2f (%lld records)\n",
                (xls.seconds / double(xlsCells)) / (xlsx.seconds / double(cells)),
                qlonglong(xlsCount));
    // Includes the reference's output. The earlier failure exits return before this line, so they
    // leave the files behind.
    for (const char* ext : {".txt", ".csv", ".html", ".xlsx", "-reference.xlsx", ".xls"})
        QFile::remove(base + QLatin1String(ext));
    return 0;
}
