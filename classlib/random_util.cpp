/*
 * Supplies seeds, random keys, permutations and index sorts. The key tables are filled by Next64
 * from one generator in a fixed nesting order, so the same seed and sizes reproduce the same
 * values; adding, dropping or reordering a draw changes what follows it. Permutations come from a
 * small shared table or from insertion shuffles driven by the caller's generator. The sorts
 * rearrange indices and leave the values untouched.
 */
#include "classlib/random_util.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cxxabi.h>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>

#include "classlib/error_text.h"
#include "classlib/errors.h"
#include "classlib/stopwatch.h"
#include "classlib/text.h"
#include "classlib/bit_util.h"

namespace classlib {

// ---------------------------------------------------------------------------
// FastRandom

FastRandom::FastRandom() {
  s_[0] = NewSeed();
  s_[1] = NewSeed();
}

int64_t FastRandom::ElapsedMilliseconds() { return classlib::Clock::UnixMilliseconds(); }

int64_t FastRandom::TimestampNanoseconds() { return classlib::Stopwatch::Timestamp() * 100; }

int64_t FastRandom::NewSeed() {
  try {
    // The generator is created anew for each seed, so two calls within one clock tick can return
    // the same value.
    classlib::SystemRandom generator;
    uint8_t bytes[8];
    generator.NextBytes(std::span<uint8_t>(bytes));
    uint64_t seed = 0;
    for (uint8_t b : bytes) seed = (seed << 8) | b;
    return static_cast<int64_t>(seed);
  } catch (const std::exception& e) {
    std::cout << "Seed generator failed: " << ErrorText(e) << std::endl;
    // Fallback: milliseconds of the monotonic clock fill the high half and the low 32 bits of the
    // wall clock the low half, before both are mixed with a constant.
    const auto h = static_cast<uint32_t>(TimestampNanoseconds() / 1000000);
    const auto l = static_cast<uint32_t>(ElapsedMilliseconds());
    return static_cast<int64_t>(0x2417C19B30C61DCBull ^ ((static_cast<uint64_t>(h) << 32) | l));
  }
}

// Advances the two state words and returns their wrapped sum. From (1, 2): a becomes 2^23 + 1, the
// new second word is a ^ 2 ^ 64 ^ 0 = 2^23 + 67, and the result is that plus 2. The left shift and
// the sum use unsigned arithmetic because signed overflow is undefined. A state of two zeros
// yields zeros for good, so a caller that passes its own words must avoid it.
int64_t FastRandom::NextLong() {
  int64_t a = s_[0];
  const int64_t b = s_[1];
  s_[0] = b;
  a = a ^ static_cast<int64_t>(static_cast<uint64_t>(a) << 23);
  // Arithmetic right shifts (well defined for negative values in C++20).
  s_[1] = a ^ b ^ (a >> 17) ^ (b >> 26);
  return static_cast<int64_t>(static_cast<uint64_t>(s_[1]) + static_cast<uint64_t>(b));
}

int32_t FastRandom::NextInt(int32_t bound) {
  int64_t x = NextLong();
  if (x < 0) x = static_cast<int64_t>(~static_cast<uint64_t>(x) + 1);  // the minimum stays itself
  // The bound must not be zero. With x = -10 and bound 7 the result is 10 % 7 = 3.
  return static_cast<int32_t>(x % bound);
}

int32_t FastRandom::NextMasked(int32_t mask) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(NextLong())) &
                              static_cast<uint32_t>(mask));
}

// ---------------------------------------------------------------------------
// CountingRandom

int32_t CountingRandom::Next(int32_t max_value) {
  const int32_t r = counter_;
  // Incremented as unsigned, so the largest value wraps round to the smallest instead of
  // overflowing.
  counter_ = static_cast<int32_t>(static_cast<uint32_t>(counter_) + 1);
  if (max_value == 0) return r;
  // Handled apart because the smallest int32 % -1 overflows.
  if (max_value == -1) return 0;
  return r % max_value;
}

// ---------------------------------------------------------------------------
// Key tables

int64_t RandomUtil::Next64(classlib::SystemRandom& generator) {
  // Separate statements fix the order of the draws; inside one expression the order of evaluation
  // would be unspecified and the keys could differ between builds. The upper bound is exclusive,
  // so no 16-bit group is ever 0xFFFF.
  const auto d1 = static_cast<uint64_t>(generator.Next(65535));
  const auto d2 = static_cast<uint64_t>(generator.Next(65535));
  const auto d3 = static_cast<uint64_t>(generator.Next(65535));
  const auto d4 = static_cast<uint64_t>(generator.Next(65535));
  return static_cast<int64_t>((d1 << 48) | (d2 << 32) | (d3 << 16) | d4);
}

