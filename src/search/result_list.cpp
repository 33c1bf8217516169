/*
 * Keeps the records of a search in compact 20-byte form and gives them back decoded, field by
 * field or in bulk. Every change takes one mutex through ShortLock and ends by publishing the new
 * count, while bulk readers (readKeys, gatherOrder) take it block by block and yield between
 * blocks to any waiting short operation. A record's size and time pack into its Stored fields or
 * move to wide_, and its notes, pending ticket and icon slot live beside it and are kept aligned
 * by every removal and reorder. Sorting runs in two steps, gatherOrder then applyGathered, which
 * apply only while generation_ is unchanged. Number, count and elapsed-time texts follow at the
 * end.
 */
#include "search/result_list.h"

#include "platform/local_time.h"
#include "platform/path_codec.h"
#include "search/grouped_number.h"

#include <algorithm>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <utility>

// Only the date formatter takes the formats; every other member starts empty, so count() is 0.
ResultList::ResultList(const platform::ProcessFormatSettings& formats) : dates_(formats) {}

ResultList::~ResultList() = default;

// Checks against the records held, which equals count() under the lock because every change
// publishes before unlocking; an index taken from an older count() throws once records were
// removed since.
size_t ResultList::checked(qsizetype index) const
{
    if (index < 0 || size_t(index) >= records_.size())
        throw std::out_of_range("ResultList: no record at this index");
    return size_t(index);
}

// A negative n gives 0 and one beyond the records gives their number.
qsizetype ResultList::clampCount(qsizetype n) const
{
    return std::clamp<qsizetype>(n, 0, qsizetype(records_.size()));
}

