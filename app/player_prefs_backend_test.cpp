#include "app/player_prefs_backend.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

#include "app/protected_prefs.h"
#include "app/typed_prefs.h"
#include "platform/core/engine.h"
#include "platform/core/prefs.h"
#include "platform/core/testing.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using platform::PlayerPrefs;

class PlayerPrefsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProtectedPrefs::SetBackend(nullptr);  // the player preferences
    PlayerPrefs::SetAutoSave(false);
  }
  void TearDown() override { PlayerPrefs::SetAutoSave(true); }
  platform::testing::ScopedEngine engine;
};

TEST_F(PlayerPrefsStoreTest, ValuesSurviveARestartThroughTheFile) {
  ProtectedPrefs::SetInt("wins", 12);
  ProtectedPrefs::SetFloat("volume", 0.8f);
  ProtectedPrefs::SetString("language", "Deutsch");
  ProtectedPrefsCopy::SetString("matchCode", "123456");
  TypedPrefs::SaveIntArray("slots", {3, 1, 4});
  TypedPrefs::SetLong("played", 5000000000LL);
  PlayerPrefs::Save();
  ASSERT_TRUE(fs::exists(PlayerPrefs::filePath()));

  PlayerPrefs::Reload();  // a new process reads the file
  EXPECT_EQ(ProtectedPrefs::GetInt("wins"), 12);
  EXPECT_EQ(ProtectedPrefs::GetFloat("volume"), 0.8f);
  EXPECT_EQ(ProtectedPrefs::GetString("language"), "Deutsch");
  EXPECT_EQ(ProtectedPrefs::GetString("matchCode"), "123456");
  EXPECT_EQ(TypedPrefs::LoadIntArray("slots"), (std::vector<std::int32_t>{3, 1, 4}));
  EXPECT_EQ(TypedPrefs::GetLong("played"), 5000000000LL);
}

TEST_F(PlayerPrefsStoreTest, ValueChangedInTheFileReadsAsTheDefault) {
  ProtectedPrefs::SetInt("coins", 40);
  PlayerPrefs::Save();
  PlayerPrefs::Reload();
  PlayerPrefs::SetInt("coins", 4000);  // edited outside the store
  PlayerPrefs::Save();
  PlayerPrefs::Reload();
  EXPECT_EQ(ProtectedPrefs::GetIntOrDefault("coins", -1), -1);
  EXPECT_TRUE(ProtectedPrefs::HasKey("coins"));
}

TEST_F(PlayerPrefsStoreTest, TwoProcessesWritingAtOnceLeaveAWholeFile) {
  PlayerPrefs::Save();
  std::vector<pid_t> children;
  for (int child = 0; child < 2; ++child) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int round = 0; round < 40; ++round) {
        ProtectedPrefs::SetInt("counter", child * 1000 + round);
        ProtectedPrefs::SetString("owner" + std::to_string(child), std::string(200, 'a' + child));
        PlayerPrefs::Save();
      }
      ::_exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  PlayerPrefs::Reload();
  EXPECT_FALSE(fs::exists(PlayerPrefs::filePath() + ".damaged"));
  // The last writer's set won: its values pass their checks.
  const int counter = ProtectedPrefs::GetIntOrDefault("counter", -1);
  EXPECT_TRUE(counter == 39 || counter == 1039) << counter;
  const int winner = counter / 1000;
  EXPECT_EQ(ProtectedPrefs::GetString("owner" + std::to_string(winner)), std::string(200, 'a' + winner));
}

}  // namespace
}  // namespace app
