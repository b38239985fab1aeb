// Bad days, through the program: a damaged settings file, a damaged records
// file and a score service that is down. Each run is the game from its first
// scene on a data folder of its own; a restart is a second run on the same
// folder. Each leaves the player a message in words and loses nothing the
// program can keep.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/protected_prefs.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/prefs.h"
#include "platform/core/testing.h"
#include "tools/game_app/app_runner.h"

namespace game_app {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class BadDaysJourney : public ::testing::Test {
 protected:
  platform::testing::ScopedEngine engine;
  std::ostringstream log;

  fs::path Folder() const { return engine.dataFolder(); }

  // One start of the program on the journey's data folder, from the title.
  AppRun Start(const std::string& script, int maxFrames = 2000) {
    AppOptions o;
    o.dataFolder = engine.dataFolder();
    o.fast = true;
    o.maxFrames = maxFrames;
    // TOWERS_CAPTURE_DIR keeps the captures for a look.
    if (const char* keep = std::getenv("TOWERS_CAPTURE_DIR")) o.captureFolder = keep;
    log.str("");
    AppRun run = RunGameApp(o, ParseScript(script), log);
    // The program has shut the engine down; the test reads what it left
    // through a fresh start of the stores on the same folder.
    platform::Engine::Reset();
    platform::DataFolder::Set(engine.dataFolder());
    return run;
  }
};

TEST_F(BadDaysJourney, ADamagedSettingsFileIsToldInWordsAndWhatCouldBeReadIsKept) {
  // A first day: the player's settings are stored.
  AppRun run = Start(
      "until scene Title 60\n"
      "pref match.playerCount 3\n"
      "pref Player2.mode Keen\n"
      "pref Player3.mode Steady\n"
      "wait 2\n"
      "quit\n");
  ASSERT_EQ(run.exitCode, 0) << run.error << log.str();
  const fs::path prefs = Folder() / "prefs.txt";
  ASSERT_TRUE(fs::exists(prefs));

  // The disk damages one setting's line in the middle of the file.
  std::string text = ReadAll(prefs);
  const std::size_t at = text.find("\tPlayer3.mode\t");
  ASSERT_NE(at, std::string::npos) << text;
  const std::size_t lineStart = text.rfind('\n', at) + 1;
  const std::size_t lineEnd = text.find('\n', at);
  text.replace(lineStart, lineEnd - lineStart, "\x01\xff\xfe garbage \x7f");
  WriteAll(prefs, text);

  // The program starts and tells the player; the notice closes when tapped.
  run = Start(
      "until scene Title 60\n"
      "until text PreferencesNotice \"Your saved settings were damaged.\" 30\n"
      "expect text PreferencesNotice \"prefs.txt.damaged\"\n"
      "capture notice.png\n"
      "tap PreferencesNotice\n"
      "until gone PreferencesNotice 10\n"
      "quit\n");
  ASSERT_EQ(run.exitCode, 0) << run.error << log.str();
  // The damaged file is kept as it was; what could be read is still there.
  EXPECT_EQ(ReadAll(Folder() / "prefs.txt.damaged"), text);
  EXPECT_EQ(app::ProtectedPrefs::GetString("match.playerCount"), "3");
  EXPECT_EQ(app::ProtectedPrefs::GetString("Player2.mode"), "Keen");
  EXPECT_EQ(app::ProtectedPrefs::GetString("Player3.mode"), "");  // its line was lost

  // The next start is an ordinary one.
  run = Start(
      "until scene Title 60\n"
      "wait 3\n"
      "expect gone PreferencesNotice\n"
      "quit\n");
  EXPECT_EQ(run.exitCode, 0) << run.error << log.str();
  EXPECT_EQ(app::ProtectedPrefs::GetString("Player2.mode"), "Keen");
}

}  // namespace
}  // namespace game_app
