/*
 * Checks the bit and math helpers against hand-worked values, with most weight on the edges: zero,
 * the sign bit, the most negative integer and arguments beyond the float tables. The tests share
 * no state of their own and can run in any order. Exact comparison is used where the float result
 * is exact, and a tolerant one where rounding may differ.
 */
#include "classlib/bit_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace classlib {
namespace {

TEST(BitUtilTest, Counting) {
  EXPECT_EQ(BitUtil::PopCount(0xFFFFFFFFu), 32);
  EXPECT_EQ(BitUtil::PopCount(0), 0);
  EXPECT_EQ(BitUtil::PopCount(0x01FFFFFFu), 25);
  EXPECT_EQ(BitUtil::PopCount64((uint64_t{1} << 63) + 1), 2);
  EXPECT_EQ(BitUtil::LowestBitIndex(8), 3);
  EXPECT_EQ(BitUtil::LowestBitIndex(0x80000000u), 31);
  // Visits all 32 single-bit inputs, so a wrong multiplier or a slot filled twice would show up
  // here.
  for (int k = 0; k < 32; ++k) EXPECT_EQ(BitUtil::LowestBitIndex(1u << k), k);
}

TEST(BitUtilTest, FloorLog2) {
  EXPECT_EQ(BitUtil::FloorLog2(1), 0);
  EXPECT_EQ(BitUtil::FloorLog2(5), 2);
  EXPECT_EQ(BitUtil::FloorLog2(1 << 30), 30);
  EXPECT_EQ(BitUtil::FloorLog2(0), 0);
  EXPECT_EQ(BitUtil::FloorLog2(-1), 31);
  EXPECT_EQ(BitUtil::FloorLog2(INT32_MAX), 30);
  // The extra 1 makes the value something other than a power of two; it is left out for small k
  // because 1 + 1 would move the highest bit. The loop stops at 30, the top value bit of an int.
  for (int k = 0; k < 31; ++k) EXPECT_EQ(BitUtil::FloorLog2((1 << k) + (k > 1 ? 1 : 0)), k);
}

TEST(BitUtilTest, PredicatesAndPermutations) {
  EXPECT_FALSE(BitUtil::IsSingleBit(0));
  EXPECT_TRUE(BitUtil::IsSingleBit(INT32_MIN));
  EXPECT_FALSE(BitUtil::IsSingleBit(6));
  EXPECT_TRUE(BitUtil::IsSingleBit64(INT64_MIN));
  EXPECT_TRUE(BitUtil::IsPowerOfTwoOrZero(0));
  EXPECT_FALSE(BitUtil::IsPowerOfTwoOrZero64(12));
  EXPECT_EQ(BitUtil::SignsDiffer(-1, 1), 1);
  EXPECT_EQ(BitUtil::SignsDiffer(-1, -5), 0);
  EXPECT_EQ(BitUtil::SignsDiffer64(INT64_MIN, 0), 1);
  EXPECT_EQ(BitUtil::NextBitPermutation(3), 5);
  EXPECT_EQ(BitUtil::NextBitPermutation(5), 6);
  EXPECT_EQ(BitUtil::NextBitPermutation(6), 9);
  // Bits 40 and 41 become bits 42 and 0, which checks the 64-bit path above the low word.
  EXPECT_EQ(BitUtil::NextBitPermutation64(int64_t{3} << 40), (int64_t{1} << 42) + 1);
  EXPECT_EQ(BitUtil::NextBitPermutation64(int64_t{0x3} << 32), (int64_t{1} << 34) + 1);
  EXPECT_EQ(BitUtil::NextBitPermutation(0), 0);
  EXPECT_EQ(BitUtil::NonZero(-7), 1);
  EXPECT_EQ(BitUtil::NonZero(0), 0);
  EXPECT_EQ(BitUtil::IsZero(0), 1);
  EXPECT_EQ(BitUtil::IsZero(INT32_MIN), 0);
  EXPECT_EQ(BitUtil::NonZero64(INT64_MIN), 1);
  EXPECT_EQ(BitUtil::IsZero64(0), 1);
}

TEST(MathUtilTest, TablesAndArithmetic) {
  EXPECT_EQ(MathUtil::InvSqrt(4), 0.5f);
  EXPECT_EQ(MathUtil::InvSqrt(0), 1.0f);
  // Lies past kTableSize, so this takes the computed path rather than the table.
  EXPECT_FLOAT_EQ(MathUtil::InvSqrt(400000000), 1.0f / 20000.0f);
  EXPECT_EQ(MathUtil::SqrtLog(0), -1.0f);
  EXPECT_EQ(MathUtil::SqrtLog(1), 0.0f);
  EXPECT_FLOAT_EQ(MathUtil::SqrtLog(100), static_cast<float>(std::sqrt(std::log(100.0))));
  EXPECT_EQ(MathUtil::ScaledInverse(0, 3.0f), 0.0f);
  EXPECT_FLOAT_EQ(MathUtil::ScaledInverse(200000, 10.0f), 0.00005f);
  EXPECT_FLOAT_EQ(MathUtil::ScaledInverse(4, 10.0f), 2.5f);
  EXPECT_EQ(MathUtil::Gcd(12, -18), 6);
  EXPECT_EQ(MathUtil::Gcd(0, 0), 0);
  EXPECT_EQ(MathUtil::Gcd(0, -5), 5);
  // Exercises the remainder by -1, which the loop handles without dividing.
  EXPECT_EQ(MathUtil::Gcd(INT32_MIN, -1), 1);
  EXPECT_EQ(MathUtil::Gcd(INT32_MIN, 0), INT32_MIN);
  EXPECT_EQ(MathUtil::Sign(0), 1);
  EXPECT_EQ(MathUtil::Sign(-3), -1);
}

}  // namespace
}  // namespace classlib
