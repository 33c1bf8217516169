#pragma once

#include "platform/date_text.h"
#include "platform/local_time.h"
#include "search/block_vector.h"
#include "search/my_record.h"
#include "search/name_check.h"
#include "search/record_change.h"
#include "search/stored_paths.h"

#include <QString>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The modification time of a record that has none (it could not be read).
inline constexpr int64_t kNoFileTime = INT64_MIN;

// A record as the walk hands it to ResultList::append.
struct NewRecord {
    std::string_view fullPath; // path bytes; a folder's own record ends in "/"
    size_t nameOffset = 0;     // where FName begins in fullPath (0: the whole path)
    uint32_t length16 = 0;     // FLength: UTF-16 code units of the decoded path
    // The UTF-16 code units of FName alone, when the caller has counted them
    // (nameOffset > 0); else counted here.
    uint32_t nameLength16 = StoredPaths::kUncounted;
    bool folder = false;
    int64_t size = -1;
    int64_t localMinute = 0; // platform::kNoLocalMinute: empty FDate
    // The exact modification time the date was made from: UTC seconds
    // (kNoFileTime: none) and nanoseconds; saved lists keep it.
    int64_t mtime = kNoFileTime;
    uint32_t mtimeNanos = 0;
    NameProblems problems; // what a check of names and paths found
    // A folder whose total misses something that could not be read.
    bool notRead = false;
    // What a comparison of two lists found for this path.
    RecordChange change;
};

// The ordered sequence of all records of the current search; row i of the
// list is record i. The search worker appends while the interface thread
// reads, sorts and shortens: every operation takes one short lock (the bulk
// reads of a sort take it block by block, giving way to the others between
// blocks), so a row is never read half-filled, and count() never exceeds the
// filled records.
//
// Records are stored compactly (20 bytes each in fixed blocks, the date as
// the exact UTC time, its local minute worked out when read, the path as its
// folder's prefix, stored once per folder, and its own name); at() decodes
// one into the TMyRecord form. The problems a check of names and
// paths found and the mark of a folder whose total misses something not read are kept beside the
// records, and only once a record has one: a list without them spends nothing on them. They follow
// the records through sorts and removals. So do the icon slots the window
// stores for the rows it paints, kept by the record's stored name, which no
// other record shares; a list that is never painted keeps none.
class ResultList {
public:
    explicit ResultList(const platform::ProcessFormatSettings& formats);
    ~ResultList();
    ResultList(const ResultList&) = delete;
    ResultList& operator=(const ResultList&) = delete;

    // Number of filled records, published after each change.
    qsizetype count() const { return published_.load(std::memory_order_acquire); }

    // Clear: length 0, all records released.
    void clear();

    // Exchanges the records, and everything kept beside them, with other's:
    // a list filled elsewhere (read from a file on another thread that is
    // done with it) takes this one's place without being copied. A gathered
    // order of either list no longer applies. Both lists must use the same
    // formats.
    void swapRecords(ResultList& other);

    // Append: grows by one; returns the new length.
    qsizetype append(const NewRecord& record);

    // The record at index (0 <= index < count()).
    TMyRecord at(qsizetype index) const;

    // Single fields without decoding the whole record.
    QString fullNameAt(qsizetype index) const;
    QString nameAt(qsizetype index) const;
    bool isFolderAt(qsizetype index) const;
    qint32 imageIndexAt(qsizetype index) const;
    NameProblems problemsAt(qsizetype index) const;
    // True for a folder whose total misses something that could not be read.
    bool notReadAt(qsizetype index) const;
    // What a comparison found for the record (kind None outside one).
    RecordChange changeAt(qsizetype index) const;
    // True when a record with a change was appended since the last clear():
    // the list is a comparison.
    bool hasChanges() const;
    void setImageIndex(qsizetype index, qint32 slot);

    // A folder record whose total is not summed yet is appended with size
    // kPendingSize and gets a ticket; setPendingTotal(ticket, ...) fills the
    // total in later, wherever sorts and removals have moved the record
    // meanwhile (nothing when it was removed or the list cleared since).
    // Until then at(), sizeKeys() and RawView give the size as kPendingSize.
    // The records waiting at once are few (a walk has the folders on its
    // path waiting), so each of these costs little.
    static constexpr int64_t kPendingSize = -2;
    using PendingTicket = uint64_t;
    // `count`, when given, gets the new length (as append() returns it).
    PendingTicket appendPending(const NewRecord& record, qsizetype* count = nullptr);
    // Fills in a pending total and the folder's notRead mark; returns the
    // record's index now, -1 when it is gone.
    qsizetype setPendingTotal(PendingTicket ticket, int64_t size, bool notRead);
    // How many records wait for their total.
    qsizetype pendingCount() const;
    // The lowest index of a record that waits for its total; count() when
    // none does. A reader that follows the list as it grows reads count()
    // first, then this: no record below the lesser of the two waits.
    qsizetype firstPendingIndex() const;

