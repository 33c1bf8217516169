#pragma once

#include <QString>
#include <string>
#include <string_view>

// File names on Linux are bytes and need not be UTF-8. Texts of the program
// are UTF-16. The two directions below are lossless for any byte string:
// a byte that is not part of valid UTF-8 decodes to the lone surrogate
// U+DC80 + (byte - 0x80) and encodes back to that byte ("surrogate escape").
// No code outside platform/ turns a path text into bytes by other means.
namespace platform {

// Length of the valid UTF-8 sequence starting at s[i] (i < s.size()), or 0
// if the bytes there are not valid UTF-8 (overlong forms, encoded surrogates
// and values above U+10FFFF are invalid). Stores the code point in cp.
int utf8SequenceLength(std::string_view s, size_t i, char32_t& cp);

// Decodes path bytes into text; never fails.
QString decodePath(std::string_view bytes);

// Appends the decoded text of `bytes` to `out`; returns the number of UTF-16
// code units appended.
qsizetype appendDecodedPath(QString& out, std::string_view bytes);

// Number of UTF-16 code units decodePath(bytes) would produce.
qsizetype decodedLength(std::string_view bytes);

// Encodes text back into the path bytes it was decoded from. A lone surrogate
// that is not an escaped byte (it cannot come from decodePath) is written as
// its three-byte form.
std::string encodePath(QStringView text);

// encodePath without trailing "/" (the root keeps its one "/"): the path of
// a folder's own record names the folder itself.
std::string encodePathWithoutTrailingSlash(QStringView text);

// Valid UTF-8 for files and texts that leave the program (exports, clipboard
// text): an escaped byte shows as U+FFFD.
QByteArray toValidUtf8(QStringView text);

} // namespace platform
