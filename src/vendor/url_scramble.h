#pragma once

#include <QString>

// The stored form of the download page: the text's UTF-8 bytes, each XOR-ed
// with the high byte of a 16-bit key that advances with every written byte,
// stored as two upper-case hexadecimal digits per byte. It keeps the address
// from being read or edited at a glance; it is no encryption.
QString scrambleUrl(const QString& text);

// The inverse of scrambleUrl; digits of either case are read. A text that is
// not made of hexadecimal digit pairs (a stray character, an odd count)
// gives an empty text.
QString unscrambleUrl(const QString& stored);
