#include "lists/saved_list_writer.h"

#include "lists/saved_list_schema.h"
#include "platform/path_codec.h"
#include "search/name_check.h"

#include <QStringList>
#include <algorithm>
#include <utility>
#include <vector>

namespace schema = saved_list_schema;

namespace {

// Pages of 64 KiB: fewer page headers and b-tree levels for a file of
// millions of rows written in order.
constexpr char kPragmas[] = "PRAGMA page_size = 65536;"
                            "PRAGMA journal_mode = OFF;"
                            "PRAGMA synchronous = OFF;"
                            "PRAGMA locking_mode = EXCLUSIVE;"
                            "PRAGMA cache_size = -16384;";

} // namespace

SavedListWriter::~SavedListWriter()
{
    // An unfinished writer drops its statements, connection and file here; after a successful
    // finish db_ is already released, so only file_ and the maps are touched.
    discard();
}

// discard runs before the message is built, so the writer is empty again whatever step failed;
// path_ survives it and names the file, decoded for display.
ListFileError SavedListWriter::failure(QString reason)
{
    // reason may be error_, which discard() clears: it is a copy.
    discard();
    return ListFileError{QStringLiteral("Cannot save the list to \"%1\": %2")
                             .arg(platform::decodePath(path_), reason)};
}

// Only the first reason is kept, so the reported error is the earliest one; an empty reason
// becomes "unknown error" because a non-empty error_ is what marks the failed state for addRecords
// and finish.
bool SavedListWriter::failed(const QString& reason)
{
    if (error_.isEmpty())
        error_ = reason.isEmpty() ? QStringLiteral("unknown error") : reason;
    return false;
}

ListFileError SavedListWriter::begin(const std::string& path)
{
    // Clearing first lets one writer be begun again after an earlier list.
    discard();
    path_ = path;
    if (!file_.open(platform::decodePath(path)))
        return failure(file_.errorText());
    file_.closeForOtherWriter();
    QString error;
    // NOMUTEX drops SQLite's per-connection locking, so the connection must be used by one thread
    // at a time.
    db_ = sqlite::open(platform::encodePath(file_.writerPath()),
                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, error);
    if (!db_)
        return failure(error);
    const std::string identity =
        "PRAGMA application_id = " + std::to_string(schema::kApplicationId) +
        "; PRAGMA user_version = " + std::to_string(schema::kFormatVersion) + ";";
    if (!sqlite::exec(db_.get(), kPragmas, error) ||
        !sqlite::exec(db_.get(), identity.c_str(), error) ||
        !sqlite::exec(db_.get(), "BEGIN", error) ||
        !sqlite::exec(db_.get(), schema::kCreateTables, error))
        return failure(error);
    // Each prepare runs only if the one before succeeded, so the single check of insertMark_
    // covers all four and error holds the message of the one that failed.
    insertRecord_ = sqlite::prepare(db_.get(), schema::insertRecords(1), error);
    if (insertRecord_)
        insertRecords_ =
            sqlite::prepare(db_.get(), schema::insertRecords(schema::kRowsPerInsert), error);
    if (insertRecords_)
        insertFolder_ = sqlite::prepare(db_.get(), schema::kInsertFolder, error);
    if (insertFolder_)
        insertMark_ = sqlite::prepare(db_.get(), schema::kInsertMark, error);
    if (!insertMark_)
        return failure(error);
    return {};
}

// A folder prefix is stored as its parent's id and its last part with its
// "/" ("b/" of "/a/b/"; "/" itself has no parent). The parts are looked up
// from the deepest folder the prefix shares with the previous one (the
// chain), so a list in the order of a walk looks up each new folder once,
// by a short key.
int64_t SavedListWriter::folderPart(int64_t parent, std::string_view part)
{
    // The lookup takes a view; the part is copied into a string only when it is new.
    if (const auto found = folders_.find(FolderKeyView{parent, part}); found != folders_.end())
        return found->second;
    // Ids are dense from 0 in order of first sight, so the next id is the map's size: for "/a/"
    // the part "/" gets 0 and "a/" gets 1.
    const auto id = int64_t(folders_.size());
    folders_.emplace(FolderKey{parent, std::string(part)}, id);
    sqlite3_stmt* s = insertFolder_.get();
    sqlite3_bind_int64(s, 1, id);
    // A parent of -1 marks a root part ("/" or the empty prefix), stored with a NULL parent, which
    // is where folder_paths starts.
    if (parent >= 0)
        sqlite3_bind_int64(s, 2, parent);
    else
        sqlite3_bind_null(s, 2);
    sqlite::bindBytes(s, 3, part);
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) {
        failed(sqlite::errorText(db_.get()));
        // The map keeps the new key even when the row failed; error_ is set, so the writer is not
        // used further.
        return -1;
    }
    return id;
}

