/*
 * Plays short text scripts through RunGameApp inside the test process, then checks the returned
 * AppRun and the text the run wrote to the log. The fixture's Run helper parses a script and
 * starts it in the match scene, on the data folder of the fixture's engine. Exit code 0 stands for
 * a run that ended well, 1 for one that a script line failed or the frame limit cut short, and 2
 * for a first scene the game does not have. Failure messages begin with the number of the script
 * line, counted from 1.
 */
#include "tools/game_app/app_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/scenes/game_scenes.h"
#include "game/scenes/match_scene.h"
#include "platform/core/engine.h"
#include "platform/core/testing.h"

namespace game_app {
namespace {

class GameAppTest : public ::testing::Test {
 protected:
  platform::testing::ScopedEngine engine;

  // Starting in the match scene lets the scripts wait for the board at once, with no way through
  // the title or the menu. A test about the frame limit passes its own maxFrames.
  AppRun Run(const std::string& script, int maxFrames = 3000) {
    AppOptions o;
    o.dataFolder = engine.dataFolder();
    o.fast = true;
    o.maxFrames = maxFrames;
    o.firstScene = std::string(game::scenes::kMatchSceneName);
    return RunGameApp(o, ParseScript(script), log);
  }
  // Runs made in one test all append here, so a test that needs one run's text alone clears it
  // first.
  std::ostringstream log;
};

TEST_F(GameAppTest, PlaysAScriptToItsEndAndCapturesFrames) {
  const AppRun run = Run(
      "until scene Match 10\n"
      "until object Board 60\n"
      "capture board.png\n"
      "wait 5\n"
      "capture\n"
      "echo finished\n");
  EXPECT_EQ(run.exitCode, 0) << run.error;
  // Stops the test on a wrong count, because the next line indexes captures[0].
  ASSERT_EQ(run.captures.size(), 2u);
  EXPECT_EQ(std::filesystem::path(run.captures[0]).filename(), "board.png");
  for (const auto& path : run.captures) EXPECT_GT(std::filesystem::file_size(path), 100u) << path;
  EXPECT_NE(log.str().find("finished\n"), std::string::npos);
  // The waits allow at most 10 + 60 + 5 = 75 frames, so a count under 100 shows that the script's
  // end stopped the run and not the limit of 3000.
  EXPECT_LT(run.frames, 100);
  EXPECT_GT(run.startupMs, 0);
  EXPECT_GT(run.frameWorstMs, 0);
  EXPECT_LE(run.frameMedianMs, run.frameWorstMs);
}

TEST_F(GameAppTest, AFailedCheckOrWaitStopsWithTheLineAndWhy) {
  AppRun run = Run("until scene Match 10\nexpect object NoSuchThing\necho never\n");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.error, "script line 2: expected the object 'NoSuchThing', but no active object is named 'NoSuchThing'");
  EXPECT_EQ(log.str().find("never"), std::string::npos);
}

// `then` goes on with the commands of a file once it is there (written
// while the script waits), before the lines after it; a file that never
// comes fails with the line once its frames have passed.
TEST_F(GameAppTest, ThenGoesOnWithTheFilesCommandsOnceItIsThere) {
  const std::filesystem::path rest = std::filesystem::path(engine.dataFolder()) / "rest.txt";
  // The temporary stream closes at the end of this statement, so both lines are on disk before the
  // run opens the file.
  std::ofstream(rest) << "echo from the file\nwait 2\n";
  AppRun run = Run("until scene Match 10\nthen " + rest.string() + " 30\necho after it\n");
  EXPECT_EQ(run.exitCode, 0) << run.error;
  const std::size_t from = log.str().find("from the file\n"), after = log.str().find("after it\n");
  ASSERT_NE(from, std::string::npos) << log.str();
  // npos is the largest size_t, so a missing "after it" would pass the order check below; this
  // line catches that.
  EXPECT_NE(after, std::string::npos) << log.str();
  EXPECT_LT(from, after);
  run = Run("then " + (rest.parent_path() / "never.txt").string() + " 20\necho never\n");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.error.find("script line 1: waited 20 frames for the script"), std::string::npos) << run.error;
}

TEST_F(GameAppTest, AScriptCutShortByTheFrameLimitFailsWithItsLine) {
  // Ended by the limit before its checks ran: not a run that went well.
  AppRun run = Run("until object Board 60\nwait 500\necho never\n", 40);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.error, "script line 2: the frame limit (40 frames) ended the run before the script did");
  // The wait's own bound of 500 lies beyond the limit of 40, so the limit strikes first and the
  // error names it instead of the missing object.
  run = Run("until object NoSuchThing 500\n", 40);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.error, "script line 1: the frame limit (40 frames) ended the run before the script did");
  // A script that ends within the limit still ends well.
  run = Run("until object Board 60\nwait 5\n", 200);
  EXPECT_EQ(run.exitCode, 0) << run.error;
}