// The lock of the short operations (one record, one count): they go before
// the blocks of a bulk read, which waits between its blocks while one of them
// waits for the lock. A mutex alone is not fair: a thread that reads block
// after block would keep the interface thread waiting for a row.
struct ResultList::ShortLock {
    // The waiter count rises before the lock is taken, so a bulk reader that has just released a
    // block sees it and yields; it falls once the lock is held. Relaxed order is enough because
    // the count is only a hint for that yield loop.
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

// Bulk readers call this after releasing a block, so every waiting short operation gets the mutex
// before the next block.
void ResultList::yieldToShortOperations() const
{
    while (shortWaiters_.load(std::memory_order_relaxed) > 0)
        std::this_thread::yield();
}

// The release store pairs with the acquire load in count(); each change calls this last, still
// under the lock.
void ResultList::publish()
{
    published_.store(qsizetype(records_.size()), std::memory_order_release);
}

void ResultList::clear()
{
    // Dropping pending_ makes every older ticket miss in setPendingTotal (it returns -1), and
    // nextTicket_ is kept, so an old ticket never matches a new record; the generation bump voids
    // any gathered order.
    ShortLock lock(*this);
    records_.clear();
    wide_.clear();
    notes_.clear();
    icons_ = {};
    pending_.clear();
    hasChanges_ = false;
    paths_.clear();
    ++generation_;
    publish();
}

void ResultList::swapRecords(ResultList& other)
{
    // Locking the same mutex twice through scoped_lock would deadlock, and a self-swap changes
    // nothing anyway.
    if (&other == this)
        return;
    // scoped_lock takes both mutexes without a lock-order deadlock; dates_ and clock_ stay with
    // their list.
    std::scoped_lock lock(mutex_, other.mutex_);
    records_.swap(other.records_);
    wide_.swap(other.wide_);
    notes_.swap(other.notes_);
    icons_.swap(other.icons_);
    pending_.swap(other.pending_);
    std::swap(paths_, other.paths_);
    std::swap(hasChanges_, other.hasChanges_);
    // Tickets stay unique in each list, whichever records it now holds.
    nextTicket_ = other.nextTicket_ = std::max(nextTicket_, other.nextTicket_);
    // An order gathered from either list no longer applies to it.
    ++generation_;
    ++other.generation_;
    publish();
    other.publish();
}

qsizetype ResultList::append(const NewRecord& r)
{
    return append(r, nullptr);
}

// Example: "/data/" with nameOffset 0 gives split 6, all of the path, so the stored name is empty
// and kWholeNameBit makes FName the full path; a path without a slash gives split 0.
qsizetype ResultList::append(const NewRecord& r, PendingTicket* pending)
{
    // The prefix ends after the last delimiter of the path when the name is
    // the whole path (a folder's own record: "/data/" is all prefix).
    const bool wholeName = r.nameOffset == 0;
    size_t split = r.nameOffset;
    if (wholeName) {
        const size_t slash = r.fullPath.rfind('/');
        split = slash == std::string_view::npos ? 0 : slash + 1;
    }
    ShortLock lock(*this);
    const StoredPaths::Ref ref = paths_.add(r.fullPath, split, r.length16,
                                            wholeName ? StoredPaths::kUncounted : r.nameLength16);
    Stored s;
    s.folder = ref.folder;
    // The flag bits sit above kNameOffsetMask, which the header's static_assert checks, so refOf
    // recovers the offset.
    s.name = ref.name | (r.folder ? kFolderBit : 0) | (wholeName ? kWholeNameBit : 0);
    store(s, Wide{r.size, r.localMinute, r.mtime, r.mtimeNanos});
    records_.push_back(s);
    // Notes appear only once some record needs them; the loop pads earlier records with empty
    // Notes so notes_[i] stays record i's. Example: three plain records, then one with a problem:
    // three empty entries are pushed, then its own.
    if (!r.problems.isEmpty() || r.notRead || !r.change.isNone() || !notes_.empty()) {
        while (notes_.size() + 1 < records_.size())
            notes_.push_back(Notes());
        notes_.push_back(Notes{r.problems, r.notRead, r.change});
        hasChanges_ = hasChanges_ || !r.change.isNone();
    }
    // Waiting before it is counted: a reader that sees the new count sees
    // that it waits.
    if (pending) {
        *pending = nextTicket_++;
        pending_.push_back(Pending{*pending, records_.size() - 1});
    }
    publish();
    return qsizetype(records_.size());
}

// kPendingSize is -2, which packs as a stored size of 0.
ResultList::PendingTicket ResultList::appendPending(const NewRecord& record, qsizetype* count)
{
    NewRecord pending = record;
    pending.size = kPendingSize;
    PendingTicket ticket = 0;
    const qsizetype length = append(pending, &ticket);
    if (count)
        *count = length;
    return ticket;
}

// A linear search, since only a few records wait at once. After clear() or the record's removal
// the ticket is gone and -1 comes back.
qsizetype ResultList::setPendingTotal(PendingTicket ticket, int64_t size, bool notRead)
{
    ShortLock lock(*this);
    const auto it = std::find_if(pending_.begin(), pending_.end(),
                                 [ticket](const Pending& p) { return p.ticket == ticket; });
    if (it == pending_.end())
        return -1;
    const size_t index = it->index;
    pending_.erase(it);
    Stored& s = records_[index];
    Wide fields = fieldsOf(s);
    fields.size = size;
    // A total of 4 GiB or more makes store move the record into wide_.
    store(s, fields);
    // Notes are created only when a mark must be kept or they already exist, padded so notes_
    // again has one entry per record.
    if (notRead || !notes_.empty()) {
        while (notes_.size() < records_.size())
            notes_.push_back(Notes());
        notes_[index].notRead = notRead;
    }
    return qsizetype(index);
}

// The caller holds the lock; the pointer lasts only until pending_ next changes.
const ResultList::Pending* ResultList::pendingAt(size_t index) const
{
    for (const Pending& p : pending_) {
        if (p.index == index)
            return &p;
    }
    return nullptr;
}

qsizetype ResultList::pendingCount() const
{
    ShortLock lock(*this);
    return qsizetype(pending_.size());
}

// Starts from records_.size(), which is the answer when nothing waits.
qsizetype ResultList::firstPendingIndex() const
{
    ShortLock lock(*this);
    size_t first = records_.size();
    for (const Pending& p : pending_)
        first = std::min(first, p.index);
    return qsizetype(first);
}

// Packs size + 2, so sizes from -2 to UINT32_MAX - 2 fit: -1 stores 1, kPendingSize stores 0. The
// time word is UTC seconds shifted left by kNanosBits with the nanoseconds below; kNoTimeNanos,
// all 30 low bits set, marks no time, a value valid nanoseconds (below 10^9) never reach.
bool ResultList::pack(Stored& s, const Wide& w) const
{
    if (w.size < -2 || w.size > int64_t(kSizeLimit) - 2)
        return false;
    uint64_t time = kNoTimeNanos;
    // A record without a time packs only if its minute is also none and its nanoseconds 0, since
    // unpacking gives exactly those back.
    if (w.mtime == kNoFileTime) {
        if (w.localMinute != platform::kNoLocalMinute || w.mtimeNanos != 0)
            return false;
    } else {
        // Seconds need 63 - 30 = 33 bits with sign, so the limit is 2^33 seconds either side of
        // the epoch.
        constexpr int64_t kSecondsLimit = int64_t(1) << (63 - kNanosBits);
        // A given local minute that differs from the one clock_ derives cannot be rebuilt from the
        // packed time, so such a record goes wide.
        if (w.mtime < -kSecondsLimit || w.mtime >= kSecondsLimit || w.mtimeNanos >= kNoTimeNanos ||
            w.localMinute != derivedMinute(w.mtime))
            return false;
        time = (uint64_t(w.mtime) << kNanosBits) | w.mtimeNanos;
    }
    s.size = uint32_t(w.size + 2);
    s.timeLow = uint32_t(time);
    s.timeHigh = uint32_t(time >> 32);
    return true;
}

ResultList::Wide ResultList::fieldsOf(const Stored& s) const
{
    // For a wide record, s.size is the index into wide_.
    if (isWide(s))
        return wide_[s.size];
    return Wide{sizeOf(s), localMinuteOf(s), mtimeOf(s), nanosOf(s)};
}

// A wide record overwrites its entry even when the new fields would pack, so its index stays
// valid. A new entry goes at the end, with the time words zeroed and kWideBit set.
void ResultList::store(Stored& s, const Wide& w)
{
    // A record once wide keeps its entry.
    if (isWide(s)) {
        wide_[s.size] = w;
    } else if (!pack(s, w)) {
        s.size = uint32_t(wide_.size());
        s.timeLow = s.timeHigh = 0;
        s.name |= kWideBit;
        wide_.push_back(w);
    }
}

// No time gives an empty QString rather than formatted text.
QString ResultList::dateText(const Stored& s) const
{
    const int64_t minute = localMinuteOf(s);
    if (minute == platform::kNoLocalMinute)
        return QString();
    return dates_.format(minute);
}

// scratch_ is reused for each decode, so the lock must be held.
QString ResultList::decodeFullName(const Stored& s) const
{
    scratch_.clear();
    paths_.appendPath(scratch_, refOf(s));
    return platform::decodePath(scratch_);
}

QString ResultList::decodeName(const Stored& s) const
{
    if (s.name & kWholeNameBit)
        return decodeFullName(s);
    return platform::decodePath(paths_.name(refOf(s)));
}

// The returned fullPath points into `path`, which the next call clears, hence the rule in RawView.
ResultList::RawView ResultList::rawView(size_t index, std::string& path) const
{
    const Stored& s = records_[index];
    const StoredPaths::Ref ref = refOf(s);
    path.clear();
    paths_.appendPath(path, ref);
    const Notes notes = notesOf(index);
    const Wide w = fieldsOf(s);
    return RawView{path,           isFolder(s),   w.size,  w.localMinute, paths_.length16(ref),
                   notes.problems, notes.notRead, w.mtime, w.mtimeNanos,  notes.change};
}

// FSize is the stored size as is, so a record still waiting shows kPendingSize.
TMyRecord ResultList::decode(size_t index) const
{
    const Stored& s = records_[index];
    TMyRecord r;
    r.FFullName = decodeFullName(s);
    r.FName = s.name & kWholeNameBit ? r.FFullName : platform::decodePath(paths_.name(refOf(s)));
    r.FDate = dateText(s);
    r.FType = isFolder(s) ? folderTypeText() : fileTypeText();
    r.FSize = sizeOf(s);
    r.FImageIndex = imageIndexOf(s);
    r.FLength = QString::number(paths_.length16(refOf(s)));
    const Notes notes = notesOf(index);
    r.FProblem = nameProblemText(notes.problems);
    r.FNotRead = notes.notRead;
    r.FChange = notes.change;
    return r;
}

// checked() throws before anything is decoded.
TMyRecord ResultList::at(qsizetype index) const
{
    ShortLock lock(*this);
    return decode(checked(index));
}

QString ResultList::fullNameAt(qsizetype index) const
{
    ShortLock lock(*this);
    return decodeFullName(records_[checked(index)]);
}

QString ResultList::nameAt(qsizetype index) const
{
    ShortLock lock(*this);
    return decodeName(records_[checked(index)]);
}

bool ResultList::isFolderAt(qsizetype index) const
{
    ShortLock lock(*this);
    return isFolder(records_[checked(index)]);
}

qint32 ResultList::imageIndexAt(qsizetype index) const
{
    ShortLock lock(*this);
    return imageIndexOf(records_[checked(index)]);
}

NameProblems ResultList::problemsAt(qsizetype index) const
{
    ShortLock lock(*this);
    return problemsOf(checked(index));
}

bool ResultList::notReadAt(qsizetype index) const
{
    ShortLock lock(*this);
    return notesOf(checked(index)).notRead;
}

RecordChange ResultList::changeAt(qsizetype index) const
{
    ShortLock lock(*this);
    return notesOf(checked(index)).change;
}

bool ResultList::hasChanges() const
{
    ShortLock lock(*this);
    return hasChanges_;
}

// Unlike at(), an index out of range is ignored. putIcon drops the entry when the slot equals the
// default, so an unpainted list keeps icons_ empty.
void ResultList::setImageIndex(qsizetype index, qint32 slot)
{
    ShortLock lock(*this);
    if (index < 0 || size_t(index) >= records_.size())
        return;
    putIcon(records_[size_t(index)], slot);
}

// The icon goes first because its key is read from the record; then pending entries above the
// index shift down by one to follow their records.
void ResultList::RemoveRecordAt(qsizetype index)
{
    ShortLock lock(*this);
    if (index < 0 || size_t(index) >= records_.size())
        return;
    dropIcon(records_[size_t(index)]);
    records_.erase(size_t(index));
    if (!notes_.empty())
        notes_.erase(size_t(index));
    std::erase_if(pending_, [index](const Pending& p) { return p.index == size_t(index); });
    for (Pending& p : pending_) {
        if (p.index > size_t(index))
            --p.index;
    }
    publish();
}

void ResultList::removeRecordsAtIndexes(std::vector<qsizetype> indexes)
{
    // Sorted before locking, to keep the lock short. The predicate sees i in increasing order, so
    // k only moves forward: {4,1,1} becomes {1,1,4}, i = 1 matches, at i = 2 k passes both 1s to
    // 4, and i = 4 matches. Negative indexes never match.
    if (!std::is_sorted(indexes.begin(), indexes.end()))
        std::sort(indexes.begin(), indexes.end());
    ShortLock lock(*this);
    size_t k = 0;
    eraseRecordsIf([&](size_t i, const Stored&) {
        while (k < indexes.size() && indexes[k] < qsizetype(i))
            ++k;
        return k < indexes.size() && indexes[k] == qsizetype(i);
    });
    publish();
}

qsizetype ResultList::RemoveRecordsByPath(const QString& path)
{
    // Encoded before locking; the match compares stored path bytes exactly.
    const std::string bytes = platform::encodePath(path);
    ShortLock lock(*this);
    const size_t removed =
        eraseRecordsIf([&](size_t, const Stored& s) { return paths_.equals(refOf(s), bytes); });
    publish();
    return qsizetype(removed);
}

template <typename Remove> size_t ResultList::eraseRecordsIf(Remove remove)
{
    // The records are visited in order; the notes and the places of the
    // waiting records follow their decisions.
    std::vector<bool> removed;
    if (!notes_.empty())
        removed.reserve(records_.size());
    // With pending_ sorted by index, one forward pass maps each waiting record. Example: records 0
    // to 4, removing 1 and 3, waiting at 2 and 4: 2 becomes 2 - 1 = 1 and 4 becomes 4 - 2 = 2; a
    // removed one is marked kGone and erased afterwards.
    std::sort(pending_.begin(), pending_.end(),
              [](const Pending& a, const Pending& b) { return a.index < b.index; });
    constexpr size_t kGone = SIZE_MAX;
    size_t nextPending = 0;
    size_t i = 0;
    size_t gone = 0;
    const size_t count = records_.eraseIf([&](const Stored& s) {
        const bool r = remove(i, s);
        if (r)
            dropIcon(s);
        if (!notes_.empty())
            removed.push_back(r);
        for (; nextPending < pending_.size() && pending_[nextPending].index == i; ++nextPending)
            pending_[nextPending].index = r ? kGone : i - gone;
        gone += r ? 1 : 0;
        ++i;
        return r;
    });
    std::erase_if(pending_, [](const Pending& p) { return p.index == kGone; });
    if (!notes_.empty()) {
        size_t j = 0;
        notes_.eraseIf([&](const Notes&) { return removed[j++]; });
    }
    return count;
}

void ResultList::renameRecord(qsizetype index, const QString& newPath)
{
    // The stored name starts after the last "/", so kWholeNameBit is dropped while the folder and
    // wide bits stay, and the size and time fields are untouched.
    const std::string bytes = platform::encodePath(newPath);
    const size_t slash = bytes.rfind('/');
    const size_t split = slash == std::string::npos ? 0 : slash + 1;
    ShortLock lock(*this);
    if (index < 0 || size_t(index) >= records_.size())
        return;
    Stored& s = records_[size_t(index)];
    // The length is the QString's size, its UTF-16 code units.
    const StoredPaths::Ref ref = paths_.addSeparate(bytes, split, uint32_t(newPath.size()));
    // The new stored name gives a new icon key, so the slot is read under the old key, forgotten
    // there and kept under the new one.
    const int32_t slot = imageIndexOf(s);
    dropIcon(s);
    s.folder = ref.folder;
    s.name = ref.name | (s.name & (kFolderBit | kWideBit));
    putIcon(s, slot);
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
        // The first lock only clamps n; later appends are not read.
        std::lock_guard lock(mutex_);
        n = clampCount(n);
    }
    std::vector<Key> keys;
    keys.reserve(size_t(n));
    for (qsizetype from = 0; from < n; from += kBlock) {
        std::unique_lock lock(mutex_);
        const qsizetype to = std::min<qsizetype>(n, from + kBlock);
        for (qsizetype i = from; i < to; ++i) {
            // A reader taking an index reads notes by position; one taking a Stored reads the
            // record itself.
            if constexpr (std::is_invocable_v<Read, size_t>)
                keys.push_back(read(size_t(i)));
            else
                keys.push_back(read(records_[size_t(i)]));
        }
        lock.unlock();
        yieldToShortOperations();
    }
    return keys;
}

