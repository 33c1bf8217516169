#pragma once

#include "search/search_error.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// Splits a filter text into items: separated by ";" or by characters with
// codes 1 to 32; a double-quoted item keeps its blanks ("" inside stands for
// one quote); a ";" at the very end adds an empty item; an empty or blank
// text gives no items.
QStringList SplitFilterItems(const QString& filterText);

// Letters A to Z become a to z; every other character stays.
QString LowerAsciiLetters(const QString& text);

// One mask of the wildcard language, compiled: "*" any run (several count as
// one; a "?" right after "*" adds nothing), "?" one character, "[set]" with
// ranges a-f and "!" negation (members up to code 255 only), letters A-Z/a-z
// without regard to case, everything else exactly; the whole name must match.
class Mask {
public:
    // Throws SearchError "'%s' is an invalid mask at (%d)" for an unclosed or
    // empty set, "-" as a set's first member, or more than 30 runs of "*".
    explicit Mask(const QString& mask);
    ~Mask();
    Mask(Mask&&) noexcept;
    Mask& operator=(Mask&&) noexcept;

    bool matches(QStringView name) const;

private:
    struct Compiled;
    std::unique_ptr<Compiled> compiled_;
};

// A filter compiled once for a search. With caseSensitive off the caller
// passes the text already lowered (LowerAsciiLetters), as the walks do.
class NameFilter {
public:
    NameFilter(const QString& filterText, bool caseSensitive);
    ~NameFilter();
    NameFilter(NameFilter&&) noexcept;
    NameFilter& operator=(NameFilter&&) noexcept;

    // MatchesFilter: the first item that accepts the name decides; no items
    // accept nothing, except that an empty filter in case-sensitive mode
    // accepts every name. Case-sensitive items accept when empty or when
    // they occur in the name; masks must match the whole name. An invalid
    // mask throws SearchError when it is first tested.
    bool matches(QStringView name) const;

    // True when every name passes ("*" among the leading items, ...), so a
    // caller may skip decoding names.
    bool acceptsEverything() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// MatchesFilter(name, filter text): compiles and tests once.
bool MatchesFilter(const QString& name, const QString& filterText, bool caseSensitive);
