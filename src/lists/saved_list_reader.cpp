/*
 * Opens a saved list, an SQLite database, strictly read-only, and checks it in stages before the
 * caller's list is touched. read first checks the file's leading bytes with checkHeader. It then
 * opens the database as immutable and reads the info row, the exclude masks, the folders and the
 * marks into members. checkRecords then validates every record with one query, and only after that
 * does fillList clear and fill the list. info and incompleteFolders are assigned last, so any
 * earlier failure leaves them and the list unchanged.
 */
#include "lists/saved_list_reader.h"

#include "lists/list_file_messages.h"
#include "lists/saved_list_schema.h"
#include "lists/sqlite_handles.h"
#include "platform/local_time.h"
#include "platform/path_codec.h"
#include "search/name_check.h"
#include "search/name_check_rules.h"
#include "search/result_list.h"

#include <climits>
#include <cstring>
#include <optional>
#include <utility>

namespace schema = saved_list_schema;
namespace messages = list_file_messages;

namespace {

// Reads width bytes from at, most significant first. Bytes 0x10 0x00 give 4096. The caller ensures
// at + width is within bytes.
uint32_t bigEndian(const std::string& bytes, size_t at, size_t width)
{
    uint32_t value = 0;
    for (size_t i = 0; i < width; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// What the database header (its first 100 bytes) says.
struct DatabaseHeader {
    int64_t pageSize = 0;
    int64_t pageCount = 0; // 0: the header does not say
    int32_t userVersion = 0;
    int32_t applicationId = 0;
};

// Uses the SQLite header layout: page size at 16 (1 meaning 65536), change counter at 24, page
// count at 28, user_version at 60, application_id at 68, and the version-valid-for number at 92.
// bytes must hold at least 100 bytes; checkHeader checks this before calling.
DatabaseHeader readHeader(const std::string& bytes)
{
    DatabaseHeader h;
    const uint32_t pageSize = bigEndian(bytes, 16, 2);
    h.pageSize = pageSize == 1 ? 65536 : pageSize;
    // The page count is valid when the version it was written with is the
    // one that last changed the file.
    if (bigEndian(bytes, 24, 4) == bigEndian(bytes, 92, 4))
        h.pageCount = bigEndian(bytes, 28, 4);
    h.userVersion = int32_t(bigEndian(bytes, 60, 4));
    h.applicationId = int32_t(bigEndian(bytes, 68, 4));
    return h;
}

// Reads the columns of one row, checking their kinds; the first column that
// is not what the format says makes the row bad.
class Row {
public:
    // A failed check clears ok_ and returns 0 or an empty view. This lets a caller read every
    // column and test ok() once at the end.
    explicit Row(sqlite3_stmt* s) : s_(s) {}
    bool ok() const { return ok_; }

    // Rejects any storage class other than INTEGER, so a REAL or a numeric TEXT is bad, as is a
    // value outside low to high.
    int64_t integer(int c, int64_t low = INT64_MIN, int64_t high = INT64_MAX)
    {
        if (sqlite3_column_type(s_, c) != SQLITE_INTEGER)
            return bad(0);
        const int64_t v = sqlite3_column_int64(s_, c);
        return v < low || v > high ? bad(0) : v;
    }
    // Only 0 or 1 is accepted.
    bool flag(int c) { return integer(c, 0, 1) != 0; }
    // NULL gives nullopt without marking the row bad; any other value is checked as integer.
    std::optional<int64_t> optional(int c, int64_t low = INT64_MIN, int64_t high = INT64_MAX)
    {
        if (sqlite3_column_type(s_, c) == SQLITE_NULL)
            return std::nullopt;
        return integer(c, low, high);
    }
    // TEXT or BLOB.
    std::string_view bytes(int c)
    {
        const int type = sqlite3_column_type(s_, c);
        if (type != SQLITE_TEXT && type != SQLITE_BLOB) {
            ok_ = false;
            return {};
        }
        return sqlite::columnBytes(s_, c);
    }
    bool isNull(int c) const { return sqlite3_column_type(s_, c) == SQLITE_NULL; }

private:
    int64_t bad(int64_t value)
    {
        ok_ = false;
        return value;
    }
    sqlite3_stmt* s_;
    bool ok_ = true;
};

class SavedListReader {
public:
    SavedListReader(const std::string& path, const std::atomic<bool>* cancel,
                    std::atomic<int64_t>* progress)
        : path_(path), cancel_(cancel), progress_(progress)
    {
    }

    ListFileError read(const platform::FileHead& head, ResultList& list, SavedListInfo& info,
                       std::vector<qsizetype>* incompleteFolders);

private:
    ListFileError damaged(const QString& reason) const { return messages::damaged(path_, reason); }
    ListFileError sqliteFailure() const { return damaged(sqlite::errorText(db_.get())); }
    ListFileError checkHeader(const platform::FileHead& head) const;
    ListFileError readInfo(SavedListInfo& info, int64_t& recordCount);
    ListFileError readExcludeMasks(QStringList& masks);
    ListFileError readFolders();
    ListFileError readMarks(int64_t recordCount);
    ListFileError checkRecords(int64_t recordCount);
    ListFileError fillList(ResultList& list, int64_t recordCount);
    bool cancelled() const { return cancel_ && cancel_->load(std::memory_order_relaxed); }

    // path is the folder's full path with its trailing "/", and length16 is the running sum of its
    // parts' decodedLength.
    struct Folder {
        std::string path;
        uint32_t length16 = 0;
    };

    const std::string& path_;
    const std::atomic<bool>* cancel_;
    std::atomic<int64_t>* progress_;
    sqlite::Database db_;
    struct Mark {
        int64_t position = 0;
        uint32_t problems = 0;
        bool notRead = false;
        bool incomplete = false;
    };
    // The bits of the rules this version knows.
    static constexpr uint32_t kKnownProblems =
        kNameRules.size() >= 32 ? UINT32_MAX : (uint32_t(1) << kNameRules.size()) - 1;

    std::vector<Folder> folders_;
    std::vector<Mark> marks_; // in the order of their records
};

// The application id is checked first, so another program's database gets its own message before
// any version or damage check. The page size must be a power of two of at least 512. A stated page
// count of 10 with pages of 4096 needs 40960 bytes, so a 30000-byte file is reported as holding
// 30000 of its 40960 bytes. A count of 0 skips that check.
ListFileError SavedListReader::checkHeader(const platform::FileHead& head) const
{
    if (head.bytes.size() < kSavedListHeadBytes)
        return damaged(QStringLiteral("it ends within its header"));
    const DatabaseHeader h = readHeader(head.bytes);
    if (h.applicationId != schema::kApplicationId)
        return messages::otherDatabase(path_);
    if (h.userVersion > schema::kFormatVersion)
        return messages::newerVersion(path_, h.userVersion, schema::kFormatVersion);
    if (h.userVersion < 1)
        return damaged(QStringLiteral("it has no list format"));
    if (h.pageSize < 512 || (h.pageSize & (h.pageSize - 1)) != 0)
        return damaged(QStringLiteral("its header is not valid"));
    if (h.pageCount > 0 && head.size < h.pageSize * h.pageCount)
        return damaged(QStringLiteral("it holds %1 of its %2 bytes")
                           .arg(head.size)
                           .arg(h.pageSize * h.pageCount));
    return {};
}

ListFileError SavedListReader::readInfo(SavedListInfo& info, int64_t& recordCount)
{
    QString error;
    sqlite::Statement statement = sqlite::prepare(db_.get(), schema::kSelectInfo, error);
    if (!statement)
        return damaged(error);
    sqlite3_stmt* s = statement.get();
    // No row at all, with SQLite reporting DONE or OK, means the table is empty; any other code is
    // a read failure.
    if (sqlite3_step(s) != SQLITE_ROW)
        return sqlite3_errcode(db_.get()) == SQLITE_DONE || sqlite3_errcode(db_.get()) == SQLITE_OK
                   ? damaged(QStringLiteral("it says nothing of its search"))
                   : sqliteFailure();
    Row row(s);
    SearchOptions& o = info.options;
    const int64_t version = row.integer(0, 1, schema::kFormatVersion);
    (void)version;
    const std::string_view origin = row.bytes(1);
    info.source = ListSource::SavedList;
    info.folder.assign(row.bytes(2));
    const std::optional<bool> walkOrder = schema::parseWalkOrder(row.bytes(3));
    info.showAsFound = walkOrder.value_or(false);
    o.filterText = platform::decodePath(row.bytes(4));
    o.caseSensitive = row.flag(5);
    o.calculateSizes = row.flag(6);
    o.includeSubfolders = row.flag(7);
    const std::optional<ListKind> kind = schema::parseListKind(row.bytes(8));
    o.listKind = kind.value_or(ListKind::Both);
    // A NULL depth becomes -1.
    o.maxDepth = int(row.optional(9, 0, INT_MAX).value_or(-1));
    o.oneFileSystem = row.flag(10);
    o.followLinks = row.flag(11);
    o.countLinksOnce = row.flag(12);
    o.diskUsage = row.flag(13);
    o.folderTimeoutSeconds = int(row.integer(14, 0, INT_MAX));
    o.minSize = row.optional(15);
    o.maxSize = row.optional(16);
    o.newerThan = row.optional(17);
    o.olderThan = row.optional(18);
    // A NULL target column means no check target. Text that parseNameCheckTarget does not know
    // makes the row damaged.
    bool checkKnown = true;
    if (!row.isNull(19)) {
        o.checkTarget = parseNameCheckTarget(row.bytes(19));
        checkKnown = o.checkTarget.has_value();
        if (!row.isNull(20))
            o.checkTargetFolder = platform::decodePath(row.bytes(20));
    }
    info.hostName = platform::decodePath(row.bytes(21));
    info.startedNs = row.integer(22);
    info.endedNs = row.integer(23);
    info.programVersion = platform::decodePath(row.bytes(24));
    info.stopped = row.flag(25);
    info.notReadCount = row.integer(26, 0);
    info.sizesKnown = row.flag(27);
    info.timesKnown = row.flag(28);
    recordCount = row.integer(29, 0);
    // A folder holding a NUL byte would be searched again cut short there.
    if (!row.ok() || !walkOrder || !kind || !checkKnown ||
        (origin != "search" && origin != "ncdu") || info.folder.find('\0') != std::string::npos)
        return damaged(QStringLiteral("its search is not described as the format says"));
    // The info table must hold exactly one row.
    if (sqlite3_step(s) != SQLITE_DONE)
        return damaged(QStringLiteral("it describes more than one search"));
    return {};
}

ListFileError SavedListReader::readExcludeMasks(QStringList& masks)
{
    QString error;
    sqlite::Statement statement = sqlite::prepare(db_.get(), schema::kSelectExcludeMasks, error);
    if (!statement)
        return damaged(error);
    int rc;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        Row row(statement.get());
        const std::string_view mask = row.bytes(0);
        if (!row.ok())
            return damaged(QStringLiteral("an exclude mask is not a text"));
        masks << platform::decodePath(mask);
    }
    return rc == SQLITE_DONE ? ListFileError{} : sqliteFailure();
}

// Each folder path is its parent's path plus its own name. The parent range 0 to id - 1 means the
// parent was read already, and that folder 0 can have no parent. Rows (0, NULL, "/") and (1, 0,
// "home/") give "/" and "/home/". A root with an empty name gives the empty path.
ListFileError SavedListReader::readFolders()
{
    QString error;
    sqlite::Statement statement = sqlite::prepare(db_.get(), schema::kSelectFolders, error);
    if (!statement)
        return damaged(error);
    int rc;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        Row row(statement.get());
        const int64_t id = row.integer(0);
        const std::optional<int64_t> parent = row.optional(1, 0, id - 1);
        const std::string_view name = row.bytes(2);
        // Ids count from 0, a parent comes before its folders; a name is
        // one part with its "/" (only the folder of no parent may be empty),
        // and no path holds a NUL byte.
        const size_t slash = name.find('/');
        if (!row.ok() || id != int64_t(folders_.size()) || (name.empty() && parent) ||
            (!name.empty() && slash != name.size() - 1) ||
            name.find('\0') != std::string_view::npos)
            return damaged(QStringLiteral("a folder is not stored as the format says"));
        Folder folder;
        if (parent) {
            folder.path = folders_[size_t(*parent)].path;
            folder.length16 = folders_[size_t(*parent)].length16;
        }
        folder.path.append(name);
        folder.length16 += uint32_t(platform::decodedLength(name));
        folders_.push_back(std::move(folder));
    }
    return rc == SQLITE_DONE ? ListFileError{} : sqliteFailure();
}

// Positions must rise strictly within 0 to recordCount - 1: after a mark at 4, the next must be at
// 5 or more. With recordCount 0, any mark is damaged.
ListFileError SavedListReader::readMarks(int64_t recordCount)
{
    QString error;
    sqlite::Statement statement = sqlite::prepare(db_.get(), schema::kSelectMarks, error);
    if (!statement)
        return damaged(error);
    int rc;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        Row row(statement.get());
        Mark mark;
        mark.position =
            row.integer(0, marks_.empty() ? 0 : marks_.back().position + 1, recordCount - 1);
        mark.notRead = row.flag(1);
        mark.incomplete = row.flag(2);
        // Rules a later version may add are left out.
        mark.problems = uint32_t(row.integer(3, 0, UINT32_MAX)) & kKnownProblems;
        if (!row.ok())
            return damaged(QStringLiteral("a mark of a record is not stored as the format says"));
        marks_.push_back(mark);
    }
    return rc == SQLITE_DONE ? ListFileError{} : sqliteFailure();
}

