#include "search/result_list.h"

#include "platform/local_time.h"
#include "platform/path_codec.h"
#include "search/grouped_number.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace {

constexpr size_t kChunkSize = 1 << 20;

std::string_view pathOf(const char* path, uint32_t bytes)
{
    return std::string_view(path, bytes);
}

} // namespace

ResultList::ResultList(const platform::ProcessFormatSettings& formats) : dates_(formats) {}

ResultList::~ResultList() = default;

qsizetype ResultList::clampCount(qsizetype n) const
{
    return std::clamp<qsizetype>(n, 0, qsizetype(records_.size()));
}

// The lock of the short operations (one record, one count): they go before
// the blocks of a bulk read, which waits between its blocks while one of them
// waits for the lock. A mutex alone is not fair: a thread that reads block
// after block would keep the interface thread waiting for a row.
struct ResultList::ShortLock {
    explicit ShortLock(const ResultList& list) : list_(list)
    {
        list_.shortWaiters_.fetch_add(1, std::memory_order_relaxed);
        list_.mutex_.lock();
        list_.shortWaiters_.fetch_sub(1, std::memory_order_relaxed);
    }
    ~ShortLock() { list_.mutex_.unlock(); }
    ShortLock(const ShortLock&) = delete;
    ShortLock& operator=(const ShortLock&) = delete;

    const ResultList& list_;
};

void ResultList::yieldToShortOperations() const
{
    while (shortWaiters_.load(std::memory_order_relaxed) > 0)
        std::this_thread::yield();
}

void ResultList::publish()
{
    published_.store(qsizetype(records_.size()), std::memory_order_release);
}

const char* ResultList::store(std::string_view bytes)
{
    if (bytes.size() > kChunkSize / 4) {
        // A long path gets a chunk of its own; the current chunk stays open.
        auto own = std::make_unique_for_overwrite<char[]>(bytes.size());
        std::memcpy(own.get(), bytes.data(), bytes.size());
        const char* p = own.get();
        chunks_.insert(chunks_.end() - (chunks_.empty() ? 0 : 1), std::move(own));
        return p;
    }
    if (chunks_.empty() || chunkUsed_ + bytes.size() > chunkSize_) {
        chunks_.push_back(std::make_unique_for_overwrite<char[]>(kChunkSize));
        chunkSize_ = kChunkSize;
        chunkUsed_ = 0;
    }
    char* p = chunks_.back().get() + chunkUsed_;
    std::memcpy(p, bytes.data(), bytes.size());
    chunkUsed_ += bytes.size();
    return p;
}

void ResultList::clear()
{
    ShortLock lock(*this);
    records_.clear();
    records_.shrink_to_fit();
    chunks_.clear();
    chunkUsed_ = chunkSize_ = 0;
    publish();
}

qsizetype ResultList::append(const NewRecord& r)
{
    ShortLock lock(*this);
    Stored s;
    s.path = store(r.fullPath);
    s.pathBytes = uint32_t(r.fullPath.size());
    s.nameOffset = uint32_t(r.nameOffset);
    s.size = r.size;
    s.localMinute = r.localMinute;
    s.imageIndex = r.folder ? 0 : -1;
    s.length16 = r.length16;
    s.folder = r.folder;
    records_.push_back(s);
    publish();
    return qsizetype(records_.size());
}

QString ResultList::dateText(const Stored& s) const
{
    if (s.localMinute == platform::kNoLocalMinute)
        return QString();
    return dates_.format(s.localMinute);
}

TMyRecord ResultList::decode(const Stored& s) const
{
    TMyRecord r;
    r.FFullName = platform::decodePath(pathOf(s.path, s.pathBytes));
    r.FName = s.nameOffset == 0
                  ? r.FFullName
                  : platform::decodePath(pathOf(s.path + s.nameOffset, s.pathBytes - s.nameOffset));
    r.FDate = dateText(s);
    r.FType = s.folder ? folderTypeText() : fileTypeText();
    r.FSize = s.size;
    r.FImageIndex = s.imageIndex;
    r.FLength = QString::number(s.length16);
    return r;
}

