// The challenge map as a player meets it, through the whole program: the
// title, the mode menu's gallery choice, the map; the start node's first
// stage played against the computer through taps on the board and won; back
// on the map the card is awarded and the next node opens. After a restart of
// the program the node is still open and takes a tap.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <sstream>
#include <string>

#include "app/protected_prefs.h"
#include "game/menu/map/map_config.h"
#include "game/menu/map/map_names.h"
#include "game/scenes/map_scene.h"
#include "platform/core/testing.h"
#include "tools/game_app/app_runner.h"

namespace game_app {
namespace {

namespace cfg = game::map_config;
using game::scenes::kNodeGrove;
using game::scenes::kNodeMeadow;

std::string S(std::string_view v) { return std::string(v); }

// The person's steps: those a search seven plies deep finds (its turn, the
// computer's, its next turn and the computer's move after it), well above
// the stage's computer, played carefully: it never leaves the computer
// a winning move it can see, when another step avoids it. The stage's
// computer draws the replies it overlooks at random; the run's seed fixes
// those draws, so the match repeats (seeded by the clock, every run was
// another match, and the person lost about one in fifty even with care; a
// search of six plies ends on the person's own build and misses a double
// threat the computer sets up there: it lost about one match in ten that
// way without care). Under the address
// sanitizer, where every ply costs ten times as much, the six-ply search
// stays.
#if defined(__SANITIZE_ADDRESS__)
constexpr const char* kPersonPlay = "5 careful";
#else
constexpr const char* kPersonPlay = "7 careful";
#endif

int StoredNodeState(std::string_view node) { return app::ProtectedPrefs::GetInt(S(node) + S(cfg::kNodeKeySuffix)); }
int StoredStageState(std::string_view node, int stage) {
  return app::ProtectedPrefs::GetInt(S(node) + S(cfg::kDetailSuffix) + S(cfg::kStageSeparator) +
                                     std::to_string(stage));
}

// From the start of the program to the map: the title's play button once its
// intro has ended, the menu's gallery choice once the menu's intro has ended.
constexpr const char* kToTheMap =
    "until scene Title 60\n"
    "wait 900\n"
    "tap PlayButton\n"
    "until scene Menu 120\n"
    "wait 300\n"
    "tap GalleryModeButton\n"
    "until scene CardGallery 900\n"
    "until object NodeMeadow 60\n"
    "wait 300\n";

class ChallengeMapJourney : public ::testing::Test {
 protected:
  AppRun Run(const std::string& script, int maxFrames) {
    AppOptions o;
    o.dataFolder = engine.dataFolder();
    o.fast = true;
    o.maxFrames = maxFrames;
    o.randomSeed = 1;
    // The map is laid out for a full-HD screen.
    o.screenWidth = 1920;
    o.screenHeight = 1080;
    log.str("");
    return RunGameApp(o, ParseScript(script), log);
  }
  platform::testing::ScopedEngine engine;
  std::ostringstream log;

};

TEST_F(ChallengeMapJourney, AStageWonOpensTheNextNodeAndItStaysOpenAfterARestart) {
  const auto start = std::chrono::steady_clock::now();
  // The first launch: the start node is open, its successor locked.
  const AppRun first = Run(std::string(kToTheMap) +
                               "capture map_fresh.png\n"
                               // The start node lies above the view: a swipe brings it down.
                               "swipe 960 500 960 100 20\n"
                               "wait 60\n"
                               "tap NodeMeadow\n"
                               "until object Stage0 240\n"
                               "wait 120\n"
                               "capture detail.png\n"
                               "tap Stage0\n"
                               "until scene Match 900\n"
                               "until object Board 60\n"
                               // The person plays the steps a deep search finds.
                               "play 1 200 " + std::string(kPersonPlay) + "\n"
                               "capture won.png\n"
                               // The match presents its end (and stores the won stage).
                               "wait 600\n"
                               // The way back from the match to the map: the options, leave.
                               "until usable OptionsButton 300\n"
                               "tap OptionsButton\n"
                               "wait 30\n"
                               "tap Leave\n"
                               "until scene Map 600\n"
                               // The node's detail opens again with the result,
                               // closes by itself, and the map tours the opened node.
                               "until object Stage0 1200\n"
                               "until gone Stage0 1200\n"
                               "wait 600\n"
                               "capture map_after_win.png\n",
                           60000);
  ASSERT_EQ(first.exitCode, 0) << first.error << "\n" << log.str();
  EXPECT_NE(log.str().find("turns to the end of the match"), std::string::npos) << log.str();
  // What the program stored: the stage won, the node done, the card earned
  // and the next node open.
  EXPECT_EQ(StoredStageState(kNodeMeadow, 0), 2);
  EXPECT_EQ(StoredStageState(kNodeMeadow, 1), 1);
  EXPECT_EQ(StoredNodeState(kNodeMeadow), 2);
  EXPECT_EQ(StoredNodeState(kNodeGrove), 1);
  EXPECT_EQ(app::ProtectedPrefs::GetString(game::map_names::EarnedMarkerKey("Plain")), cfg::kTrueText);

  // The program again, on the same data folder: the opened node takes a tap
  // and shows its three stages.
  const AppRun second = Run(std::string(kToTheMap) +
                                "capture map_restarted.png\n"
                                "tap NodeGrove\n"
                                "until object Stage2 240\n"
                                "wait 120\n"
                                "capture grove.png\n",
                            6000);
  ASSERT_EQ(second.exitCode, 0) << second.error << "\n" << log.str();
  EXPECT_EQ(StoredNodeState(kNodeGrove), 1);
  EXPECT_EQ(app::ProtectedPrefs::GetString(S(cfg::kOpenNodeKey)), kNodeGrove);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << "challenge map journey: " << first.frames + second.frames << " frames in " << seconds << " s\n";
}

}  // namespace
}  // namespace game_app
