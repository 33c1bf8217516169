// The lister's printer: the records formatted on two threads after a walk
// give the bytes that printing them one after the other gives, in every
// form, and a failed write ends the output the same way.

#include "cli/list_host.h"
#include "cli/record_printer.h"
#include "cli/two_thread_printing.h"
#include "platform/format_settings.h"
#include "platform/local_time.h"
#include "search/name_check.h"
#include "search/result_list.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// One settings object is handed to every ResultList and every RecordPrinter here, so all three
// printing paths format sizes and dates from the same settings.
const platform::ProcessFormatSettings kFormats =
    platform::ProcessFormatSettings::unitedStatesEnglish();

// Records of every kind a row shows: files and folders, unknown sizes,
// sizes with and without separators, no date, dates that change every few
// records, names that are not UTF-8, problems, changes of a comparison.
void fillList(ResultList& list, CommandLineHost& host, int count)
{
    for (int i = 0; i < count; ++i) {
        // Records are grouped fifty to a folder name, so i = 123 gives "/root/d2/f123".
        std::string path = "/root/d" + std::to_string(i / 50) + "/f" + std::to_string(i);
        if (i % 97 == 0)
            path += "\xff\xfe";
        NewRecord r;
        r.fullPath = path;
        // The name starts just after the last slash; for "/root/d2/f123" that is offset 9.
        r.nameOffset = path.rfind('/') + 1;
        r.length16 = uint32_t(path.size());
        // Only the first record of each group of fifty, i = 0, 50, 100 and so on, is a folder.
        r.folder = i % 50 == 0;
        // Multiples of 13 get the unknown size -1; the rest vary widely, e.g. i = 7 gives 7 * 7919
        // * 3 = 166299, and the cast to int64_t before multiplying keeps i = 29999 times 5 from
        // overflowing int.
        r.size = i % 13 == 0 ? -1 : int64_t(i) * 7919 * (i % 5 + 1);
        // Three records share each time, and each step adds 3607 seconds, just over an hour, so
        // the printed date moves every few records; multiples of 41 have no time at all.
        r.mtime = i % 41 == 0 ? kNoFileTime : 1700000000 + int64_t(i / 3) * 3607;
        r.localMinute = i % 41 == 0 ? platform::kNoLocalMinute : r.mtime / 60;
        if (i % 17 == 0)
            r.problems.add(NameRule(i % 3));
        if (i % 11 == 0)
            r.change = RecordChange{RecordChange::Kind(1 + i % 3), i % 2 == 0, i % 3 == 0,
                                    int64_t(i) - 500};
        // append returns the new count, so one less is the index of the record just added, which
        // the host is given with its time or with nullopt.
        const qsizetype index = list.append(r) - 1;
        host.recordAppended(index, r.mtime == kNoFileTime ? std::nullopt
                                                          : std::optional<int64_t>(r.mtime));
        if (i % 29 == 0)
            host.folderIncomplete(index);
    }
}

// Standard output goes to a file while a test prints.
class RedirectedOutput {
public:
    // O_TRUNC by default, so each print starts from an empty file and the whole file can be
    // compared afterwards.
    explicit RedirectedOutput(const char* path, int flags = O_WRONLY | O_CREAT | O_TRUNC)
        : saved_(::dup(STDOUT_FILENO))
    {
        // Descriptor 1 is pointed at the file and the extra descriptor closed, so every write the
        // printer makes to standard output lands in the file until the destructor restores the
        // saved one.
        const int fd = ::open(path, flags, 0600);
        ::dup2(fd, STDOUT_FILENO);
        ::close(fd);
    }
    ~RedirectedOutput()
    {
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
    }
    RedirectedOutput(const RedirectedOutput&) = delete;
    RedirectedOutput& operator=(const RedirectedOutput&) = delete;

private:
    int saved_;
};

struct Printed {
    int writeError = 0;
    bool wroteAny = false;
    bool stopped = false;
};

enum class Path { OneByOne, TwoThreads, Following };

