#pragma once

// The table of changes between two searches of one tree that the tests of
// the comparison run, on lists and through the lister: which paths differ,
// and the text of the "Change" column each has.

#include "temp_tree.h"

#include <QStringList>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

// Every time of the tree, before and after the change.
inline constexpr int64_t kChangeCaseTime = 1700000000;
inline constexpr long kChangeCaseNanos = 250000000;

// Sets the modification time of `path` (a link itself, not its target).
inline void setTimeNs(const std::string& path, int64_t seconds, long nanoseconds)
{
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = seconds;
    times[0].tv_nsec = times[1].tv_nsec = nanoseconds;
    if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        qFatal("cannot set the time of %s", path.c_str());
}

// The same for `folder` and everything below it.
inline void setTimesBelow(const std::string& folder, int64_t seconds, long nanoseconds)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        setTimeNs(entry.path().string(), seconds, nanoseconds);
    setTimeNs(folder, seconds, nanoseconds);
}

inline void removeBelow(TempTree& tree, const char* rel)
{
    std::filesystem::remove_all(tree.path(rel));
}

// A change of the tree made by makeChangeCaseTree; `touch` runs after the
// times were set back, so that it alone decides which times differ.
struct ChangeCase {
    const char* name;
    void (*change)(TempTree&);
    void (*touch)(TempTree&);
    // "path below the temporary folder|change text", in any order.
    QStringList expected;
};

// The tree t: a.txt (10 bytes), b.txt (20), d/f (100), d/g (1) and the empty
// folder d/e, every time kChangeCaseTime and kChangeCaseNanos.
inline void makeChangeCaseTree(TempTree& tree)
{
    tree.file("t/a.txt", 10);
    tree.file("t/b.txt", 20);
    tree.file("t/d/f", 100);
    tree.file("t/d/g", 1);
    tree.folder("t/d/e");
    setTimesBelow(tree.path("t"), kChangeCaseTime, kChangeCaseNanos);
}

inline const ChangeCase kChangeCases[] = {
    {"nothing changed", [](TempTree&) {}, nullptr, {}},
    {"file added",
     [](TempTree& t) { t.file("t/d/new", 5); },
     nullptr,
     {"t/d/new|Added", "t/d/|+5", "t/|+5"}},
    {"empty file added", [](TempTree& t) { t.file("t/zero", 0); }, nullptr, {"t/zero|Added"}},
    {"file removed",
     [](TempTree& t) { removeBelow(t, "t/d/f"); },
     nullptr,
     {"t/d/f|Removed", "t/d/|-100", "t/|-100"}},
    {"file grown",
     [](TempTree& t) { t.file("t/d/f", 150); },
     nullptr,
     {"t/d/f|+50", "t/d/|+50", "t/|+50"}},
    {"file shrunk", [](TempTree& t) { t.file("t/a.txt", 4); }, nullptr, {"t/a.txt|-6", "t/|-6"}},
    {"sizes that cancel out in a total",
     [](TempTree& t) {
         t.file("t/d/f", 110);
         t.file("t/a.txt", 0);
     },
     nullptr,
     {"t/d/f|+10", "t/d/|+10", "t/a.txt|-10"}},
    {"file touched",
     [](TempTree&) {},
     [](TempTree& t) { setTimeNs(t.path("t/a.txt"), kChangeCaseTime + 60, kChangeCaseNanos); },
     {"t/a.txt|Date"}},
    {"file touched within the same second",
     [](TempTree&) {},
     [](TempTree& t) { setTimeNs(t.path("t/a.txt"), kChangeCaseTime, kChangeCaseNanos + 1); },
     {"t/a.txt|Date"}},
    {"file grown and touched",
     [](TempTree& t) { t.file("t/b.txt", 21); },
     [](TempTree& t) { setTimeNs(t.path("t/b.txt"), kChangeCaseTime + 1, kChangeCaseNanos); },
     {"t/b.txt|+1", "t/|+1"}},
    {"empty folder touched",
     [](TempTree&) {},
     [](TempTree& t) { setTimeNs(t.path("t/d/e"), kChangeCaseTime - 3600, 0); },
     {"t/d/e/|Date"}},
    {"folder added with its contents",
     [](TempTree& t) {
         t.file("t/n/x", 7);
         t.file("t/n/y/z", 3);
     },
     nullptr,
     {"t/n/|Added", "t/n/x|Added", "t/n/y/|Added", "t/n/y/z|Added", "t/|+10"}},
    {"folder removed with its contents",
     [](TempTree& t) { removeBelow(t, "t/d"); },
     nullptr,
     {"t/d/|Removed", "t/d/f|Removed", "t/d/g|Removed", "t/d/e/|Removed", "t/|-101"}},
    {"file replaced by a folder of the same name",
     [](TempTree& t) {
         removeBelow(t, "t/a.txt");
         t.file("t/a.txt/in", 2);
     },
     nullptr,
     {"t/a.txt|Removed", "t/a.txt/|Added", "t/a.txt/in|Added", "t/|-8"}},
    {"folder replaced by a file of the same name",
     [](TempTree& t) {
         removeBelow(t, "t/d");
         t.file("t/d", 1);
     },
     nullptr,
     {"t/d/|Removed", "t/d/f|Removed", "t/d/g|Removed", "t/d/e/|Removed", "t/d|Added", "t/|-100"}},
};

// Changes the tree as the case says, sets every time back and touches what
// the case touches.
inline void applyChangeCase(const ChangeCase& c, TempTree& tree)
{
    c.change(tree);
    setTimesBelow(tree.path("t"), kChangeCaseTime, kChangeCaseNanos);
    if (c.touch)
        c.touch(tree);
}