std::vector<int64_t> RandomUtil::RandomLongs(classlib::SystemRandom& generator, int count) {
  // Checked before the cast, which would turn a negative count into a huge size.
  if (count < 0) throw classlib::ArgumentOutOfRangeError("count must not be negative");
  std::vector<int64_t> result(static_cast<size_t>(count));
  for (int64_t& v : result) v = Next64(generator);
  return result;
}

std::vector<std::vector<int64_t>> RandomUtil::RandomLongTable(classlib::SystemRandom& generator, int count,
                                                              int width) {
  if (count < 0) throw classlib::ArgumentOutOfRangeError("count must not be negative");
  std::vector<std::vector<int64_t>> result;
  result.reserve(static_cast<size_t>(count));
  // Rows share one running generator, so with width 25 row 1 starts at the 26th key. A different
  // width therefore changes the later rows too.
  for (int i = 0; i < count; ++i) result.push_back(RandomLongs(generator, width));
  return result;
}

std::vector<std::vector<std::vector<int64_t>>> RandomUtil::RandomLongCube(classlib::SystemRandom& generator,
                                                                          int count, int rows, int width) {
  if (count < 0) throw classlib::ArgumentOutOfRangeError("count must not be negative");
  std::vector<std::vector<std::vector<int64_t>>> result;
  result.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) result.push_back(RandomLongTable(generator, rows, width));
  return result;
}

namespace {
classlib::SystemRandom GeneratorFor(int64_t seed) {
  // Compared in full 64 bits: 4294967295 has the same low half as -1 but still gives a fixed seed.
  // Seeds 5 and 5 + 2^32 give the same sequence.
  if (seed == -1) return classlib::SystemRandom();
  return classlib::SystemRandom(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(seed))));
}
}  // namespace

std::vector<int64_t> RandomUtil::SeededLongs(int64_t seed, int count) {
  auto generator = GeneratorFor(seed);
  return RandomLongs(generator, count);
}

std::vector<std::vector<int64_t>> RandomUtil::SeededLongTable(int64_t seed, int count, int width) {
  auto generator = GeneratorFor(seed);
  return RandomLongTable(generator, count, width);
}

std::vector<std::vector<std::vector<int64_t>>> RandomUtil::SeededLongCube(int64_t seed, int count, int rows,
                                                                          int width) {
  auto generator = GeneratorFor(seed);
  return RandomLongCube(generator, count, rows, width);
}

classlib::SystemRandom RandomUtil::RandomForName(std::string_view simple_class_name) {
  // The sequence hangs on the name alone, so renaming a class normally changes the keys drawn for
  // it.
  return classlib::SystemRandom(classlib::StableHash(simple_class_name));
}