TEST_F(GameAppTest, AWaitEndsAtItsBound) {
  const AppRun run = Run("until object Board 60\nuntil gone Board 20\n");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.error.find("waited 20 frames for the object 'Board' to be gone"), std::string::npos) << run.error;
  // The wait for the board to go takes 20 of these frames, which leaves 10 for the board to
  // appear.
  EXPECT_LE(run.frames, 30);
}

TEST_F(GameAppTest, UnknownScenesObjectsAndKeysAreErrorsNotHangs) {
  struct Case {
    const char* script;
    const char* says;
  };
  const Case cases[] = {
      {"scene Nowhere\n", "the game has no scene named 'Nowhere'"},
      {"tap Nothing\n", "there is no active object named 'Nothing' to tap"},
      {"until object Board 60\ntap Tile*9999\n", "there is no active object named 'Tile*9999' to tap"},
      {"until object Board 60\ntap Tile*x\n", "there is no active object named 'Tile*x' to tap"},
      {"key NotAKey\n", "'NotAKey' is not a key name or key code"},
  };
  for (const Case& c : cases) {
    log.str("");
    const AppRun run = Run(c.script, 50);
    EXPECT_EQ(run.exitCode, 1) << c.script;
    // Running into the 50-frame limit also gives exit code 1, so only the message proves that the
    // bad name itself was reported.
    EXPECT_NE(run.error.find(c.says), std::string::npos) << run.error;
  }
}

// Key names are read in any case; a setting stored as a number matches the
// same number written in a script; names lists the controls of the screen.
TEST_F(GameAppTest, KeysInAnyCaseSettingsAsNumbersAndTheNamesToTap) {
  const AppRun run = Run(
      "until object Board 60\n"
      "key Escape\nkey ESCAPE\nkey F1\n"
      "expect setting SoundVolume \"1\"\n"
      "expect setting SoundVolume \"1.0\"\n"
      "expect setting SoundVolume \"0.9..1.1\"\n"
      "names\n");
  EXPECT_EQ(run.exitCode, 0) << run.error;
  EXPECT_NE(log.str().find("names: "), std::string::npos) << log.str();
  // The leading space keeps a longer name that merely ends in OptionsButton from matching.
  EXPECT_NE(log.str().find(" OptionsButton"), std::string::npos) << log.str();
  log.str("");
  const AppRun wrong = Run("until object Board 60\nexpect setting SoundVolume \"0.5\"\n");
  EXPECT_EQ(wrong.exitCode, 1);
  EXPECT_NE(wrong.error.find("it holds \"1\""), std::string::npos) << wrong.error;
  log.str("");
  const AppRun outside = Run("until object Board 60\nexpect setting SoundVolume \"0.2..0.3\"\n");
  EXPECT_EQ(outside.exitCode, 1);
}

TEST_F(GameAppTest, ATapNamesTheNthObjectOfANamePrefix) {
  // The board's tiles, by their order in the scene: the first and the fourth.
  const AppRun run = Run("until object Board 60\ntap Tile*\ntap Tile*3\necho tapped\n");
  EXPECT_EQ(run.exitCode, 0) << run.error;
  // A tap that finds no object stops the script, so this echo shows that both taps found their
  // tile. The number after the star counts from zero, so Tile*3 is the fourth.
  EXPECT_NE(log.str().find("tapped"), std::string::npos);
}

TEST_F(GameAppTest, AnUnknownFirstSceneIsAnErrorBeforeAnyFrame) {
  // The options are filled in by hand because Run always starts in the match scene.
  AppOptions o;
  o.dataFolder = engine.dataFolder();
  o.fast = true;
  o.firstScene = "Nowhere";
  const AppRun run = RunGameApp(o, ParseScript("wait 10\n"), log);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.frames, 0);
  EXPECT_EQ(run.error, "the game has no scene named 'Nowhere' to start in");
}

TEST_F(GameAppTest, PlaysAMatchAgainstTheComputerToItsEndThroughTaps) {
  // The run is already in the match scene when the settings are stored, so the script enters the
  // scene again after them and before it plays.
  const AppRun run = Run(
      "pref match.playMode offline\n"
      "pref GameMode local\n"
      "pref menu.loadingCover shown\n"
      "pref match.playerCount 2\n"
      "pref Player2.mode Relaxed\n"
      "scene Match\n"
      "until object Board 60\n"
      "play 3\n"
      "capture end.png\n",
      40000);
  EXPECT_EQ(run.exitCode, 0) << run.error;
  EXPECT_NE(log.str().find("turns to the end of the match"), std::string::npos) << log.str();
  // The capture is the script's last line, so one capture shows that play came to its end within
  // the 40000 frames.
  EXPECT_EQ(run.captures.size(), 1u);
}

TEST_F(GameAppTest, TheMaxFrameLimitEndsAScriptThatWouldRunOn) {
  const AppRun run = Run("wait 100000\n", 40);
  // The wait that is cut off is the whole script here, and the run still ends with 0; the cut-off
  // scripts above, with an object to wait for or an echo still to come, end with 1.
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.frames, 40);
}

}  // namespace
}  // namespace game_app