std::vector<QString> ResultList::nameKeys(qsizetype n) const
{
    return readKeys<QString>(n, [this](const Stored& s) { return decodeName(s); });
}

std::vector<QString> ResultList::dateTexts(qsizetype n) const
{
    return readKeys<QString>(n, [this](const Stored& s) { return dateText(s); });
}

std::vector<int64_t> ResultList::minuteKeys(qsizetype n) const
{
    return readKeys<int64_t>(n, [this](const Stored& s) { return localMinuteOf(s); });
}

std::vector<bool> ResultList::folderKeys(qsizetype n) const
{
    // The keys are gathered as char and copied into the bool vector at the end.
    const std::vector<char> keys =
        readKeys<char>(n, [](const Stored& s) { return char(isFolder(s)); });
    return std::vector<bool>(keys.begin(), keys.end());
}

std::vector<int64_t> ResultList::sizeKeys(qsizetype n) const
{
    return readKeys<int64_t>(n, [this](const Stored& s) { return sizeOf(s); });
}

std::vector<QString> ResultList::lengthTexts(qsizetype n) const
{
    return readKeys<QString>(
        n, [this](const Stored& s) { return QString::number(paths_.length16(refOf(s))); });
}

std::vector<NameProblems> ResultList::problemKeys(qsizetype n) const
{
    return readKeys<NameProblems>(n, [this](size_t i) { return problemsOf(i); });
}

