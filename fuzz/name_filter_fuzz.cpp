// Name filter: the filter text and the wildcard masks a user types or a
// settings file holds, tested against file names.
//
// Input: one flag byte (bit 0: case-sensitive), then the filter text and the
// name, separated by the first LF; both are path bytes, so names may hold
// undecodable bytes (lone surrogates).
//
// Invariants:
//  - splitting, compiling and matching end without fault; the only exception
//    is SearchError of class "MaskError" whose message quotes the mask and a
//    position from 1 to one past its end;
//  - case-sensitive: the filter accepts a name when it has no items, an empty
//    item, or an item that occurs in the name;
//  - otherwise the filter answers as its items, compiled one by one and
//    tested in order, do: the first that accepts decides, and an invalid mask
//    met before that throws the same message;
//  - a mask without wildcards accepts exactly the names equal to it apart
//    from the case of A-Z; a mask that accepts everything accepts the name
//    and the empty name; a filter that accepts everything never throws.
// No crash, no sanitizer report.
#include "platform/path_codec.h"
#include "search/name_filter.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkMaskError(const SearchError& error, const QString& mask)
{
    check(error.className() == QLatin1String("MaskError"));
    const QString prefix = QLatin1Char('\'') + mask + QLatin1String("' is an invalid mask at (");
    check(error.message().startsWith(prefix) && error.message().endsWith(QLatin1Char(')')));
    bool ok = false;
    const qsizetype position = error.message()
                                   .mid(prefix.size(), error.message().size() - prefix.size() - 1)
                                   .toLongLong(&ok);
    check(ok && position >= 1 && position <= mask.size() + 1);
}

struct Outcome {
    bool accepted = false;
    std::optional<QString> error;
};

Outcome filterOutcome(const NameFilter& filter, const QString& name)
{
    Outcome out;
    try {
        out.accepted = filter.matches(name);
    } catch (const SearchError& e) {
        out.error = e.message();
    }
    return out;
}

// What the case-insensitive filter must answer, from its items alone.
Outcome expectedMaskOutcome(const QStringList& items, const QString& name)
{
    Outcome out;
    for (const QString& item : items) {
        try {
            const Mask mask(item);
            const bool accepted = mask.matches(name);
            if (mask.acceptsEverything())
                check(accepted && mask.matches(QString()));
            if (!item.contains(QLatin1Char('*')) && !item.contains(QLatin1Char('?')) &&
                !item.contains(QLatin1Char('['))) {
                check(mask.matches(item));
                check(accepted == (lowerAsciiLetters(name) == lowerAsciiLetters(item)));
            }
            if (accepted) {
                out.accepted = true;
                return out;
            }
        } catch (const SearchError& e) {
            checkMaskError(e, item);
            out.error = e.message();
            return out;
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool caseSensitive = data[0] & 1;
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t cut = rest.find('\n');
    const QString name =
        cut == std::string_view::npos ? QString() : platform::decodePath(rest.substr(cut + 1));
    QString filterText = platform::decodePath(rest.substr(0, cut));
    if (!caseSensitive)
        filterText = lowerAsciiLetters(filterText);

    const QStringList items = splitFilterItems(filterText);

    const NameFilter filter(filterText, caseSensitive);
    const Outcome outcome = filterOutcome(filter, name);
    // Asked again, the compiled items give the same answer.
    const Outcome again = filterOutcome(filter, name);
    check(again.accepted == outcome.accepted && again.error == outcome.error);
    if (filter.acceptsEverything())
        check(outcome.accepted && !outcome.error);

    if (caseSensitive) {
        bool expected = items.isEmpty();
        for (const QString& item : items)
            expected = expected || item.isEmpty() || name.contains(item);
        check(!outcome.error && outcome.accepted == expected);
    } else {
        const Outcome expected = expectedMaskOutcome(items, name);
        check(outcome.accepted == expected.accepted && outcome.error == expected.error);
    }
    try {
        check(MatchesFilter(name, filterText, caseSensitive) == outcome.accepted);
    } catch (const SearchError& e) {
        check(outcome.error == e.message());
    }
    return 0;
}
