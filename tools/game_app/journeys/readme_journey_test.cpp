// The journey tools/README.md shows a person who writes scripts, read out of
// the README and played: from the title through the screens into a match
// against the computer, to its end and back to the menu. The README's text
// is the script, so the two cannot drift apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "platform/core/testing.h"
#include "platform/services/png.h"
#include "tools/game_app/app_runner.h"
#include "tools/game_app/journeys/reference_frames.h"

namespace game_app {
namespace {

// The indented block after the line that names journey.txt, unindented.
std::string JourneyOfTheReadme() {
  std::ifstream in(TOWERS_TOOLS_README);
  std::string script;
  bool found = false;
  for (std::string line; std::getline(in, line);) {
    if (!found) {
      found = line.find("(`journey.txt`):") != std::string::npos;
      continue;
    }
    if (line.empty()) {
      if (script.empty()) continue;
      break;
    }
    if (line.rfind("    ", 0) != 0) break;
    script += line.substr(4) + "\n";
  }
  return script;
}

// Whether the match log in the folder ends with the computer's win.
bool ComputerWon(const std::string& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.path().filename().string().starts_with("match-log-")) continue;
    std::stringstream text;
    text << std::ifstream(entry.path()).rdbuf();
    if (text.str().find("Player 2 (Plain) wins") != std::string::npos) return true;
  }
  return false;
}

using reference_frames::MeanBrightness;

TEST(ReadmeJourney, TheToolsReadmeJourneyPlaysToTheMenu) {
  const std::string script = JourneyOfTheReadme();
  ASSERT_NE(script.find("until scene Title"), std::string::npos) << script;
  ASSERT_NE(script.find("until scene Menu 600"), std::string::npos) << script;
  platform::testing::ScopedEngine engine;
  // The computer searches against the clock, so a match is not always the
  // same; the careful person wins nearly all. A lost match (a different
  // fault, which the README's journey does not show) is played again.
  constexpr int kAttempts = 3;
  AppRun run;
  std::ostringstream log;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    AppOptions o;
    o.dataFolder = (std::filesystem::path(engine.dataFolder()) / ("try" + std::to_string(attempt))).string();
    o.fast = true;
    o.maxFrames = 60000;
    log.str("");
    run = RunGameApp(o, ParseScript(script), log);
    if (run.exitCode == 0 || !ComputerWon(o.dataFolder)) break;
    std::cout << "attempt " << attempt + 1 << ": the computer won (" << run.error << ")\n";
  }
  ASSERT_EQ(run.exitCode, 0) << run.error << "\n" << log.str();
  std::size_t pictures = 0;
  for (const char* name : {"setup.png", "board.png", "end.png", "menu.png"}) {
    for (const auto& path : run.captures) {
      if (std::filesystem::path(path).filename() != name) continue;
      ++pictures;
      // Each shows its screen: not a frame still black from a scene's start.
      EXPECT_GT(MeanBrightness(path), 10.0) << path;
    }
  }
  EXPECT_EQ(pictures, 4u);
}

}  // namespace
}  // namespace game_app
