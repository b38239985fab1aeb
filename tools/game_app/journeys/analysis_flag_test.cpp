// The analysis flag through the whole program: stored on (as a developer's
// analysis session leaves it), the match scene opens as an analysis board,
// with no players made and a tap on the board taking no step; then the
// title, the mode menu's local match and the set-up screen store it off, and
// the match they open is played by taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/pref_names.h"
#include "app/protected_prefs.h"
#include "game/controller/game_manager.h"
#include "match/game_match.h"
#include "platform/core/core.h"
#include "platform/core/engine.h"
#include "platform/core/testing.h"
#include "tools/game_app/app_runner.h"
#include "game/model/board_state.h"

namespace game_app {
namespace {

TEST(AnalysisFlagJourney, TheStoredFlagReachesTheMatchAndTheMenuStoresItOff) {
  platform::testing::ScopedEngine engine;
  // The most players each match controller of the run has made, in the
  // order the match scenes came. A controller is a new one when the frame
  // before had none (the scenes between the matches have none) or another
  // one: the second may be given the first one's freed memory.
  std::vector<std::size_t> players;
  const game::GameManager* last = nullptr;
  const int hook = platform::Engine::AddHook(platform::FramePhase::FrameEnd, [&] {
    const auto object = platform::GameObject::Find(match::GameMatch::kControllerObjectName);
    const auto gm = object ? object->GetComponent<game::GameManager>() : nullptr;
    if (gm == nullptr) {
      last = nullptr;
      return;
    }
    if (gm.get() != last) players.push_back(0);
    last = gm.get();
    players.back() = std::max(players.back(), gm->Board().players.size());
  });
  AppOptions o;
  o.dataFolder = engine.dataFolder();
  o.fast = true;
  o.maxFrames = 20000;
  std::ostringstream log;
  const AppRun run = RunGameApp(o,
                                ParseScript("until scene Title 60\n"
                                            "wait 900\n"
                                            "pref match.playMode offline\n"
                                            "pref GameMode local\n"
                                            "pref menu.loadingCover shown\n"
                                            "pref match.playerCount 2\n"
                                            "pref mode.analysis true\n"
                                            "scene Match\n"
                                            "until object Board 60\n"
                                            "seconds 2\n"
                                            "tap Board/Tile3_3\n"
                                            "seconds 1\n"
                                            "scene Title\n"
                                            "until scene Title 60\n"
                                            "wait 900\n"
                                            "tap PlayButton\n"
                                            "until scene Menu 120\n"
                                            "wait 300\n"
                                            "tap LocalModeButton\n"
                                            "until scene MatchSetup 600\n"
                                            "seconds 1.5\n"
                                            "touch SetupItem0\n"
                                            "seconds 0.6\n"
                                            "tap PageSwitchButton\n"
                                            "seconds 0.6\n"
                                            "touch SetupItem0\n"
                                            "seconds 0.6\n"
                                            "tap ConfirmButton\n"
                                            "until scene Match 600\n"
                                            "until object Board 120\n"
                                            "turns 1 3\n"
                                            "quit\n"),
                                log);
  platform::Engine::RemoveHook(hook);
  ASSERT_EQ(run.exitCode, 0) << run.error << "\n" << log.str();
  EXPECT_FALSE(app::prefs::AnalysisModeFromFlag(app::ProtectedPrefs::GetString(std::string(app::prefs::kAnalysisModeFlagKey))));
  ASSERT_EQ(players.size(), 2u);
  EXPECT_EQ(players[0], 0u) << "the analysis board makes no players";
  EXPECT_EQ(players[1], 2u) << "the match the menu opens is played";
}

}  // namespace
}  // namespace game_app
