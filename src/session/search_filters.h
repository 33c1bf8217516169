#pragma once

#include "search/search_error.h"
#include "search/search_host.h"

#include <QDate>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <utility>

class SettingsStore;

// The filters of the "Filters" dialog: limits on size, modification date and
// depth, and the masks of entries to leave out. Each limit keeps its value
// while it is off, so turning it on again brings the value back.

// Units of a size limit; a unit is 1024 of the one before it.
enum class SizeUnit { Bytes, KB, MB, GB, TB };
inline constexpr SizeUnit kSizeUnits[] = {SizeUnit::Bytes, SizeUnit::KB, SizeUnit::MB, SizeUnit::GB,
                                          SizeUnit::TB};

// "bytes", "KB", "MB", "GB", "TB": shown and stored.
QString sizeUnitText(SizeUnit unit);
// The unit of exactly one of those texts.
std::optional<SizeUnit> parseSizeUnit(const QString& text);

struct SizeLimit {
    bool on = false;
    int64_t amount = 0; // in units, at least 0
    SizeUnit unit = SizeUnit::MB;

    // amount * 1024^unit; a product beyond the range of int64_t is its
    // largest value.
    int64_t bytes() const;
    bool operator==(const SizeLimit&) const = default;
};

// A day of the local calendar. "Modified on or after" a day means at or
// after its local midnight; "modified before" a day means before its local
// midnight.
struct DateLimit {
    bool on = false;
    QDate day;
    bool operator==(const DateLimit&) const = default;
};

struct SearchFilters {
    SizeLimit minSize;
    SizeLimit maxSize;
    DateLimit modifiedFrom;   // on or after
    DateLimit modifiedBefore; // before
    bool depthOn = false;
    int maxDepth = 0; // levels of subfolders entered below the start folder
    // Masks of the filter's language, separated as the filter's items are
    // (";" or blanks, quotes around a mask that holds them); empty: none.
    QString excludeMasks;

    // True when any filter is on.
    bool isActive() const;
    bool operator==(const SearchFilters&) const = default;
};

// The masks of an exclude text: its items (splitFilterItems) without the
// empty ones.
QStringList excludeMaskList(const QString& text);
// The error of the first invalid mask of an exclude text
// ("'<mask>' is an invalid mask at (<n>)"); nothing when all are valid.
std::optional<SearchError> excludeMasksError(const QString& text);

// Why the filters cannot select anything, for the dialog to show before it
// takes them: a smallest size above the largest, or a "before" day that is
// not later than the "on or after" day. Empty when they can.
QString filtersConflict(const SearchFilters& filters);

// UTC seconds of the local midnight that begins the day. A midnight that
// the local clock skips (a change of time at 00:00) is the first moment of
// the day.
int64_t localMidnightUtcSeconds(QDate day);

// Sets the limits of a search from the filters; options of filters that are
// off stay as they are.
void applySearchFilters(const SearchFilters& filters, SearchOptions& options);

// A short text of the filters that are on, for the status bar:
// "size ≥ 1 MB, size ≤ 2 GB, modified on or after 2024-01-01, modified
// before 2024-02-01, depth ≤ 2, excluding *.o;.git"; empty when none is on.
QString filtersSummary(const SearchFilters& filters);

// Keys of settings.ini, in the section of the other options.
namespace FilterKeys {
inline constexpr QLatin1String MinSizeOn("MinSizeOn");
inline constexpr QLatin1String MinSize("MinSize");
inline constexpr QLatin1String MinSizeUnit("MinSizeUnit");
inline constexpr QLatin1String MaxSizeOn("MaxSizeOn");
inline constexpr QLatin1String MaxSize("MaxSize");
inline constexpr QLatin1String MaxSizeUnit("MaxSizeUnit");
inline constexpr QLatin1String ModifiedFromOn("ModifiedFromOn");
inline constexpr QLatin1String ModifiedFrom("ModifiedFrom"); // yyyy-MM-dd
inline constexpr QLatin1String ModifiedBeforeOn("ModifiedBeforeOn");
inline constexpr QLatin1String ModifiedBefore("ModifiedBefore"); // yyyy-MM-dd
inline constexpr QLatin1String MaxDepthOn("MaxDepthOn");
inline constexpr QLatin1String MaxDepth("MaxDepth");
inline constexpr QLatin1String ExcludeMasks("ExcludeMasks");
} // namespace FilterKeys

// The filters as stored. A switch is on only for exactly "ON"; a limit whose
// value cannot be read (not a number, a negative one, an unknown unit, not
// a date) is off, so a damaged file never hides entries. An absent file
// gives no filters.
SearchFilters storedSearchFilters(const SettingsStore& store);
// The keys and values that store the filters.
QList<std::pair<QString, QString>> searchFilterSettings(const SearchFilters& filters);
