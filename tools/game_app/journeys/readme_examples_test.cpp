// The examples tools/README.md gives a person who writes scripts, read out
// of the README and run, so that the two cannot drift apart: every script it
// shows is one the program reads; the take-back through the turn bubble, the
// match against the computer set up by settings, the replay of that match's
// log and the capture at another size do what the README says of them, each
// in a temporary data folder of the test's own. The journey and the table of
// names per screen have tests of their own (readme_journey_test.cpp,
// readme_names_test.cpp).
//
// Not run here: the commands that build or install (`cmake`, `./play`,
// `./test`), the window and the online commands (a window needs a display,
// the window journeys run those; the online examples listen on fixed ports,
// which no test may), the pairing table's self-play (minutes of work, and it
// writes the shipped table) and the commands that run the tests themselves.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/testing.h"
#include "platform/services/png.h"
#include "tools/game_app/app_runner.h"
#include "tools/game_app/journeys/reference_frames.h"
#include "tools/game_app/script.h"

namespace game_app {
namespace {

struct Block {
  int line = 0;           // the README line of its first line
  std::string intro;      // the last text line before it
  std::string text;       // unindented
  std::string FirstWord() const { return text.substr(0, text.find_first_of(" \n")); }
};

// The indented blocks of the README, each with the line that leads to it.
std::vector<Block> BlocksOf(const std::string& path) {
  std::ifstream in(path);
  std::vector<Block> blocks;
  std::string intro;
  bool inBlock = false;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.rfind("    ", 0) == 0) {
      if (!inBlock) {
        blocks.push_back({number, intro, ""});
        inBlock = true;
      }
      blocks.back().text += line.substr(4) + "\n";
      continue;
    }
    if (!line.empty()) intro = line;
    inBlock = false;
  }
  return blocks;
}

const std::vector<Block>& ToolsBlocks() {
  static const std::vector<Block> blocks = BlocksOf(TOWERS_TOOLS_README);
  return blocks;
}

// The block after the README line that ends with `intro`.
std::string BlockAfter(const std::string& intro) {
  for (const Block& b : ToolsBlocks())
    if (b.intro.size() >= intro.size() && b.intro.compare(b.intro.size() - intro.size(), intro.size(), intro) == 0)
      return b.text;
  ADD_FAILURE() << "tools/README.md has no block after a line ending \"" << intro << "\"";
  return {};
}

// A shell command (the README shows how to start a program), not a script.
bool IsShell(const Block& b) {
  const std::string w = b.FirstWord();
  for (const char* program : {"towers", "towers_game", "towers_match_directory", "towers_online_match", "cmake",
                              "printf", "./play", "./test"})
    if (w == program) return true;
  return w.rfind("build/", 0) == 0 || w.rfind("./build/", 0) == 0 || w.find('=') != std::string::npos;
}

AppRun RunScript(const std::string& folder, const std::string& script, std::ostringstream& log, int maxFrames = 60000) {
  AppOptions o;
  o.dataFolder = folder;
  o.fast = true;
  o.maxFrames = maxFrames;
  o.randomSeed = 5;
  return RunGameApp(o, ParseScript(script), log);
}

using reference_frames::MeanBrightness;

TEST(ReadmeExamples, EveryScriptTheToolsReadmeShowsIsOneTheProgramReads) {
  int scripts = 0;
  for (const Block& b : ToolsBlocks()) {
    if (IsShell(b) || b.FirstWord().rfind("(", 0) == 0) continue;  // a command, or the rating's formula
    ++scripts;
    try {
      ParseScript(b.text);
    } catch (const std::exception& error) {
      ADD_FAILURE() << "tools/README.md line " << b.line << ": " << error.what() << "\n" << b.text;
    }
  }
  EXPECT_GT(scripts, 3);
}

// The take-back: a move shown on the board, the turn bubble clicked, the
// board back at the turn's start, in a match of two people.
TEST(ReadmeExamples, TheTakeBackThroughTheTurnBubbleDoesWhatItSays) {
  const std::string example = BlockAfter("A take-back through the turn bubble:");
  ASSERT_NE(example.find("tap Bubble0"), std::string::npos) << example;
  platform::testing::ScopedEngine engine;
  std::ostringstream log;
  const AppRun run = RunScript(engine.dataFolder(), std::string(kTwoPeopleMatchScript) + example + "quit\n", log);
  EXPECT_EQ(run.exitCode, 0) << run.error << "\n" << log.str();
}

// The match against the computer set up by settings, played to its end with
// its last frame; then its log replayed with both players as people, the
// README's log name given the one this match wrote.
TEST(ReadmeExamples, TheComputerMatchBySettingsAndTheReplayOfItsLogDoWhatTheySay) {
  const std::string match = BlockAfter("A match against the computer, saving its last frame:");
  const std::string replay = BlockAfter("replayed with both players as people:");
  ASSERT_NE(replay.find("match-log-"), std::string::npos) << replay;
  platform::testing::ScopedEngine engine;
  const std::string folder = engine.dataFolder();
  std::ostringstream log;
  AppRun run = RunScript(folder, match + "quit\n", log);
  ASSERT_EQ(run.exitCode, 0) << run.error << "\n" << log.str();
  bool frame = false;
  for (const std::string& path : run.captures)
    if (std::filesystem::path(path).filename() == "end.png") frame = MeanBrightness(path) > 10.0;
  EXPECT_TRUE(frame) << "no end.png that shows the screen";
  std::string written;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().starts_with("match-log-")) written = entry.path().stem().string();
  ASSERT_FALSE(written.empty()) << "the match wrote no log";
  std::string script = replay;
  const std::size_t at = script.find("match-log-");
  script.replace(at, script.find('"', at) - at, written);
  log.str("");
  run = RunScript(folder, script + "quit\n", log);
  EXPECT_EQ(run.exitCode, 0) << run.error << "\n" << log.str();
}

// More captures at another size: the README's two shell lines, run as they
// stand but for the folders, which are the test's own.
TEST(ReadmeExamples, TheCaptureAtAnotherSizeWritesItsFrame) {
#ifndef TOWERS_GAME_BINARY
  GTEST_SKIP() << "the game program is not built";
#else
  std::string commands = BlockAfter("More captures at any size: a script that reaches the screen and captures it,");
  platform::testing::ScopedEngine engine;
  const std::filesystem::path root = engine.dataFolder();
  const auto swap = [&](const std::string& from, const std::string& to) {
    const std::size_t at = commands.find(from);
    ASSERT_NE(at, std::string::npos) << from << " is not in\n" << commands;
    commands.replace(at, from.size(), to);
  };
  swap("build/tools/towers_game", TOWERS_GAME_BINARY);
  swap("/tmp/towers-look", (root / "look").string());
  swap("/tmp/frames", (root / "frames").string());
  const std::string shell = "cd '" + root.string() + "' && " + commands;
  const int status = std::system(shell.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shell;
  const std::filesystem::path frame = root / "frames" / "menu.png";
  ASSERT_TRUE(std::filesystem::exists(frame));
  std::ifstream in(frame, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const platform::DecodedImage image = platform::DecodePng(bytes);
  EXPECT_EQ(image.width, 2048);
  EXPECT_EQ(image.height, 1536);
  EXPECT_GT(MeanBrightness(frame), 10.0);
#endif
}

}  // namespace
}  // namespace game_app
