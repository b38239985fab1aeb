/*
 * Runs the protected and typed stores over the real player preferences file. Most tests write
 * values, save, then reload to stand for a restart, and compare what comes back. Others change a
 * value behind the store's back or let two processes save at the same time. Automatic saving is
 * off throughout, so the file changes at the explicit Save calls.
 */
#include "app/player_prefs_backend.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <iterator>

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
  // The switch is static and outlives the fixture, so it is put back for later tests.
  void TearDown() override { PlayerPrefs::SetAutoSave(true); }
  platform::testing::ScopedEngine engine;
};

TEST_F(PlayerPrefsStoreTest, ValuesSurviveARestartThroughTheFile) {
  ProtectedPrefs::SetInt("wins", 12);
  ProtectedPrefs::SetFloat("volume", 0.8f);
  ProtectedPrefs::SetString("language", "Deutsch");
  // Written through ProtectedPrefsCopy and read back through ProtectedPrefs, so both must agree on
  // the stored form.
  ProtectedPrefsCopy::SetString("matchCode", "123456");
  TypedPrefs::SaveIntArray("slots", {3, 1, 4});
  // Too large for 32 bits, so a narrowed value would show.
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

TEST_F(PlayerPrefsStoreTest, AwkwardValuesSurviveARestartExactly) {
  // Texts with the file's own separators and escapes, non-ASCII text, and
  // floats at the edges of the check's thousandfold floor.
  const std::string text = "tab\there\r\nnext line\\n not an escape \xC3\xA9\xE2\x82\xAC end=1\t";
  const std::vector<std::string> names = {"a\tb", "c\nd", "", "\\", "caf\xC3\xA9"};
  // Covers a small negative, negative zero, a value near the largest float and the smallest normal
  // one.
  const float floats[] = {-0.0005f, 0.1234567f, -0.0f, 3.4e38f, 1.17549435e-38f};
  ProtectedPrefs::SetString("text", text);
  ProtectedPrefs::SetString("key\twith\nbreaks", "v");
  TypedPrefs::SaveStringArray("names", names);
  const char* const floatKeys[] = {"f0", "f1", "f2", "f3", "f4"};
  for (std::size_t i = 0; i < std::size(floats); ++i) ProtectedPrefs::SetFloat(floatKeys[i], floats[i]);
  TypedPrefs::SetLong("min", INT64_MIN);
  PlayerPrefs::Save();

  PlayerPrefs::Reload();
  EXPECT_FALSE(fs::exists(PlayerPrefs::filePath() + ".damaged"));
  // The fallback differs from the stored text, so a value that failed its check could not pass
  // unnoticed.
  EXPECT_EQ(ProtectedPrefs::GetStringOrDefault("text", "<default>"), text);
  EXPECT_EQ(ProtectedPrefs::GetStringOrDefault("key\twith\nbreaks", "<default>"), "v");
  EXPECT_EQ(TypedPrefs::LoadStringArray("names"), names);
  for (std::size_t i = 0; i < std::size(floats); ++i) {
    const float back = ProtectedPrefs::GetFloatOrDefault(floatKeys[i], 42.0f);
    // Compares bits because -0.0f == 0.0f holds, and a lost sign would go unseen.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(floats[i])) << i;
  }
  EXPECT_EQ(TypedPrefs::GetLongOrDefault("min", 7), INT64_MIN);
}

TEST_F(PlayerPrefsStoreTest, ValueChangedInTheFileReadsAsTheDefault) {
  ProtectedPrefs::SetInt("coins", 40);
  PlayerPrefs::Save();
  PlayerPrefs::Reload();
  // Changes the plain entry only; the check stored for 40 no longer fits 4000, so the store gives
  // the caller's default.
  PlayerPrefs::SetInt("coins", 4000);  // edited outside the store
  PlayerPrefs::Save();
  PlayerPrefs::Reload();
  EXPECT_EQ(ProtectedPrefs::GetIntOrDefault("coins", -1), -1);
  // HasKey reports presence, not validity: the rejected value still counts as a stored key.
  EXPECT_TRUE(ProtectedPrefs::HasKey("coins"));
}

TEST_F(PlayerPrefsStoreTest, TwoProcessesWritingAtOnceLeaveAWholeFile) {
  PlayerPrefs::Save();
  std::vector<pid_t> children;
  for (int child = 0; child < 2; ++child) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child leaves through _exit, so it neither returns into the test runner nor tears down
    // the fixture it shares with the parent by copy.
    if (pid == 0) {
      for (int round = 0; round < 40; ++round) {
        // Both children fight over this key, and the value names its writer: child 0 ends at 39,
        // child 1 at 1039.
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
    // A child killed by a signal fails here as well as one with a nonzero exit code.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  PlayerPrefs::Reload();
  EXPECT_FALSE(fs::exists(PlayerPrefs::filePath() + ".damaged"));
  // The last writer's set won: its values pass their checks.
  const int counter = ProtectedPrefs::GetIntOrDefault("counter", -1);
  EXPECT_TRUE(counter == 39 || counter == 1039) << counter;
  // Integer division recovers the writer: 39 / 1000 is 0 and 1039 / 1000 is 1, whose owner text is
  // 200 times 'b'.
  const int winner = counter / 1000;
  EXPECT_EQ(ProtectedPrefs::GetString("owner" + std::to_string(winner)), std::string(200, 'a' + winner));
}

}  // namespace
}  // namespace app
