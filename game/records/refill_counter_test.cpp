/*
 * Runs the counter and meter against an in-memory store and a clock that stands still, so every
 * expected time is exact. The fixture builds a small object tree, and each test sets a count and a
 * start time before it calls the counter directly or lets the engine run Start. Results are read
 * from the shown texts, the store, the log and the list of scheduled notifications. The start-text
 * test at the end needs no fixture, because parsing uses neither the store nor the clock.
 */
#include "game/records/refill_counter.h"

#include <gtest/gtest.h>

#include "app/prefs_backend.h"
#include "app/protected_prefs.h"
#include "app/manager/app_manager_config.h"
#include "app/refill_service.h"
#include "classlib/log.h"
#include "game/records/save_data_sync.h"
#include "platform/core/engine.h"
#include "platform/core/testing.h"
#include "platform/core/transform.h"
#include "platform/services/notifications.h"
#include "platform/services/social.h"

namespace game {
namespace {

namespace rc = refill_config;
using app::ProtectedPrefs;
using Clock = std::chrono::system_clock;

// Installs process-wide hooks that point into the fixture itself, so the constructor and
// destructor must stay matched.
class RefillTest : public ::testing::Test {
 protected:
  RefillTest() {
    ProtectedPrefs::SetBackend(&prefs);
    // The lambda reads the member at each call, so a test that changes now would move time for the
    // counter as well.
    RefillCounter::SetClock([this] { return now; });
    auto meterObject = platform::GameObject::NewUI("Meter");
    meterObject->AddComponent<platform::Image>();
    auto labelObject = platform::GameObject::NewUI("MeterLabel");
    // The label is made a child of the meter object because RefillMeter looks for its text among
    // the children.
    labelObject->transform()->SetParent(meterObject->transform());
    label = labelObject->AddComponent<platform::Text>();
    meter = meterObject->AddComponent<RefillMeter>();
    auto timeObject = platform::GameObject::NewUI("RefillTime");
    timeText = timeObject->AddComponent<platform::Text>();
    counter = timeObject->AddComponent<RefillCounter>();
    counter->timeLabel = timeObject->AddComponent<TextSetter>();
    counter->meter = meter;
  }
  // Both hooks refer to members of this fixture and would dangle in the next test if they were
  // left set.
  ~RefillTest() override {
    RefillCounter::SetClock(nullptr);
    ProtectedPrefs::SetBackend(nullptr);
  }

  void SetCount(int n) { ProtectedPrefs::SetInt(app::RefillService::Settings().counterKey, n); }
  int Count() { return ProtectedPrefs::GetInt(app::RefillService::Settings().counterKey); }
  // A negative argument puts the start in the future, which is how the tests reach remaining times
  // of hours and days.
  void StartedSecondsAgo(int s) {
    ProtectedPrefs::SetString(app::RefillService::Settings().startTimestampKey,
                              app::RefillService::FormatTimestamp(now - std::chrono::seconds(s)));
  }
  void NotificationsOn() { ProtectedPrefs::SetString(std::string(app::AppManagerConfig::NotificationSwitchKey), std::string(app::AppManagerConfig::NotificationOnText)); }