TMyRecord ResultList::at(qsizetype index) const
{
    ShortLock lock(*this);
    return decode(records_.at(size_t(index)));
}

QString ResultList::fullNameAt(qsizetype index) const
{
    ShortLock lock(*this);
    const Stored& s = records_.at(size_t(index));
    return platform::decodePath(pathOf(s.path, s.pathBytes));
}

QString ResultList::nameAt(qsizetype index) const
{
    ShortLock lock(*this);
    const Stored& s = records_.at(size_t(index));
    return platform::decodePath(pathOf(s.path + s.nameOffset, s.pathBytes - s.nameOffset));
}

bool ResultList::isFolderAt(qsizetype index) const
{
    ShortLock lock(*this);
    return records_.at(size_t(index)).folder;
}

qint32 ResultList::imageIndexAt(qsizetype index) const
{
    ShortLock lock(*this);
    return records_.at(size_t(index)).imageIndex;
}

void ResultList::setImageIndex(qsizetype index, qint32 slot)
{
    ShortLock lock(*this);
    if (index >= 0 && size_t(index) < records_.size())
        records_[size_t(index)].imageIndex = slot;
}

void ResultList::RemoveRecordAt(qsizetype index)
{
    ShortLock lock(*this);
    if (index < 0 || size_t(index) >= records_.size())
        return;
    records_.erase(records_.begin() + index);
    publish();
}

void ResultList::removeRecordsAt(std::vector<qsizetype> indexes)
{
    std::sort(indexes.begin(), indexes.end());
    ShortLock lock(*this);
    size_t out = 0;
    size_t k = 0;
    for (size_t i = 0; i < records_.size(); ++i) {
        while (k < indexes.size() && indexes[k] < qsizetype(i))
            ++k;
        if (k < indexes.size() && indexes[k] == qsizetype(i))
            continue;
        records_[out++] = records_[i];
    }
    records_.resize(out);
    publish();
}

qsizetype ResultList::RemoveRecordsByPath(const QString& path)
{
    const std::string bytes = platform::encodePath(path);
    ShortLock lock(*this);
    const auto before = records_.size();
    std::erase_if(records_,
                  [&bytes](const Stored& s) { return pathOf(s.path, s.pathBytes) == bytes; });
    publish();
    return qsizetype(before - records_.size());
}

void ResultList::renameRecord(qsizetype index, const QString& newPath)
{
    const std::string bytes = platform::encodePath(newPath);
    ShortLock lock(*this);
    if (index < 0 || size_t(index) >= records_.size())
        return;
    Stored& s = records_[size_t(index)];
    s.path = store(bytes);
    s.pathBytes = uint32_t(bytes.size());
    const size_t slash = bytes.rfind('/');
    s.nameOffset = slash == std::string::npos ? 0 : uint32_t(slash + 1);
    s.length16 = uint32_t(newPath.size());
}

template <typename Key, typename Read>
std::vector<Key> ResultList::readKeys(qsizetype n, Read read) const
{
    // The lock is taken per block of records, so a reader of a long list
    // never keeps the interface thread or the worker waiting for long. The
    // first n records stay where they are meanwhile: appends only add behind
    // them, and the callers do not remove or reorder while keys are read.
    constexpr qsizetype kBlock = 4096;
    {
        std::lock_guard lock(mutex_);
        n = clampCount(n);
    }
    std::vector<Key> keys;
    keys.reserve(size_t(n));
    for (qsizetype from = 0; from < n; from += kBlock) {
        std::unique_lock lock(mutex_);
        const qsizetype to = std::min<qsizetype>(n, from + kBlock);
        for (qsizetype i = from; i < to; ++i)
            keys.push_back(read(records_[size_t(i)]));
        lock.unlock();
        yieldToShortOperations();
    }
    return keys;
}

