#pragma once
// Bit operations on 32- and 64-bit integers (cell sets are 25-bit masks), and
// table-backed arithmetic helpers. Tables are built once, thread-safely, on
// first use and are read-only afterwards.
#include <cstdint>

namespace classlib {

class BitUtil {
 public:
  BitUtil() = delete;

  static int PopCount(uint32_t x);
  static int PopCount64(uint64_t x);
  // Index of the single set bit of x (the caller isolates it: x & -x).
  static int LowestBitIndex(uint32_t x);
  // Index of the highest set bit; 0 for 0; 31 for a negative value.
  static int FloorLog2(int32_t x);
  static bool IsSingleBit(int32_t x) {
    const auto u = static_cast<uint32_t>(x);
    return u != 0 && (u & (u - 1)) == 0;
  }
  static bool IsSingleBit64(int64_t x) {
    const auto u = static_cast<uint64_t>(x);
    return u != 0 && (u & (u - 1)) == 0;
  }
  static bool IsPowerOfTwoOrZero(int32_t x) {
    return (static_cast<uint32_t>(x) & (static_cast<uint32_t>(x) - 1)) == 0;
  }
  static bool IsPowerOfTwoOrZero64(int64_t x) {
    return (static_cast<uint64_t>(x) & (static_cast<uint64_t>(x) - 1)) == 0;
  }
  // 1 when exactly one of them is negative, else 0.
  static int SignsDiffer(int32_t a, int32_t b) { return static_cast<int>((static_cast<uint32_t>(a ^ b)) >> 31); }
  static int SignsDiffer64(int64_t a, int64_t b) { return static_cast<int>((static_cast<uint64_t>(a ^ b)) >> 63); }
  // Next larger value with the same number of set bits (0 gives 0).
  static int32_t NextBitPermutation(int32_t v);
  static int64_t NextBitPermutation64(int64_t v);
  static int NonZero(int32_t x);
  static int NonZero64(int64_t x);
  static int IsZero(int32_t x);
  static int IsZero64(int64_t x);

  static const int32_t* FloorLog2Table();
};

class MathUtil {
 public:
  MathUtil() = delete;
  static constexpr int kTableSize = 100000;

  // About 1/sqrt(n) (1 for 0).
  static float InvSqrt(int n);
  // About sqrt(ln n) (-1 for 0).
  static float SqrtLog(int n);
  // About x/n (0 for n = 0).
  static float ScaledInverse(int n, float x);
  // Greatest common divisor, not negative (0 for 0 and 0; the most negative
  // value stays negative).
  static int32_t Gcd(int32_t a, int32_t b);
  // -1 for a negative value, +1 otherwise.
  static int32_t Sign(int32_t a) { return (a >> 31) | 1; }
};

}  // namespace classlib
