/*
 * Checks the notification schedule and the analytics log against files in the fixture's data
 * folder. Some tests go through the public calls and then Reset, so the next query has to come
 * from the file. Others write notifications.txt by hand and then Reset, which puts the reading
 * code alone under test. Expected warnings are looked up in a LogCapture that is set up before the
 * list is asked for.
 */
#include "platform/services/notifications.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "classlib/log.h"
#include "platform/core/testing.h"
#include "platform/services/file_util.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

class ServicesFolderTest : public ::testing::Test {
 protected:
  testing::ScopedEngine engine;
  // Has to stay below engine: members are built in declaration order, and this one asks engine for
  // its folder.
  const std::string dir_ = engine.dataFolder();
};

TEST_F(ServicesFolderTest, NotificationsAreKeptInFireDateOrderAndSurviveARestart) {
  // A whole number of milliseconds, the unit of the file's first field, so the exact comparison
  // after the reload can hold.
  const auto now = std::chrono::system_clock::time_point(std::chrono::milliseconds(1'700'000'000'000));
  // The later one is scheduled first, so the order checked below cannot come from insertion alone.
  // Tab and newline separate fields and records in the file, so these two bodies come back intact
  // only if they are escaped.
  NotificationServices::ScheduleLocalNotification({now + 48h, "Later", "Come back\tsoon", 0});
  NotificationServices::ScheduleLocalNotification({now + 24h, "Daily", "A new challenge\nwaits", 1});
  NotificationServices::Reset();  // as after a restart: read from the file again
  auto list = NotificationServices::scheduledLocalNotifications();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].alertTitle, "Daily");
  EXPECT_EQ(list[0].alertBody, "A new challenge\nwaits");
  EXPECT_EQ(list[0].fireDate, now + 24h);
  EXPECT_EQ(list[1].alertBody, "Come back\tsoon");

  // 30 hours lies between the two fire dates of 24 and 48 hours, so exactly one is due and one
  // stays scheduled.
  auto due = NotificationServices::TakeDue(now + 30h);
  ASSERT_EQ(due.size(), 1u);
  EXPECT_EQ(due[0].alertTitle, "Daily");
  EXPECT_EQ(NotificationServices::scheduledLocalNotifications().size(), 1u);

  NotificationServices::CancelAllLocalNotifications();
  // Forgetting the list in memory shows that the cancel also reached the file.
  NotificationServices::Reset();
  EXPECT_TRUE(NotificationServices::scheduledLocalNotifications().empty());
}

TEST_F(ServicesFolderTest, AnalyticsEventsAreAppendedAsJsonLines) {
  EXPECT_EQ(Analytics::CustomEvent("match_start", {{"device", "Test \"Phone\""}, {"players", 2}, {"online", false},
                                                   {"rating", 1500.5}}),
            AnalyticsResult::Ok);
  EXPECT_EQ(Analytics::CustomEvent("quit"), AnalyticsResult::Ok);
  // A refused event must leave no trace: the counts of two below cover both the list in memory and
  // the lines in the file.
  EXPECT_EQ(Analytics::CustomEvent(""), AnalyticsResult::InvalidData);
  ASSERT_EQ(Analytics::Events().size(), 2u);
  EXPECT_EQ(Analytics::Events()[0].values[1].first, "players");
  EXPECT_EQ(Analytics::LogPath(), dir_ + "/analytics.log");
  auto text = ReadFileIfExists(Analytics::LogPath());
  ASSERT_TRUE(text);
  const std::string first = text->substr(0, text->find('\n'));
  // The search starts at the event key because the time before it changes from run to run. Text is
  // quoted and escaped, while the int, bool and double stand bare, in the order given.
  EXPECT_NE(first.find("\"event\":\"match_start\",\"values\":{\"device\":\"Test \\\"Phone\\\"\",\"players\":2,"
                       "\"online\":false,\"rating\":1500.5}}"),
            std::string::npos)
      << first;
  EXPECT_EQ(std::count(text->begin(), text->end(), '\n'), 2);
}