// Example: after "/a/b/" the chain holds ends 1, 3, 5 with ids 0, 1, 2. For "/a/c/" the common
// length is 3, the entry ending at 5 is dropped, and only "c/" is added under id 1. For "/a/bc/"
// the common length is 4, which still drops the entry ending at 5, since entries end just after a
// "/".
int64_t SavedListWriter::folderId(std::string_view prefix)
{
    // A path without "/" has the empty prefix: a folder of its own.
    if (prefix.empty())
        return folderPart(-1, prefix);
    if (!chain_.empty() && prefix == lastPrefix_)
        return chain_.back().id;
    const auto common = size_t(
        std::mismatch(prefix.begin(), prefix.end(), lastPrefix_.begin(), lastPrefix_.end()).first -
        prefix.begin());
    while (!chain_.empty() && chain_.back().end > common)
        chain_.pop_back();
    lastPrefix_.assign(prefix);
    size_t start = chain_.empty() ? 0 : chain_.back().end;
    int64_t id = chain_.empty() ? -1 : chain_.back().id;
    while (start < prefix.size()) {
        const size_t slash = prefix.find('/', start);
        const size_t end = slash == std::string_view::npos ? prefix.size() : slash + 1;
        id = folderPart(id, prefix.substr(start, end - start));
        if (id < 0) {
            // The chain is emptied on failure so no later call builds on a part that was never
            // stored.
            chain_.clear();
            return -1;
        }
        chain_.push_back({end, id});
        start = end;
    }
    return id;
}

// Binds the record at `position` to the columns from base + 1 on; its
// marks, if any, go in at once.
bool SavedListWriter::bindRecord(sqlite3_stmt* s, int base, const ResultList::RawView& r,
                                 int64_t position)
{
    // The prefix runs up to the last "/"; a folder's own record ("/data/")
    // is all prefix and has an empty name.
    const std::string_view path = r.fullPath;
    const size_t slash = path.rfind('/');
    // "/data/x.txt" splits into prefix "/data/" and name "x.txt"; "x" has the empty prefix and
    // name "x".
    const size_t split = slash == std::string_view::npos ? 0 : slash + 1;
    const int64_t folder = folderId(path.substr(0, split));
    if (folder < 0)
        return false;
    // Records come in order: after the first, SQLite gives each the next
    // position itself, which is quicker than checking a given one.
    if (position == 0)
        sqlite3_bind_int64(s, base + 1, position);
    else
        sqlite3_bind_null(s, base + 1);
    sqlite3_bind_int64(s, base + 2, folder);
    sqlite::bindBytes(s, base + 3, path.substr(split));
    sqlite3_bind_int(s, base + 4, r.folder ? 1 : 0);
    // A negative size stands for an unknown size and is stored as NULL; an unknown time sets both
    // time columns to NULL.
    if (r.size >= 0)
        sqlite3_bind_int64(s, base + 5, r.size);
    else
        sqlite3_bind_null(s, base + 5);
    if (r.mtime != kNoFileTime) {
        sqlite3_bind_int64(s, base + 6, r.mtime);
        sqlite3_bind_int64(s, base + 7, r.mtimeNanos);
    } else {
        sqlite3_bind_null(s, base + 6);
        sqlite3_bind_null(s, base + 7);
    }
    sqlite3_bind_int64(s, base + 8, r.length16);
    // Only records with a flag or a problem get a marks row; the entries view reads a missing row
    // as zeros.
    if (r.notRead || !r.problems.isEmpty()) {
        sqlite3_stmt* m = insertMark_.get();
        sqlite3_bind_int64(m, 1, position);
        sqlite3_bind_int(m, 2, r.notRead ? 1 : 0);
        sqlite3_bind_int64(m, 3, r.problems.bits());
        const int rc = sqlite3_step(m);
        sqlite3_reset(m);
        if (rc != SQLITE_DONE)
            return failed(sqlite::errorText(db_.get()));
    }
    return true;
}

