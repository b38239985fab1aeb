/*
 * Provokes real save failures and checks what the notice card says about them. Each test builds
 * the card inside a fresh engine, makes a settings save or a log write fail, and steps a frame so
 * that the watcher can notice. The told flag and the log writer outlive a single test, so the
 * fixture resets the one and closes the other.
 */
#include "game/menu/title/preferences_notice.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "game/controller/game_manager.h"
#include "platform/core/core.h"
#include "platform/core/testing.h"

namespace game {
namespace {

namespace fs = std::filesystem;
namespace cfg = preferences_notice_config;

// The title's notice card with its watcher, as the title scene builds them.
struct NoticeCard {
  platform::Ref<PreferencesNotice> notice;
  NoticeCard() {
    auto canvas = platform::GameObject::NewUI("NoticeCanvas");
    auto card = platform::GameObject::NewUI(std::string(cfg::kObjectName));
    card->transform()->SetParent(canvas->transform(), false);
    notice = card->AddComponent<PreferencesNotice>();
    notice->closeButton = card->AddComponent<platform::Button>();
    notice->label = card->AddComponent<platform::Text>();
    // The watcher sits on the canvas and not on the card, because the card switches itself off and
    // the watcher has to go on being updated.
    canvas->AddComponent<SaveProblemWatcher>()->notice = notice;
  }
  bool shown() const { return notice->gameObject()->activeSelf(); }
  std::string words() const { return notice->label->text(); }
};

class SaveProblemNoticeTest : public ::testing::Test {
 protected:
  void SetUp() override { SaveProblemWatcher::told = false; }
  void TearDown() override { GameManager::logWriter().Close(); }
  platform::testing::ScopedEngine engine;
};

TEST_F(SaveProblemNoticeTest, ASettingsSaveThatFailsIsToldOnceInWords) {
  NoticeCard card;
  // The first step runs the notice's Start, which hides the card when there is no damage to
  // report.
  platform::Engine::Step();
  EXPECT_FALSE(card.shown());  // nothing to say
  // The file's place is taken by a folder: the next save cannot replace it.
  platform::PlayerPrefs::SetInt("volume", 3);
  platform::PlayerPrefs::Save();
  const std::string file = platform::PlayerPrefs::filePath();
  fs::remove(file);
  fs::create_directory(file);
  platform::PlayerPrefs::SetInt("volume", 4);
  EXPECT_THROW(platform::PlayerPrefs::Save(), platform::PlayerPrefsException);
  platform::Engine::Step();
  ASSERT_TRUE(card.shown());
  EXPECT_EQ(card.words(), std::string(cfg::kSettingsNotSaved) + "\n" + std::string(cfg::kNotSavedHint) + "\n" +
                              std::string(cfg::kTapToClose));
  // Closed by a tap, it stays closed while the problem lasts.
  card.notice->closeButton->onClick().Invoke();
  // The save problem still stands in all these frames; the told flag is what keeps the watcher
  // from showing the card again.
  platform::Engine::RunFrames(30);
  EXPECT_FALSE(card.shown());
  platform::PlayerPrefs::SetAutoSave(false);
  fs::remove(file);
}

TEST_F(SaveProblemNoticeTest, AMatchLogTheDiskRefusesIsToldInWords) {
  // On Linux this device can be opened, but writes to it fail as on a full disk. Systems without
  // it skip the test.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  NoticeCard card;
  GameManager::logWriter().Open("/dev/full");
  GameManager::logWriter().Write("a line\n");
  platform::Engine::Step();
  ASSERT_TRUE(card.shown());
  EXPECT_NE(card.words().find(cfg::kLogsNotSaved), std::string::npos) << card.words();
  EXPECT_EQ(card.words().find(cfg::kSettingsNotSaved), std::string::npos) << card.words();
}

}  // namespace
}  // namespace game
