/*
 * Converts the Filters dialog's values to and from settings, checks them, and applies them to
 * SearchOptions. storedSearchFilters reads each limit through storedSizeLimit or storedDateLimit,
 * which leave a limit off when its value cannot be read. searchFilterSettings writes the same keys
 * back through sizeUnitText and dayFormat, so reading and writing agree. filtersConflict and
 * excludeMasksError check the values before they are taken. applySearchFilters turns sizes into
 * bytes with SizeLimit::bytes and days into UTC seconds of local midnight.
 */
#include "session/search_filters.h"

#include "platform/local_time.h"
#include "search/name_filter.h"
#include "session/app_settings.h"
#include "session/settings_store.h"

#include <algorithm>
#include <climits>
#include <limits>

namespace {

const QString& dayFormat()
{
    // Built once; the same format parses and prints days, so a stored day reads back as the same
    // day.
    static const QString format = QStringLiteral("yyyy-MM-dd");
    return format;
}

QString sizeLimitText(const SizeLimit& limit)
{
    return QString::number(limit.amount) + QLatin1Char(' ') + sizeUnitText(limit.unit);
}

SizeLimit storedSizeLimit(const SettingsStore& store, const QString& onKey,
                          const QString& amountKey, const QString& unitKey)
{
    SizeLimit limit;
    bool ok = false;
    const qlonglong amount = store.read(amountKey).toLongLong(&ok);
    const std::optional<SizeUnit> unit = parseSizeUnit(store.read(unitKey));
    // Any unreadable part returns the default limit: off, amount 0, unit MB. No half-read value is
    // kept.
    if (!ok || amount < 0 || !unit)
        return limit;
    limit.amount = amount;
    limit.unit = *unit;
    // The switch is read only after the amount and unit were accepted.
    limit.on = storedCheckedDefaultOff(store.read(onKey));
    return limit;
}

DateLimit storedDateLimit(const SettingsStore& store, const QString& onKey, const QString& dayKey)
{
    DateLimit limit;
    limit.day = QDate::fromString(store.read(dayKey), dayFormat());
    // A missing or unparsable day forces the limit off, whatever the switch says.
    limit.on = limit.day.isValid() && storedCheckedDefaultOff(store.read(onKey));
    return limit;
}

} // namespace

QString sizeUnitText(SizeUnit unit)
{
    switch (unit) {
    case SizeUnit::Bytes:
        break;
    case SizeUnit::KB:
        return QStringLiteral("KB");
    case SizeUnit::MB:
        return QStringLiteral("MB");
    case SizeUnit::GB:
        return QStringLiteral("GB");
    case SizeUnit::TB:
        return QStringLiteral("TB");
    }
    return QStringLiteral("bytes");
}

std::optional<SizeUnit> parseSizeUnit(const QString& text)
{
    // The match is exact and case-sensitive: "kb" is not KB and gives nullopt.
    for (const SizeUnit unit : kSizeUnits) {
        if (text == sizeUnitText(unit))
            return unit;
    }
    return std::nullopt;
}

int64_t SizeLimit::bytes() const
{
    // A negative amount counts as 0 bytes.
    int64_t value = std::max<int64_t>(amount, 0);
    // The unit's position is the power of 1024: 3 GB is 3 * 1024^3 = 3221225472.
    for (int i = 0; i < int(unit); ++i) {
        // The check comes before each multiplication, so the product saturates at the largest
        // value instead of overflowing.
        if (value > std::numeric_limits<int64_t>::max() / 1024)
            return std::numeric_limits<int64_t>::max();
        value *= 1024;
    }
    return value;
}

bool SearchFilters::isActive() const
{
    // An exclude text made only of separators leaves no masks and does not make the filters
    // active.
    return minSize.on || maxSize.on || modifiedFrom.on || modifiedBefore.on || depthOn ||
           !excludeMaskList(excludeMasks).isEmpty();
}

QStringList excludeMaskList(const QString& text)
{
    QStringList masks = splitFilterItems(text);
    // Drops the empty items, so stray separators add no mask.
    masks.removeAll(QString());
    return masks;
}

std::optional<SearchError> excludeMasksError(const QString& text)
{
    for (const QString& mask : excludeMaskList(text)) {
        try {
            // The Mask is built only to see whether it throws. The first failing mask's error is
            // returned, and later masks are not checked.
            Mask check(mask);
        } catch (const SearchError& e) {
            return e;
        }
    }
    return std::nullopt;
}

QString filtersConflict(const SearchFilters& filters)
{
    // Sizes are compared in bytes, not amounts: 1 GB (1073741824) against 500 MB (524288000) is a
    // conflict even though 1 > 500 is false.
    if (filters.minSize.on && filters.maxSize.on &&
        filters.minSize.bytes() > filters.maxSize.bytes())
        return QStringLiteral("The smallest size (%1) is larger than the largest size (%2): "
                              "no entry could be listed.")
            .arg(sizeLimitText(filters.minSize), sizeLimitText(filters.maxSize));
    // Equal days also conflict: "before" a day's midnight and "on or after" the same midnight
    // leave no moment between them.
    if (filters.modifiedFrom.on && filters.modifiedBefore.on &&
        filters.modifiedBefore.day <= filters.modifiedFrom.day)
        return QStringLiteral("\"Modified before\" (%1) must be a later day than "
                              "\"Modified on or after\" (%2): no entry could be listed.")
            .arg(filters.modifiedBefore.day.toString(dayFormat()),
                 filters.modifiedFrom.day.toString(dayFormat()));
    return QString();
}

