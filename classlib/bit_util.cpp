/*
 * Answers questions about set bits with arithmetic on whole words, and serves square roots,
 * logarithms and reciprocals from float tables. FloorLog2 and LowestBitIndex finish with a lookup
 * keyed by the top five bits of a product. The float functions share one table set built at the
 * first lookup, and compute directly for arguments outside it.
 */
#include "classlib/bit_util.h"

#include <cmath>
#include <limits>
#include <vector>

namespace classlib {
namespace {

// Each v is a run of ones from bit 0 to bit k, the form FloorLog2 reduces its argument to; the
// multiplier sends each run to its own slot.
struct Log2Table {
  int32_t entries[32] = {};
  Log2Table() {
    for (uint32_t k = 0; k < 32; ++k) {
      const uint32_t v = static_cast<uint32_t>((uint64_t{1} << (k + 1)) - 1);
      entries[(v * 0x07C4ACDDu) >> 27] = static_cast<int32_t>(k);
    }
  }
};

struct MathTables {
  std::vector<float> inv_sqrt;
  std::vector<float> sqrt_log;
  std::vector<float> inverse;
  MathTables()
      : inv_sqrt(MathUtil::kTableSize), sqrt_log(MathUtil::kTableSize), inverse(MathUtil::kTableSize) {
    // Neither ln 0 nor 1/0 is finite, so index 0 holds fixed results and the loop starts at 1.
    inv_sqrt[0] = 1.0f;
    sqrt_log[0] = -1.0f;
    inverse[0] = 0.0f;
    for (int n = 1; n < MathUtil::kTableSize; ++n) {
      inv_sqrt[static_cast<size_t>(n)] = 1.0f / static_cast<float>(std::sqrt(static_cast<double>(n)));
      sqrt_log[static_cast<size_t>(n)] = static_cast<float>(std::sqrt(std::log(static_cast<double>(n))));
      inverse[static_cast<size_t>(n)] = 1.0f / static_cast<float>(n);
    }
  }
};

const MathTables& Tables() {
  static const MathTables tables;  // built once, thread-safely
  return tables;
}

// The next larger value with as many bits set, for either width.
template <typename Signed, typename Unsigned>
Signed NextBitPermutationOf(Signed v) {
  const Unsigned uv = static_cast<Unsigned>(v);
  // Traced for 6 (binary 110): t is 7, u is 8, the quotient is 8 / 2 = 4, and 8 | (4 / 2 - 1)
  // gives 9 (1001).
  const Unsigned t = uv | (uv - 1);
  const Unsigned u = t + 1;
  const auto numerator = static_cast<Signed>(u & ~t);
  const auto denominator = static_cast<Signed>(uv & (~uv + 1));
  if (denominator == 0) return 0;
  // Signed division: the denominator is a power of two (the most negative
  // value for the top bit), never -1.
  const Signed q = numerator / denominator;
  return static_cast<Signed>(u | ((static_cast<Unsigned>(q) >> 1) - 1));
}

}  // namespace

const int32_t* BitUtil::FloorLog2Table() {
  static const Log2Table table;
  return table.entries;
}

int BitUtil::PopCount(uint32_t x) {
  x = x - ((x >> 1) & 0x55555555u);
  const uint32_t y = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
  // The multiplication sums the four byte counts into the top byte; the total is at most 32, so it
  // cannot overflow.
  return static_cast<int>((((y + (y >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}

int BitUtil::PopCount64(uint64_t x) {
  return PopCount(static_cast<uint32_t>(x)) + PopCount(static_cast<uint32_t>(x >> 32));
}

int BitUtil::LowestBitIndex(uint32_t x) {
  // De Bruijn table for the multiplier 0x077CB531.
  int table[32];
  // Multiplying by 1 << k equals shifting by k, so the lookup below lands on the slot filled here:
  // 8 finds slot 7, holding 3.
  for (uint32_t k = 0; k < 32; ++k) table[(0x077CB531u << k) >> 27] = static_cast<int>(k);
  return table[(x * 0x077CB531u) >> 27];
}

int BitUtil::FloorLog2(int32_t x) {
  // A negative value keeps its sign through the later arithmetic shifts and ends as all ones,
  // hence 31; 5 becomes 7 and finds 2.
  auto v = static_cast<int32_t>(static_cast<uint32_t>(x) | (static_cast<uint32_t>(x) >> 1));
  v |= v >> 2;
  v |= v >> 4;
  v |= v >> 8;
  v |= v >> 16;
  return FloorLog2Table()[(static_cast<uint32_t>(v) * 0x07C4ACDDu) >> 27];
}

int32_t BitUtil::NextBitPermutation(int32_t v) { return NextBitPermutationOf<int32_t, uint32_t>(v); }

int64_t BitUtil::NextBitPermutation64(int64_t v) { return NextBitPermutationOf<int64_t, uint64_t>(v); }

int BitUtil::NonZero(int32_t x) {
  const uint32_t u = static_cast<uint32_t>(x);
  // For any nonzero value, it or its negation has the top bit set; zero has neither.
  return static_cast<int>((u | (~u + 1)) >> 31);
}
int BitUtil::NonZero64(int64_t x) {
  const uint64_t u = static_cast<uint64_t>(x);
  return static_cast<int>((u | (~u + 1)) >> 63);
}
int BitUtil::IsZero(int32_t x) {
  const uint32_t u = static_cast<uint32_t>(x);
  return static_cast<int>((~(u | (~u + 1))) >> 31);
}
int BitUtil::IsZero64(int64_t x) {
  const uint64_t u = static_cast<uint64_t>(x);
  return static_cast<int>((~(u | (~u + 1))) >> 63);
}

float MathUtil::InvSqrt(int n) {
  if (n >= 0 && n < kTableSize) return Tables().inv_sqrt[static_cast<size_t>(n)];
  return 1.0f / static_cast<float>(std::sqrt(static_cast<double>(n)));
}

float MathUtil::SqrtLog(int n) {
  if (n >= 0 && n < kTableSize) return Tables().sqrt_log[static_cast<size_t>(n)];
  return static_cast<float>(std::sqrt(std::log(static_cast<double>(n))));
}

float MathUtil::ScaledInverse(int n, float x) {
  // Multiplying by a rounded reciprocal can differ in the last bit from the division below.
  if (n >= 0 && n < kTableSize) return Tables().inverse[static_cast<size_t>(n)] * x;
  return x / static_cast<float>(n);
}

int32_t MathUtil::Gcd(int32_t a, int32_t b) {
  while (b != 0) {
    // The remainder by -1 is 0 (avoids the overflow trap of INT_MIN % -1).
    const int32_t r = (b == -1) ? 0 : a % b;
    a = b;
    b = r;
  }
  // The loop can end on a negative divisor (12 and -18 end at -6), but this value has no positive
  // counterpart in 32 bits.
  if (a == std::numeric_limits<int32_t>::min()) return a;
  return a < 0 ? -a : a;
}

}  // namespace classlib
