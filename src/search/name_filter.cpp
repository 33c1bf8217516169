/*
 * Turns filter text into items and tests file names against them. splitFilterItems cuts the text
 * into items. In case-sensitive mode each item is an exact substring searched with QStringMatcher.
 * Otherwise each item is compiled, on first use, into a Mask: a token list whose trailing literals
 * are checked against the name's end before matchRange walks the rest, backtracking only the last
 * star. NameFilter keeps each item's compiled Mask or its SearchError, so an invalid item throws
 * again each time it is reached. searchFilterError builds a throwaway filter that compiles every
 * item up front.
 */
#include "search/name_filter.h"

#include <QStringMatcher>
#include <array>
#include <cstdint>
#include <optional>

namespace {

// compileMask throws at the first "*" of the run that goes past this count, so a 31st run fails.
constexpr int kMaxStarRuns = 30;

bool isBlank(char16_t c)
{
    return c <= 32;
}

char16_t foldAscii(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

// Code units taken by the character at i: two for a surrogate pair.
qsizetype charLength(const char16_t* s, qsizetype n, qsizetype i)
{
    // A high surrogate at the last unit or not followed by a low surrogate counts as one
    // character, as does a lone low surrogate.
    return (QChar::isHighSurrogate(s[i]) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) ? 2 : 1;
}

[[noreturn]] void throwInvalidMask(const QString& mask, qsizetype position)
{
    throw SearchError(QStringLiteral("MaskError"),
                      QLatin1Char('\'') + mask + QLatin1String("' is an invalid mask at (") +
                          QString::number(position) + QLatin1Char(')'));
}

// Members of a set among the codes 0 to 255.
class CharSet {
public:
    // Four 64-bit words hold the 256 codes: code >> 6 picks the word and code & 63 the bit, so
    // code 200 is bit 8 of word 3; callers keep code at 255 or below.
    void add(unsigned code) { bits_[code >> 6] |= std::uint64_t(1) << (code & 63); }
    bool has(unsigned code) const { return (bits_[code >> 6] >> (code & 63)) & 1; }

    void addRange(char16_t first, char16_t last)
    {
        // A range whose first is above its last adds nothing, and one ending above 255 adds
        // members only up to 255.
        for (unsigned code = first; code <= last && code <= 255; ++code)
            add(code);
    }

    // A letter in the set brings its other case along.
    void closeOverAsciiCase()
    {
        // Runs after every member is added, so the range "A-C" also admits a to c.
        for (unsigned lower = 'a'; lower <= 'z'; ++lower) {
            const unsigned upper = lower - ('a' - 'A');
            if (has(lower) || has(upper)) {
                add(lower);
                add(upper);
            }
        }
    }

private:
    std::array<std::uint64_t, 4> bits_{};
};

struct Token {
    enum Kind : std::uint8_t { Literal, AnyChar, Set, Star };
    Kind kind;
    bool negated = false;
    char16_t literal = 0;  // folded to lower case
    std::uint32_t set = 0; // index into Mask::Compiled::sets
};

} // namespace

QStringList splitFilterItems(const QString& filterText)
{
    QStringList items;
    const auto* s = reinterpret_cast<const char16_t*>(filterText.constData());
    const qsizetype n = filterText.size();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < n && isBlank(s[i]))
            ++i;
    };

    skipBlanks();
    while (i < n) {
        // A quoted item ends at its closing quote; text right after it with no blank or ";"
        // between starts a new item, so "a" followed by b gives a and b.
        if (s[i] == u'"') {
            QString item;
            for (++i; i < n; ++i) {
                if (s[i] == u'"') {
                    // On a doubled quote i moves to the second quote, which the append below keeps
                    // as the one literal quote.
                    if (i + 1 < n && s[i + 1] == u'"') {
                        ++i;
                    } else {
                        ++i;
                        break;
                    }
                }
                item.append(QChar(s[i]));
            }
            items.append(item);
        } else {
            const qsizetype start = i;
            // An unquoted item also stops before ";", so in "a;;b" the loop comes back to the
            // second ";" and takes a zero-length, empty item there.
            while (i < n && !isBlank(s[i]) && s[i] != u';')
                ++i;
            items.append(filterText.mid(start, i - start));
        }
        skipBlanks();
        if (i < n && s[i] == u';') {
            // Only a ";" that is the text's very last character adds the empty item: "a; " gives
            // just a, while ";" alone gives two empty items, one taken before it and one here.
            if (i == n - 1)
                items.append(QString());
            ++i;
            skipBlanks();
        }
    }
    return items;
}

