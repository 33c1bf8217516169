#include "lists/saved_list_schema.h"

namespace saved_list_schema {

// Path bytes (folder, prefixes, names, masks) are TEXT when they are valid
// UTF-8 and BLOB otherwise. Their columns are declared BLOB: SQLite keeps
// either kind as it is, and a reader that goes by the declared type takes
// bytes, never a text it would have to find valid.
const char* const kCreateTables = R"sql(
CREATE TABLE info (
    format_version      INTEGER NOT NULL,
    origin              TEXT NOT NULL,
    folder              BLOB NOT NULL,
    walk_order          TEXT NOT NULL,
    filter              BLOB NOT NULL,
    case_sensitive      INTEGER NOT NULL,
    calculate_sizes     INTEGER NOT NULL,
    include_subfolders  INTEGER NOT NULL,
    list_kind           TEXT NOT NULL,
    max_depth           INTEGER,
    one_file_system     INTEGER NOT NULL,
    follow_links        INTEGER NOT NULL,
    count_links_once    INTEGER NOT NULL,
    disk_usage          INTEGER NOT NULL,
    folder_timeout      INTEGER NOT NULL,
    min_size            INTEGER,
    max_size            INTEGER,
    newer_than          INTEGER,
    older_than          INTEGER,
    check_target        TEXT,
    check_target_folder BLOB,
    host                TEXT NOT NULL,
    started_ns          INTEGER NOT NULL,
    ended_ns            INTEGER NOT NULL,
    program_version     TEXT NOT NULL,
    stopped             INTEGER NOT NULL,
    not_read_count      INTEGER NOT NULL,
    sizes_known         INTEGER NOT NULL,
    times_known         INTEGER NOT NULL,
    record_count        INTEGER NOT NULL
);
CREATE TABLE exclude_masks (
    position INTEGER PRIMARY KEY,
    mask     BLOB NOT NULL
);
CREATE TABLE folders (
    id   INTEGER PRIMARY KEY,
    path BLOB NOT NULL
);
CREATE TABLE records (
    position   INTEGER PRIMARY KEY,
    folder     INTEGER NOT NULL,
    name       BLOB NOT NULL,
    is_folder  INTEGER NOT NULL,
    size       INTEGER,
    mtime      INTEGER,
    mtime_ns   INTEGER NOT NULL,
    length     INTEGER NOT NULL,
    not_read   INTEGER NOT NULL,
    incomplete INTEGER NOT NULL,
    problems   INTEGER NOT NULL
);
CREATE VIEW entries AS
SELECT r.position AS position,
       CASE WHEN typeof(f.path) = 'text' AND typeof(r.name) = 'text' THEN f.path || r.name
            ELSE CAST(f.path || r.name AS BLOB) END AS path,
       r.name AS name,
       CASE r.is_folder WHEN 0 THEN 'file' ELSE 'folder' END AS type,
       r.size AS size,
       r.mtime AS mtime,
       r.mtime_ns AS mtime_ns,
       strftime('%Y-%m-%dT%H:%M:%SZ', r.mtime, 'unixepoch') AS modified_utc,
       r.length AS length,
       r.not_read AS not_read,
       r.incomplete AS incomplete,
       r.problems AS problems
FROM records AS r JOIN folders AS f ON f.id = r.folder;
)sql";

const char* const kInsertRecord =
    "INSERT INTO records (position, folder, name, is_folder, size, mtime, mtime_ns, length, "
    "not_read, incomplete, problems) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 0, ?10)";
const char* const kInsertFolder = "INSERT INTO folders (id, path) VALUES (?1, ?2)";
const char* const kInsertExcludeMask = "INSERT INTO exclude_masks (position, mask) VALUES (?1, ?2)";
const char* const kInsertInfo =
    "INSERT INTO info (format_version, origin, folder, walk_order, filter, case_sensitive, "
    "calculate_sizes, include_subfolders, list_kind, max_depth, one_file_system, follow_links, "
    "count_links_once, disk_usage, folder_timeout, min_size, max_size, newer_than, older_than, "
    "check_target, check_target_folder, host, started_ns, ended_ns, program_version, stopped, "
    "not_read_count, sizes_known, times_known, record_count) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, "
    "?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24, ?25, ?26, "
    "?27, ?28, ?29, ?30)";
const char* const kMarkIncomplete = "UPDATE records SET incomplete = 1 WHERE position = ?1";

const char* const kSelectInfo =
    "SELECT format_version, origin, folder, walk_order, filter, case_sensitive, "
    "calculate_sizes, include_subfolders, list_kind, max_depth, one_file_system, follow_links, "
    "count_links_once, disk_usage, folder_timeout, min_size, max_size, newer_than, older_than, "
    "check_target, check_target_folder, host, started_ns, ended_ns, program_version, stopped, "
    "not_read_count, sizes_known, times_known, record_count FROM info";
const char* const kSelectExcludeMasks = "SELECT mask FROM exclude_masks ORDER BY position";
const char* const kSelectFolders = "SELECT id, path FROM folders ORDER BY id";
const char* const kSelectRecords =
    "SELECT position, folder, name, is_folder, size, mtime, mtime_ns, length, not_read, "
    "incomplete, problems FROM records ORDER BY position";

std::string_view walkOrderName(bool showAsFound)
{
    return showAsFound ? "as-found" : "grouped";
}

std::optional<bool> parseWalkOrder(std::string_view name)
{
    if (name == "grouped")
        return false;
    if (name == "as-found")
        return true;
    return std::nullopt;
}

std::string_view listKindName(ListKind kind)
{
    switch (kind) {
    case ListKind::Files:
        return "files";
    case ListKind::Folders:
        return "folders";
    case ListKind::Both:
        break;
    }
    return "both";
}

std::optional<ListKind> parseListKind(std::string_view name)
{
    if (name == "both")
        return ListKind::Both;
    if (name == "files")
        return ListKind::Files;
    if (name == "folders")
        return ListKind::Folders;
    return std::nullopt;
}

} // namespace saved_list_schema
