// A hot-seat match of three set up by taps, through the whole program: the
// title, the mode menu, the player set-up screen (the player count chosen on
// its drop-down, the third player stepped from the computer to a person, the
// names typed, every card toggle tapped off), play; the
// match scene arrives with its board and three player panels, and what the
// screen stored is the three players' set-up. Then the match is played by
// taps: the first player's move is taken back by a tap on its turn bubble
// (the match and the board back at the turn's start), and the three play on
// to a win.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/protected_prefs.h"
#include "game/menu/player_setup/player_setup_config.h"
#include "platform/core/testing.h"
#include "tools/game_app/app_runner.h"

namespace game_app {
namespace {

namespace cfg = game::player_setup_config;

TEST(HotSeatJourney, ThreePlayersSetUpByTapsArriveInTheMatchScene) {
  platform::testing::ScopedEngine engine;
  AppOptions o;
  o.dataFolder = engine.dataFolder();
  o.fast = true;
  o.maxFrames = 20000;
  // The screens' draws (colours, the first seat) repeat from run to run.
  o.randomSeed = 5;
  std::ostringstream log;
  const AppRun run = RunGameApp(
      o,
      ParseScript("until scene Title 60\n"
                  "wait 900\n"
                  "tap PlayButton\n"
                  "until scene Menu 120\n"
                  "wait 300\n"
                  // No screen of the menu leads to the player set-up yet: the
                  // menu's local-match switch is stored as its choice would,
                  // and the scene loaded.
                  "pref mode.localMatch true\n"
                  "scene PlayerSetup\n"
                  "until scene PlayerSetup 10\n"
                  "until object Player1.name 60\n"
                  "choose PlayerCount 1\n"
                  "expect text PlayerCount \"3 players\"\n"
                  "tap Player1.cardOption\n"
                  "tap Player2.cardOption\n"
                  "tap Player3.cardOption\n"
                  // The third player starts as the computer (Steady): its
                  // type steps through the harder levels back to a person.
                  "tap Player3.mode\n"
                  "tap Player3.mode\n"
                  "tap Player3.mode\n"
                  "tap Player3.mode\n"
                  "tap Player1.name\n"
                  "type \"Ann\"\n"
                  "tap Player2.name\n"
                  "type \"Ben\"\n"
                  "tap Player3.name\n"
                  "type \"Cal\"\n"
                  "capture setup.png\n"
                  "tap PlayButton\n"
                  "until scene Match 60\n"
                  "until object Board 60\n"
                  "wait 60\n"
                  "expect object PanelC\n"
                  "capture match.png\n"
                  // Six placements and the first player's move.
                  "move 4\n"
                  "expect board 7\n"
                  "capture moved.png\n"
                  // The bubble of the first player's panel takes it back.
                  "tap Bubble0\n"
                  "until board 6 120\n"
                  "capture undone.png\n"
                  "play 7\n"
                  "capture won.png\n"),
      log);
  ASSERT_EQ(run.exitCode, 0) << run.error << "\n" << log.str();
  EXPECT_NE(log.str().find("to the end of the match"), std::string::npos) << log.str();
  auto stored = [](const std::string& key) { return app::ProtectedPrefs::GetString(key); };
  EXPECT_EQ(stored(std::string(cfg::kLocalPlayerCountKey)), "3");
  EXPECT_EQ(stored(cfg::NameField(1)), "Ann");
  EXPECT_EQ(stored(cfg::NameField(2)), "Ben");
  EXPECT_EQ(stored(cfg::NameField(3)), "Cal");
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(stored(cfg::CardToggle(n)), cfg::kNoCardText) << n;
  // Three colours of their own.
  EXPECT_NE(stored(cfg::ColourButton(1)), stored(cfg::ColourButton(2)));
  EXPECT_NE(stored(cfg::ColourButton(2)), stored(cfg::ColourButton(3)));
  EXPECT_NE(stored(cfg::ColourButton(1)), stored(cfg::ColourButton(3)));
  EXPECT_EQ(stored(cfg::TypeToggle(1)), cfg::kHumanText);
  EXPECT_EQ(stored(cfg::TypeToggle(2)), cfg::kHumanText);
  EXPECT_EQ(stored(cfg::TypeToggle(3)), cfg::kHumanText);
}

}  // namespace
}  // namespace game_app