bool SavedListWriter::addRecords(const ResultList& list, qsizetype from, qsizetype to)
{
    if (!error_.isEmpty() || !db_)
        return false;
    // Copied out of the list first, so that its lock is held briefly and
    // the writing happens without it.
    batchPaths_.clear();
    batch_.clear();
    batchEnds_.clear();
    // Only copying happens inside the callback, so the list's lock is held as briefly as the
    // comment above says.
    list.forEachRaw(from, to, [this](const ResultList::RawView& r) {
        batchPaths_.append(r.fullPath);
        batchEnds_.push_back(batchPaths_.size());
        batch_.push_back(r);
    });
    size_t begin = 0;
    // The views are made only after all copying, because appending to batchPaths_ can reallocate
    // it and move the bytes earlier views would point at; hence the ends are kept as offsets.
    for (size_t i = 0; i < batch_.size(); ++i) {
        batch_[i].fullPath = std::string_view(batchPaths_).substr(begin, batchEnds_[i] - begin);
        begin = batchEnds_[i];
    }
    // Many rows per statement: each run of a statement costs about what a
    // row does.
    size_t done = 0;
    while (done < batch_.size()) {
        // Example: 130 records go as two 64-row statements and then two single-row ones.
        const bool many = batch_.size() - done >= size_t(schema::kRowsPerInsert);
        sqlite3_stmt* s = many ? insertRecords_.get() : insertRecord_.get();
        const int rows = many ? schema::kRowsPerInsert : 1;
        for (int k = 0; k < rows; ++k) {
            // The k-th row's parameters start at k * kRecordColumns, and its position continues
            // from the records written by earlier calls.
            if (!bindRecord(s, k * schema::kRecordColumns, batch_[done + size_t(k)], written_ + k))
                return false;
        }
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE)
            return failed(sqlite::errorText(db_.get()));
        // written_ runs across all addRecords calls and is stored as record_count by writeInfo.
        written_ += rows;
        done += size_t(rows);
    }
    return true;
}

bool SavedListWriter::writeInfo(const SavedListInfo& info)
{
    QString error;
    sqlite::Statement masks = sqlite::prepare(db_.get(), schema::kInsertExcludeMask, error);
    if (!masks)
        return failed(error);
    const QStringList& excluded = info.options.excludeMasks;
    // Each mask's index becomes its position, so kSelectExcludeMasks reads them back in the same
    // order.
    for (qsizetype i = 0; i < excluded.size(); ++i) {
        sqlite3_bind_int64(masks.get(), 1, i);
        sqlite::bindText(masks.get(), 2, excluded[i]);
        if (sqlite3_step(masks.get()) != SQLITE_DONE)
            return failed(sqlite::errorText(db_.get()));
        sqlite3_reset(masks.get());
    }

    sqlite::Statement row = sqlite::prepare(db_.get(), schema::kInsertInfo, error);
    if (!row)
        return failed(error);
    sqlite3_stmt* s = row.get();
    const SearchOptions& o = info.options;
    const auto text = [s](int column, std::string_view words) {
        sqlite3_bind_text(s, column, words.data(), int(words.size()), SQLITE_TRANSIENT);
    };
    const auto optional = [s](int column, const std::optional<int64_t>& value) {
        sqlite::bindOptional(s, column, value ? &*value : nullptr);
    };
    // The parameter numbers follow the column order of kInsertInfo, ?1 to ?30.
    sqlite3_bind_int(s, 1, schema::kFormatVersion);
    text(2, info.source == ListSource::NcduExport ? "ncdu" : "search");
    sqlite::bindBytes(s, 3, info.folder);
    text(4, schema::walkOrderName(info.showAsFound));
    sqlite::bindText(s, 5, o.filterText);
    sqlite3_bind_int(s, 6, o.caseSensitive);
    sqlite3_bind_int(s, 7, o.calculateSizes);
    sqlite3_bind_int(s, 8, o.includeSubfolders);
    text(9, schema::listKindName(o.listKind));
    // A negative maxDepth stands for no limit and is stored as NULL.
    optional(10, o.maxDepth >= 0 ? std::optional<int64_t>(o.maxDepth) : std::nullopt);
    sqlite3_bind_int(s, 11, o.oneFileSystem);
    sqlite3_bind_int(s, 12, o.followLinks);
    sqlite3_bind_int(s, 13, o.countLinksOnce);
    sqlite3_bind_int(s, 14, o.diskUsage);
    sqlite3_bind_int(s, 15, o.folderTimeoutSeconds);
    optional(16, o.minSize);
    optional(17, o.maxSize);
    optional(18, o.newerThan);
    optional(19, o.olderThan);
    if (o.checkTarget)
        text(20, nameCheckTargetName(*o.checkTarget));
    else
        sqlite3_bind_null(s, 20);
    // The folder of the check target is stored only when there is a target; otherwise both columns
    // are NULL.
    if (o.checkTarget)
        sqlite::bindText(s, 21, o.checkTargetFolder);
    else
        sqlite3_bind_null(s, 21);
    sqlite::bindText(s, 22, info.hostName);
    sqlite3_bind_int64(s, 23, info.startedNs);
    sqlite3_bind_int64(s, 24, info.endedNs);
    sqlite::bindText(s, 25, info.programVersion);
    sqlite3_bind_int(s, 26, info.stopped);
    sqlite3_bind_int64(s, 27, info.notReadCount);
    sqlite3_bind_int(s, 28, info.sizesKnown);
    sqlite3_bind_int(s, 29, info.timesKnown);
    sqlite3_bind_int64(s, 30, written_);
    if (sqlite3_step(s) != SQLITE_DONE)
        return failed(sqlite::errorText(db_.get()));
    return true;
}

