#include "classlib/system_random.h"

#include <chrono>
#include <limits>

#include "classlib/errors.h"

namespace classlib {
namespace {

constexpr int32_t kBig = std::numeric_limits<int32_t>::max();
constexpr int32_t kSeed = 161803398;

// Wrapping 32-bit arithmetic: the seeding steps may overflow, and a seed's draws depend on them wrapping.
int32_t Sub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace

int32_t SystemRandom::TickCount() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ms)));
}

SystemRandom::SystemRandom() : SystemRandom(TickCount()) {}

SystemRandom::SystemRandom(int32_t seed) {
  const int32_t subtraction = (seed == std::numeric_limits<int32_t>::min()) ? kBig : (seed < 0 ? -seed : seed);
  int32_t mj = Sub(kSeed, subtraction);
  seed_array_[55] = mj;
  int32_t mk = 1;
  for (int i = 1; i < 55; ++i) {
    const int ii = (21 * i) % 55;
    seed_array_[ii] = mk;
    mk = Sub(mj, mk);
    if (mk < 0) mk = static_cast<int32_t>(static_cast<uint32_t>(mk) + static_cast<uint32_t>(kBig));
    mj = seed_array_[ii];
  }
  for (int k = 1; k < 5; ++k) {
    for (int i = 1; i < 56; ++i) {
      seed_array_[i] = Sub(seed_array_[i], seed_array_[1 + (i + 30) % 55]);
      if (seed_array_[i] < 0) {
        seed_array_[i] = static_cast<int32_t>(static_cast<uint32_t>(seed_array_[i]) + static_cast<uint32_t>(kBig));
      }
    }
  }
  inext_ = 0;
  inextp_ = 21;
}

int32_t SystemRandom::InternalSample() {
  int loc_next = inext_;
  int loc_nextp = inextp_;
  if (++loc_next >= 56) loc_next = 1;
  if (++loc_nextp >= 56) loc_nextp = 1;
  int32_t result = Sub(seed_array_[loc_next], seed_array_[loc_nextp]);
  if (result == kBig) --result;
  if (result < 0) result = static_cast<int32_t>(static_cast<uint32_t>(result) + static_cast<uint32_t>(kBig));
  seed_array_[loc_next] = result;
  inext_ = loc_next;
  inextp_ = loc_nextp;
  return result;
}

double SystemRandom::Sample() { return InternalSample() * (1.0 / kBig); }

double SystemRandom::SampleForLargeRange() {
  int32_t result = InternalSample();
  const bool negative = InternalSample() % 2 == 0;
  if (negative) result = -result;
  double d = result;
  d += (kBig - 1);
  d /= 2.0 * static_cast<uint32_t>(kBig) - 1;
  return d;
}

int32_t SystemRandom::Next() { return InternalSample(); }

int32_t SystemRandom::Next(int32_t max_value) {
  if (max_value < 0) throw ArgumentOutOfRangeError("maxValue must not be negative");
  return static_cast<int32_t>(Sample() * max_value);
}

int32_t SystemRandom::Next(int32_t min_value, int32_t max_value) {
  if (min_value > max_value) throw ArgumentOutOfRangeError("minValue must not exceed maxValue");
  const int64_t range = static_cast<int64_t>(max_value) - min_value;
  if (range <= kBig) return static_cast<int32_t>(Sample() * static_cast<double>(range)) + min_value;
  return static_cast<int32_t>(static_cast<int64_t>(SampleForLargeRange() * static_cast<double>(range)) + min_value);
}

double SystemRandom::NextDouble() { return Sample(); }

void SystemRandom::NextBytes(std::span<uint8_t> buffer) {
  for (uint8_t& b : buffer) b = static_cast<uint8_t>(InternalSample() % 256);
}

}  // namespace classlib
