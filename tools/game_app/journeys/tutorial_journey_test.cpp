// The tutorial as a new player takes it, through the whole program: the
// menu's tutorial switch, the guided set-up (only the card-less entry to
// pick for each player, the second player the computer), then the match,
// whose opening is played behind the loading notice, and the guided play by
// taps on what the guide marks (the worker under its marker, the cell under
// its indicator, the cell glowing red), notice by notice, to the win.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/protected_prefs.h"
#include "game/names/board_config.h"
#include "game/controller/presentation_config.h"
#include "game/names/shared_texts.h"
#include "game/menu/match_setup/match_setup_config.h"
#include "platform/core/testing.h"
#include "tools/game_app/app_runner.h"

namespace game_app {
namespace {

constexpr const char* kTutorial = R"(
until scene Title 60
seconds 9.5                   # the first launch's intro
tap PlayButton
until scene Menu 120
seconds 1.5                   # the mode buttons rise
tap GuidedToggle              # "Tutorial: learn the game in a guided match"
seconds 0.5
tap LocalModeButton
until scene MatchSetup 600
seconds 1.5
touch SetupItem*0             # the only entry: no card
seconds 0.6
tap PageSwitchButton
seconds 0.6
touch SetupItem*0
seconds 0.6
expect text PlayerTwoName "NO CARD"
expect text PlayerTwoType "COMPUTER"
tap ConfirmButton
until scene Match 600
until object Board 120
# The opening is played at once; the guide takes over within seconds.
until text TutorialNotice "Tap the marked worker" 600
expect board 24
seconds 1.5                   # the card panels slide into place
layout
capture guide-1.png
guide                         # the worker under the marker
until text TutorialNotice "tap the marked cell" 120
capture guide-2.png
guide                         # the cell under the indicator
until board 25 300
until text TutorialNotice "glowing red" 120
capture guide-3.png
guide                         # the cell glowing red
until board 26 300
until gone TutorialNotice 300 # the computer's turn
until board 28 3000
until text TutorialNotice "Climb one level" 600
guide 3                       # the next move and its build
until board 30 300
until board 32 3000
until text TutorialNotice "third level" 600
capture guide-5.png
guide 2                       # the winning climb
until board 33 300
until text TutorialNotice "Well played" 600
until text PlayerInfoLabel "Player 1 wins" 600
capture won.png
)";

// The record lines' texts of the match logs in the folder (there is one).
std::vector<std::string> RecordedTexts(const std::string& folder, int& logs) {
  std::vector<std::string> texts;
  logs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.path().filename().string().starts_with("match-log-")) continue;
    ++logs;
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      if (!line.starts_with("Turn \"") && !line.starts_with("Move \"")) continue;
      const std::size_t open = line.find('"');
      const std::size_t close = line.find('"', open + 1);
      if (close != std::string::npos) texts.push_back(line.substr(open + 1, close - open - 1));
    }
  }
  return texts;
}

class TutorialJourney : public ::testing::TestWithParam<const char*> {};

TEST_P(TutorialJourney, FromTheMenusSwitchThroughTheGuidedSetUpAndEveryNoticeToTheWinByTaps) {
  platform::testing::ScopedEngine engine;
  AppOptions o;
  o.dataFolder = engine.dataFolder();
  o.fast = true;
  o.maxFrames = 20000;
  const std::string size = GetParam();
  o.screenWidth = std::stoi(size.substr(0, size.find('x')));
  o.screenHeight = std::stoi(size.substr(size.find('x') + 1));
  if (const char* keep = std::getenv("TOWERS_CAPTURE_DIR")) o.captureFolder = std::string(keep) + "/tutorial-" + size;
  std::ostringstream log;
  const AppRun run = RunGameApp(o, ParseScript(std::string(kTutorial) + "quit\n"), log);
  ASSERT_EQ(run.exitCode, 0) << run.error << "\n" << log.str();
  EXPECT_EQ(app::ProtectedPrefs::GetString(std::string(game::board_config::kScriptModeKey)),
            game::board_config::kScriptModeOnText);
  // Both players without a card: the guided list's only entry.
  EXPECT_EQ(app::ProtectedPrefs::GetString(std::string(game::config::kCardKeyFirst)), game::match_setup_config::kBlankEntry);
  EXPECT_EQ(app::ProtectedPrefs::GetString(std::string(game::config::kCardKeySecond)), game::match_setup_config::kBlankEntry);
  // The match played is the tutorial's script, ply for ply, and its log
  // says so.
  std::vector<std::string> script;
  for (int index : game::config::kScriptedSequence)
    script.emplace_back(game::config::kScriptedMoves[static_cast<std::size_t>(index)]);
  int logs = 0;
  const std::vector<std::string> recorded = RecordedTexts(o.dataFolder, logs);
  EXPECT_EQ(logs, 1);
  EXPECT_EQ(recorded, script);
}

// The laptop's screen and a phone's.
INSTANTIATE_TEST_SUITE_P(Screens, TutorialJourney, ::testing::Values("1280x720", "1334x750"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), 'x', '_');
                           return "Screen" + name;
                         });

}  // namespace
}  // namespace game_app
