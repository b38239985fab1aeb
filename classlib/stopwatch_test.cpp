#include "classlib/stopwatch.h"

#include <gtest/gtest.h>

#include <thread>

namespace classlib {
namespace {

TEST(StopwatchTest, MeasuresWhileRunningOnly) {
  Stopwatch watch;
  EXPECT_FALSE(watch.IsRunning());
  EXPECT_EQ(watch.ElapsedTicks(), 0);
  watch.Start();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  watch.Stop();
  const int64_t ticks = watch.ElapsedTicks();
  EXPECT_GE(ticks, 5 * Stopwatch::kTicksPerMillisecond);
  EXPECT_GE(watch.ElapsedMillisecondsExact(), 5.0);
  EXPECT_NEAR(watch.ElapsedMillisecondsExact(), ticks / 10000.0, 0.001);
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(watch.ElapsedTicks(), ticks);  // stopped: no change
  watch.Start();
  EXPECT_GE(watch.ElapsedTicks(), ticks);  // resumes from the total
  watch.Reset();
  EXPECT_EQ(watch.ElapsedMilliseconds(), 0);
  EXPECT_FALSE(watch.IsRunning());
  EXPECT_TRUE(Stopwatch::StartNew().IsRunning());
}

TEST(StopwatchTest, ClocksAgree) {
  const int64_t a = Stopwatch::Timestamp();
  const int64_t b = Stopwatch::Timestamp();
  EXPECT_LE(a, b);
  const auto now = Clock::UtcNow();
  const std::tm utc = Clock::ToUtc(now);
  EXPECT_GE(utc.tm_year + 1900, 2024);
  const int64_t ms = Clock::UnixMilliseconds();
  EXPECT_NEAR(static_cast<double>(ms) / 1000.0,
              static_cast<double>(std::chrono::system_clock::to_time_t(now)), 2.0);
  std::tm epoch = Clock::ToUtc(std::chrono::system_clock::time_point{});
  EXPECT_EQ(epoch.tm_year, 70);
  EXPECT_EQ(epoch.tm_hour, 0);
}

}  // namespace
}  // namespace classlib
