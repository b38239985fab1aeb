// The client entry: device id and session values kept across restarts, the
// queue options, and a log that never shows the secret or a token.
#include "game/scores/service_api.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "classlib/log.h"
#include "game/testing/score_service_doubles.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/prefs.h"
#include "platform/core/testing.h"

namespace game::scores {
namespace {

class ServiceApiTest : public ::testing::Test {
 protected:
  // This is also called by Restart, so each simulated new start begins from the same client state
  // as a fresh test.
  void SetUp() override { game::testing::RestartScoreClient(); }
  // The client's state is static and outlives the fixture object, so without this reset one test's
  // session would reach the next.
  void TearDown() override { ServiceApi::ResetForRestart(); }
  // What a new start of the program sees: the stored preferences only.
  void Restart() {
    // Save comes before the engine reset, so that preferences changed so far are there for the
    // restarted client to read.
    platform::PlayerPrefs::Save();
    platform::Engine::Reset();
    game::testing::RestartScoreClient();
  }
  // As a member this is constructed before SetUp and destroyed after TearDown, so both run while
  // the engine scope exists.
  platform::testing::ScopedEngine engine;
};

TEST_F(ServiceApiTest, TheDeviceIdIsMadeOnceAndReadBackAfterARestart) {
  // Shows that no id is stored yet, so the one read below must come from Initialize.
  EXPECT_FALSE(platform::PlayerPrefs::HasKey(SessionStore::kDeviceIdKey));
  ServiceApi::Initialize("key", "secret");
  const std::string id = ServiceApi::GetDeviceId().value_or("");
  ASSERT_EQ(id.size(), 36u);
  // The id has the usual UUID text form of 8-4-4-4-12 digits, 36 characters with its dashes. Index
  // 8 is the first dash, and index 14 (8 + 1 + 4 + 1) is the version digit, 4 for a random UUID.
  EXPECT_EQ(id[8], '-');
  EXPECT_EQ(id[14], '4');
  Restart();
  ServiceApi::Initialize("key", "secret");
  EXPECT_EQ(ServiceApi::GetDeviceId(), id);
}

TEST_F(ServiceApiTest, SessionValuesLoadAsTheEmptyTextWhenMissingOrEmpty) {
  platform::PlayerPrefs::SetString(SessionStore::kSessionTokenKey, "");
  ServiceApi::Initialize("key", "secret");
  // An absent optional never equals a text, so these checks also prove that the getters hold the
  // empty text and not nullopt.
  EXPECT_EQ(ServiceApi::GetSessionToken(), "");
  EXPECT_EQ(ServiceApi::GetSessionUser(), "");
  EXPECT_EQ(ServiceApi::GetSessionTokenAlt(), "");
}

TEST_F(ServiceApiTest, AnEmptyTokenChangesMemoryOnlyAndTheStoredOneComesBack) {
  ServiceApi::Initialize("key", "secret");
  ServiceApi::SetSessionToken("tok-1");
  ServiceApi::SetSessionUser("ann");
  // Setting the empty text is not a deletion: memory now holds "", while the stored value is still
  // tok-1. Removing the stored value takes ClearSession.
  ServiceApi::SetSessionToken("");
  EXPECT_EQ(ServiceApi::GetSessionToken(), "");
  Restart();
  ServiceApi::Initialize("key", "secret");
  EXPECT_EQ(ServiceApi::GetSessionToken(), "tok-1");
  EXPECT_EQ(ServiceApi::GetSessionUser(), "ann");
}

TEST_F(ServiceApiTest, ClearSessionForgetsTheSessionButNotTheDevice) {
  ServiceApi::Initialize("key", "secret");
  const auto device = ServiceApi::GetDeviceId();
  ServiceApi::SetSessionToken("t");
  ServiceApi::SetSessionUser("u");
  ServiceApi::SetSessionTokenAlt("a");
  ServiceApi::ClearSession();
  // Right after clearing, the value in memory is absent. After the restart below it is the empty
  // text instead, because loading a missing value gives "".
  EXPECT_FALSE(ServiceApi::GetSessionToken().has_value());
  Restart();
  ServiceApi::Initialize("key", "secret");
  EXPECT_EQ(ServiceApi::GetSessionToken(), "");
  EXPECT_EQ(ServiceApi::GetSessionUser(), "");
  EXPECT_EQ(ServiceApi::GetSessionTokenAlt(), "");
  EXPECT_EQ(ServiceApi::GetDeviceId(), device);
}

TEST_F(ServiceApiTest, QueueOptions) {
  // Read before Initialize, so these are the starting values of State.
  EXPECT_EQ(ServiceApi::GetQueueLimit(), 100);
  EXPECT_FALSE(ServiceApi::QueueEnabled());
  ServiceApi::Initialize("key", "secret");
  ServiceApi::SetOptions(true, 20);
  EXPECT_EQ(ServiceApi::GetQueueLimit(), 20);
  EXPECT_TRUE(ServiceApi::QueueEnabled());
}

TEST_F(ServiceApiTest, TheLogIsSilentWhenOffAndNeverShowsTheSecretOrATokenWhenOn) {
  classlib::LogCapture log;
  ServiceApi::Initialize("key", "s3cret-value");
  ServiceApi::SetSessionToken("token-abc");
  ServiceApi::SetSessionTokenAlt("alt-xyz");
  // The switch must still be off here; the message carries its own marker, off:, so that the
  // capture can be searched for it.
  ServiceLog::Log("off: s3cret-value");
  EXPECT_FALSE(log.Contains("off:"));
  ServiceLog::SetEnabled(true);
  ServiceLog::Log("secret=s3cret-value token=token-abc alt=alt-xyz");
  // The labels around the values must survive, so only the values themselves are replaced.
  EXPECT_TRUE(log.Contains("secret=[redacted] token=[redacted] alt=[redacted]"));
  // The capture began before Initialize, so the loop also covers lines written during start-up.
  for (const auto& line : log.Lines()) {
    EXPECT_EQ(line.text.find("s3cret"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("token-abc"), std::string::npos) << line.text;
  }
}

TEST_F(ServiceApiTest, CredentialsComeFromTheEnvironmentOrTheSettingsFile) {
  ::unsetenv("TOWERS_SCORES_KEY");
  ::unsetenv("TOWERS_SCORES_SECRET");
  // With both variables unset and no settings file written yet, the result is the empty text and
  // not an error.
  EXPECT_EQ(ServiceCredentials::Load().signingSecret, "");
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before Load reads it.
  std::ofstream(platform::DataFolder::path() + "/score_service.ini")
      << "[service]\nkey=app-1\nsecret=from-file\nprimary=https://a.example/\n";
  EXPECT_EQ(ServiceCredentials::Load().applicationKey, "app-1");
  EXPECT_EQ(ServiceCredentials::Load().signingSecret, "from-file");
  // The settings object is a single instance that keeps its addresses, so a file written later
  // counts only after Reload.
  ClientSettings::Instance().Reload();
  EXPECT_EQ(ClientSettings::Instance().GetPrimaryBaseAddress(), "https://a.example/");
  ::setenv("TOWERS_SCORES_SECRET", "from-env", 1);
  // The file still says from-file, so this shows that the environment wins when both give a
  // secret.
  EXPECT_EQ(ServiceCredentials::Load().signingSecret, "from-env");
  ::unsetenv("TOWERS_SCORES_SECRET");
}

TEST_F(ServiceApiTest, SessionValuesAreKeptWhereOnlyTheUserCanReadThem) {
  ServiceApi::Initialize("key", "secret");
  ServiceApi::SetSessionToken("token-private");
  platform::PlayerPrefs::Save();
  std::ifstream prefs(platform::PlayerPrefs::filePath());
  const std::string prefsText((std::istreambuf_iterator<char>(prefs)), {});
  EXPECT_EQ(prefsText.find("token-private"), std::string::npos);
  const auto file = std::filesystem::path(platform::DataFolder::path()) / SessionStore::kSessionFileName;
  ASSERT_TRUE(std::filesystem::exists(file));
  // Masking with all leaves just the nine access bits and the set-id and sticky bits. Equality
  // then demands read and write for the owner and nothing for group or others.
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // A damaged file starts an empty session instead of failing.
  std::ofstream(file) << "{broken";
  // Drops the token held in memory, so Initialize has to read the damaged file.
  Restart();
  ServiceApi::Initialize("key", "secret");
  EXPECT_EQ(ServiceApi::GetSessionToken(), "");
}

}  // namespace
}  // namespace game::scores