ListFileError SavedListWriter::finish(const SavedListInfo& info,
                                      std::span<const qsizetype> incompleteFolders)
{
    if (!db_)
        return failure(error_);
    // The incomplete marks are written only after the info row succeeds; kMarkIncomplete upserts,
    // so a record that already has a marks row keeps its not_read and problems and gets incomplete
    // = 1.
    if (error_.isEmpty() && writeInfo(info) && !incompleteFolders.empty()) {
        QString error;
        sqlite::Statement mark = sqlite::prepare(db_.get(), schema::kMarkIncomplete, error);
        if (!mark)
            failed(error);
        for (const qsizetype index : incompleteFolders) {
            if (!mark)
                break;
            sqlite3_bind_int64(mark.get(), 1, index);
            if (sqlite3_step(mark.get()) != SQLITE_DONE) {
                failed(sqlite::errorText(db_.get()));
                break;
            }
            sqlite3_reset(mark.get());
        }
    }
    QString error;
    // The index is built only after every row is in, and COMMIT ends the transaction opened in
    // begin.
    if (error_.isEmpty() && (!sqlite::exec(db_.get(), schema::kCreateIndexes, error) ||
                             !sqlite::exec(db_.get(), "COMMIT", error)))
        failed(error);
    if (!error_.isEmpty())
        return failure(error_);
    // The statements are finalized first because sqlite3_close refuses to close a connection with
    // open statements.
    insertRecord_.reset();
    insertRecords_.reset();
    insertFolder_.reset();
    insertMark_.reset();
    // If closing fails, db_ still owns the handle and the discard inside failure resets it; once
    // closed, the handle is released so it is not closed twice.
    if (sqlite3_close(db_.get()) != SQLITE_OK)
        return failure(sqlite::errorText(db_.get()));
    (void)db_.release();
    // file_ is committed only after the database is closed and all its writes have finished.
    if (!file_.commit())
        return failure(file_.errorText());
    folders_.clear();
    return {};
}

void SavedListWriter::discard()
{
    // The statements are dropped before the connection they belong to.
    insertRecord_.reset();
    insertRecords_.reset();
    insertFolder_.reset();
    insertMark_.reset();
    db_.reset();
    file_.discard();
    folders_.clear();
    chain_.clear();
    lastPrefix_.clear();
    // Resetting written_ and error_ lets begin start a fresh list with positions from 0.
    written_ = 0;
    error_.clear();
}
