#include "classlib/system_random.h"

#include <gtest/gtest.h>

#include <limits>

#include "classlib/errors.h"

namespace classlib {
namespace {

// Reference values worked out from the published subtractive algorithm.
TEST(SystemRandomTest, KnownSequenceForSeedZero) {
  SystemRandom r(0);
  const int32_t expected[] = {1559595546, 1755192844, 1649316166, 1198642031, 442452829};
  for (int32_t e : expected) EXPECT_EQ(r.Next(), e);
}

TEST(SystemRandomTest, BoundedDrawsScaleTheSample) {
  SystemRandom a(42);
  EXPECT_EQ(a.Next(100), 66);
  EXPECT_EQ(a.Next(100), 14);
  EXPECT_EQ(a.Next(100), 12);
  SystemRandom b(0);
  // Next(max) is (int)(sample * max) with sample = Next() / (2^31 - 1).
  EXPECT_EQ(b.Next(1000), static_cast<int32_t>(1559595546 * (1.0 / 2147483647) * 1000));
  EXPECT_DOUBLE_EQ(SystemRandom(0).NextDouble(), 1559595546 * (1.0 / 2147483647));
  SystemRandom c(0);
  EXPECT_EQ(c.Next(10, 20), 10 + static_cast<int32_t>(1559595546 * (1.0 / 2147483647) * 10));
  EXPECT_EQ(c.Next(5, 5), 5);
  EXPECT_EQ(c.Next(0), 0);
}

TEST(SystemRandomTest, SeedSignAndMinimum) {
  // The seed's absolute value is used; the minimum reads as the maximum.
  SystemRandom neg(-17), pos(17);
  SystemRandom min(std::numeric_limits<int32_t>::min()), max(std::numeric_limits<int32_t>::max());
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(neg.Next(), pos.Next());
    EXPECT_EQ(min.Next(), max.Next());
  }
}

TEST(SystemRandomTest, RangesAndErrors) {
  SystemRandom r(5);
  for (int i = 0; i < 2000; ++i) {
    const int32_t v = r.Next();
    ASSERT_GE(v, 0);
    ASSERT_LT(v, std::numeric_limits<int32_t>::max());
    const int32_t w = r.Next(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    (void)w;
    const double d = r.NextDouble();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
  }
  EXPECT_THROW(r.Next(-1), ArgumentOutOfRangeError);
  EXPECT_THROW(r.Next(3, 2), ArgumentOutOfRangeError);
}

TEST(SystemRandomTest, NextBytesTakesTheLowByteOfEachDraw) {
  SystemRandom a(0), b(0);
  std::vector<uint8_t> bytes(4);
  a.NextBytes(bytes);
  for (uint8_t byte : bytes) EXPECT_EQ(byte, static_cast<uint8_t>(b.Next() % 256));
}

TEST(SystemRandomTest, ClockSeededGeneratorsOfOneTickAgree) {
  bool equal = false;
  for (int attempt = 0; attempt < 20 && !equal; ++attempt) {
    SystemRandom x, y;
    equal = x.Next() == y.Next();
  }
  EXPECT_TRUE(equal);
}

}  // namespace
}  // namespace classlib