std::vector<QString> ResultList::nameKeys(qsizetype n) const
{
    return readKeys<QString>(n, [](const Stored& s) {
        return platform::decodePath(pathOf(s.path + s.nameOffset, s.pathBytes - s.nameOffset));
    });
}

std::vector<QString> ResultList::dateTexts(qsizetype n) const
{
    return readKeys<QString>(n, [this](const Stored& s) { return dateText(s); });
}

std::vector<bool> ResultList::folderKeys(qsizetype n) const
{
    const std::vector<char> keys =
        readKeys<char>(n, [](const Stored& s) { return char(s.folder); });
    return std::vector<bool>(keys.begin(), keys.end());
}

std::vector<int64_t> ResultList::sizeKeys(qsizetype n) const
{
    return readKeys<int64_t>(n, [](const Stored& s) { return s.size; });
}

std::vector<QString> ResultList::lengthTexts(qsizetype n) const
{
    return readKeys<QString>(n, [](const Stored& s) { return QString::number(s.length16); });
}

void ResultList::reorderPrefix(const std::vector<qsizetype>& order)
{
    applyGathered(gatherOrder(order));
}

ResultList::GatheredOrder ResultList::gatherOrder(const std::vector<qsizetype>& order) const
{
    constexpr size_t kBlock = 4096;
    GatheredOrder gathered;
    std::vector<Stored>& out = gathered.records_;
    {
        std::lock_guard lock(mutex_);
        if (order.size() > records_.size())
            return gathered;
        out.reserve(records_.size() + records_.size() / 4 + 65536);
    }
    for (size_t from = 0; from < order.size(); from += kBlock) {
        {
            std::lock_guard lock(mutex_);
            const size_t to = std::min(order.size(), from + kBlock);
            for (size_t i = from; i < to; ++i) {
                const auto index = size_t(order[i]);
                if (index >= records_.size())
                    return GatheredOrder();
                out.push_back(records_[index]);
            }
        }
        yieldToShortOperations();
    }
    // The records a running search appended meanwhile follow in their order,
    // so that applying has little left to copy.
    for (bool more = true; more;) {
        {
            std::lock_guard lock(mutex_);
            const size_t from = out.size();
            if (from > records_.size())
                return GatheredOrder();
            const size_t to = std::min(records_.size(), from + kBlock);
            more = to - from == kBlock;
            // The last few only when there is room left for what arrives
            // before applying.
            if (more || out.capacity() - out.size() >= (to - from) + 65536)
                out.insert(out.end(), records_.begin() + qsizetype(from),
                           records_.begin() + qsizetype(to));
        }
        yieldToShortOperations();
    }
    out.reserve(out.size() + 65536);
    gathered.valid_ = true;
    return gathered;
}

void ResultList::applyGathered(GatheredOrder gathered)
{
    if (!gathered.valid_)
        return;
    std::vector<Stored>& moved = gathered.records_;
    ShortLock lock(*this);
    const size_t n = moved.size();
    if (n > records_.size())
        return;
    moved.insert(moved.end(), records_.begin() + qsizetype(n), records_.end());
    records_.swap(moved);
}

QString GroupedNumberText(qint64 value, const platform::ProcessFormatSettings& formats)
{
    QString out;
    out.reserve(26);
    ForEachGroupedDigit(
        value, [&out](char c) { out.append(QLatin1Char(c)); },
        [&out, &formats] { out.append(formats.thousandSeparator); });
    return out;
}

QString ItemCountText(qsizetype count, const platform::ProcessFormatSettings& formats)
{
    if (count <= 1)
        return QString::number(count) + QStringLiteral(" item");
    return GroupedNumberText(count, formats) + QStringLiteral(" items");
}

QString ElapsedSecondsText(double seconds, const platform::ProcessFormatSettings& formats)
{
    QString text = QString::number(seconds, 'f', 3);
    text.replace(QLatin1Char('.'), formats.decimalSeparator);
    return text;
}