int64_t localMidnightUtcSeconds(QDate day)
{
    // The local minute count is multiplied by 60 to give local seconds, then converted to UTC.
    return platform::utcOfLocalTime(
        platform::localMinuteFromCivil(day.year(), day.month(), day.day(), 0, 0) * 60);
}

void applySearchFilters(const SearchFilters& filters, SearchOptions& options)
{
    // Each option changes only when its filter is on; otherwise the caller's value stays.
    if (filters.minSize.on)
        options.minSize = filters.minSize.bytes();
    if (filters.maxSize.on)
        options.maxSize = filters.maxSize.bytes();
    if (filters.modifiedFrom.on)
        options.newerThan = localMidnightUtcSeconds(filters.modifiedFrom.day);
    if (filters.modifiedBefore.on)
        options.olderThan = localMidnightUtcSeconds(filters.modifiedBefore.day);
    if (filters.depthOn)
        options.maxDepth = filters.maxDepth;
    // Appends, so masks already in the options are kept.
    options.excludeMasks << excludeMaskList(filters.excludeMasks);
}

QString filtersSummary(const SearchFilters& filters)
{
    QStringList parts;
    if (filters.minSize.on)
        parts << QStringLiteral("size \u2265 ") + sizeLimitText(filters.minSize);
    if (filters.maxSize.on)
        parts << QStringLiteral("size \u2264 ") + sizeLimitText(filters.maxSize);
    if (filters.modifiedFrom.on)
        parts << QStringLiteral("modified on or after ") +
                     filters.modifiedFrom.day.toString(dayFormat());
    if (filters.modifiedBefore.on)
        parts << QStringLiteral("modified before ") +
                     filters.modifiedBefore.day.toString(dayFormat());
    if (filters.depthOn)
        parts << QStringLiteral("depth \u2264 ") + QString::number(filters.maxDepth);
    // Shows the masks joined with ';' rather than the text as typed, so blanks and empty items
    // disappear.
    if (const QStringList masks = excludeMaskList(filters.excludeMasks); !masks.isEmpty())
        parts << QStringLiteral("excluding ") + masks.join(QLatin1Char(';'));
    return parts.join(QStringLiteral(", "));
}

SearchFilters storedSearchFilters(const SettingsStore& store)
{
    SearchFilters filters;
    filters.minSize =
        storedSizeLimit(store, FilterKeys::MinSizeOn, FilterKeys::MinSize, FilterKeys::MinSizeUnit);
    filters.maxSize =
        storedSizeLimit(store, FilterKeys::MaxSizeOn, FilterKeys::MaxSize, FilterKeys::MaxSizeUnit);
    filters.modifiedFrom =
        storedDateLimit(store, FilterKeys::ModifiedFromOn, FilterKeys::ModifiedFrom);
    filters.modifiedBefore =
        storedDateLimit(store, FilterKeys::ModifiedBeforeOn, FilterKeys::ModifiedBefore);
    bool ok = false;
    const int depth = store.read(FilterKeys::MaxDepth).toInt(&ok);
    // Only a non-negative integer is taken; otherwise the depth stays 0 and off.
    if (ok && depth >= 0) {
        filters.maxDepth = depth;
        filters.depthOn = storedCheckedDefaultOff(store.read(FilterKeys::MaxDepthOn));
    }
    // Kept as raw text; the masks are checked by excludeMasksError, not here.
    filters.excludeMasks = store.read(FilterKeys::ExcludeMasks);
    return filters;
}

QList<std::pair<QString, QString>> searchFilterSettings(const SearchFilters& filters)
{
    const auto day = [](const DateLimit& limit) {
        // An invalid day is stored as an empty value, which storedDateLimit cannot parse, so the
        // limit reads back as off.
        return limit.day.isValid() ? limit.day.toString(dayFormat()) : QString();
    };
    // Values are written even for limits that are off, so turning one on again brings its value
    // back after a restart.
    return {
        {FilterKeys::MinSizeOn, onOff(filters.minSize.on)},
        {FilterKeys::MinSize, QString::number(filters.minSize.amount)},
        {FilterKeys::MinSizeUnit, sizeUnitText(filters.minSize.unit)},
        {FilterKeys::MaxSizeOn, onOff(filters.maxSize.on)},
        {FilterKeys::MaxSize, QString::number(filters.maxSize.amount)},
        {FilterKeys::MaxSizeUnit, sizeUnitText(filters.maxSize.unit)},
        {FilterKeys::ModifiedFromOn, onOff(filters.modifiedFrom.on)},
        {FilterKeys::ModifiedFrom, day(filters.modifiedFrom)},
        {FilterKeys::ModifiedBeforeOn, onOff(filters.modifiedBefore.on)},
        {FilterKeys::ModifiedBefore, day(filters.modifiedBefore)},
        {FilterKeys::MaxDepthOn, onOff(filters.depthOn)},
        {FilterKeys::MaxDepth, QString::number(filters.maxDepth)},
        {FilterKeys::ExcludeMasks, filters.excludeMasks},
    };
}
