#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The values of the lister's options that are more than a word: sizes in
// bytes and points in time. Each reader returns the message of a bad value
// (it begins with the option's name) or an empty text.

// A size: decimal digits, optionally followed by one of K, M, G, T (either
// case) for 2^10, 2^20, 2^30, 2^40 bytes. A sign, blanks, a fraction or an
// empty text is refused, and so is a size above INT64_MAX bytes.
std::string readByteSize(std::string_view option, std::string_view text, int64_t& bytes);

// A point in time, in UTC seconds:
//   N                     now - N * 86400 (N decimal digits: days back)
//   YYYY-MM-DD            the start of that day in local time
//   YYYY-MM-DD HH:MM      that local time; "T" may take the place of the
//   YYYY-MM-DDTHH:MM:SS   blank, and seconds may follow
// Local time is the process's time zone (TZ). A date or time that does not
// exist (2025-02-30, 24:00) is refused. A local time that the zone skips
// (the hour a clock is put forward) means the instant the clock jumped; one
// that it repeats (the hour a clock is put back) means its first occurrence.
std::string readPointInTime(std::string_view option, std::string_view text, int64_t now,
                            int64_t& utcSeconds);