std::vector<RecordChange> ResultList::changeKeys(qsizetype n) const
{
    return readKeys<RecordChange>(n, [this](size_t i) { return notesOf(i).change; });
}

void ResultList::reorderPrefix(const std::vector<qsizetype>& order)
{
    applyGathered(gatherOrder(order));
}

ResultList::GatheredOrder ResultList::gatherOrder(const std::vector<qsizetype>& order) const
{
    constexpr size_t kBlock = 4096;
    GatheredOrder gathered;
    BlockVector<Stored>& out = gathered.records_;
    // Called under the lock after record i went to `out`.
    const auto gatherNotes = [this, &gathered, &out](size_t i) {
        // Only a record whose size reads kPendingSize is looked up in pending_, which spares a
        // scan for each record.
        if (sizeOf(out[out.size() - 1]) == kPendingSize) {
            if (const Pending* p = pendingAt(i))
                gathered.pending_.push_back(GatheredOrder::Moved{p->ticket, i, out.size() - 1});
        }
        BlockVector<Notes>& notes = gathered.notes_;
        if (notes_.empty() && notes.empty())
            return;
        while (notes.size() + 1 < out.size())
            notes.push_back(Notes());
        notes.push_back(notesOf(i));
    };
    {
        // The generation is taken first; a clear or swap later makes a block's check fail and
        // returns an invalid empty order. Example: 10,000 indexes are copied in blocks of 4096,
        // 4096 and 1808.
        std::lock_guard lock(mutex_);
        if (order.size() > records_.size())
            return gathered;
        gathered.generation_ = generation_;
    }
    for (size_t from = 0; from < order.size(); from += kBlock) {
        {
            std::lock_guard lock(mutex_);
            const size_t to = std::min(order.size(), from + kBlock);
            for (size_t i = from; i < to; ++i) {
                const auto index = size_t(order[i]);
                if (index >= records_.size() || gathered.generation_ != generation_)
                    return GatheredOrder();
                out.push_back(records_[index]);
                gatherNotes(index);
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
            if (from > records_.size() || gathered.generation_ != generation_)
                return GatheredOrder();
            const size_t to = std::min(records_.size(), from + kBlock);
            // Copying goes on while blocks come back full; records appended after the last check
            // are copied by applyGathered.
            more = to - from == kBlock;
            for (size_t i = from; i < to; ++i) {
                out.push_back(records_[i]);
                gatherNotes(i);
            }
        }
        yieldToShortOperations();
    }
    gathered.valid_ = true;
    return gathered;
}

void ResultList::applyGathered(GatheredOrder gathered)
{
    if (!gathered.valid_)
        return;
    BlockVector<Stored>& moved = gathered.records_;
    BlockVector<Notes>& movedNotes = gathered.notes_;
    // Under ShortLock the copy of records appended since takes precedence over bulk readers; the
    // tail keeps its indexes, so its pending entries need no change.
    ShortLock lock(*this);
    const size_t n = moved.size();
    if (n > records_.size() || gathered.generation_ != generation_)
        return;
    for (size_t i = n; i < records_.size(); ++i)
        moved.push_back(records_[i]);
    if (!notes_.empty() || !movedNotes.empty()) {
        while (movedNotes.size() < n)
            movedNotes.push_back(Notes());
        for (size_t i = n; i < records_.size(); ++i)
            movedNotes.push_back(notesOf(i));
    }
    // The waiting records go where the order puts them; those filled in
    // since they were gathered take their total from where they still are.
    for (const GatheredOrder::Moved& m : gathered.pending_) {
        const auto it = std::find_if(pending_.begin(), pending_.end(),
                                     [&m](const Pending& p) { return p.ticket == m.ticket; });
        // Still waiting: its entry now points at the new position.
        if (it != pending_.end()) {
            it->index = m.to;
            continue;
        }
        // Filled in meanwhile: the prefix could not move between the two steps, so the total and
        // notRead mark are read at the old index.
        Wide fields = fieldsOf(moved[m.to]);
        fields.size = sizeOf(records_[m.from]);
        store(moved[m.to], fields);
        const bool notRead = notesOf(m.from).notRead;
        if (notRead || !movedNotes.empty()) {
            while (movedNotes.size() < moved.size())
                movedNotes.push_back(Notes());
            movedNotes[m.to].notRead = notRead;
        }
    }
    // The record count is unchanged, so nothing is published again.
    records_.swap(moved);
    notes_.swap(movedNotes);
}

QString GroupedNumberText(qint64 value, const platform::ProcessFormatSettings& formats)
{
    QString out;
    // 26 is only a hint: the 19 digits of the widest qint64, six one-character separators between
    // their groups, and one char more.
    out.reserve(26);
    forEachGroupedDigit(
        value, [&out](char c) { out.append(QLatin1Char(c)); },
        [&out, &formats] { out.append(formats.thousandSeparator); });
    return out;
}

QString itemCountText(qsizetype count, const platform::ProcessFormatSettings& formats)
{
    // Counts below 2, negatives included, take the singular and need no grouping.
    if (count <= 1)
        return QString::number(count) + QStringLiteral(" item");
    return GroupedNumberText(count, formats) + QStringLiteral(" items");
}

QString elapsedSecondsText(double seconds, const platform::ProcessFormatSettings& formats)
{
    // QString::number always writes "." with 'f', so it is replaced: 1.5 gives "1.500", then
    // "1,500" with a comma separator.
    QString text = QString::number(seconds, 'f', 3);
    text.replace(QLatin1Char('.'), formats.decimalSeparator);
    return text;
}
