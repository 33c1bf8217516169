#pragma once

#include <cstdint>
#include <ctime>
#include <memory>

namespace platform {

// "No time": the entry's time could not be read.
inline constexpr int64_t kNoLocalMinute = INT64_MIN;

// Converts file times (seconds since the epoch, UTC) to local wall-clock
// minutes since 1970-01-01 00:00 local, with the time-zone rules in force at
// that date. The offset is cached per day of universal time in a table of
// 32,768 days (a day whose offset changes inside it is converted exactly
// each time), so converting a million times costs a few thousand localtime_r
// calls, never a read of the zone file per call. One converter per thread.
class LocalTimeConverter {
public:
    LocalTimeConverter();
    ~LocalTimeConverter();
    int64_t localMinute(int64_t utcSeconds);

private:
    static constexpr int kSlots = 1 << 15; // days: about 90 years
    // All zero until a day is looked up: the table takes memory only for
    // the pages of the days met.
    struct Slot {
        int64_t day;
        int32_t offset;
        bool uniform;
        bool known;
    };
    struct FreeSlots {
        void operator()(Slot* slots) const noexcept;
    };
    std::unique_ptr<Slot[], FreeSlots> slots_;
};

// The offset of local time from universal time, in seconds, at that time
// (0 when the system cannot tell).
int32_t utcOffsetAt(int64_t utcSeconds);

// One conversion without a cache, for single entries.
int64_t localMinuteOf(int64_t utcSeconds);

// Broken-down local minute.
struct CivilMinute {
    int64_t year;
    int month;   // 1..12
    int day;     // 1..31
    int hour;    // 0..23
    int minute;  // 0..59
    int weekday; // 0 = Sunday
};

CivilMinute civilFromLocalMinute(int64_t localMinute);
// The inverse; no range checks.
int64_t localMinuteFromCivil(int64_t year, int month, int day, int hour, int minute);

// The first instant whose local wall-clock time (seconds since 1970-01-01
// 00:00 local) is at or after localSeconds, in UTC seconds: a local time
// that the zone skips (the hour a clock is put forward) is the instant the
// clock jumped; one that it repeats (the hour a clock is put back) is its
// first occurrence.
int64_t utcOfLocalTime(int64_t localSeconds);
int daysInMonth(int64_t year, int month);

} // namespace platform
