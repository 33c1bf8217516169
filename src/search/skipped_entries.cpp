#include "search/skipped_entries.h"

#include "platform/save_file.h"

#include <cerrno>

QString notReadReasonText(int error)
{
    if (error == ETIMEDOUT)
        return QStringLiteral("Did not answer in time");
    return platform::systemErrorText(error);
}

void SkippedEntries::add(std::string_view path, int error)
{
    // The path is copied before the lock is taken: a reader copying the
    // list waits for nothing but the push itself.
    const qsizetype before = count_.load(std::memory_order_relaxed);
    if (size_t(before) < limit_) {
        Entry entry{std::string(path), error};
        std::lock_guard lock(mutex_);
        entries_.push_back(std::move(entry));
    }
    count_.store(before + 1, std::memory_order_release);
}

void SkippedEntries::clear()
{
    std::lock_guard lock(mutex_);
    entries_.clear();
    entries_.shrink_to_fit();
    count_.store(0, std::memory_order_release);
}

std::vector<SkippedEntries::Entry> SkippedEntries::kept() const
{
    std::lock_guard lock(mutex_);
    return entries_;
}

NotReadBelow notReadBelow(const std::vector<SkippedEntries::Entry>& entries,
                          std::string_view folderPath, qsizetype reported)
{
    while (folderPath.size() > 1 && folderPath.back() == '/')
        folderPath.remove_suffix(1);
    const bool root = folderPath == "/";
    NotReadBelow below;
    for (const SkippedEntries::Entry& e : entries) {
        const std::string_view path = e.path;
        const bool inside =
            root ? path.starts_with('/')
                 : path.starts_with(folderPath) &&
                       (path.size() == folderPath.size() || path[folderPath.size()] == '/');
        if (!inside)
            continue;
        if (!below.first)
            below.first = &e;
        ++below.count;
    }
    below.atLeast = reported > qsizetype(entries.size());
    return below;
}