QString lowerAsciiLetters(const QString& text)
{
    QString lowered = text;
    char16_t* s = nullptr;
    for (qsizetype i = 0; i < lowered.size(); ++i) {
        const char16_t c = lowered.at(i).unicode();
        if (c >= u'A' && c <= u'Z') {
            // data() is called only at the first A to Z, so a text without capitals is returned
            // still sharing the original's buffer.
            if (!s)
                s = reinterpret_cast<char16_t*>(lowered.data()); // detaches once
            s[i] = foldAscii(c);
        }
    }
    return lowered;
}

// ---------------------------------------------------------------------------

struct Mask::Compiled {
    std::vector<Token> tokens;
    std::vector<CharSet> sets;
    bool acceptsEverything = false;
    // Fewest code units a matching name holds (every token but "*" takes one
    // or more).
    qsizetype minLength = 0;
    // Literal tokens at the end of the mask; each takes exactly one code unit,
    // so they are checked against the name's end first.
    qsizetype literalTail = 0;

    bool matchOne(const Token& token, const char16_t* s, qsizetype n, qsizetype i,
                  qsizetype& taken) const;
    bool matchRange(const char16_t* s, qsizetype n, qsizetype tokenCount) const;
};

namespace {

void compileMask(const QString& mask, std::vector<Token>& tokens, std::vector<CharSet>& sets)
{
    const auto* m = reinterpret_cast<const char16_t*>(mask.constData());
    const qsizetype n = mask.size();
    int starRuns = 0;
    bool afterStar = false;

    for (qsizetype i = 0; i < n;) {
        const char16_t c = m[i];
        if (c == u'*') {
            // Runs are counted by characters, not tokens: in "*?*" the dropped "?" ends the first
            // run, so the second "*" counts as a new run although it joins the same Star token.
            if (!afterStar && ++starRuns > kMaxStarRuns)
                throwInvalidMask(mask, i + 1);
            if (tokens.empty() || tokens.back().kind != Token::Star)
                tokens.push_back({Token::Star});
            afterStar = true;
            ++i;
            continue;
        }
        if (c == u'?') {
            if (!afterStar)
                tokens.push_back({Token::AnyChar});
            afterStar = false;
            ++i;
            continue;
        }
        afterStar = false;
        if (c != u'[') {
            Token token{Token::Literal};
            token.literal = foldAscii(c);
            tokens.push_back(token);
            ++i;
            continue;
        }

        Token token{Token::Set};
        CharSet set;
        qsizetype j = i + 1;
        if (j < n && m[j] == u'!') {
            token.negated = true;
            ++j;
        }
        // first holds only for the member right after "[" or "[!", where "]" means an empty set
        // and "-" is refused.
        for (bool first = true;; first = false) {
            if (j >= n)
                throwInvalidMask(mask, n + 1);
            const char16_t member = m[j];
            if (member == u']') {
                if (first)
                    throwInvalidMask(mask, j + 1);
                ++j;
                break;
            }
            if (member == u'-' && first)
                throwInvalidMask(mask, j + 1);
            // A range needs a third character that is not "]": in "[a-]" the "a" and the "-"
            // become single members and the "]" closes the set.
            if (j + 2 < n && m[j + 1] == u'-' && m[j + 2] != u']') {
                set.addRange(member, m[j + 2]);
                j += 3;
            } else {
                set.addRange(member, member);
                ++j;
            }
        }
        set.closeOverAsciiCase();
        token.set = std::uint32_t(sets.size());
        sets.push_back(set);
        tokens.push_back(token);
        i = j;
    }
}

} // namespace