    // RemoveRecordAt: an index beyond the last record changes nothing.
    void RemoveRecordAt(qsizetype index);
    // Removes the records at the given indexes (any order, duplicates
    // allowed) in one pass; the others keep their order.
    void removeRecordsAtIndexes(std::vector<qsizetype> indexes);
    // RemoveRecordsByPath: removes every record whose FFullName equals the
    // path exactly; returns how many were removed.
    qsizetype RemoveRecordsByPath(const QString& path);

    // Sets FFullName to newPath, FName to its part after the last "/" and
    // FLength to its length; date, type, size and icon stay.
    void renameRecord(qsizetype index, const QString& newPath);

    // Sort support: the keys of the first n records (at most count()), read
    // block by block (the lock is held per block, not for the whole list).
    // The caller keeps the first n records from being removed or reordered
    // meanwhile.
    std::vector<QString> nameKeys(qsizetype n) const;
    std::vector<QString> dateTexts(qsizetype n) const;
    // The local minutes the dates are made from (platform::kNoLocalMinute:
    // no date).
    std::vector<int64_t> minuteKeys(qsizetype n) const;
    std::vector<bool> folderKeys(qsizetype n) const;
    std::vector<int64_t> sizeKeys(qsizetype n) const;
    std::vector<QString> lengthTexts(qsizetype n) const;
    std::vector<NameProblems> problemKeys(qsizetype n) const;
    std::vector<RecordChange> changeKeys(qsizetype n) const;
    // Reorders the first order.size() records: new record i is the old
    // record order[i]. Records appended meanwhile stay behind them.
    // Same as applyGathered(gatherOrder(order)).
    void reorderPrefix(const std::vector<qsizetype>& order);

    // A reordering in two steps, so that a long list is reordered without
    // holding the lock (or the interface thread) for long: gatherOrder copies
    // the records in their new order, block by block, on any thread;
    // applyGathered puts them in place in one short step (it copies only the
    // records appended since). Between the two, the first order.size()
    // records must not be removed, reordered or renamed. An order whose
    // indexes no longer exist gathers nothing, and applying it changes
    // nothing.
    class GatheredOrder;
    GatheredOrder gatherOrder(const std::vector<qsizetype>& order) const;
    void applyGathered(GatheredOrder gathered);

    const platform::DateTextFormat& dateFormat() const { return dates_; }

    // A stored record without decoding, for fast bulk output.
    struct RawView {
        std::string_view fullPath; // the path bytes, valid until the next record is visited
        bool folder;
        int64_t size;
        int64_t localMinute;
        uint32_t length16;
        NameProblems problems;
        bool notRead;
        int64_t mtime; // UTC seconds, kNoFileTime: none
        uint32_t mtimeNanos;
        RecordChange change;
    };
    // Calls visit(const RawView&) for every record in order, under the lock:
    // visit must not call back into the list.
    template <typename Visit> void forEachRaw(Visit&& visit) const
    {
        forEachRaw(0, std::numeric_limits<qsizetype>::max(), visit);
    }
    // The same for the records from `from` up to `to` (both clamped to the
    // count): a caller that follows a list growing on another thread takes
    // the lock for one batch at a time.
    template <typename Visit> void forEachRaw(qsizetype from, qsizetype to, Visit&& visit) const
    {
        std::lock_guard lock(mutex_);
        std::string path;
        const size_t end = std::min(records_.size(), size_t(std::max<qsizetype>(to, 0)));
        for (size_t i = size_t(std::max<qsizetype>(from, 0)); i < end; ++i)
            visit(rawView(i, path));
    }

