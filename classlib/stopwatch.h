#pragma once
// Monotonic stopwatch and wall clocks.
#include <chrono>
#include <cstdint>
#include <ctime>

namespace classlib {

// Measures elapsed time on the monotonic clock. Times are reported in
// fractional milliseconds and in 100-nanosecond ticks.
class Stopwatch {
 public:
  static constexpr int64_t kTicksPerMillisecond = 10000;
  static constexpr int64_t kTicksPerSecond = 10000000;

  Stopwatch() = default;
  static Stopwatch StartNew() {
    Stopwatch s;
    s.Start();
    return s;
  }

  void Start() {
    if (!running_) {
      started_ = Now();
      running_ = true;
    }
  }
  void Stop() {
    if (running_) {
      accumulated_ += Now() - started_;
      running_ = false;
    }
  }
  void Reset() {
    accumulated_ = Duration::zero();
    running_ = false;
  }
  void Restart() {
    Reset();
    Start();
  }
  bool IsRunning() const { return running_; }

  int64_t ElapsedTicks() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Elapsed()).count() / 100;
  }
  int64_t ElapsedMilliseconds() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Elapsed()).count();
  }
  double ElapsedMillisecondsExact() const {
    return std::chrono::duration<double, std::milli>(Elapsed()).count();
  }
  double ElapsedSeconds() const { return std::chrono::duration<double>(Elapsed()).count(); }

  // The monotonic clock in 100-ns ticks (arbitrary origin).
  static int64_t Timestamp() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Now().time_since_epoch()).count() / 100;
  }

 private:
  using Clock = std::chrono::steady_clock;
  using Duration = Clock::duration;
  static Clock::time_point Now() { return Clock::now(); }
  Duration Elapsed() const { return running_ ? accumulated_ + (Now() - started_) : accumulated_; }

  Clock::time_point started_{};
  Duration accumulated_ = Duration::zero();
  bool running_ = false;
};

// Wall-clock helpers.
struct Clock {
  // Milliseconds since 1970-01-01 00:00:00 UTC.
  static int64_t UnixMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
  static std::chrono::system_clock::time_point UtcNow() { return std::chrono::system_clock::now(); }
  // Broken-down UTC and local time of a moment.
  static std::tm ToUtc(std::chrono::system_clock::time_point t) {
    const std::time_t s = std::chrono::system_clock::to_time_t(t);
    std::tm out{};
    gmtime_r(&s, &out);
    return out;
  }
  static std::tm ToLocal(std::chrono::system_clock::time_point t) {
    const std::time_t s = std::chrono::system_clock::to_time_t(t);
    std::tm out{};
    localtime_r(&s, &out);
    return out;
  }
};

}  // namespace classlib