TEST_F(ServicesFolderTest, DamagedNotificationLinesAreSkippedWithAWarning) {
  const std::string file = dir_ + "/notifications.txt";
  WriteFileAtomic(file,
                  "# scheduled notifications\n"
                  "1700000000000\t3\tTitle\\twith tab\tBody\\nline\n"
                  "soon\t1\tBad date\tx\n"
                  "1700000000000\t1\tToo few fields\n"
                  "1700000000000\tmany\tBad badge\tx\n"
                  "\x01\x02 not a record at all\n");
  NotificationServices::Reset();
  classlib::LogCapture log;
  const auto list = NotificationServices::scheduledLocalNotifications();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].alertTitle, "Title\twith tab");
  EXPECT_EQ(list[0].alertBody, "Body\nline");
  EXPECT_EQ(list[0].applicationIconBadgeNumber, 3);
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Warning, "line 3"));
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Warning, "line 6"));
}

TEST_F(ServicesFolderTest, FireDatesTheClockCannotHoldAreRefusedAndTheLastOneItCanIsKept) {
  // The clock counts nanoseconds in 64 bits: 9223372036854 ms (April 2262) is
  // its last whole millisecond, -9223372036854 ms (1677) its first.
  const std::string file = dir_ + "/notifications.txt";
  // A date of 9223372036855 ms would need 9223372036855000000 ns, just above the 64-bit limit of
  // 9223372036854775807. The two accepted lines are the outermost values on each side, and their
  // order in the result also shows negative dates sorting first.
  WriteFileAtomic(file,
                  "9300000000000\t1\tYear 2264\tx\n"
                  "9223372036855\t1\tOne past the end\tx\n"
                  "9223372036854775807\t1\tLargest count\tx\n"
                  "-9300000000000\t1\tYear 1675\tx\n"
                  "-9223372036854\t2\tFirst\tx\n"
                  "9223372036854\t3\tLast\tx\n");
  NotificationServices::Reset();
  classlib::LogCapture log;
  const auto list = NotificationServices::scheduledLocalNotifications();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].alertTitle, "First");
  EXPECT_EQ(list[0].fireDate.time_since_epoch(), std::chrono::milliseconds(-9223372036854));
  EXPECT_EQ(list[1].alertTitle, "Last");
  EXPECT_EQ(list[1].fireDate.time_since_epoch(), std::chrono::milliseconds(9223372036854));
  // The space after the number makes the match cover the whole number and not just its first
  // digit.
  for (const char* line : {"line 1 ", "line 2 ", "line 3 ", "line 4 "}) {
    EXPECT_TRUE(log.Contains(classlib::LogLevel::Warning, line)) << line;
  }
}

TEST_F(ServicesFolderTest, AStoreWrittenOutOfOrderIsReadInFireDateOrder) {
  // Two records share the date 1700000300000, so the result also shows that equal dates keep their
  // order in the file.
  WriteFileAtomic(dir_ + "/notifications.txt",
                  "1700000300000\t0\tThird\tx\n"
                  "1700000100000\t0\tFirst\tx\n"
                  "1700000300000\t0\tThird too\tx\n"
                  "1700000200000\t0\tSecond\tx\n");
  NotificationServices::Reset();
  std::vector<std::string> titles;
  for (const auto& n : NotificationServices::scheduledLocalNotifications()) titles.push_back(n.alertTitle);
  EXPECT_EQ(titles, (std::vector<std::string>{"First", "Second", "Third", "Third too"}));

  // This is exactly the fire date of Second, so the test fails if the comparison leaves out a date
  // equal to now.
  const auto due = NotificationServices::TakeDue(std::chrono::system_clock::time_point(std::chrono::milliseconds(1'700'000'200'000)));
  ASSERT_EQ(due.size(), 2u);
  EXPECT_EQ(due[1].alertTitle, "Second");
  ASSERT_EQ(NotificationServices::scheduledLocalNotifications().size(), 2u);
  EXPECT_EQ(NotificationServices::scheduledLocalNotifications()[0].alertTitle, "Third");
}

}  // namespace
}  // namespace platform
