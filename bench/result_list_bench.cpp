// result_list_bench TREE [grouped|as-found] [no-sort]: the result store alone, on the
// records of a real tree. Walks TREE with plain opendir/fstatat (nothing is
// kept but the open folders of the current path), appends every entry to a
// ResultList in the order of the chosen walk (default grouped: a folder's own
// record, its files, then its subfolders; as found: entries in the order the
// system returns them, a subfolder walked where it is met), then reports
//   - the growth of resident memory from before the first append, per record;
//   - the time of reading every row: at(), fullNameAt() and nameAt(), and the
//     raw output of the command-line lister (forEachRaw + RowTextBytes);
//   - the time of sorting by each column, ascending then descending.
// Run it twice on the same tree to compare two builds; the walk is warm after
// the first run.

#include "listview/column_sort.h"
#include "listview/row_texts.h"
#include "platform/format_settings.h"
#include "platform/local_time.h"
#include "platform/path_codec.h"
#include "search/result_list.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

long residentKiB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long peakKiB()
{
    long peak = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "VmHWM:", 6) == 0)
                peak = std::atol(line + 6);
        std::fclose(f);
    }
    return peak;
}

double seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// Processor time of this thread: on a loaded machine it compares two builds
// better than wall time.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

class Walker {
public:
    Walker(ResultList& list, bool asFound) : list_(list), asFound_(asFound) {}

    void walk(int dirFd, std::string& path, const struct stat& own)
    {
        const size_t base = path.size();
        if (path.back() != '/')
            path.push_back('/');
        add(path, 0, true, own);
        const size_t nameOffset = path.size();
        DIR* dir = fdopendir(dirFd);
        if (!dir) {
            close(dirFd);
            path.resize(base);
            return;
        }
        std::vector<std::string> subfolders;
        while (const dirent* e = readdir(dir)) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
                continue;
            struct stat st;
            if (fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            if (S_ISDIR(st.st_mode)) {
                if (asFound_) {
                    path.resize(nameOffset);
                    descend(dirfd(dir), path, e->d_name, st);
                } else {
                    subfolders.emplace_back(e->d_name);
                }
                continue;
            }
            path.resize(nameOffset);
            path.append(e->d_name);
            add(path, nameOffset, false, st);
        }
        path.resize(nameOffset);
        for (const std::string& name : subfolders) {
            struct stat st;
            if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
                descend(dirfd(dir), path, name.c_str(), st);
        }
        closedir(dir);
        path.resize(base);
    }

private:
    void descend(int parentFd, std::string& path, const char* name, const struct stat& st)
    {
        const int fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return;
        const size_t saved = path.size();
        path.append(name);
        walk(fd, path, st);
        path.resize(saved);
    }

    void add(const std::string& path, size_t nameOffset, bool folder, const struct stat& st)
    {
        NewRecord r;
        r.fullPath = path;
        r.nameOffset = nameOffset;
        r.length16 = uint32_t(platform::decodedLength(path));
        r.folder = folder;
        r.size = folder ? -1 : int64_t(st.st_size);
        r.mtime = st.st_mtim.tv_sec;
        r.mtimeNanos = uint32_t(st.st_mtim.tv_nsec);
        r.localMinute = clock_.localMinute(st.st_mtim.tv_sec);
        list_.append(r);
    }

    ResultList& list_;
    bool asFound_;
    platform::LocalTimeConverter clock_;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s TREE [grouped|as-found] [no-sort]\n", argv[0]);
        return 2;
    }
    const bool asFound = argc > 2 && std::strcmp(argv[2], "as-found") == 0;
    const auto formats = platform::ProcessFormatSettings::unitedStatesEnglish();
    const QChar separator =
        platform::AppFormatSettings::fromProcessFormats(formats).thousandSeparator;
    ResultList list(formats);

    std::string root = argv[1];
    const int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    const long before = residentKiB();
    QElapsedTimer timer;
    timer.start();
    Walker(list, asFound).walk(fd, root, st);
    const double walkSeconds = seconds(timer);
    const long after = residentKiB();
    const qsizetype n = list.count();
    std::printf("%lld records (%s) appended in %.2f s\n", static_cast<long long>(n),
                asFound ? "as found" : "grouped", walkSeconds);
    std::printf("resident growth %.1f MiB, %.1f bytes per record; peak of the process %.1f MiB\n",
                double(after - before) / 1024, double(after - before) * 1024 / double(n),
                double(peakKiB()) / 1024);

    // Each read the fastest of five passes over all records.
    std::printf("%-28s %9s %12s\n", "row read (processor time)", "seconds", "ns/record");
    size_t sink = 0;
    const auto measure = [n](const char* what, auto pass) {
        double best = 1e30;
        for (int round = 0; round < 5; ++round) {
            const double start = cpuSeconds();
            pass();
            best = std::min(best, cpuSeconds() - start);
        }
        std::printf("%-28s %9.3f %12.1f\n", what, best, best * 1e9 / double(n));
    };
    measure("at()", [&] {
        for (qsizetype i = 0; i < n; ++i)
            sink += size_t(list.at(i).FFullName.size());
    });
    measure("fullNameAt()", [&] {
        for (qsizetype i = 0; i < n; ++i)
            sink += size_t(list.fullNameAt(i).size());
    });
    measure("nameAt()", [&] {
        for (qsizetype i = 0; i < n; ++i)
            sink += size_t(list.nameAt(i).size());
    });
    measure("forEachRaw + RowTextBytes", [&] {
        RowTextBytes row(list.dateFormat(), formats);
        std::string out;
        list.forEachRaw([&](const ResultList::RawView& r) {
            row.append(out, r);
            out.push_back('\n');
            if (out.size() > (1 << 16)) {
                sink += out.size();
                out.clear();
            }
        });
        sink += out.size();
    });

    if (argc > 3 && std::strcmp(argv[3], "no-sort") == 0)
        return int(sink % 2) * 0;
    const char* captions[] = {"name", "date", "type", "size", "length"};
    std::printf("%-8s %12s %12s %12s %12s\n", "sort by", "ascending s", "(processor)",
                "descending s", "(processor)");
    for (int column = 0; column < 5; ++column) {
        double times[2], cpu[2];
        for (int d = 0; d < 2; ++d) {
            timer.restart();
            const double start = cpuSeconds();
            sortResultListByColumn(list, column, d == 1, list.dateFormat(), separator);
            times[d] = seconds(timer);
            cpu[d] = cpuSeconds() - start;
        }
        std::printf("%-8s %12.3f %12.3f %12.3f %12.3f\n", captions[column], times[0], cpu[0],
                    times[1], cpu[1]);
    }
    std::printf("peak of the process %.1f MiB (%zu)\n", double(peakKiB()) / 1024, sink % 10);
    return 0;
}
