#include "lists/saved_list_writer.h"

#include "lists/saved_list_schema.h"
#include "platform/path_codec.h"
#include "search/name_check.h"

#include <QStringList>
#include <utility>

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
    discard();
}

ListFileError SavedListWriter::failure(QString reason)
{
    // reason may be error_, which discard() clears: it is a copy.
    discard();
    return ListFileError{QStringLiteral("Cannot save the list to \"%1\": %2")
                             .arg(platform::decodePath(path_), reason)};
}

bool SavedListWriter::failed(const QString& reason)
{
    if (error_.isEmpty())
        error_ = reason.isEmpty() ? QStringLiteral("unknown error") : reason;
    return false;
}

ListFileError SavedListWriter::begin(const std::string& path)
{
    discard();
    path_ = path;
    if (!file_.open(platform::decodePath(path)))
        return failure(file_.errorText());
    file_.closeForOtherWriter();
    QString error;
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
    insertRecord_ = sqlite::prepare(db_.get(), schema::kInsertRecord, error);
    if (insertRecord_)
        insertFolder_ = sqlite::prepare(db_.get(), schema::kInsertFolder, error);
    if (!insertFolder_)
        return failure(error);
    return {};
}

int64_t SavedListWriter::folderId(std::string_view prefix)
{
    if (lastFolder_ >= 0 && prefix == lastPrefix_)
        return lastFolder_;
    lastPrefix_.assign(prefix);
    const auto [it, added] = folders_.try_emplace(lastPrefix_, int64_t(folders_.size()));
    lastFolder_ = it->second;
    if (added) {
        sqlite3_stmt* s = insertFolder_.get();
        sqlite3_bind_int64(s, 1, lastFolder_);
        sqlite::bindBytes(s, 2, it->first);
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE) {
            failed(sqlite::errorText(db_.get()));
            return -1;
        }
    }
    return lastFolder_;
}

bool SavedListWriter::add(const ResultList::RawView& r)
{
    if (!error_.isEmpty() || !db_)
        return false;
    // The prefix runs up to the last "/"; a folder's own record ("/data/")
    // is all prefix and has an empty name.
    const std::string_view path = r.fullPath;
    const size_t slash = path.rfind('/');
    const size_t split = slash == std::string_view::npos ? 0 : slash + 1;
    const int64_t folder = folderId(path.substr(0, split));
    if (folder < 0)
        return false;
    sqlite3_stmt* s = insertRecord_.get();
    sqlite3_bind_int64(s, 1, written_);
    sqlite3_bind_int64(s, 2, folder);
    sqlite::bindBytes(s, 3, path.substr(split));
    sqlite3_bind_int(s, 4, r.folder ? 1 : 0);
    if (r.size >= 0)
        sqlite3_bind_int64(s, 5, r.size);
    else
        sqlite3_bind_null(s, 5);
    if (r.mtime != kNoFileTime) {
        sqlite3_bind_int64(s, 6, r.mtime);
        sqlite3_bind_int64(s, 7, r.mtimeNanos);
    } else {
        sqlite3_bind_null(s, 6);
        sqlite3_bind_int64(s, 7, 0);
    }
    sqlite3_bind_int64(s, 8, r.length16);
    sqlite3_bind_int(s, 9, r.notRead ? 1 : 0);
    sqlite3_bind_int64(s, 10, r.problems.bits());
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc != SQLITE_DONE)
        return failed(sqlite::errorText(db_.get()));
    ++written_;
    return true;
}

bool SavedListWriter::writeInfo(const SavedListInfo& info)
{
    QString error;
    sqlite::Statement masks = sqlite::prepare(db_.get(), schema::kInsertExcludeMask, error);
    if (!masks)
        return failed(error);
    const QStringList& excluded = info.options.excludeMasks;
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
    sqlite3_bind_int(s, 1, schema::kFormatVersion);
    text(2, info.source == ListSource::NcduExport ? "ncdu" : "search");
    sqlite::bindBytes(s, 3, info.folder);
    text(4, schema::walkOrderName(info.showAsFound));
    sqlite::bindText(s, 5, o.filterText);
    sqlite3_bind_int(s, 6, o.caseSensitive);
    sqlite3_bind_int(s, 7, o.calculateSizes);
    sqlite3_bind_int(s, 8, o.includeSubfolders);
    text(9, schema::listKindName(o.listKind));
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
    if (error_.isEmpty() && !sqlite::exec(db_.get(), "COMMIT", error))
        failed(error);
    if (!error_.isEmpty())
        return failure(error_);
    insertRecord_.reset();
    insertFolder_.reset();
    if (sqlite3_close(db_.get()) != SQLITE_OK)
        return failure(sqlite::errorText(db_.get()));
    (void)db_.release();
    if (!file_.commit())
        return failure(file_.errorText());
    folders_.clear();
    return {};
}

void SavedListWriter::discard()
{
    insertRecord_.reset();
    insertFolder_.reset();
    db_.reset();
    file_.discard();
    folders_.clear();
    lastPrefix_.clear();
    lastFolder_ = -1;
    written_ = 0;
    error_.clear();
}