Mask::Mask(const QString& mask) : compiled_(std::make_unique<Compiled>())
{
    Compiled& c = *compiled_;
    compileMask(mask, c.tokens, c.sets);
    // Consecutive "*" already merge into one token and a "?" after them is dropped, so "**?" also
    // compiles to the single Star tested here.
    c.acceptsEverything = c.tokens.size() == 1 && c.tokens.front().kind == Token::Star;
    for (const Token& token : c.tokens) {
        if (token.kind != Token::Star)
            ++c.minLength;
    }
    // Counts Literal tokens back from the end: "*.txt" compiles to a Star and four literals,
    // giving literalTail 4 and minLength 4.
    while (c.literalTail < qsizetype(c.tokens.size()) &&
           c.tokens[c.tokens.size() - 1 - c.literalTail].kind == Token::Literal)
        ++c.literalTail;
}

Mask::~Mask() = default;
Mask::Mask(Mask&&) noexcept = default;
Mask& Mask::operator=(Mask&&) noexcept = default;

bool Mask::acceptsEverything() const
{
    return compiled_->acceptsEverything;
}

bool Mask::Compiled::matchOne(const Token& token, const char16_t* s, qsizetype n, qsizetype i,
                              qsizetype& taken) const
{
    switch (token.kind) {
    case Token::Literal:
        taken = 1;
        return foldAscii(s[i]) == token.literal;
    case Token::AnyChar:
        taken = charLength(s, n, i);
        return true;
    case Token::Set: {
        taken = charLength(s, n, i);
        // The s[i] <= 255 test keeps the bit lookup in range; a high surrogate is above 255, so
        // the pair it starts is never a member.
        const bool member = s[i] <= 255 && sets[token.set].has(s[i]);
        return member != token.negated;
    }
    case Token::Star:
        break;
    }
    return false;
}

// Matches the first tokenCount tokens against the whole of s[0, n). Every
// token but "*" takes a fixed length where it matches, so on a mismatch only
// the last "*" needs to take one more character: no deeper backtracking is
// ever needed, and the work is bounded by n times the token count.
bool Mask::Compiled::matchRange(const char16_t* s, qsizetype n, qsizetype tokenCount) const
{
    qsizetype t = 0;
    qsizetype i = 0;
    qsizetype starToken = -1; // token after the last "*" met
    qsizetype starStart = 0;  // where that "*"'s run ends for now
    while (i < n) {
        if (t < tokenCount && tokens[t].kind == Token::Star) {
            starToken = ++t;
            if (starToken == tokenCount)
                return true; // a final "*" takes whatever is left
            starStart = i;
            continue;
        }
        qsizetype taken = 0;
        if (t < tokenCount && matchOne(tokens[t], s, n, i, taken)) {
            i += taken;
            ++t;
            continue;
        }
        if (starToken < 0)
            return false;
        // The last "*" takes one more character, a whole surrogate pair where there is one, and
        // matching resumes at the token after it. For "*a?" against "bab": "a" fails at b, the
        // star takes b, then "a" and "?" match the rest.
        starStart += charLength(s, n, starStart);
        i = starStart;
        t = starToken;
    }
    while (t < tokenCount && tokens[t].kind == Token::Star)
        ++t;
    return t == tokenCount;
}

bool Mask::matches(QStringView name) const
{
    const Compiled& c = *compiled_;
    if (c.acceptsEverything)
        return true;
    const qsizetype n = name.size();
    // Each non-star token takes at least one unit, so a name shorter than minLength can never
    // match.
    if (n < c.minLength)
        return false;
    const auto* s = reinterpret_cast<const char16_t*>(name.data());
    const qsizetype tokenCount = qsizetype(c.tokens.size()) - c.literalTail;
    const qsizetype rest = n - c.literalTail;
    // Each trailing literal takes one unit, so they sit on the name's last units: for "*.txt" and
    // "a.txt", ".txt" is compared at units 1 to 4, and matchRange then sees only "a" against the
    // Star.
    for (qsizetype k = 0; k < c.literalTail; ++k) {
        if (foldAscii(s[rest + k]) != c.tokens[tokenCount + k].literal)
            return false;
    }
    return c.matchRange(s, rest, tokenCount);
}

// ---------------------------------------------------------------------------

