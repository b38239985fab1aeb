#pragma once
// A plain record of two integers (for example a column and a row).

namespace classlib {

struct IntPair {
  int First = 0;
  int Second = 0;

  constexpr IntPair() = default;
  constexpr IntPair(int first, int second) : First(first), Second(second) {}

  friend constexpr bool operator==(const IntPair&, const IntPair&) = default;
};

}  // namespace classlib
