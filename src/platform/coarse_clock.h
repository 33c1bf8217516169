#pragma once

#include <cstdint>
#include <ctime>

namespace platform {

// Milliseconds of the system's monotonic clock at its coarse resolution (a
// few milliseconds): cheap enough to read once per entry of a listing.
inline int64_t coarseMilliseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace platform