namespace {

struct FilterItem {
    QString text;
    // Case-sensitive mode.
    QStringMatcher matcher;
    // Mask mode, filled when the item is first tested.
    bool prepared = false;
    std::optional<Mask> mask;
    std::optional<SearchError> error;

    const Mask* preparedMask()
    {
        // prepared is set before the attempt, so a mask that threw is not compiled again; its
        // error is kept instead.
        if (!prepared) {
            prepared = true;
            try {
                mask.emplace(text);
            } catch (const SearchError& e) {
                error = e;
            }
        }
        return mask ? &*mask : nullptr;
    }

    const Mask& validMask()
    {
        if (const Mask* m = preparedMask())
            return *m;
        // Reached only when compiling failed, so error holds what was thrown; each call throws a
        // copy of it.
        throw *error;
    }
};

} // namespace

struct NameFilter::Impl {
    bool caseSensitive = false;
    // In case-sensitive mode an empty item occurs in every name, so this flag settles matches()
    // and acceptsEverything() at once.
    bool anyEmptyItem = false;
    std::vector<FilterItem> items;
};

NameFilter::NameFilter(const QString& filterText, bool caseSensitive)
    : impl_(std::make_unique<Impl>())
{
    impl_->caseSensitive = caseSensitive;
    const QStringList texts = splitFilterItems(filterText);
    impl_->items.reserve(texts.size());
    for (const QString& text : texts) {
        FilterItem item;
        item.text = text;
        // Mask mode leaves the matcher default and compiles each item lazily instead.
        if (caseSensitive)
            item.matcher = QStringMatcher(text, Qt::CaseSensitive);
        impl_->anyEmptyItem = impl_->anyEmptyItem || text.isEmpty();
        impl_->items.push_back(std::move(item));
    }
}

NameFilter::~NameFilter() = default;
NameFilter::NameFilter(NameFilter&&) noexcept = default;
NameFilter& NameFilter::operator=(NameFilter&&) noexcept = default;

bool NameFilter::matches(QStringView name) const
{
    Impl& d = *impl_;
    if (d.caseSensitive) {
        if (d.items.empty() || d.anyEmptyItem)
            return true;
        for (const FilterItem& item : d.items) {
            if (item.matcher.indexIn(name) >= 0)
                return true;
        }
        return false;
    }
    // A later item is compiled only when earlier ones reject a name, so an invalid item further on
    // throws only then. The name is not lowered: Mask compares A to Z without case.
    for (FilterItem& item : d.items) {
        if (item.validMask().matches(name))
            return true;
    }
    return false;
}

bool NameFilter::acceptsEverything() const
{
    Impl& d = *impl_;
    if (d.caseSensitive)
        return d.items.empty() || d.anyEmptyItem;
    for (FilterItem& item : d.items) {
        const Mask* mask = item.preparedMask();
        // matches() would throw at this invalid item before any later one could accept, so
        // skipping names would hide that error.
        if (!mask)
            return false;
        if (mask->acceptsEverything())
            return true;
    }
    return false;
}

void NameFilter::checkItems() const
{
    if (impl_->caseSensitive)
        return; // substrings: no item can be invalid
    // checkItems is const, but the items are reached through impl_, whose pointee that const does
    // not cover, so compiling fills their caches.
    for (FilterItem& item : impl_->items)
        item.validMask();
}

QString searchFilterText(const QString& filterText, bool caseSensitive)
{
    if (filterText.isEmpty() && !caseSensitive)
        return QStringLiteral("*");
    return filterText;
}

std::optional<SearchError> searchFilterError(const QString& filterText, bool caseSensitive)
{
    const QString text = searchFilterText(filterText, caseSensitive);
    try {
        // Lowering here, as the walks do, makes the error quote the item lowered; the filter is
        // discarded after the check.
        NameFilter(caseSensitive ? text : lowerAsciiLetters(text), caseSensitive).checkItems();
    } catch (const SearchError& e) {
        return e;
    }
    return std::nullopt;
}

bool MatchesFilter(const QString& name, const QString& filterText, bool caseSensitive)
{
    // A new filter is built on each call, so its items are compiled again each time; the text is
    // passed as given, not lowered.
    return NameFilter(filterText, caseSensitive).matches(name);
}