// The first pass: every record is read and checked by one statement, in
// SQLite's own engine (a call per column would cost as much as the
// filling). A cancel interrupts it.
ListFileError SavedListReader::checkRecords(int64_t recordCount)
{
    QString error;
    sqlite::Statement statement = sqlite::prepare(db_.get(), schema::kCheckRecords, error);
    if (!statement)
        return damaged(error);
    sqlite3_stmt* s = statement.get();
    // Binds the highest folder id, so the query can flag a record whose folder does not exist.
    // fillList relies on this when it indexes folders_.
    sqlite3_bind_int64(s, 1, int64_t(folders_.size()) - 1);
    if (cancel_) {
        // SQLite calls the handler about every 100000 virtual machine steps. A nonzero return,
        // once cancel is set, aborts the step with SQLITE_INTERRUPT. The handler is removed right
        // after, so later statements run without it.
        sqlite3_progress_handler(
            db_.get(), 100000,
            [](void* flag) { return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0; },
            const_cast<std::atomic<bool>*>(cancel_));
    }
    const int rc = sqlite3_step(s);
    sqlite3_progress_handler(db_.get(), 0, nullptr, nullptr);
    // cancelled() is tested as well, so a cancel set after the last handler call still counts.
    if (rc == SQLITE_INTERRUPT || cancelled())
        return messages::cancelled(path_);
    if (rc != SQLITE_ROW)
        return sqliteFailure();
    // The query returns one row: the count, the lowest and highest positions, and the number of
    // bad records.
    const int64_t count = sqlite3_column_int64(s, 0);
    const int64_t first = sqlite3_column_int64(s, 1);
    const int64_t last = sqlite3_column_int64(s, 2);
    const int64_t bad = sqlite3_column_int64(s, 3);
    // Positions are distinct integers: from 0 to count - 1 they are all there.
    if (count != recordCount || (count > 0 && (first != 0 || last != count - 1)))
        return damaged(QStringLiteral("it holds %1 of its %2 records").arg(count).arg(recordCount));
    if (bad > 0)
        return damaged(QStringLiteral("%1 records are not stored as the format says").arg(bad));
    return {};
}

