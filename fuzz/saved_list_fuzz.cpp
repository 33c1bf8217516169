// Saved lists: any bytes opened as a list file (the seeds are saved lists
// with small pages, so that the fuzzer reaches their tables).
//
// Invariants: no crash, no sanitizer report; a file that cannot be opened
// leaves the list and the info given as they were; a file that opens saves
// and opens again to the same records, in the same order.
#include "lists/saved_list.h"
#include "platform/format_settings.h"
#include "search/result_list.h"

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// A file of this process's own in memory (or the temporary folder), made
// once: a saved list is flushed to the disk before it is put in place.
std::string temporaryFile(const char* name)
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder =
        tmp && *tmp ? tmp : (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    std::string path = folder + "/" + name + "-XXXXXX";
    const int fd = mkstemp(path.data());
    check(fd >= 0);
    close(fd);
    return path;
}

struct Row {
    std::string path;
    bool folder;
    int64_t size;
    int64_t mtime;
    uint32_t mtimeNanos;
    uint32_t length16;
    bool notRead;
    uint32_t problems;
    bool operator==(const Row&) const = default;
};

std::vector<Row> rowsOf(const ResultList& list)
{
    std::vector<Row> rows;
    list.forEachRaw([&rows](const ResultList::RawView& r) {
        rows.push_back(Row{std::string(r.fullPath), r.folder, r.size, r.mtime, r.mtimeNanos,
                           r.length16, r.notRead, r.problems.bits()});
    });
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string input = temporaryFile("fuzz-saved-list");
    static const std::string again = temporaryFile("fuzz-saved-list-again");
    static const platform::ProcessFormatSettings formats;
    {
        const int fd = open(input.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        check(fd >= 0);
        check(write(fd, data, size) == ssize_t(size));
        close(fd);
    }

    ResultList list(formats);
    NewRecord kept;
    kept.fullPath = "/kept/";
    kept.length16 = 6;
    kept.folder = true;
    list.append(kept);
    SavedListInfo info;
    info.hostName = QStringLiteral("kept");
    std::vector<qsizetype> incomplete{1};
    if (openList(input, list, info, nullptr, nullptr, &incomplete).isError()) {
        check(list.count() == 1 && list.at(0).FFullName == QStringLiteral("/kept/"));
        check(info.hostName == QStringLiteral("kept") && incomplete.size() == 1);
        return 0;
    }
    for (const qsizetype place : incomplete)
        check(place >= 0 && place < list.count());

    check(!saveList(again, info, list, nullptr, nullptr, incomplete).isError());
    ResultList reopened(formats);
    SavedListInfo reopenedInfo;
    std::vector<qsizetype> reopenedIncomplete;
    check(
        !openList(again, reopened, reopenedInfo, nullptr, nullptr, &reopenedIncomplete).isError());
    check(rowsOf(reopened) == rowsOf(list));
    check(reopenedIncomplete == incomplete);
    check(reopenedInfo.folder == info.folder && reopenedInfo.hostName == info.hostName);
    return 0;
}
