#pragma once
// The class library's seeded pseudo-random generator: Knuth's subtractive
// generator over a table of 55 words seeded from 161803398 - |seed|, in
// exact 32-bit integer arithmetic, so a given seed gives the same draws on
// every run and machine. Not safe for use by two threads at once: every
// owner keeps its own generator.
#include <cstdint>
#include <span>
#include <vector>

namespace classlib {

class SystemRandom {
 public:
  // Seeded from the millisecond tick count of the monotonic clock, so two
  // generators made in the same millisecond give the same sequence.
  SystemRandom();
  explicit SystemRandom(int32_t seed);
  virtual ~SystemRandom() = default;

  SystemRandom(const SystemRandom&) = default;
  SystemRandom& operator=(const SystemRandom&) = default;

  // 0 <= r < 2^31 - 1.
  virtual int32_t Next();
  // 0 <= r < max_value (0 when max_value is 0); ArgumentOutOfRangeError for
  // a negative bound.
  virtual int32_t Next(int32_t max_value);
  // min_value <= r < max_value (min_value when equal);
  // ArgumentOutOfRangeError when min_value > max_value.
  virtual int32_t Next(int32_t min_value, int32_t max_value);
  // 0 <= r < 1.
  virtual double NextDouble();
  virtual void NextBytes(std::span<uint8_t> buffer);
  void NextBytes(std::vector<uint8_t>& buffer) { NextBytes(std::span<uint8_t>(buffer)); }

  // The millisecond tick count the clock-seeded constructor uses.
  static int32_t TickCount();

 protected:
  virtual double Sample();

 private:
  int32_t InternalSample();
  double SampleForLargeRange();

  int32_t seed_array_[56] = {};
  int inext_ = 0;
  int inextp_ = 21;
};

}  // namespace classlib