// The second pass: the records, checked already, go into the list. The
// length of each path is counted again rather than trusted.
ListFileError SavedListReader::fillList(ResultList& list, int64_t recordCount)
{
    QString error;
    sqlite::Statement statement = sqlite::prepare(db_.get(), schema::kSelectRecords, error);
    if (!statement)
        return damaged(error);
    sqlite3_stmt* s = statement.get();
    list.clear();
    platform::LocalTimeConverter clock;
    std::string path;
    auto mark = marks_.cbegin();
    int64_t index = 0;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        // The folder id was checked by checkRecords against the bound highest id, so it indexes
        // folders_ without a new check.
        const Folder& f = folders_[size_t(sqlite3_column_int64(s, 0))];
        const std::string_view name = sqlite::columnBytes(s, 1);
        path.assign(f.path);
        path.append(name);
        NewRecord r;
        r.fullPath = path;
        const auto nameLength16 = uint32_t(platform::decodedLength(name));
        r.length16 = f.length16 + nameLength16;
        // nameOffset and nameLength16 are set only when both the name and the folder path are
        // non-empty; otherwise the record keeps NewRecord's defaults.
        if (!name.empty() && !f.path.empty()) {
            r.nameOffset = f.path.size();
            r.nameLength16 = nameLength16;
        }
        r.folder = sqlite3_column_int(s, 2) != 0;
        r.size = sqlite3_column_type(s, 3) == SQLITE_NULL ? -1 : sqlite3_column_int64(s, 3);
        if (sqlite3_column_type(s, 4) != SQLITE_NULL) {
            r.mtime = sqlite3_column_int64(s, 4);
            r.mtimeNanos = uint32_t(sqlite3_column_int64(s, 5));
            r.localMinute = clock.localMinute(r.mtime);
        } else {
            r.localMinute = platform::kNoLocalMinute;
        }
        // Marks are consumed in step with index, which relies on the rows coming in position
        // order, the same order readMarks enforced.
        if (mark != marks_.end() && mark->position == index) {
            r.notRead = mark->notRead;
            r.problems = NameProblems::fromBits(mark->problems);
            ++mark;
        }
        list.append(r);
        ++index;
        if (progress_ && (index & 4095) == 0)
            progress_->store(index, std::memory_order_relaxed);
    }
    // Read and checked once already: a failure now is one of the disk.
    if (rc != SQLITE_DONE || index != recordCount) {
        list.clear();
        return sqliteFailure();
    }
    if (progress_)
        progress_->store(recordCount, std::memory_order_relaxed);
    return {};
}

