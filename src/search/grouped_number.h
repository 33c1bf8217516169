#pragma once

#include <cstdint>

// The one rule of digit grouping: calls digit(char) for a minus sign (when
// the value is negative) and for each decimal digit, and separator() between
// every group of three digits counted from the right. Shared by the texts
// of the list (GroupedNumberText) and the bytes of bulk output.
template <typename Digit, typename Separator>
void forEachGroupedDigit(int64_t value, Digit digit, Separator separator)
{
    char digits[20];
    int n = 0;
    uint64_t v = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    if (value < 0)
        digit('-');
    for (int k = n; k > 0; --k) {
        digit(digits[k - 1]);
        if (k > 1 && (k - 1) % 3 == 0)
            separator();
    }
}
