#include "lists/saved_list_reader.h"

#include "lists/list_file_messages.h"
#include "lists/saved_list_schema.h"
#include "lists/sqlite_handles.h"
#include "platform/local_time.h"
#include "platform/path_codec.h"
#include "search/name_check.h"
#include "search/result_list.h"

#include <climits>
#include <cstring>
#include <utility>

namespace schema = saved_list_schema;
namespace messages = list_file_messages;

namespace {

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
    explicit Row(sqlite3_stmt* s) : s_(s) {}
    bool ok() const { return ok_; }

    int64_t integer(int c, int64_t low = INT64_MIN, int64_t high = INT64_MAX)
    {
        if (sqlite3_column_type(s_, c) != SQLITE_INTEGER)
            return bad(0);
        const int64_t v = sqlite3_column_int64(s_, c);
        return v < low || v > high ? bad(0) : v;
    }
    bool flag(int c) { return integer(c, 0, 1) != 0; }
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
    ListFileError checkRecords(int64_t recordCount, std::vector<qsizetype>& incomplete);
    ListFileError fillList(ResultList& list, int64_t recordCount);
    bool cancelled() const { return cancel_ && cancel_->load(std::memory_order_relaxed); }

    struct Folder {
        std::string path;
        uint32_t length16 = 0;
    };

    const std::string& path_;
    const std::atomic<bool>* cancel_;
    std::atomic<int64_t>* progress_;
    sqlite::Database db_;
    sqlite::Statement records_;
    std::vector<Folder> folders_;
};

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
    if (!row.ok() || !walkOrder || !kind || !checkKnown || (origin != "search" && origin != "ncdu"))
        return damaged(QStringLiteral("its search is not described as the format says"));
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
        const std::string_view path = row.bytes(1);
        // Ids count from 0; a folder's path is empty or ends in "/", and no
        // path holds a NUL byte.
        if (!row.ok() || id != int64_t(folders_.size()) || (!path.empty() && path.back() != '/') ||
            path.find('\0') != std::string_view::npos)
            return damaged(QStringLiteral("a folder is not stored as the format says"));
        folders_.push_back(Folder{std::string(path), uint32_t(platform::decodedLength(path))});
    }
    return rc == SQLITE_DONE ? ListFileError{} : sqliteFailure();
}

// The first pass: every record is read and checked, nothing is kept but the
// places of the folders marked incomplete.
ListFileError SavedListReader::checkRecords(int64_t recordCount, std::vector<qsizetype>& incomplete)
{
    QString error;
    records_ = sqlite::prepare(db_.get(), schema::kSelectRecords, error);
    if (!records_)
        return damaged(error);
    sqlite3_stmt* s = records_.get();
    int64_t index = 0;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        if ((index & 4095) == 0) {
            if (cancelled())
                return messages::cancelled(path_);
            if (progress_)
                progress_->store(index / 2, std::memory_order_relaxed);
        }
        Row row(s);
        const int64_t position = row.integer(0);
        const int64_t folder = row.integer(1, 0, int64_t(folders_.size()) - 1);
        const std::string_view name = row.bytes(2);
        const bool isFolder = row.flag(3);
        row.optional(4, 0);
        row.optional(5);
        row.integer(6, 0, 999'999'999);
        const int64_t length16 = row.integer(7, 0, UINT32_MAX);
        row.flag(8);
        const bool cut = row.flag(9);
        row.integer(10, 0, UINT32_MAX);
        if (!row.ok() || position != index)
            return damaged(QStringLiteral("record %1 is not stored as the format says").arg(index));
        const Folder& f = folders_[size_t(folder)];
        // A name is one component; a record without one is its folder's own
        // ("/data/") and must have a folder.
        if (name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos ||
            (name.empty() && f.path.empty()) ||
            uint64_t(length16) != uint64_t(f.length16) + uint64_t(platform::decodedLength(name)))
            return damaged(QStringLiteral("the path of record %1 is not valid").arg(index));
        (void)isFolder;
        if (cut)
            incomplete.push_back(qsizetype(index));
        ++index;
    }
    if (rc != SQLITE_DONE)
        return sqliteFailure();
    if (index != recordCount)
        return damaged(QStringLiteral("it holds %1 of its %2 records").arg(index).arg(recordCount));
    return {};
}

// The second pass: the records, checked already, go into the list.
ListFileError SavedListReader::fillList(ResultList& list, int64_t recordCount)
{
    sqlite3_stmt* s = records_.get();
    sqlite3_reset(s);
    list.clear();
    platform::LocalTimeConverter clock;
    std::string path;
    int64_t index = 0;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const Folder& f = folders_[size_t(sqlite3_column_int64(s, 1))];
        const std::string_view name = sqlite::columnBytes(s, 2);
        path.assign(f.path);
        path.append(name);
        NewRecord r;
        r.fullPath = path;
        r.length16 = uint32_t(sqlite3_column_int64(s, 7));
        if (!name.empty() && !f.path.empty()) {
            r.nameOffset = f.path.size();
            r.nameLength16 = r.length16 - f.length16;
        }
        r.folder = sqlite3_column_int(s, 3) != 0;
        r.size = sqlite3_column_type(s, 4) == SQLITE_NULL ? -1 : sqlite3_column_int64(s, 4);
        if (sqlite3_column_type(s, 5) != SQLITE_NULL) {
            r.mtime = sqlite3_column_int64(s, 5);
            r.mtimeNanos = uint32_t(sqlite3_column_int64(s, 6));
            r.localMinute = clock.localMinute(r.mtime);
        } else {
            r.localMinute = platform::kNoLocalMinute;
        }
        r.notRead = sqlite3_column_int(s, 8) != 0;
        r.problems = NameProblems::fromBits(uint32_t(sqlite3_column_int64(s, 10)));
        list.append(r);
        ++index;
        if (progress_ && (index & 4095) == 0)
            progress_->store((recordCount + index) / 2, std::memory_order_relaxed);
    }
    if (progress_)
        progress_->store(recordCount, std::memory_order_relaxed);
    // Read and checked once already: a failure now is one of the disk.
    if (rc != SQLITE_DONE || index != recordCount) {
        list.clear();
        return sqliteFailure();
    }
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
    db_ = sqlite::open(sqlite::fileUri(path_, "mode=ro&immutable=1"),
                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, error);
    if (!db_)
        return damaged(error);
    SavedListInfo read;
    int64_t recordCount = 0;
    std::vector<qsizetype> incomplete;
    if (ListFileError e = readInfo(read, recordCount); e.isError())
        return e;
    if (ListFileError e = readExcludeMasks(read.options.excludeMasks); e.isError())
        return e;
    if (ListFileError e = readFolders(); e.isError())
        return e;
    if (ListFileError e = checkRecords(recordCount, incomplete); e.isError())
        return e;
    if (ListFileError e = fillList(list, recordCount); e.isError())
        return e;
    info = std::move(read);
    if (incompleteFolders)
        *incompleteFolders = std::move(incomplete);
    return {};
}

} // namespace

ListFileError readSavedList(const std::string& path, const platform::FileHead& head,
                            ResultList& list, SavedListInfo& info, const std::atomic<bool>* cancel,
                            std::atomic<int64_t>* progress,
                            std::vector<qsizetype>* incompleteFolders)
{
    SavedListReader reader(path, cancel, progress);
    return reader.read(head, list, info, incompleteFolders);
}
