#pragma once

#include <sqlite3.h>

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Small owners of SQLite's connection and statement, and the few helpers
// the list file needs. Values always go in through bound parameters.
namespace sqlite {

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Opens the file of the given path bytes with the flags of sqlite3_open_v2
// (SQLITE_OPEN_URI is added when uri is set). On failure returns null with
// error set to SQLite's reason.
Database open(const std::string& path, int flags, QString& error);

// The connection's last error, in words.
QString errorText(sqlite3* db);

// Runs statements that take no values; false with error on a failure.
bool exec(sqlite3* db, const char* sql, QString& error);

// Prepares one statement; null with error on a failure.
Statement prepare(sqlite3* db, std::string_view sql, QString& error);

// Binds bytes as TEXT when they are valid UTF-8, else as a BLOB of the raw
// bytes: a name stays readable text where it can, and exact where it cannot.
// The bytes must live until the statement is stepped.
int bindBytes(sqlite3_stmt* statement, int column, std::string_view bytes);
int bindText(sqlite3_stmt* statement, int column, const QString& text);
// Binds value, or NULL when it is absent.
int bindOptional(sqlite3_stmt* statement, int column, const int64_t* value);

// The bytes of a TEXT or BLOB column (empty for NULL). Valid until the
// statement is stepped, reset or finalized.
std::string_view columnBytes(sqlite3_stmt* statement, int column);
// A TEXT column as text (its bytes decoded like a file name).
QString columnText(sqlite3_stmt* statement, int column);

// Whether bytes are valid UTF-8 (no overlong forms, no surrogates).
bool isValidUtf8(std::string_view bytes);

// A URI of SQLite ("file:...") for a path, every byte that a URI cannot
// carry percent-encoded, so that any path bytes reach the file system
// unchanged; query holds the parameters ("mode=ro&immutable=1").
std::string fileUri(const std::string& path, std::string_view query);

} // namespace sqlite
