#include "app/refill_service.h"

#include <gtest/gtest.h>

#include "app/protected_prefs.h"
#include "platform/core/engine.h"
#include "platform/core/testing.h"
#include "platform/services/social.h"

namespace app {
namespace {

using platform::GameObject;
using platform::Ref;

class RefillServiceTest : public ::testing::Test {
 protected:
  RefillServiceTest() {
    ProtectedPrefs::SetBackend(&prefs);
    RefillService::SetClock([] { return std::chrono::system_clock::time_point(std::chrono::seconds(1700000000)); });
    RefillService::SetSavedGameRequest([this](const std::string& name) { saveRequests.push_back(name); });
  }
  ~RefillServiceTest() override {
    RefillService::SetClock(nullptr);
    RefillService::SetSavedGameRequest(nullptr);
    ProtectedPrefs::SetBackend(nullptr);
  }
  Ref<RefillService> Spawn() { return GameObject::New("Refill")->AddComponent<RefillService>(); }

  platform::testing::ScopedEngine engine;
  MemoryPrefs prefs;
  std::vector<std::string> saveRequests;
};

TEST_F(RefillServiceTest, FirstLaunchWritesDefaultsThenStartSetsTheCounter) {
  const RefillSettings s = RefillService::Settings();
  auto service = Spawn();
  EXPECT_EQ(ProtectedPrefs::GetInt(s.counterKey), 10);  // after Awake, before Start
  EXPECT_EQ(ProtectedPrefs::GetString(s.startTimestampKey),
            RefillService::FormatTimestamp(std::chrono::system_clock::time_point(std::chrono::seconds(1700000000))));
  platform::Engine::Step();
  EXPECT_EQ(ProtectedPrefs::GetInt(s.counterKey), 100);
  EXPECT_EQ(RefillService::instance(), service);
  EXPECT_TRUE(saveRequests.empty());  // not signed in
}

TEST_F(RefillServiceTest, LaterStartsKeepTheTimestampAndReplaceADamagedCounter) {
  const RefillSettings s = RefillService::Settings();
  ProtectedPrefs::SetString(s.startTimestampKey, "1/2/2020 3:04:05 AM");
  ProtectedPrefs::SetInt(s.counterKey, 42);
  prefs.SetInt(s.counterKey, 9999);  // tampered
  Spawn();
  platform::Engine::Step();
  EXPECT_EQ(ProtectedPrefs::GetString(s.startTimestampKey), "1/2/2020 3:04:05 AM");
  EXPECT_EQ(ProtectedPrefs::GetInt(s.counterKey), 100);
}

TEST_F(RefillServiceTest, FirstLaunchWhileSignedInAsksForASavedGameWrite) {
  platform::Social::localUser().Authenticate([](bool) {});
  platform::Engine::RunFrames(3);
  ASSERT_TRUE(platform::Social::localUser().authenticated());
  Spawn();
  EXPECT_EQ(saveRequests, (std::vector<std::string>{RefillService::Settings().savedGameName}));
  Spawn();  // the counter exists now: no second request
  EXPECT_EQ(saveRequests.size(), 1u);
}

TEST_F(RefillServiceTest, SecondServiceDestroysItsOwnObject) {
  auto first = Spawn();
  platform::Engine::Step();
  auto second = Spawn();
  platform::Engine::Step();
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(RefillService::instance(), first);
  EXPECT_NE(first, nullptr);
}

TEST(RefillRestartTest, StateLivesInThePlayerPreferencesAcrossRestarts) {
  platform::testing::ScopedEngine engine;
  ProtectedPrefs::SetBackend(nullptr);  // the engine layer's player preferences
  const RefillSettings s = RefillService::Settings();
  const auto firstDay = std::chrono::system_clock::time_point(std::chrono::seconds(1700000000));
  RefillService::SetClock([firstDay] { return firstDay; });
  GameObject::New("Refill")->AddComponent<RefillService>();
  platform::Engine::Step();
  ASSERT_EQ(ProtectedPrefs::GetInt(s.counterKey), 100);

  platform::Engine::Reset();  // the next run reads the saved preferences
  EXPECT_EQ(RefillService::instance(), nullptr);
  RefillService::SetClock([firstDay] { return firstDay + std::chrono::hours(30); });
  EXPECT_EQ(ProtectedPrefs::GetInt(s.counterKey), 100);
  GameObject::New("Refill")->AddComponent<RefillService>();
  EXPECT_EQ(ProtectedPrefs::GetInt(s.counterKey), 100);  // not reset to the first-launch 10
  platform::Engine::Step();
  EXPECT_EQ(ProtectedPrefs::GetString(s.startTimestampKey), RefillService::FormatTimestamp(firstDay));
  EXPECT_NE(RefillService::instance(), nullptr);
  RefillService::SetClock(nullptr);
}

TEST(RefillTimestampTest, DefaultDateTimeText) {
  // Midnight and noon use 12 with AM and PM.
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 5;
  t.tm_hour = 0;
  t.tm_min = 7;
  t.tm_sec = 9;
  t.tm_isdst = -1;
  auto when = std::chrono::system_clock::from_time_t(std::mktime(&t));
  EXPECT_EQ(RefillService::FormatTimestamp(when), "1/5/2026 12:07:09 AM");
  t.tm_hour = 13;
  when = std::chrono::system_clock::from_time_t(std::mktime(&t));
  EXPECT_EQ(RefillService::FormatTimestamp(when), "1/5/2026 1:07:09 PM");
}

}  // namespace
}  // namespace app
