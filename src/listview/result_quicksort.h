#pragma once

#include <QtGlobal>
#include <utility>
#include <vector>

// The in-place quicksort of the result list. It is not stable: items whose
// keys compare equal end up in the order that these exact steps give, and
// that order is part of the list's behaviour (the same clicks on the same
// list always give the same rows), so the steps must not be "improved":
//
//   while L < R:
//     two items: swap them when compare(L, R) > 0; done.
//     pivot := copy of the item at L + (R - L) / 2; I := L; J := R
//     repeat
//       while compare(I, pivot) < 0: I++
//       while compare(J, pivot) > 0: J--
//       if I <= J: swap I and J when they differ; I++; J--
//     until I > J
//     if J - L > R - I: sort I..R when I < R; R := J
//     else:             sort L..J when L < J; L := I
//
// The recursion always takes the smaller part, so its depth stays below
// log2(n). compare(a, b) returns a negative number, zero or a positive
// number and must be a consistent order (the scans rely on the pivot
// comparing equal to itself to stop).
template <typename T, typename Compare>
void sortResultListRange(T* items, qsizetype L, qsizetype R, Compare& compare)
{
    while (L < R) {
        if (R - L == 1) {
            if (compare(items[L], items[R]) > 0)
                std::swap(items[L], items[R]);
            return;
        }
        const T pivot = items[L + (R - L) / 2];
        qsizetype I = L;
        qsizetype J = R;
        do {
            while (compare(items[I], pivot) < 0)
                ++I;
            while (compare(items[J], pivot) > 0)
                --J;
            if (I <= J) {
                if (I != J)
                    std::swap(items[I], items[J]);
                ++I;
                --J;
            }
        } while (I <= J);
        if (J - L > R - I) {
            if (I < R)
                sortResultListRange(items, I, R, compare);
            R = J;
        } else {
            if (L < J)
                sortResultListRange(items, L, J, compare);
            L = I;
        }
    }
}

template <typename T, typename Compare> void SortResultList(std::vector<T>& items, Compare compare)
{
    if (items.size() < 2)
        return;
    sortResultListRange(items.data(), 0, qsizetype(items.size()) - 1, compare);
}
