/*
 * Tests the generators, key tables, permutations and index sorts. Fixed seeds make most cases
 * repeatable, and expected values are either worked out by hand or rebuilt from a second generator
 * with the same seed. Where the outcome is random, the tests check properties instead, such as
 * being a permutation or which indices share a tie.
 */
#include "classlib/random_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "classlib/errors.h"
#include "classlib/text.h"

namespace classlib {
namespace {

bool IsPermutation(std::span<const int32_t> p, int n) {
  std::vector<int32_t> sorted(p.begin(), p.end());
  std::sort(sorted.begin(), sorted.end());
  // The size check comes first, so the loop cannot read past the end.
  if (static_cast<int>(sorted.size()) != n) return false;
  for (int i = 0; i < n; ++i) {
    if (sorted[static_cast<size_t>(i)] != i) return false;
  }
  return true;
}

TEST(FastRandomTest, NextLongUsesArithmeticShifts) {
  FastRandom a(1, 2);
  EXPECT_EQ(a.NextLong(), (int64_t{1} << 23) + 69);
  EXPECT_EQ(a.State0(), 2);
  EXPECT_EQ(a.State1(), (int64_t{1} << 23) + 67);
  // -1 >> 26 stays -1 when the sign is copied in, so the new second word is 0 ^ -1 ^ 0 ^ -1 = 0. A
  // logical shift would leave the upper bits set.
  FastRandom b(0, -1);
  EXPECT_EQ(b.NextLong(), -1);
  EXPECT_EQ(b.State0(), -1);
  EXPECT_EQ(b.State1(), 0);
}

TEST(FastRandomTest, BoundedDraws) {
  FastRandom r(12345, 67890);
  for (int i = 0; i < 1000; ++i) {
    const int32_t v = r.NextInt(7);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 7);
    ASSERT_EQ(r.NextMasked(0xF) & ~0xF, 0);
  }
}

// Agreement points to the clock as the source: independent random 64-bit values would practically
// never match within 20 tries.
TEST(FastRandomTest, SeedsFromTheSameMillisecondAgree) {
  // Two seeds drawn back to back almost always share the tick count; retry
  // a few times so that a tick boundary does not fail the test.
  bool equal = false;
  for (int attempt = 0; attempt < 20 && !equal; ++attempt) equal = FastRandom::NewSeed() == FastRandom::NewSeed();
  EXPECT_TRUE(equal);
  EXPECT_GT(FastRandom::ElapsedMilliseconds(), int64_t{1600000000000});
}

TEST(RandomUtilTest, KeyDrawsNeverHoldAllOnesGroups) {
  classlib::SystemRandom generator(7);
  for (int64_t key : RandomUtil::RandomInts(generator, 2000)) {
    // Looks at the four 16-bit groups of a key separately, since each comes from its own draw.
    for (int shift = 0; shift < 64; shift += 16) ASSERT_NE((static_cast<uint64_t>(key) >> shift) & 0xFFFF, 0xFFFFu);
  }
}

TEST(RandomUtilTest, Next64PacksFourDrawsHighFirst) {
  classlib::SystemRandom a(99);
  // A twin with the same seed replays the draws that Next64 makes on the first generator.
  classlib::SystemRandom b(99);
  const auto d1 = static_cast<uint64_t>(b.Next(65535));
  const auto d2 = static_cast<uint64_t>(b.Next(65535));
  const auto d3 = static_cast<uint64_t>(b.Next(65535));
  const auto d4 = static_cast<uint64_t>(b.Next(65535));
  EXPECT_EQ(static_cast<uint64_t>(RandomUtil::Next64(a)), (d1 << 48) | (d2 << 32) | (d3 << 16) | d4);
}

TEST(RandomUtilTest, TablesAreTheSameForTheSameClassName) {
  auto g1 = RandomUtil::RandomForName("GameState");
  auto g2 = RandomUtil::RandomForName("GameState");
  auto g3 = RandomUtil::RandomForName("OtherState");
  const auto t1 = RandomUtil::RandomIntTable(g1, 8, 25);
  const auto t2 = RandomUtil::RandomIntTable(g2, 8, 25);
  const auto t3 = RandomUtil::RandomIntTable(g3, 8, 25);
  ASSERT_EQ(t1.size(), 8u);
  ASSERT_EQ(t1[0].size(), 25u);
  EXPECT_EQ(t1, t2);
  EXPECT_NE(t1, t3);
  // Rows are drawn one after the other from one generator.
  auto g4 = RandomUtil::RandomForName("GameState");
  const auto flat = RandomUtil::RandomInts(g4, 50);
  // Row 0 takes draws 0 to 24, so row 1 begins with draw 25.
  EXPECT_EQ(t1[1][0], flat[25]);
  EXPECT_EQ(RandomUtil::SeededLongs(5, 3), RandomUtil::SeededLongs(5 + (int64_t{1} << 32), 3));
}

// The virtual destructor makes the type polymorphic; without it typeid on a base reference would
// report Marker.
struct Marker {
  virtual ~Marker() = default;
};
struct DerivedMarker : Marker {};

TEST(RandomUtilTest, RandomForObjectUsesTheRuntimeSimpleName) {
  DerivedMarker derived;
  const Marker& base = derived;
  EXPECT_EQ(RandomUtil::SimpleClassName(typeid(base)), "DerivedMarker");
  auto a = RandomUtil::RandomForObject(base);
  auto b = RandomUtil::RandomForName("DerivedMarker");
  // Equal first draws show that both generators got the same seed, taken from the name of the
  // derived type.
  EXPECT_EQ(a.Next(), b.Next());
}

TEST(RandomUtilTest, TableHashXorsEightBytes) {
  std::vector<std::vector<int64_t>> tables(9, std::vector<int64_t>(256));
  for (size_t t = 0; t < tables.size(); ++t) {
    // Entries encode their table and index, and as an index stays below 1000 no two are equal, so
    // a wrong lookup is likely to show in the XOR.
    for (size_t i = 0; i < 256; ++i) tables[t][i] = static_cast<int64_t>((t + 1) * 1000 + i);
  }
  const int64_t key = static_cast<int64_t>(0x8001020304050607ull);
  int64_t expected = 0;
  for (int i = 0; i < 8; ++i) expected ^= tables[static_cast<size_t>(1 + i)][(0x8001020304050607ull >> (8 * i)) & 255];
  EXPECT_EQ(RandomUtil::TableHash(tables, key, 1), expected);
  // Nine tables hold eight from start 1 but not from start 2, which would need a tenth.
  EXPECT_THROW(RandomUtil::TableHash(tables, key, 2), classlib::IndexOutOfRangeError);
}

TEST(RandomUtilTest, Permutations) {
  classlib::SystemRandom generator(3);
  EXPECT_EQ(RandomUtil::Permutation(generator, 1), std::vector<int32_t>{0});
  EXPECT_TRUE(RandomUtil::Permutation(generator, 0).empty());
  std::set<std::vector<int32_t>> seen;
  // 600 draws over 24 orders average 25 each, so a missing order would point to a biased shuffle.
  for (int i = 0; i < 600; ++i) {
    auto p = RandomUtil::Permutation(generator, 4);
    ASSERT_TRUE(IsPermutation(p, 4));
    seen.insert(p);
  }
  EXPECT_EQ(seen.size(), 24u);  // every order turns up
  EXPECT_EQ(RandomUtil::Permutations(3).size(), 6u);
  EXPECT_EQ(RandomUtil::Permutations(3)[1], (std::vector<int32_t>{0, 2, 1}));
  EXPECT_EQ(RandomUtil::Permutations(4).size(), 24u);
  EXPECT_EQ(RandomUtil::Permutations(0).size(), 1u);
}

TEST(RandomUtilTest, RandomPermutationUsesSharedArraysOrTheBuffer) {
  classlib::SystemRandom generator(11);
  std::vector<int32_t> buffer(10, -1);
  auto small = RandomUtil::RandomPermutation(generator, 3, buffer);
  bool shared = false;
  // Comparing data pointers proves that the span views a shared array and not a copy with equal
  // contents.
  for (const auto& p : RandomUtil::Permutations(3)) shared |= p.data() == small.data();
  EXPECT_TRUE(shared);
  // Size 5 runs the general loop once, for k = 4; size 10 fills the buffer completely and takes 4
  // bits per step instead of 3.
  for (int n : {5, 7, 10}) {
    for (int i = 0; i < 200; ++i) {
      auto p = RandomUtil::RandomPermutation(generator, n, buffer);
      ASSERT_EQ(p.data(), buffer.data());
      ASSERT_TRUE(IsPermutation(p, n)) << n;
    }
  }
  auto copy = RandomUtil::RandomPermutationCopy(generator, 7, buffer);
  EXPECT_EQ(copy.size(), 7u);
  EXPECT_TRUE(IsPermutation(copy, 7));
  std::vector<int32_t> short_buffer(4);
  // The size is checked before anything is written to the buffer.
  EXPECT_THROW(RandomUtil::RandomPermutation(generator, 6, short_buffer), classlib::IndexOutOfRangeError);
}

TEST(RandomUtilTest, IndexSortsAreStable) {
  const std::vector<int32_t> values{3, 1, 3, 0};
  std::vector<int32_t> order{0, 1, 2, 3};
  RandomUtil::SortIndices(values, order);
  // Value 0 sits at index 3 and value 1 at index 1; the two 3s keep their order, index 0 before 2.
  EXPECT_EQ(order, (std::vector<int32_t>{3, 1, 0, 2}));
  EXPECT_EQ(RandomUtil::SortedOrder(values), (std::vector<int32_t>{3, 1, 0, 2}));
  std::vector<int32_t> gnome{0, 1, 2, 3};
  RandomUtil::GnomeSortIndices(values, gnome);
  EXPECT_EQ(gnome, (std::vector<int32_t>{3, 1, 0, 2}));
  const std::vector<int32_t> keys{5, 1, 5, 1, 0};
  auto sorted = RandomUtil::SortedPermutation(keys);
  ASSERT_EQ(sorted.size(), 5u);
  EXPECT_EQ(sorted[0], 4);
  // Ties land in random order, so positions 1 and 2 are compared as a set: indices 1 and 3 both
  // have key 1.
  EXPECT_EQ(std::set<int32_t>(sorted.begin() + 1, sorted.begin() + 3), (std::set<int32_t>{1, 3}));
  EXPECT_EQ(std::set<int32_t>(sorted.begin() + 3, sorted.end()), (std::set<int32_t>{0, 2}));
}

TEST(CountingRandomTest, CountsModuloTheBound) {
  CountingRandom r;
  std::vector<int32_t> got;
  for (int i = 0; i < 5; ++i) got.push_back(r.Next(3));
  EXPECT_EQ(got, (std::vector<int32_t>{0, 1, 2, 0, 1}));
  // Five draws have left the counter at 5, and a bound of 0 returns it undivided.
  EXPECT_EQ(r.Next(0), 5);
  EXPECT_EQ(r.Next(-1), 0);
  // The counter drives permutations too, through the bounded draw.
  CountingRandom c;
  // Permutation asks for Next(i + 1) while the counter is i, so element i stays in slot i and the
  // result is 0 to 5 in order. This works through a base reference because Next is virtual.
  EXPECT_TRUE(IsPermutation(RandomUtil::Permutation(c, 6), 6));
}

}  // namespace
}  // namespace classlib
