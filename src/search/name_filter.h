#pragma once

#include "search/search_error.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <optional>
#include <vector>

// Splits a filter text into items, scanning from the start:
//  1. characters with codes 0 to 32 (blanks, controls) are skipped;
//  2. an item starting with a double quote runs to the closing quote ("" inside
//     stands for one quote; an unclosed quote runs to the end); any other item
//     runs up to the first character with a code of 32 or less or the first ";";
//  3. after an item, codes 0 to 32 are skipped; a ";" there that is the last
//     character of the text adds one more, empty, item; the ";" and the codes
//     0 to 32 after it are skipped, and the next item starts.
// So "a;b", "a b" and "a ; b" give a and b; "a;" gives a and an empty item;
// "a;;b" gives a, an empty item and b; an empty or blank text gives no items.
// NUL counts as a blank, so no text can stall the scan.
QStringList splitFilterItems(const QString& filterText);

// Letters A to Z become a to z; every other character stays.
QString lowerAsciiLetters(const QString& text);

// One mask of the wildcard language, compiled. The whole name must match:
//  "*"      any run of characters, also none; several in a row are one run,
//           and a "?" right after a "*" adds nothing ("a*?" accepts "a");
//  "?"      exactly one character;
//  "[set]"  one character of the set: single characters and ranges "a-f" (a
//           range whose end lies before its start adds nothing; a "-" right
//           before "]" is a member); "!" right after "[" negates. Only codes
//           up to 255 are members: a character above 255 never matches a set
//           and always matches a negated one;
//  other    itself; A-Z and a-z compare without regard to case, every other
//           character (accented letters too) exactly.
// A character is one Unicode character: "?" and a set take a surrogate pair
// as one character; a lone surrogate (an undecodable byte of a file name) is
// one character of its own.
class Mask {
public:
    // Throws SearchError (class "MaskError") with the message
    // "'<mask>' is an invalid mask at (<n>)", n counted from 1 in UTF-16 code
    // units of the mask as given:
    //  - a set not closed by "]": n is one past the last character, where the
    //    "]" was expected ("[abc" -> 5);
    //  - an empty set, "[]" or "[!]": n is the position of the "]";
    //  - "-" as the first member of a set ("[-a]", "[!-a]"): the "-";
    //  - a 31st run of "*": the first "*" of that run (a run is a stretch of
    //    consecutive "*" characters).
    // The first fault from the left decides.
    explicit Mask(const QString& mask);
    ~Mask();
    Mask(Mask&&) noexcept;
    Mask& operator=(Mask&&) noexcept;

    bool matches(QStringView name) const;

    // True when the mask holds only "*" (and "?" made void by them), so it
    // accepts every name, the empty one included.
    bool acceptsEverything() const;

private:
    struct Compiled;
    std::unique_ptr<Compiled> compiled_;
};

// A filter for one search, used by one thread. With caseSensitive off the
// caller passes the text already lowered (lowerAsciiLetters), as the walks do,
// so the messages quote the items lowered. Each item is compiled when it is
// first tested and kept for every later name.
class NameFilter {
public:
    NameFilter(const QString& filterText, bool caseSensitive);
    ~NameFilter();
    NameFilter(NameFilter&&) noexcept;
    NameFilter& operator=(NameFilter&&) noexcept;

    // The items are tested in order; the first that accepts the name decides,
    // later items are not tested. Case-sensitive: an item accepts when it is
    // empty or occurs in the name as an exact substring (wildcards are plain
    // characters), and a filter without items accepts every name. Otherwise
    // an item accepts when the name matches it as a Mask; an empty item
    // accepts only the empty name, and a filter without items accepts
    // nothing. An invalid mask throws SearchError each time it is tested, so
    // "*;[abc" never throws while "*.txt;[abc" throws at the first name that
    // "*.txt" rejects.
    bool matches(QStringView name) const;

    // True when every name passes and matches() can never throw, so a caller
    // may skip testing names: case-sensitive with no items or an empty item,
    // or a mask that accepts everything preceded by valid masks only.
    bool acceptsEverything() const;

    // Compiles every item now and throws the SearchError of the first
    // invalid one, the error matching would raise when it reaches that item.
    void checkItems() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The filter text a search runs with: an empty text becomes "*" unless the
// search is case-sensitive (where an empty filter accepts every name anyway).
QString searchFilterText(const QString& filterText, bool caseSensitive);

// Checks every item of a search's filter before the search starts, so that
// an invalid filter never starts one: nothing when all items are valid,
// otherwise the error of the first invalid item ("'<item>' is an invalid mask
// at (<n>)", the item lowered when the search is not case-sensitive).
std::optional<SearchError> searchFilterError(const QString& filterText, bool caseSensitive);

// MatchesFilter(name, filter text): compiles the filter and tests one name.
bool MatchesFilter(const QString& name, const QString& filterText, bool caseSensitive);
