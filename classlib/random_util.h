#pragma once
// Random numbers of the rules half: fresh 64-bit seeds, tables of random
// 64-bit keys drawn the same way in every run (position hashing), random
// permutations for move ordering, and stable index sorts.
//
// Every owner keeps its own generator; none of these generators may be used
// by two threads at once. The shared permutation table is read-only once
// built (built once, thread-safely, on first use).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "classlib/system_random.h"

namespace classlib {

// 64-bit xorshift generator (xorshift128+ with shifts 23, 17, 26 and
// arithmetic right shifts).
class FastRandom {
 public:
  // s[0] = NewSeed(), then s[1] = NewSeed().
  FastRandom();
  FastRandom(int64_t s0, int64_t s1) : s_{s0, s1} {}
  virtual ~FastRandom() = default;

  // Eight bytes from a clock-seeded class-library generator, first byte
  // highest. Never fails: on a failure, one line goes to standard output and
  // the seed is built from the clocks.
  static int64_t NewSeed();
  // Whole milliseconds since 1970-01-01 UTC.
  static int64_t ElapsedMilliseconds();
  // Monotonic stopwatch in nanoseconds (100-ns ticks times 100).
  static int64_t TimestampNanoseconds();

  virtual int64_t NextLong();
  // 0 .. bound-1 for a positive bound (the remainder of |x|; the most
  // negative x has no positive counterpart and gives a non-positive remainder).
  int32_t NextInt(int32_t bound);
  int32_t NextMasked(int32_t mask);

  int64_t State0() const { return s_[0]; }
  int64_t State1() const { return s_[1]; }

 private:
  int64_t s_[2];
};

// A class-library generator whose bounded draw counts up: Next(max) gives
// 0, 1, 2, ... modulo max. Other draws are the generator's own.
class CountingRandom : public classlib::SystemRandom {
 public:
  CountingRandom() = default;
  using classlib::SystemRandom::Next;
  // counter % max, then the counter increases; max 0 gives the counter
  // itself, max -1 gives 0.
  int32_t Next(int32_t max_value) override;
  int32_t Counter() const { return counter_; }

 private:
  int32_t counter_ = 0;
};

class RandomUtil {
 public:
  RandomUtil() = delete;

  // d1<<48 | d2<<32 | d3<<16 | d4, each d = Next(65535) (0..65534).
  static int64_t Next64(classlib::SystemRandom& generator);
  static std::vector<int64_t> RandomLongs(classlib::SystemRandom& generator, int count);
  static std::vector<std::vector<int64_t>> RandomLongTable(classlib::SystemRandom& generator, int count,
                                                           int width);
  static std::vector<std::vector<std::vector<int64_t>>> RandomLongCube(classlib::SystemRandom& generator,
                                                                       int count, int rows, int width);
  // The names the rules engine uses for the same operations.
  static std::vector<int64_t> RandomInts(classlib::SystemRandom& generator, int count) {
    return RandomLongs(generator, count);
  }
  static std::vector<std::vector<int64_t>> RandomIntTable(classlib::SystemRandom& generator, int count,
                                                          int width) {
    return RandomLongTable(generator, count, width);
  }

  // From a new generator: clock-seeded for seed -1, else seeded with the
  // low 32 bits of the seed.
  static std::vector<int64_t> SeededLongs(int64_t seed, int count);
  static std::vector<std::vector<int64_t>> SeededLongTable(int64_t seed, int count, int width);
  static std::vector<std::vector<std::vector<int64_t>>> SeededLongCube(int64_t seed, int count, int rows,
                                                                       int width);

  // A generator seeded with the stable hash of the class's simple name
  // (without namespaces), so a class always draws the same sequence.
  static classlib::SystemRandom RandomForName(std::string_view simple_class_name);
  // The same for the runtime class of an object (dynamic type for a
  // polymorphic class).
  template <typename T>
  static classlib::SystemRandom RandomForObject(const T& object) {
    return RandomForName(SimpleClassName(typeid(object)));
  }
  // "rules::GameState" -> "GameState" (templates keep their arguments off).
  static std::string SimpleClassName(const std::type_info& type);

  // XOR of tables[start+i][(key >> 8i) & 255] for i = 0..7.
  static int64_t TableHash(const std::vector<std::vector<int64_t>>& tables, int64_t key, int start);

  // Uniformly random permutation of 0..count-1 (inside-out shuffle).
  static std::vector<int32_t> Permutation(classlib::SystemRandom& generator, int count);
  // A random permutation of 0..n-1 without allocating: for n < 5 one of the
  // shared table's arrays, else written into the buffer (at least n
  // entries) and returned as its first n entries.
  static std::span<const int32_t> RandomPermutation(classlib::SystemRandom& generator, int n,
                                                    std::span<int32_t> buffer);
  // The same as a new array of n entries.
  static std::vector<int32_t> RandomPermutationCopy(classlib::SystemRandom& generator, int n,
                                                    std::span<int32_t> buffer);
  // All permutations of 0..n-1 for n = 0..4, lexicographic.
  static const std::vector<std::vector<int32_t>>& Permutations(int n);

  // Indices ordered by ascending key, ties in random order.
  static std::vector<int32_t> SortedPermutation(std::span<const int32_t> keys);
  // Stable insertion-style sort of order by values[order[k]]; returns order.
  static std::span<int32_t> SortIndices(std::span<const int32_t> values, std::span<int32_t> order);
  // Gnome sort by the 32-bit difference of values (callers keep values less
  // than 2^31 apart); returns order.
  static std::span<int32_t> GnomeSortIndices(std::span<const int32_t> values, std::span<int32_t> order);
  // 0..n-1 sorted with SortIndices.
  static std::vector<int32_t> SortedOrder(std::span<const int32_t> values);
};

}  // namespace classlib