ListFileError SavedListReader::read(const platform::FileHead& head, ResultList& list,
                                    SavedListInfo& info, std::vector<qsizetype>* incompleteFolders)
{
    if (ListFileError error = checkHeader(head); error.isError())
        return error;
    // Read only and immutable: SQLite neither locks the file nor looks for
    // a journal beside it, and never writes.
    QString error;
    // Any failure before this point returns without the database having been opened.
    db_ = sqlite::open(sqlite::fileUri(path_, "mode=ro&immutable=1"),
                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, error);
    if (!db_)
        return damaged(error);
    // Everything is read into locals first and moved into info and incompleteFolders only after
    // fillList succeeds.
    SavedListInfo read;
    int64_t recordCount = 0;
    std::vector<qsizetype> incomplete;
    if (ListFileError e = readInfo(read, recordCount); e.isError())
        return e;
    if (ListFileError e = readExcludeMasks(read.options.excludeMasks); e.isError())
        return e;
    if (ListFileError e = readFolders(); e.isError())
        return e;
    if (ListFileError e = readMarks(recordCount); e.isError())
        return e;
    if (ListFileError e = checkRecords(recordCount); e.isError())
        return e;
    for (const Mark& mark : marks_) {
        if (mark.incomplete)
            incomplete.push_back(qsizetype(mark.position));
    }
    if (ListFileError e = fillList(list, recordCount); e.isError())
        return e;
    info = std::move(read);
    if (incompleteFolders)
        *incompleteFolders = std::move(incomplete);
    return {};
}

} // namespace

// Each call builds its own reader, so no state carries over from one opening to the next.
ListFileError readSavedList(const std::string& path, const platform::FileHead& head,
                            ResultList& list, SavedListInfo& info, const std::atomic<bool>* cancel,
                            std::atomic<int64_t>* progress,
                            std::vector<qsizetype>* incompleteFolders)
{
    SavedListReader reader(path, cancel, progress);
    return reader.read(head, list, info, incompleteFolders);
}