Printed print(Path path, OutputForm form, bool problems, const ResultList& list,
              const CommandLineHost& host, qsizetype batch, const char* file)
{
    Printed printed;
    // The printer gets a pointer to this flag; the failed-write test expects it set once a write
    // fails.
    std::atomic<bool> stop{false};
    {
        // The printer is built inside this scope so that all its writes, including the final
        // flush, happen while standard output is redirected.
        RedirectedOutput redirected(file);
        RecordPrinter printer(form, kFormats, list, host, problems, &stop);
        switch (path) {
        case Path::OneByOne:
            // The reference path: each record is printed in order on the calling thread.
            list.forEachRaw([&printer](const ResultList::RawView& r) { printer.print(r); });
            break;
        case Path::TwoThreads:
            printOnTwoThreads(printer, list, 0, list.count(), batch);
            break;
        case Path::Following: {
            // The list is already complete when this is built, so finish is left to print every
            // record.
            FollowingPrinter following(printer, list);
            following.finish();
            break;
        }
        }
        // Flushing before reading the error makes a failure in the last buffered bytes count, and
        // puts them in the file before the redirection ends.
        printer.flush();
        printed.writeError = printer.writeError();
        printed.wroteAny = printer.wroteAny();
    }
    printed.stopped = stop.load();
    return printed;
}

} // namespace

class TestTwoThreadPrinting : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sameBytes_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<bool>("problems");
        QTest::addColumn<int>("batch");
        QTest::newRow("rows") << int(OutputForm::Rows) << false << 4096;
        // A batch of 37 does not divide 30000, so the last batch is short and many batch
        // boundaries fall mid-folder.
        QTest::newRow("rows with problems, small batches") << int(OutputForm::Rows) << true << 37;
        QTest::newRow("json") << int(OutputForm::Json) << false << 1000;
        QTest::newRow("json with problems") << int(OutputForm::Json) << true << 4096;
        QTest::newRow("paths") << int(OutputForm::Null) << false << 512;
    }
    void sameBytes()
    {
        QFETCH(int, form);
        QFETCH(bool, problems);
        QFETCH(int, batch);
        ResultList list(kFormats);
        CommandLineHost host(SearchOptions(), true, true);
        fillList(list, host, 30000);
        QTemporaryDir dir;
        const std::string file = dir.filePath(QStringLiteral("out")).toStdString();

        const auto bytesPrinted = [&file] {
            QFile f(QString::fromStdString(file));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        QCOMPARE(print(Path::OneByOne, OutputForm(form), problems, list, host, batch, file.c_str())
                     .writeError,
                 0);
        const QByteArray one = bytesPrinted();
        // Guards against an empty reference, which the other paths would match trivially.
        QVERIFY(one.size() > 30000);
        for (const Path path : {Path::TwoThreads, Path::Following}) {
            const Printed other =
                print(path, OutputForm(form), problems, list, host, batch, file.c_str());
            QCOMPARE(other.writeError, 0);
            QVERIFY(other.wroteAny);
            QVERIFY(bytesPrinted() == one);
        }
    }

    // A write that fails (a full disk) ends the output: the error is kept,
    // the search is told to stop.
    void failedWriteEndsOutput()
    {
        ResultList list(kFormats);
        CommandLineHost host(SearchOptions(), true, false);
        fillList(list, host, 30000);
        for (const Path path : {Path::OneByOne, Path::TwoThreads, Path::Following}) {
            const Printed printed =
                print(path, OutputForm::Rows, false, list, host, 1000, "/dev/full");
            QCOMPARE(printed.writeError, ENOSPC);
            QVERIFY(printed.wroteAny);
            QVERIFY(printed.stopped);
        }
    }

    // An empty range prints nothing.
    void emptyRangePrintsNothing()
    {
        ResultList list(kFormats);
        CommandLineHost host(SearchOptions(), true, false);
        fillList(list, host, 10);
        QTemporaryDir dir;
        const std::string file = dir.filePath(QStringLiteral("out")).toStdString();
        std::atomic<bool> stop{false};
        RedirectedOutput redirected(file.c_str());
        RecordPrinter printer(OutputForm::Rows, kFormats, list, host, false, &stop);
        // Start and end are both 5, so the range holds no record even though the list has ten.
        printOnTwoThreads(printer, list, 5, 5, 100);
        printer.flush();
        QVERIFY(!printer.wroteAny());
    }
};

QTEST_GUILESS_MAIN(TestTwoThreadPrinting)
#include "tst_two_thread_printing.moc"
