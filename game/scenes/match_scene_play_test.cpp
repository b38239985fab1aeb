// The real match scene, loaded with the settings a set-up screen leaves,
// begins its first match by itself and plays through taps alone.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "app/protected_prefs.h"
#include "game/controller/controller_config.h"
#include "game/controller/game_manager.h"
#include "game/panels/panel_fader.h"
#include "game/testing/match_scene_driver.h"
#include "match/game_match.h"
#include "rules/game_state.h"
#include "platform/core/core.h"
#include "platform/core/testing.h"
#include "platform/render/screen_capture.h"

namespace game {
namespace {

class MatchScenePlay : public ::testing::Test {
 protected:
  platform::testing::ScopedEngine engine;
  testing::MatchSceneDriver driver;
};

TEST_F(MatchScenePlay, APeopleMatchFromTheSceneStartToAWin) {
  testing::MatchSceneDriver::StoreOfflineMatchSettings();
  ASSERT_TRUE(driver.Load());
  std::mt19937 random(11);
  std::string why;
  ASSERT_TRUE(driver.PlaceByTaps(random, why)) << why;
  int turns = 0;
  while (turns < 200 && driver.TurnByTaps(random, why)) ++turns;
  EXPECT_EQ(why, "");
  platform::ScreenCapture::CaptureScreenshot("match_scene_won.png");
  EXPECT_LT(turns, 200);
  EXPECT_TRUE(driver.gm().seats.isGameOver);
  EXPECT_TRUE(driver.match().CurrentState()->IsGameOver());
}

TEST_F(MatchScenePlay, APersonAgainstTheComputerPlaysToTheEnd) {
  testing::MatchSceneDriver::StoreOfflineMatchSettings();
  testing::MatchSceneDriver::StoreComputerPlayer(2, "Relaxed");
  ASSERT_TRUE(driver.Load());
  ASSERT_EQ(driver.gm().board.players.size(), 2u);
  EXPECT_FALSE(driver.gm().board.players[0].isComputer);
  EXPECT_TRUE(driver.gm().board.players[1].isComputer);
  std::mt19937 random(5);
  std::string why;
  const int turns = driver.PlayToTheEnd(random, why);
  EXPECT_GT(turns, 0) << why;
  EXPECT_TRUE(driver.match().CurrentState()->IsGameOver()) << why;
}

TEST_F(MatchScenePlay, WithoutTheCardPanelsSettingsThePanelStaysHiddenAndTheMatchStillBegins) {
  testing::MatchSceneDriver::StoreOfflineMatchSettings();
  app::ProtectedPrefs::SetString(std::string(panel_fader_config::kGameModeKey), "records");
  ASSERT_TRUE(driver.Load());
  const auto panel = platform::GameObject::Find(config::kCardPanelObjectName)->GetComponent<PanelFader>();
  EXPECT_TRUE(panel->isHidden);
  std::mt19937 random(2);
  std::string why;
  EXPECT_TRUE(driver.PlaceByTaps(random, why)) << why;
}

}  // namespace
}  // namespace game
