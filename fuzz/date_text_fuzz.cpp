// Date texts: the list's date column read back (sorting by date reads the
// texts), and the date and time formats that come from the user's locale.
//
// Input: one selector byte, then the rest.
//  selector 0-2: the rest is a date text read with fixed formats (United
//    States English, German, the C locale). Invariants: a text that parses
//    to a minute formats to a text that parses to the same minute, and any
//    minute in years 1 to 9999 survives format then parse unchanged.
//  selector 3: the rest is a date format, LF, a time format, LF, a date text.
//    Invariant: compiling, formatting and parsing end without fault, for any
//    formats.
// No crash, no sanitizer report.
#include "platform/date_text.h"
#include "platform/local_time.h"
#include "platform/path_codec.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

using platform::DateTextFormat;
using platform::ProcessFormatSettings;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

const DateTextFormat& fixedFormat(int which)
{
    static const DateTextFormat unitedStates(ProcessFormatSettings::unitedStatesEnglish());
    static const DateTextFormat german(ProcessFormatSettings::german());
    static const DateTextFormat plain{ProcessFormatSettings()};
    switch (which) {
    case 0:
        return unitedStates;
    case 1:
        return german;
    default:
        return plain;
    }
}

// A minute in years 1 to 9999 chosen by the first eight bytes.
int64_t minuteOf(std::string_view bytes)
{
    uint64_t raw = 0;
    std::memcpy(&raw, bytes.data(), std::min(bytes.size(), sizeof raw));
    const int64_t first = platform::localMinuteFromCivil(1, 1, 1, 0, 0);
    const int64_t last = platform::localMinuteFromCivil(9999, 12, 31, 23, 59);
    return first + int64_t(raw % uint64_t(last - first + 1));
}

void checkFixed(const DateTextFormat& format, std::string_view bytes)
{
    const QString text = platform::decodePath(bytes);
    if (const auto minute = format.parse(text))
        check(format.parse(format.format(*minute)) == minute);
    const int64_t minute = minuteOf(bytes);
    check(format.parse(format.format(minute)) == minute);
}

void checkAnyFormats(std::string_view bytes)
{
    const size_t firstCut = bytes.find('\n');
    const size_t secondCut =
        firstCut == std::string_view::npos ? firstCut : bytes.find('\n', firstCut + 1);
    ProcessFormatSettings settings = ProcessFormatSettings::unitedStatesEnglish();
    settings.shortDateFormat = platform::decodePath(bytes.substr(0, firstCut));
    if (firstCut != std::string_view::npos)
        settings.shortTimeFormat =
            platform::decodePath(bytes.substr(firstCut + 1, secondCut - firstCut - 1));
    const DateTextFormat format(settings);
    const int64_t minute = minuteOf(bytes);
    (void)format.parse(format.format(minute));
    if (secondCut != std::string_view::npos)
        (void)format.parse(platform::decodePath(bytes.substr(secondCut + 1)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const int selector = data[0] % 4;
    if (selector < 3)
        checkFixed(fixedFormat(selector), rest);
    else
        checkAnyFormats(rest);
    return 0;
}