    // The name fields of the records from `from` up to `to` (both clamped to
    // the count), decoded, for reading many rows at once: calls
    // visit(index, FFullName, FName, folder) under the lock, so visit must not
    // call back into the list. FName is decoded only when withName is set,
    // else it is empty.
    template <typename Visit>
    void forEachNameFields(qsizetype from, qsizetype to, bool withName, Visit&& visit) const
    {
        std::lock_guard lock(mutex_);
        const QString none;
        const size_t end = std::min(records_.size(), size_t(std::max<qsizetype>(to, 0)));
        for (size_t i = size_t(std::max<qsizetype>(from, 0)); i < end; ++i) {
            const Stored& s = records_[i];
            visit(qsizetype(i), decodeFullName(s), withName ? decodeName(s) : none, isFolder(s));
        }
    }

private:
    // A record in 20 bytes (only 32-bit fields, so that the blocks hold them
    // without padding). The fields fit their packed form in nearly every
    // record; a record with one that does not (a size of 4 GiB or more, a
    // time outside the years 1698 to 2242 or its local minute not the one
    // the list's clock gives) keeps all of them in full in wide_, and size
    // holds the index of that entry.
    struct Stored {
        uint32_t size;     // size + 2, or the index into wide_ (kWideBit)
        uint32_t timeLow;  // the time word, low and high half: UTC seconds
        uint32_t timeHigh; // (signed, from bit kNanosBits on), nanoseconds
        uint32_t folder;   // the path: StoredPaths::Ref{folder, name & kNameOffsetMask}
        uint32_t name;     // with kFolderBit, kWholeNameBit and kWideBit
    };
    static_assert(sizeof(Stored) == 20);
    // The fields of a record in full.
    struct Wide {
        int64_t size;
        int64_t localMinute;
        int64_t mtime;
        uint32_t mtimeNanos;
    };
    static constexpr unsigned kNanosBits = 30;
    // The largest size + 2 packed.
    static constexpr uint64_t kSizeLimit = UINT32_MAX;
    static constexpr uint64_t kNanosMask = (uint64_t(1) << kNanosBits) - 1;
    // The nanoseconds of a record without a time.
    static constexpr uint64_t kNoTimeNanos = kNanosMask;
    // What is kept beside a record, once any record has some.
    struct Notes {
        NameProblems problems;
        bool notRead = false;
        RecordChange change;
    };
    static constexpr uint32_t kFolderBit = 1u << 31;
    // FName is the whole path, not the part behind the prefix.
    static constexpr uint32_t kWholeNameBit = 1u << 30;
    // The fields are in wide_[size].
    static constexpr uint32_t kWideBit = 1u << 29;
    static constexpr uint32_t kNameOffsetMask = StoredPaths::kNameOffsetLimit - 1;
    static_assert(((kFolderBit | kWholeNameBit | kWideBit) & kNameOffsetMask) == 0);

    struct ShortLock;
    void yieldToShortOperations() const;
    template <typename Key, typename Read> std::vector<Key> readKeys(qsizetype n, Read read) const;
    static StoredPaths::Ref refOf(const Stored& s) { return {s.folder, s.name & kNameOffsetMask}; }
    static bool isFolder(const Stored& s) { return s.name & kFolderBit; }
    static bool isWide(const Stored& s) { return s.name & kWideBit; }
    static uint64_t timeWord(const Stored& s) { return uint64_t(s.timeHigh) << 32 | s.timeLow; }
    // The key of a record's icon slot: its stored name, which stays its own
    // until clear() (a rename stores a new one).
    static uint64_t iconKey(const Stored& s)
    {
        return uint64_t(s.folder) << 32 | (s.name & kNameOffsetMask);
    }
    // The packed fields of a record; false when they do not fit.
    bool pack(Stored& s, const Wide& w) const;
    Wide fieldsOf(const Stored& s) const;
    // Stores the fields, in wide_ when they do not fit.
    void store(Stored& s, const Wide& w);
    int64_t sizeOf(const Stored& s) const
    {
        if (isWide(s))
            return wide_[s.size].size;
        return int64_t(s.size) - 2;
    }
    int32_t imageIndexOf(const Stored& s) const
    {
        if (!icons_.empty()) {
            if (const auto it = icons_.find(iconKey(s)); it != icons_.end())
                return it->second;
        }
        return defaultIconSlot(s);
    }
    // The slot a record has until the window stores another: kept by no entry.
    static int32_t defaultIconSlot(const Stored& s) { return isFolder(s) ? 0 : -1; }
    // Forgets the icon slot of a record removed.
    void dropIcon(const Stored& s)
    {
        if (!icons_.empty())
            icons_.erase(iconKey(s));
    }
    // Keeps a record's icon slot, or forgets it when it is the default.
    void putIcon(const Stored& s, int32_t slot)
    {
        if (slot == defaultIconSlot(s))
            dropIcon(s);
        else
            icons_[iconKey(s)] = slot;
    }
    int64_t mtimeOf(const Stored& s) const
    {
        if (isWide(s))
            return wide_[s.size].mtime;
        const uint64_t time = timeWord(s);
        return (time & kNanosMask) == kNoTimeNanos ? kNoFileTime : int64_t(time) >> kNanosBits;
    }
    uint32_t nanosOf(const Stored& s) const
    {
        if (isWide(s))
            return wide_[s.size].mtimeNanos;
        const uint64_t nanos = timeWord(s) & kNanosMask;
        return nanos == kNoTimeNanos ? 0 : uint32_t(nanos);
    }
    int64_t localMinuteOf(const Stored& s) const
    {
        if (isWide(s))
            return wide_[s.size].localMinute;
        return derivedMinute(mtimeOf(s));
    }
    // The local minute this list gives a time (platform::kNoLocalMinute for
    // none).
    int64_t derivedMinute(int64_t mtime) const
    {
        return mtime == kNoFileTime ? platform::kNoLocalMinute : clock_.localMinute(mtime);
    }
    QString decodeFullName(const Stored& s) const;
    QString decodeName(const Stored& s) const;
    RawView rawView(size_t index, std::string& path) const;
    TMyRecord decode(size_t index) const;
    Notes notesOf(size_t index) const { return index < notes_.size() ? notes_[index] : Notes(); }
    NameProblems problemsOf(size_t index) const { return notesOf(index).problems; }
    // Removes the records `remove` picks, and their notes; returns how
    // many were removed.
    template <typename Remove> size_t eraseRecordsIf(Remove remove);
    QString dateText(const Stored& s) const;
    void publish();
    qsizetype clampCount(qsizetype n) const;
    size_t checked(qsizetype index) const;