std::string RandomUtil::SimpleClassName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns memory from malloc, hence std::free as the deleter. If it fails, the
  // raw type name is used.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string name = (status == 0 && demangled) ? demangled.get() : type.name();
  // Drop template arguments, then the namespaces.
  const size_t angle = name.find('<');
  // Template arguments must go first, since they can contain "::" themselves: "a::Box<b::Item>"
  // becomes "a::Box" and then "Box". The other order would leave "Item>".
  if (angle != std::string::npos) name.resize(angle);
  const size_t colon = name.rfind("::");
  if (colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

// Takes the key byte by byte from the lowest, one table per byte. For key 0x0102 the first table
// gives entry 2, the second entry 1 and the remaining six entry 0, so zero bytes contribute as
// well.
int64_t RandomUtil::TableHash(const std::vector<std::vector<int64_t>>& tables, int64_t key, int start) {
  if (start < 0 || static_cast<size_t>(start) + 8 > tables.size()) {
    throw classlib::IndexOutOfRangeError("TableHash needs eight tables from the start index");
  }
  uint64_t k = static_cast<uint64_t>(key);
  int64_t h = 0;
  for (int i = 0; i < 8; ++i) {
    const std::vector<int64_t>& table = tables[static_cast<size_t>(start + i)];
    const size_t index = static_cast<size_t>(k & 255);
    // Tests the index in use, not the table's full length.
    if (index >= table.size()) throw classlib::IndexOutOfRangeError("TableHash table shorter than 256 entries");
    h ^= table[index];
    k >>= 8;
  }
  return h;
}

// ---------------------------------------------------------------------------
// Permutations

namespace {

struct PermutationTable {
  std::vector<std::vector<int32_t>> by_size[5];
  PermutationTable() {
    for (int n = 0; n <= 4; ++n) {
      std::vector<int32_t> p(static_cast<size_t>(n));
      // next_permutation stops after the last order in sorting sequence, so it has to start from
      // the ascending one to visit them all. The do-while stores the start first, which gives n =
      // 0 its one empty permutation.
      for (int i = 0; i < n; ++i) p[static_cast<size_t>(i)] = i;
      do {
        by_size[n].push_back(p);
      } while (std::next_permutation(p.begin(), p.end()));
    }
  }
};

const PermutationTable& Table() {
  static const PermutationTable table;  // built once, thread-safely
  return table;
}

// g % d without a division for the divisors a move list reaches: the low
// 64 bits of g times ceil(2^64 / d), times d, keep the remainder in their
// top 32 bits (exact for every 32-bit g and d).
constexpr uint32_t kFastDivisors = 256;
constexpr std::array<uint64_t, kFastDivisors> kDivisorMagic = [] {
  std::array<uint64_t, kFastDivisors> out{};
  // Starts at 2 because 2^64 / 1 does not fit. The entry for 1 stays 0, which still yields the
  // correct remainder 0.
  for (uint32_t d = 2; d < kFastDivisors; ++d) out[d] = UINT64_MAX / d + 1;
  return out;
}();

inline uint32_t RemainderOf(uint32_t g, uint32_t d) {
  if (d >= kFastDivisors) return g % d;
  // The product is meant to wrap. For g = 7, d = 4 the factor is 2^62, low is 3 * 2^62, and low *
  // 4 / 2^64 = 3.
  const uint64_t low = kDivisorMagic[d] * g;
  return static_cast<uint32_t>((static_cast<unsigned __int128>(low) * d) >> 64);
}

}  // namespace

const std::vector<std::vector<int32_t>>& RandomUtil::Permutations(int n) {
  if (n < 0 || n > 4) throw classlib::IndexOutOfRangeError("Shared permutations exist for 0..4 elements");
  // The reference points into the static table and stays valid after the call.
  return Table().by_size[n];
}

std::vector<int32_t> RandomUtil::Permutation(classlib::SystemRandom& generator, int count) {
  if (count < 0) throw classlib::ArgumentOutOfRangeError("count must not be negative");
  std::vector<int32_t> result(static_cast<size_t>(count), 0);
  for (int i = 0; i < count; ++i) {
    const int j = generator.Next(i + 1);
    // Element i goes to slot j and the occupant moves to the new slot i, so the prefix stays a
    // permutation. Draws 0, 0, 1 give [0], [1, 0], [1, 2, 0]. When j equals i, the copied value is
    // overwritten at once.
    result[static_cast<size_t>(i)] = result[static_cast<size_t>(j)];
    result[static_cast<size_t>(j)] = i;
  }
  return result;
}

// Sizes below 2 use no draw and sizes 2 to 4 exactly one. Larger sizes insert elements as
// Permutation does, but cut several slots out of one draw. The result is a view: for n above 4 the
// next call with the same buffer overwrites it.
std::span<const int32_t> RandomUtil::RandomPermutation(classlib::SystemRandom& generator, int n,
                                                       std::span<int32_t> buffer) {
  if (n < 0) throw classlib::ArgumentOutOfRangeError("n must not be negative");
  if (n < 2) return Permutations(n)[0];
  if (n <= 4) {
    const auto& all = Permutations(n);
    return all[static_cast<size_t>(generator.Next(static_cast<int32_t>(all.size())))];
  }
  if (buffer.size() < static_cast<size_t>(n)) throw classlib::IndexOutOfRangeError("Permutation buffer too short");
  const int b = std::bit_width(static_cast<uint32_t>(n)) - 1;
  // One draw places elements 1 to 3. With c = 11 the slots are 1, 5 % 3 = 2 and 1, giving [0, 1],
  // [0, 1, 2] and [0, 3, 2, 1].
  const uint32_t c = static_cast<uint32_t>(generator.Next());
  buffer[0] = 0;
  buffer[1] = 0;
  buffer[c & 1] = 1;
  const uint32_t e = ((c >> 1) & 0x3FFFFFFF) % 3;
  buffer[2] = buffer[e];
  buffer[e] = 2;
  const uint32_t f = (c >> 3) & 3;
  buffer[3] = buffer[f];
  buffer[f] = 3;
  uint32_t g = (c >> 5) & 0x3FFFFFF;
  for (int k = 4; k < n; ++k) {
    const uint32_t j = RemainderOf(g, static_cast<uint32_t>(k + 1));
    buffer[static_cast<size_t>(k)] = buffer[j];
    buffer[j] = k;
    // Every slot number up to n - 1 fits in b + 1 bits, so that many are dropped per step. Once g
    // is below 2^(b + 1) it is redrawn; for n = 7 that means 3 bits a step and a redraw below 8.
    // The number of draws thus depends on the values drawn.
    g >>= (b + 1);
    if (g < (1u << (b + 1))) g = static_cast<uint32_t>(generator.Next()) & 0x7FFFFFFF;
  }
  return std::span<const int32_t>(buffer.data(), static_cast<size_t>(n));
}

std::vector<int32_t> RandomUtil::RandomPermutationCopy(classlib::SystemRandom& generator, int n,
                                                       std::span<int32_t> buffer) {
  auto p = RandomPermutation(generator, n, buffer);
  return std::vector<int32_t>(p.begin(), p.end());
}

std::vector<int32_t> RandomUtil::SortedPermutation(std::span<const int32_t> keys) {
  classlib::SystemRandom generator;
  // The shuffle decides the order of ties: the bubble sort below swaps only on strictly smaller
  // keys, so equal keys keep their shuffled order.
  std::vector<int32_t> order = Permutation(generator, static_cast<int>(keys.size()));
  for (int i = static_cast<int>(order.size()) - 1; i >= 1; --i) {
    for (int j = 1; j <= i; ++j) {
      if (keys[static_cast<size_t>(order[static_cast<size_t>(j)])] <
          keys[static_cast<size_t>(order[static_cast<size_t>(j - 1)])]) {
        std::swap(order[static_cast<size_t>(j)], order[static_cast<size_t>(j - 1)]);
      }
    }
  }
  return order;
}

std::span<int32_t> RandomUtil::SortIndices(std::span<const int32_t> values, std::span<int32_t> order) {
  auto value = [&](size_t k) {
    const auto index = static_cast<size_t>(order[k]);
    if (index >= values.size()) throw classlib::IndexOutOfRangeError("Sort order index out of range");
    return values[index];
  };
  // Writing i + 1 < size rather than i < size - 1 keeps an empty order from wrapping round to a
  // huge limit.
  for (size_t i = 0; i + 1 < order.size(); ++i) {
    // Sinks entry i + 1 into the sorted prefix. The test j-- > 0 lets an unsigned j reach 0 and
    // stop. The order may be shorter than the values and list only some of them.
    for (size_t j = i + 1; j-- > 0;) {
      if (value(j + 1) < value(j)) std::swap(order[j + 1], order[j]);
    }
  }
  return order;
}

std::span<int32_t> RandomUtil::GnomeSortIndices(std::span<const int32_t> values, std::span<int32_t> order) {
  if (order.size() < values.size()) throw classlib::IndexOutOfRangeError("Sort order shorter than the values");
  auto at = [&](int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= values.size()) {
      throw classlib::IndexOutOfRangeError("Sort order index out of range");
    }
    return values[static_cast<size_t>(index)];
  };
  size_t k = 1;
  while (k < values.size()) {
    const int32_t b = order[k - 1];
    const int32_t c = order[k];
    // Subtracted as unsigned because signed overflow is undefined; the sign is right only while
    // the two values are less than 2^31 apart.
    const auto difference = static_cast<int32_t>(static_cast<uint32_t>(at(c)) - static_cast<uint32_t>(at(b)));
    if (difference < 0) {
      order[k - 1] = c;
      order[k] = b;
      // After a swap the moved entry is compared with its new left neighbour. k stays at least 1
      // because order[k - 1] is read. Equal values go forward, which keeps the sort stable.
      k = k > 1 ? k - 1 : 1;
    } else {
      ++k;
    }
  }
  return order;
}

std::vector<int32_t> RandomUtil::SortedOrder(std::span<const int32_t> values) {
  std::vector<int32_t> order(values.size());
  // Starting from ascending indices makes ties come out by index.
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
  SortIndices(values, order);
  return order;
}

}  // namespace classlib
