#include "lists/saved_list_schema.h"

#include <string>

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
    id     INTEGER PRIMARY KEY,
    parent INTEGER,
    name   BLOB NOT NULL
);
CREATE TABLE records (
    position  INTEGER PRIMARY KEY,
    folder    INTEGER NOT NULL,
    name      BLOB NOT NULL,
    is_folder INTEGER NOT NULL,
    size      INTEGER,
    mtime     INTEGER,
    mtime_ns  INTEGER,
    length    INTEGER NOT NULL
);
CREATE TABLE marks (
    position   INTEGER PRIMARY KEY,
    not_read   INTEGER NOT NULL,
    incomplete INTEGER NOT NULL,
    problems   INTEGER NOT NULL
);
CREATE VIEW folder_paths AS
WITH RECURSIVE down (id, path) AS (
    SELECT id, name FROM folders WHERE parent IS NULL
    UNION ALL
    SELECT f.id,
           CASE WHEN typeof(down.path) = 'text' AND typeof(f.name) = 'text' THEN down.path || f.name
                ELSE CAST(down.path || f.name AS BLOB) END
    FROM down JOIN folders AS f ON f.parent = down.id
)
SELECT id, path FROM down;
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
       coalesce(m.not_read, 0) AS not_read,
       coalesce(m.incomplete, 0) AS incomplete,
       coalesce(m.problems, 0) AS problems
FROM records AS r
JOIN folder_paths AS f ON f.id = r.folder
LEFT JOIN marks AS m ON m.position = r.position;
)sql";

// Made once the folders are in: building it at the end is quicker than
// keeping it up to date row by row.
const char* const kCreateIndexes = "CREATE INDEX folders_by_parent ON folders (parent);";

std::string insertRecords(int rows)
{
    std::string sql =
        "INSERT INTO records (position, folder, name, is_folder, size, mtime, mtime_ns, length) "
        "VALUES ";
    for (int i = 0; i < rows; ++i)
        sql += i == 0 ? "(?, ?, ?, ?, ?, ?, ?, ?)" : ", (?, ?, ?, ?, ?, ?, ?, ?)";
    return sql;
}

const char* const kInsertFolder = "INSERT INTO folders (id, parent, name) VALUES (?1, ?2, ?3)";
const char* const kInsertMark =
    "INSERT INTO marks (position, not_read, incomplete, problems) VALUES (?1, ?2, 0, ?3)";
const char* const kInsertExcludeMask = "INSERT INTO exclude_masks (position, mask) VALUES (?1, ?2)";
const char* const kInsertInfo =
    "INSERT INTO info (format_version, origin, folder, walk_order, filter, case_sensitive, "
    "calculate_sizes, include_subfolders, list_kind, max_depth, one_file_system, follow_links, "
    "count_links_once, disk_usage, folder_timeout, min_size, max_size, newer_than, older_than, "
    "check_target, check_target_folder, host, started_ns, ended_ns, program_version, stopped, "
    "not_read_count, sizes_known, times_known, record_count) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, "
    "?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24, ?25, ?26, "
    "?27, ?28, ?29, ?30)";
const char* const kMarkIncomplete =
    "INSERT INTO marks (position, not_read, incomplete, problems) VALUES (?1, 0, 1, 0) "
    "ON CONFLICT (position) DO UPDATE SET incomplete = 1";

const char* const kSelectInfo =
    "SELECT format_version, origin, folder, walk_order, filter, case_sensitive, "
    "calculate_sizes, include_subfolders, list_kind, max_depth, one_file_system, follow_links, "
    "count_links_once, disk_usage, folder_timeout, min_size, max_size, newer_than, older_than, "
    "check_target, check_target_folder, host, started_ns, ended_ns, program_version, stopped, "
    "not_read_count, sizes_known, times_known, record_count FROM info";
const char* const kSelectExcludeMasks = "SELECT mask FROM exclude_masks ORDER BY position";
const char* const kSelectFolders = "SELECT id, parent, name FROM folders ORDER BY id";
const char* const kSelectRecords =
    "SELECT folder, name, is_folder, size, mtime, mtime_ns FROM records ORDER BY position";
// ?1: the largest folder id. Gives the count, the first and last position
// and how many records break the format where reading them would go wrong:
// a folder that is not there, a name that is not a TEXT or BLOB or holds a
// NUL byte (a path cut short there would name another file), a kind, size
// or nanoseconds out of range. Comparisons rather than typeof(), which
// costs more: numbers sort before texts and texts before BLOBs, and a
// condition that is NULL (a value missing) counts as broken.
const char* const kCheckRecords =
    "SELECT count(*), min(position), max(position), total(("
    "folder BETWEEN 0 AND ?1 AND name >= '' AND instr(name, char(0)) = 0"
    " AND is_folder IN (0, 1) AND (size IS NULL OR size >= 0)"
    " AND (mtime_ns IS NULL OR mtime_ns BETWEEN 0 AND 999999999)) IS NOT 1)"
    " FROM records";
const char* const kSelectMarks =
    "SELECT position, not_read, incomplete, problems FROM marks ORDER BY position";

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
