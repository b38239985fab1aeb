// A new player's first day with the game, played through the program as a
// person would: first launch, the title, the menu, the set-up screen (a card
// for each player chosen by a finger's tap, player two made the computer),
// a match played to a win through taps on the board, the result, back to the
// menu; then the program started again on the same data folder finds the
// settings where the first run left them, and the match's log replays
// through the developer replay panel to the same moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/protected_prefs.h"
#include "game/controller/game_manager.h"
#include "game/board/board_worker.h"
#include "match/game_match.h"
#include "platform/core/camera.h"
#include "platform/core/core.h"
#include "platform/core/engine.h"
#include "platform/core/testing.h"
#include "tools/game_app/app_runner.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"

namespace game_app {
namespace {

// From the first launch into a match against the computer at its most
// relaxed, both players with the plain card (the first item of the list).
constexpr const char* kToTheMatch = R"(
until scene Title 60
capture title.png
seconds 9.5                   # the first launch's intro and sound banks
tap PlayButton
until scene Menu 120
seconds 1.5                   # the mode buttons rise
tap LocalModeButton
until scene MatchSetup 600
seconds 1.5
touch SetupItem0              # player one's card
seconds 0.6
tap PageSwitchButton
seconds 0.6
touch SetupItem0              # player two's card
seconds 0.6
tap PlayerTwoTypeNext         # player two: the computer, relaxed
expect text PlayerTwoType "COMPUTER"
capture setup.png
tap ConfirmButton
until scene Match 600
until object Board 120
)";

// The match to its end as a careful person, the result, and the way back.
constexpr const char* kPlayAndLeave = R"(
until text PlayerInfoLabel "Player 1 wins" 600
capture won.png
# The camera swings to the winning worker; the options button waits for it.
until usable OptionsButton 300
tap OptionsButton
wait 30
tap Leave
until scene Menu 600
capture menu-again.png
)";

// A careful person who thinks a few turns ahead (the steps of a search of
// level 5, kept unless they leave the computer a win the careful look sees):
// it takes a winning climb when one is offered, blocks the computer's, and
// wins against the relaxed computer in nearly every match.
std::string PlayLine(int seed) { return "play " + std::to_string(seed) + " 200 5 careful\n"; }

// Where the board, the workers and the HUD stood on the screen in the frame
// the match ended (before the camera swings to the winning worker).
struct Layout {
  bool seen = false;
  platform::Vector3 board, nearCorner, farCorner;
  std::vector<platform::Vector3> workers;
  int hudPanels = 0;
};

platform::Vector3 OnScreen(const std::string& name) {
  const auto object = platform::GameObject::Find(name);
  if (!object || !platform::Camera::main()) return {-1, -1, -1};
  return platform::Camera::main()->WorldToScreenPoint(object->transform()->position());
}

// The match logs in the data folder, oldest first (their names hold the
// start time).
std::vector<std::filesystem::path> MatchLogs(const std::string& folder) {
  std::vector<std::filesystem::path> logs;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with("match-log-")) logs.push_back(entry.path());
  }
  std::sort(logs.begin(), logs.end());
  return logs;
}

// A log's record lines: each move text of the match, in order.
std::vector<std::string> RecordLines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("Turn \"") || line.starts_with("Move \"")) lines.push_back(line);
  }
  return lines;
}

class NewPlayerJourney : public ::testing::Test {
 protected:
  AppRun Run(const std::string& folder, const std::string& script, int maxFrames) {
    AppOptions o;
    o.dataFolder = folder;
    o.fast = true;
    o.maxFrames = maxFrames;
    log.str("");
    return RunGameApp(o, ParseScript(script), log);
  }
  // Looks at the finished match once, at the end of the frame it ended in.
  int WatchTheBoard() {
    layout = {};
    return platform::Engine::AddHook(platform::FramePhase::FrameEnd, [this] {
      if (layout.seen) return;
      const auto object = platform::GameObject::Find(match::GameMatch::kControllerObjectName);
      const auto gm = object ? object->GetComponent<game::GameManager>() : nullptr;
      if (gm == nullptr || !gm->Seats().isGameOver) return;
      layout.seen = true;
      layout.board = OnScreen("Board");
      layout.nearCorner = OnScreen("Board/Tile1_1");
      layout.farCorner = OnScreen("Board/Tile5_5");
      for (const auto& p : gm->Board().players)
        for (const auto& w : p.workers)
          if (w != nullptr && platform::Camera::main())
            layout.workers.push_back(platform::Camera::main()->WorldToScreenPoint(w->transform()->position()));
      for (const char* panel : {"PlayerHud/PanelA", "PlayerHud/PanelB"})
        if (platform::GameObject::Find(panel)) ++layout.hudPanels;
    });
  }
  platform::testing::ScopedEngine engine;
  std::ostringstream log;
  Layout layout;
};

