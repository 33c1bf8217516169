#include "platform/local_time.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>

namespace platform {
namespace {

int64_t floorDiv(int64_t a, int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

int64_t daysFromCivil(int64_t y, int m, int d)
{
    y -= m <= 2;
    const int64_t era = floorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

} // namespace

int32_t utcOffsetAt(int64_t utcSeconds)
{
    const time_t tt = static_cast<time_t>(utcSeconds);
    struct tm tm {};
    if (!localtime_r(&tt, &tm))
        return 0;
    return static_cast<int32_t>(tm.tm_gmtoff);
}

LocalTimeConverter::LocalTimeConverter()
    : slots_(static_cast<Slot*>(std::calloc(kSlots, sizeof(Slot))))
{
    if (!slots_)
        throw std::bad_alloc();
}

void LocalTimeConverter::FreeSlots::operator()(Slot* slots) const noexcept
{
    std::free(slots);
}

LocalTimeConverter::~LocalTimeConverter() = default;

int64_t LocalTimeConverter::localMinute(int64_t utcSeconds)
{
    // Offsets change a few times a year: a day's offset, once known, serves
    // every time of that day; a day with a change is converted time by time.
    constexpr int64_t kDay = 86400;
    const int64_t day = floorDiv(utcSeconds, kDay);
    Slot& slot = slots_[static_cast<uint64_t>(day) % kSlots];
    if (!slot.known || slot.day != day) {
        const int64_t start = day * kDay;
        slot.known = true;
        slot.day = day;
        slot.offset = utcOffsetAt(start);
        slot.uniform = utcOffsetAt(start + kDay - 1) == slot.offset;
    }
    return slot.uniform ? floorDiv(utcSeconds + slot.offset, 60) : localMinuteOf(utcSeconds);
}

int64_t localMinuteOf(int64_t utcSeconds)
{
    return floorDiv(utcSeconds + utcOffsetAt(utcSeconds), 60);
}

CivilMinute civilFromLocalMinute(int64_t localMinute)
{
    const int64_t days = floorDiv(localMinute, 1440);
    const int64_t minuteOfDay = localMinute - days * 1440;
    int64_t z = days + 719468;
    const int64_t era = floorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    CivilMinute c{};
    c.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    c.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    c.year = yoe + era * 400 + (c.month <= 2);
    c.hour = static_cast<int>(minuteOfDay / 60);
    c.minute = static_cast<int>(minuteOfDay % 60);
    const int64_t wd = (days + 4) % 7; // 1970-01-01 was a Thursday
    c.weekday = static_cast<int>(wd < 0 ? wd + 7 : wd);
    return c;
}

int64_t localMinuteFromCivil(int64_t year, int month, int day, int hour, int minute)
{
    return daysFromCivil(year, month, day) * 1440 + hour * 60 + minute;
}

int daysInMonth(int64_t year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2) {
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    return kDays[month - 1];
}

int64_t utcOfLocalTime(int64_t local)
{
    // Zones change their offset a few times a year at most: the offsets two
    // days either side are the ones that can apply.
    constexpr int64_t kSpan = 2 * 86400;
    const std::array<int32_t, 2> offsets{platform::utcOffsetAt(local - kSpan),
                                         platform::utcOffsetAt(local + kSpan)};
    bool found = false;
    int64_t earliest = 0;
    for (const int32_t offset : offsets) {
        const int64_t t = local - offset;
        if (platform::utcOffsetAt(t) == offset && (!found || t < earliest)) {
            earliest = t;
            found = true;
        }
    }
    if (found)
        return earliest;
    // Skipped: the first instant after the jump. Between the two readings
    // of the time the offset changes once, so local time grows with t.
    int64_t low = local - std::max(offsets[0], offsets[1]);
    int64_t high = local - std::min(offsets[0], offsets[1]);
    while (low < high) {
        const int64_t middle = low + (high - low) / 2;
        if (middle + platform::utcOffsetAt(middle) >= local)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

} // namespace platform