    platform::DateTextFormat dates_;
    mutable std::mutex mutex_;
    mutable std::atomic<int> shortWaiters_{0};
    BlockVector<Stored> records_;
    // The fields of the records that do not fit their packed form; an entry
    // stays until clear(), wherever its record moves.
    BlockVector<Wide, 10> wide_;
    // Gives the local minutes of the records' times, under the lock.
    mutable platform::LocalTimeConverter clock_;
    // The records that wait for their total: ticket and index, in the
    // order they were appended.
    struct Pending {
        PendingTicket ticket;
        size_t index;
    };
    std::vector<Pending> pending_;
    PendingTicket nextTicket_ = 0;
    // The waiting record at `index`, or null.
    const Pending* pendingAt(size_t index) const;
    // append(); a record given `pending` waits for its total and gets its
    // ticket there.
    qsizetype append(const NewRecord& record, PendingTicket* pending);
    // Empty, or one for each record (notes_[i] is record i's).
    BlockVector<Notes> notes_;
    // The icon slots set by setImageIndex, by iconKey; a record without one
    // has 0 (a folder) or -1 (a file).
    std::unordered_map<uint64_t, int32_t> icons_;
    StoredPaths paths_;
    // Some record was appended with a change (cleared by clear()).
    bool hasChanges_ = false;
    mutable std::string scratch_; // a path put together, under the lock
    // Counts the clears: a gathered order applies only to the records it was
    // gathered from.
    uint64_t generation_ = 0;
    std::atomic<qsizetype> published_{0};

public:
    class GatheredOrder {
    public:
        GatheredOrder() = default;
        bool isValid() const { return valid_; }

    private:
        friend class ResultList;
        BlockVector<Stored> records_;
        BlockVector<Notes> notes_; // empty, or one for each record
        // The records that waited for their total when gathered: where they
        // were and where they go. One filled in before the order is applied
        // takes its total from where it was.
        struct Moved {
            PendingTicket ticket;
            size_t from;
            size_t to;
        };
        std::vector<Moved> pending_;
        uint64_t generation_ = 0;
        bool valid_ = false;
    };
};

// Decimal text with the thousands separator between groups of three digits.
QString GroupedNumberText(qint64 value, const platform::ProcessFormatSettings& formats);

// The item count text: "0 item", "1 item", "2 items", "12,345 items".
QString itemCountText(qsizetype count, const platform::ProcessFormatSettings& formats);

// Seconds in the pattern "0.000" with the locale's decimal separator.
QString elapsedSecondsText(double seconds, const platform::ProcessFormatSettings& formats);