TEST_F(NewPlayerJourney, FirstLaunchToAWinAgainstTheComputerAndBackWithTheSettingsKeptOverARestart) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  // The relaxed computer draws some of its steps at random, so even a
  // careful person does not win every match: a lost match is played again
  // from a fresh first launch (a few times at most), as the journey needs a
  // win. A person moves only the workers the camera shows.
  constexpr int kAttempts = 8;
  std::string folder;
  AppRun first;
  int attempt = 0;
  for (; attempt < kAttempts; ++attempt) {
    folder = (std::filesystem::path(engine.dataFolder()) / ("player" + std::to_string(attempt))).string();
    const int hook = WatchTheBoard();
    first = Run(folder, std::string(kToTheMatch) + PlayLine(4 + attempt) + kPlayAndLeave, 60000);
    platform::Engine::RemoveHook(hook);
    const bool notWon = first.error.find("PlayerInfoLabel") != std::string::npos ||
                        first.error.find("did not play to its end") != std::string::npos;
    if (first.exitCode == 0 || !notWon) break;
    std::cout << "attempt " << attempt + 1 << " did not win (" << first.error << "); a new first launch\n";
  }
  ASSERT_EQ(first.exitCode, 0) << first.error << "\n" << log.str();
  EXPECT_NE(log.str().find("turns to the end of the match"), std::string::npos);

  // The captured frames: the title, the set-up screen, the won board, the
  // menu again.
  ASSERT_EQ(first.captures.size(), 4u);
  for (const auto& path : first.captures) EXPECT_GT(std::filesystem::file_size(path), 100u) << path;

  // The board in the middle of the screen, its far corner above the near
  // one, every worker on the screen within the board's span, both HUD panels.
  ASSERT_TRUE(layout.seen);
  const float w = 1280, h = 720;
  EXPECT_NEAR(layout.board.x, w / 2, w * 0.15f);
  EXPECT_NEAR(layout.board.y, h / 2, h * 0.2f);
  EXPECT_GT(layout.board.z, 0);
  EXPECT_GT(std::abs(layout.farCorner.y - layout.nearCorner.y), h * 0.2f);
  ASSERT_EQ(layout.workers.size(), 4u);
  const float left = std::min(layout.nearCorner.x, layout.farCorner.x) - w * 0.15f;
  const float right = std::max(layout.nearCorner.x, layout.farCorner.x) + w * 0.15f;
  for (const auto& s : layout.workers) {
    EXPECT_GT(s.x, left);
    EXPECT_LT(s.x, right);
    EXPECT_GT(s.y, 0);
    EXPECT_LT(s.y, h);
  }
  EXPECT_EQ(layout.hudPanels, 2);

  // What the set-up screen and the menu stored for the match.
  EXPECT_EQ(app::ProtectedPrefs::GetString("Player2.mode"), "Relaxed");
  EXPECT_EQ(app::ProtectedPrefs::GetString("match.playMode"), "offline");
  EXPECT_EQ(app::ProtectedPrefs::GetString("match.card1"), "PLAIN");

  // The restart: the same data folder, straight to the menu.
  const AppRun again = Run(folder,
                           "until scene Title 60\n"
                           "seconds 9.5\n"
                           "tap PlayButton\n"
                           "until scene Menu 120\n",
                           3000);
  ASSERT_EQ(again.exitCode, 0) << again.error << "\n" << log.str();
  EXPECT_EQ(log.str().find("No preferences file yet"), std::string::npos) << log.str();
  EXPECT_EQ(app::ProtectedPrefs::GetString("Player2.mode"), "Relaxed");
  EXPECT_EQ(app::ProtectedPrefs::GetString("SetupGuided"), "False");
  EXPECT_EQ(app::ProtectedPrefs::GetString("match.card2"), "PLAIN");
  EXPECT_FLOAT_EQ(app::ProtectedPrefs::GetFloatOrDefault("MusicVolume", 0), 1.0f);

  // The replay: the won match's log, replayed through the developer replay
  // panel of a match between two people, plays the same moves to the same
  // end (the record lines of the two logs are equal, move for move).
  std::vector<std::filesystem::path> logs = MatchLogs(folder);
  ASSERT_EQ(logs.size(), 1u);
  const std::vector<std::string> recorded = RecordLines(logs[0]);
  ASSERT_GT(recorded.size(), 10u);
  const AppRun replay = Run(folder,
                            "pref developer.replayPanel \"on\"\n"
                            "pref Player2.mode \"Human\"\n"
                            "scene Match\n"
                            "until scene Match 600\n"
                            "until object ReplayName 120\n"
                            "seconds 3\n"
                            "tap ReplayName\n"
                            "type \"" + logs[0].stem().string() + "\"\n"
                            "tap ReplayButton\n"
                            "until text PlayerInfoLabel \"Player 1 wins\" 30000\n"
                            "capture replayed.png\n",
                            40000);
  ASSERT_EQ(replay.exitCode, 0) << replay.error << "\n" << log.str();
  logs = MatchLogs(folder);
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_EQ(RecordLines(logs[1]), recorded);

  std::cout << "journey 1: " << attempt + 1 << " attempt(s), " << first.frames << " frames, frame median "
            << first.frameMedianMs << " ms, worst " << first.frameWorstMs << " ms, start-up " << first.startupMs
            << " ms, wall " << std::chrono::duration<double>(Clock::now() - start).count() << " s\n";
}

}  // namespace
}  // namespace game_app