  // Declared first, so the engine exists before the constructor body creates objects and outlives
  // the references below.
  platform::testing::ScopedEngine engine;
  app::MemoryPrefs prefs;
  // A whole number of seconds, because the start text has no smaller unit and must read back as
  // the same instant.
  Clock::time_point now = Clock::time_point(std::chrono::seconds(1767000000));
  platform::Ref<RefillMeter> meter;
  platform::Ref<platform::Text> label;
  platform::Ref<platform::Text> timeText;
  platform::Ref<RefillCounter> counter;
};

// The store begins empty, so the count of 10 can only come from Start.
TEST_F(RefillTest, StartStoresTheFirstCountAndShowsIt) {
  platform::Engine::Step();  // the engine runs Start
  EXPECT_EQ(counter->RefillInterval(), 900.0f);
  EXPECT_EQ(Count(), 10);
  EXPECT_FLOAT_EQ(meter->fillImage->fillAmount(), 10.0f / 15.0f);
  EXPECT_EQ(label->text(), "10");
}

TEST_F(RefillTest, AFullOrCaughtUpCountShowsFull) {
  SetCount(100);  // what the refill service stores when it catches up
  // Start has not run at this point, so this also covers the meter initialising itself on its
  // first refresh.
  counter->Refresh();
  EXPECT_FLOAT_EQ(meter->fillImage->fillAmount(), 1.0f);
  EXPECT_EQ(label->text(), "15");
  EXPECT_EQ(timeText->text(), rc::kFullText);
  // A damaged count reads as 10 in the meter.
  prefs.SetInt(app::RefillService::Settings().counterKey, 3);
  // The value 3 went straight to the backend, past the protected store, so the meter falls back to
  // its default.
  meter->Refresh();
  EXPECT_EQ(label->text(), "10");
}

TEST_F(RefillTest, RemainingTimeForms) {
  // One below capacity; at 15 the full text would hide the time.
  SetCount(14);
  struct Case {
    int secondsAgo;
    std::string text;
  };
  const std::vector<Case> cases = {
      {0, "15 min 0 s"},
      {300, "10 min 0 s"},
      {899, "0 min 1 s"},
      {1000, "0 min 0 s"},  // due: never a negative time
      {-3 * 3600 - 60, "3 h 16 min"},
      {-2 * 86400, "2 d 0 h"},
  };
  for (const Case& c : cases) {
    // The remaining time is 900 less the argument: 300 leaves 600 seconds, and two days ahead
    // leaves 173700, which is 2 days and 900 seconds, shown as 0 hours.
    StartedSecondsAgo(c.secondsAgo);
    EXPECT_EQ(counter->GetRemainingTimeText(), c.text) << c.secondsAgo;
    EXPECT_GE(counter->seconds, 0);
  }
  // A start that does not parse counts as long ago.
  ProtectedPrefs::SetString(app::RefillService::Settings().startTimestampKey, "31.12.2025 23:59");
  EXPECT_EQ(counter->GetRemainingTimeText(), "0 min 0 s");
  EXPECT_EQ(RefillCounter::ElapsedSeconds(), std::numeric_limits<std::int32_t>::max());
}

TEST_F(RefillTest, SpendingFromFullRestartsTheClockAndSchedulesTheFullNotification) {
  NotificationsOn();
  platform::LocalNotification weekly;
  weekly.alertTitle = "Featured card";
  weekly.alertBody = "A new card of the week";
  weekly.fireDate = now + std::chrono::hours(100);
  platform::NotificationServices::ScheduleLocalNotification(weekly);
  SetCount(15);
  // An old start makes the restart visible: without it the elapsed time below would be 5000 rather
  // than 0.
  StartedSecondsAgo(5000);
  counter->Spend(1);
  EXPECT_EQ(Count(), 14);
  EXPECT_EQ(RefillCounter::ElapsedSeconds(), 0);
  const auto scheduled = platform::NotificationServices::scheduledLocalNotifications();
  ASSERT_EQ(scheduled.size(), 2u);
  // The refill notification is expected first although Spend schedules it last; its fire time, 900
  // seconds away, is the earlier of the two.
  EXPECT_EQ(scheduled[0].alertBody, rc::kNotificationBody);
  EXPECT_EQ(scheduled[0].fireDate, now + std::chrono::seconds(900));
  EXPECT_EQ(scheduled[1].alertTitle, "Featured card");  // not cancelled
  // A second spend replaces the refill notification only.
  counter->Spend(1);
  // With 13 units left the time to full is 1800 seconds, yet the list still holds one refill
  // notification and the card one.
  EXPECT_EQ(platform::NotificationServices::scheduledLocalNotifications().size(), 2u);
  EXPECT_EQ(ProtectedPrefs::GetString(std::string(rc::kPendingNotificationKey)), rc::kRefillMarker);
}

TEST_F(RefillTest, SpendComputesTheSecondsToFullAndNeverGoesBelowZero) {
  classlib::LogCapture log;
  SetCount(12);
  StartedSecondsAgo(100);
  counter->Spend(2);
  EXPECT_EQ(Count(), 10);
  // After the spend 10 units remain: 13500 - 10 * 900 - 100 = 4400.
  EXPECT_TRUE(log.Contains(std::string(rc::kSpendLogPrefix) + "4400"));
  EXPECT_EQ(label->text(), "10");

  // 10 - 25 would be -15 and is held at 0, so the next call adds its 3 units to zero.
  counter->Spend(25);
  EXPECT_EQ(Count(), 0);
  counter->Spend(-3);  // a negative spend adds
  EXPECT_EQ(Count(), 3);
}

TEST_F(RefillTest, SpendingNothingChangesNothingAndNotificationsOffScheduleNothing) {
  classlib::LogCapture log;
  SetCount(12);
  counter->Spend(0);
  EXPECT_EQ(Count(), 12);
  EXPECT_FALSE(log.Contains(rc::kSpendLogPrefix));
  // Spending zero returns before the marker is written, so the key must still be absent.
  EXPECT_FALSE(ProtectedPrefs::HasKey(std::string(rc::kPendingNotificationKey)));

  platform::LocalNotification other;
  other.alertTitle = "x";
  platform::NotificationServices::ScheduleLocalNotification(other);
  // The switch was never stored, so the scheduled list is left alone while the marker is still
  // written.
  counter->Spend(1);
  EXPECT_EQ(platform::NotificationServices::scheduledLocalNotifications().size(), 1u);
  EXPECT_EQ(ProtectedPrefs::GetString(std::string(rc::kPendingNotificationKey)), rc::kRefillMarker);
}

TEST_F(RefillTest, AboveFullTheClockStaysAndNothingIsScheduledInThePast) {
  NotificationsOn();
  SetCount(20);
  StartedSecondsAgo(50);
  // 20 is not exactly full, so the start stays 50 seconds old. The sum 13500 - 19 * 900 - 50 is
  // negative and becomes 0, which schedules nothing.
  counter->Spend(1);
  EXPECT_EQ(Count(), 19);
  EXPECT_EQ(RefillCounter::ElapsedSeconds(), 50);
  EXPECT_TRUE(platform::NotificationServices::scheduledLocalNotifications().empty());
}

TEST_F(RefillTest, SignedInStartAndSpendAskForACloudSave) {
  const int before = SaveDataSync::openRequests();
  // Cleared first, so a true value later shows that the request itself set it.
  SaveDataSync::saving() = false;
  platform::Social::localUser().Authenticate([](bool) {});
  platform::Engine::RunFrames(3);  // Start runs here too
  ASSERT_TRUE(platform::Social::localUser().authenticated());
  EXPECT_TRUE(SaveDataSync::saving());
  // One request comes from Start and the next from Spend; comparing with the earlier count keeps
  // other tests' requests out.
  EXPECT_EQ(SaveDataSync::openRequests(), before + 1);
  counter->Spend(1);
  EXPECT_EQ(SaveDataSync::openRequests(), before + 2);
}

TEST(RefillStartTextTest, TheRefillServicesFormatReadsBack) {
  const Clock::time_point t = Clock::time_point(std::chrono::seconds(1767000000));
  EXPECT_EQ(RefillCounter::ParseStart("  " + app::RefillService::FormatTimestamp(t) + " "), t);
  // The cases fail at different points: no digits, month 13, hour 0, a missing half-day and no
  // leading number.
  for (const char* bad : {"", "13/1/2026 1:00:00 AM", "1/1/2026 0:00:00 AM", "1/1/2026 1:00:00", "garbage"}) {
    EXPECT_FALSE(RefillCounter::ParseStart(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace game
