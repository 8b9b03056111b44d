// The in-place quicksort of the lists whose order for equal keys is the one
// this partition gives (it is not stable).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Sorts A[ALo..AHi] by ALess. The pivot is a copy of the element at
// (ALo + AHi) / 2; i and j move inwards past elements on the right side of it,
// the pair on the wrong sides is swapped, and the two parts are sorted on. The
// smaller part is recursed into and the larger one looped over, so the stack
// stays logarithmic whatever the order; the parts are independent, so the
// order is the same as with the left part first.
template <class TItem, class TLess>
void QuickSortRange(std::vector<TItem>& A, int64_t ALo, int64_t AHi, const TLess& ALess) {
  while (ALo < AHi) {
    const TItem pivot = A[static_cast<size_t>((ALo + AHi) / 2)];
    int64_t i = ALo, j = AHi;
    do {
      while (ALess(A[static_cast<size_t>(i)], pivot)) ++i;
      while (ALess(pivot, A[static_cast<size_t>(j)])) --j;
      if (i <= j) {
        if (i != j) std::swap(A[static_cast<size_t>(i)], A[static_cast<size_t>(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - ALo < AHi - i) {
      if (ALo < j) QuickSortRange(A, ALo, j, ALess);
      ALo = i;
    } else {
      if (i < AHi) QuickSortRange(A, i, AHi, ALess);
      AHi = j;
    }
  }
}
