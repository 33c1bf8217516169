/*
 * Thin wrappers over the SQLite C API that turn its result codes into a bool or a null owner plus
 * a QString reason, and that carry path bytes in and out. Names go in as TEXT when they are valid
 * UTF-8 and as BLOB otherwise, and come back as bytes or as decoded text. fileUri builds the
 * percent-encoded "file:" URI for a path.
 */
#include "lists/sqlite_handles.h"

#include "platform/path_codec.h"

namespace sqlite {

Database open(const std::string& path, int flags, QString& error)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    // The handle is owned before rc is checked: SQLite can hand back a connection even when
    // opening fails, and returning null here lets the owner close it after its message has been
    // read.
    Database db(raw);
    if (rc != SQLITE_OK) {
        error = raw ? errorText(raw) : QString::fromUtf8(sqlite3_errstr(rc));
        return nullptr;
    }
    // Later failures on this connection then report extended result codes rather than only the
    // primary ones.
    sqlite3_extended_result_codes(raw, 1);
    return db;
}

QString errorText(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

bool exec(sqlite3* db, const char* sql, QString& error)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    error = errorText(db);
    return false;
}

Statement prepare(sqlite3* db, std::string_view sql, QString& error)
{
    sqlite3_stmt* raw = nullptr;
    // The length is passed, so sql need not end in a null byte; the persistent flag suits
    // statements that are kept and stepped many times.
    if (sqlite3_prepare_v3(db, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &raw,
                           nullptr) != SQLITE_OK) {
        error = errorText(db);
        return nullptr;
    }
    return Statement(raw);
}

int bindBytes(sqlite3_stmt* statement, int column, std::string_view bytes)
{
    // A null pointer would bind NULL: an empty name is an empty text.
    if (bytes.empty())
        return sqlite3_bind_text(statement, column, "", 0, SQLITE_STATIC);
    if (isValidUtf8(bytes))
        return sqlite3_bind_text64(statement, column, bytes.data(), bytes.size(), SQLITE_STATIC,
                                   SQLITE_UTF8);
    return sqlite3_bind_blob64(statement, column, bytes.data(), bytes.size(), SQLITE_STATIC);
}

int bindText(sqlite3_stmt* statement, int column, const QString& text)
{
    // bytes is a local that dies on return, so SQLite must copy it (SQLITE_TRANSIENT), unlike
    // bindBytes, which binds the caller's bytes in place.
    const std::string bytes = platform::encodePath(text);
    if (isValidUtf8(bytes))
        return sqlite3_bind_text64(statement, column, bytes.data(), bytes.size(), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
    return sqlite3_bind_blob64(statement, column, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
}

int bindOptional(sqlite3_stmt* statement, int column, const int64_t* value)
{
    return value ? sqlite3_bind_int64(statement, column, *value)
                 : sqlite3_bind_null(statement, column);
}

std::string_view columnBytes(sqlite3_stmt* statement, int column)
{
    // The pointer first, then the size (SQLite's own advice).
    const void* data = sqlite3_column_blob(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    if (!data || size <= 0)
        return {};
    return std::string_view(static_cast<const char*>(data), size_t(size));
}

QString columnText(sqlite3_stmt* statement, int column)
{
    return platform::decodePath(columnBytes(statement, column));
}

bool isValidUtf8(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size()) {
        // ASCII bytes pass one at a time; any other byte starts a sequence whose length and
        // validity utf8SequenceLength decides, 0 meaning invalid.
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t cp = 0;
        const int n = platform::utf8SequenceLength(bytes, i, cp);
        if (n == 0)
            return false;
        i += size_t(n);
    }
    return true;
}

std::string fileUri(const std::string& path, std::string_view query)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    // An authority would be read from "//"; a path that begins with it is
    // written with an empty authority first.
    if (path.starts_with("//"))
        uri += "//";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '/' || byte == '-' ||
                           byte == '_' || byte == '.' || byte == '~';
        if (plain) {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 15];
        }
    }
    if (!query.empty()) {
        uri += '?';
        uri += query;
    }
    return uri;
}

} // namespace sqlite
