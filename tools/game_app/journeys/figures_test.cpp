// The program's figures, printed rather than checked (they depend on the
// machine): the frame time of a match against the computer at each of its
// levels, and the start-up time to the title screen. Disabled in CI; run
//   build/tools/game_app_tests --gtest_also_run_disabled_tests --gtest_filter='GameFigures.*'
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>

#include "game/ai/bridge_config.h"
#include "platform/core/testing.h"
#include "tools/game_app/app_runner.h"

namespace game_app {
namespace {

TEST(GameFigures, DISABLED_FrameTimesAgainstTheComputerAtEveryLevelAndTheStartUp) {
  platform::testing::ScopedEngine engine;
  std::ostringstream log;
  int n = 0;
  for (std::string_view mode : game::bridge::kModes) {
    AppOptions o;
    o.dataFolder = (std::filesystem::path(engine.dataFolder()) / ("level" + std::to_string(n++))).string();
    o.fast = true;
    o.maxFrames = 200000;
    o.firstScene = "Match";
    const AppRun run = RunGameApp(o,
                                  ParseScript("pref match.playMode offline\n"
                                              "pref GameMode local\n"
                                              "pref menu.loadingCover shown\n"
                                              "pref match.playerCount 2\n"
                                              "pref Player2.mode " + std::string(mode) + "\n"
                                              "scene Match\n"
                                              "until object Board 60\n"
                                              "play 4 200 careful\n"),
                                  log);
    EXPECT_EQ(run.exitCode, 0) << run.error;
    std::cout << mode << ": " << run.frames << " frames, frame median " << run.frameMedianMs << " ms, worst "
              << run.frameWorstMs << " ms\n";
  }
  AppOptions o;
  o.dataFolder = (std::filesystem::path(engine.dataFolder()) / "startup").string();
  o.fast = true;
  const AppRun run = RunGameApp(o, ParseScript("until scene Title 60\nwait 1\n"), log);
  EXPECT_EQ(run.exitCode, 0) << run.error;
  std::cout << "start-up to the title screen: " << run.startupMs << " ms\n";
}

}  // namespace
}  // namespace game_app
