// sort_bench [N]: fills a ResultList with N (default 1,000,000) records that
// look like a real tree and times the column sort of every column, ascending
// then descending, as a header click would run it.
//
// The tree: folders 1 to 12 levels deep with realistic names, each folder's
// own record followed by its files; files of one folder share a few dates;
// sizes 0 to 400 KiB, some unknown (-1).

#include "listview/column_sort.h"
#include "platform/format_settings.h"
#include "platform/local_time.h"
#include "platform/path_codec.h"
#include "search/result_list.h"

#include <QElapsedTimer>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// The words mix upper and lower case and include one non-ASCII name, so the name sort meets case
// and accent differences.
const std::array<const char*, 24> kWords = {
    "report", "invoice", "photo",  "IMG",    "notes",   "backup", "draft", "Summary",
    "main",   "index",   "config", "README", "data",    "test",   "old",   "final",
    "budget", "résumé",  "track",  "Scan",   "project", "module", "utils", "holiday"};
// The extensions include upper and lower case variants, an empty extension and a double one, which
// give the type column varied keys.
const std::array<const char*, 16> kExtensions = {".txt",  ".pdf", ".jpg", ".JPG",   ".png", ".cpp",
                                                 ".h",    ".md",  ".csv", ".odt",   ".mp3", ".json",
                                                 ".html", ".xml", "",     ".tar.gz"};
const std::array<const char*, 12> kFolderWords = {"src",     "docs",  "Pictures", "2023",
                                                  "archive", "build", "lib",      "assets",
                                                  "Music",   "tmp",   "clients",  "misc"};

// Builds the tree depth first into the list. Each folder appends its own record, then its files,
// then recurses into its subfolders. Every loop checks the target, so building stops at exactly N
// records, even in the middle of a folder.
class TreeGenerator {
public:
    TreeGenerator(ResultList& list, qsizetype target) : list_(list), target_(target) {}

    void run()
    {
        // Each pass starts a new root (data0, data1, ...) until the count reaches the target.
        while (list_.count() < target_)
            folder("/home/user/data" + std::to_string(rootCount_++), 1);
    }

private:
    // nameOffset is the byte index where the name starts; folder records pass 0. length16 is the
    // UTF-16 length of the decoded path.
    void add(const std::string& path, size_t nameOffset, bool folder, int64_t size, int64_t minute)
    {
        NewRecord r;
        r.fullPath = path;
        r.nameOffset = nameOffset;
        r.length16 = uint32_t(platform::decodedLength(path));
        r.folder = folder;
        r.size = size;
        // A time within the minute, as a walk reads it, and its local minute.
        r.mtime = minute * 60 + int64_t(path.size() % 60);
        // The nanoseconds follow from the path length alone, so runs repeat exactly. For example,
        // a path of 10 bytes gives 79190.
        r.mtimeNanos = uint32_t(path.size() * 7919 % 1000000000);
        r.localMinute = clock_.localMinute(r.mtime);
        list_.append(r);
    }

    std::string word() { return kWords[random_() % kWords.size()]; }

    void folder(const std::string& path, int depth)
    {
        if (list_.count() >= target_)
            return;
        // Picks a random day in years 2010 to 2024, with days 1 to 28 so that every month is
        // valid, then adds 0 to 1439 minutes within that day.
        const int64_t base =
            platform::localMinuteFromCivil(2010 + int(random_() % 15), 1 + int(random_() % 12),
                                           1 + int(random_() % 28), 0, 0) +
            int64_t(random_() % 1440);
        // One folder in 20 gets an unknown size (-1). The others get a size from 0 to 2^32 - 1.
        add(path + "/", 0, true, random_() % 20 == 0 ? -1 : int64_t(random_() % (1LL << 32)), base);

        // Files of a folder were mostly written together.
        std::array<int64_t, 3> dates = {base, base + int64_t(random_() % 600),
                                        base + int64_t(random_() % 100000)};
        // Each folder gets 0 to 39 files.
        const int files = int(random_() % 40);
        for (int i = 0; i < files && list_.count() < target_; ++i) {
            std::string name = word();
            if (random_() % 2)
                name += "_" + std::to_string(random_() % 5000);
            name += kExtensions[random_() % kExtensions.size()];
            // One file in 50 gets an unknown size. The others get 0 to 409600 bytes inclusive.
            const int64_t size = random_() % 50 == 0 ? -1 : int64_t(random_() % (400 * 1024 + 1));
            // The name begins just after the folder path and its slash.
            add(path + "/" + name, path.size() + 1, false, size, dates[random_() % 3]);
        }

        if (depth >= 12)
            return;
        // Folders at depth 1 and 2 get 2 to 7 subfolders, while deeper ones get 0 to 3, so the
        // tree is wide near the top and thins out below.
        const int subfolders = depth < 3 ? 2 + int(random_() % 6) : int(random_() % 4);
        for (int i = 0; i < subfolders && list_.count() < target_; ++i) {
            std::string name = kFolderWords[random_() % kFolderWords.size()];
            if (random_() % 3 == 0)
                name += " " + std::to_string(i);
            folder(path + "/" + name, depth + 1);
        }
    }

    ResultList& list_;
    qsizetype target_;
    platform::LocalTimeConverter clock_;
    int rootCount_ = 0;
    // A fixed seed builds the same tree on every run for a given N.
    std::mt19937_64 random_{20240314};
};

double seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    // std::atoll returns 0 for text that is not a number, which gives an empty list and all-zero
    // timings.
    const qsizetype n = argc > 1 ? qsizetype(std::atoll(argv[1])) : 1000000;
    const auto formats = platform::ProcessFormatSettings::unitedStatesEnglish();
    const QChar separator =
        platform::AppFormatSettings::fromProcessFormats(formats).thousandSeparator;
    ResultList list(formats);

    QElapsedTimer timer;
    timer.start();
    TreeGenerator(list, n).run();
    std::printf("%lld records built in %.2f s\n", static_cast<long long>(list.count()),
                seconds(timer));

    const char* captions[] = {"name", "date", "type", "size", "length"};
    std::printf("%-8s %12s %12s %14s\n", "column", "ascending s", "descending s", "key read s");
    for (int column = 0; column < 5; ++column) {
        double times[2];
        // d == 1 sorts descending. The descending sort starts from the list the ascending sort
        // just left.
        for (int d = 0; d < 2; ++d) {
            timer.restart();
            sortResultListByColumn(list, column, d == 1, list.dateFormat(), separator);
            times[d] = seconds(timer);
        }
        // The part that holds the list's lock: reading the keys.
        timer.restart();
        // The cases follow the order of captions: name, date, type (folder keys), size, length.
        switch (column) {
        case 0:
            (void)list.nameKeys(list.count());
            break;
        case 1:
            (void)list.dateTexts(list.count());
            break;
        case 2:
            (void)list.folderKeys(list.count());
            break;
        case 3:
            (void)list.sizeKeys(list.count());
            break;
        default:
            (void)list.lengthTexts(list.count());
            break;
        }
        const double keys = seconds(timer);
        std::printf("%-8s %12.3f %12.3f %14.3f\n", captions[column], times[0], times[1], keys);
    }
    return 0;
}
