#pragma once

#include "search/search_host.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The saved-list file: one SQLite database. docs/list-format.md describes
// the tables for the people who query them; this is the one place the
// program states them.
namespace saved_list_schema {

// PRAGMA application_id of every saved list: "TdlS".
inline constexpr int32_t kApplicationId = 0x54646C53;

// PRAGMA user_version: the format of the tables. A reader opens every
// format up to the one it knows and refuses a newer one.
inline constexpr int kFormatVersion = 1;

// The first bytes of every SQLite database file.
inline constexpr std::string_view kSqliteHeader{"SQLite format 3\0", 16};

// Makes the tables and views of kFormatVersion in an empty database, and
// the index that the views use once the rows are in.
extern const char* const kCreateTables;
extern const char* const kCreateIndexes;

// The statements that fill them, one row each but for records; the values
// are bound. insertRecords(n) adds n records, each of kRecordColumns
// values (position, folder, name, is_folder, size, mtime, mtime_ns, length).
inline constexpr int kRecordColumns = 8;
inline constexpr int kRowsPerInsert = 64;
std::string insertRecords(int rows);
extern const char* const kInsertFolder;
extern const char* const kInsertMark;
extern const char* const kInsertExcludeMask;
extern const char* const kInsertInfo;
extern const char* const kMarkIncomplete;

// The statements that read them.
extern const char* const kSelectInfo;
extern const char* const kSelectExcludeMasks;
extern const char* const kSelectFolders;
extern const char* const kSelectRecords;
extern const char* const kCheckRecords;
extern const char* const kSelectMarks;

// The words the info table uses for the walk order and the list kind.
std::string_view walkOrderName(bool showAsFound);
std::optional<bool> parseWalkOrder(std::string_view name);
std::string_view listKindName(ListKind kind);
std::optional<ListKind> parseListKind(std::string_view name);

// Bits of the records' problems column: bit n stands for the rule n of
// NameRule (name_check_rules.h), whose order is fixed.

} // namespace saved_list_schema
