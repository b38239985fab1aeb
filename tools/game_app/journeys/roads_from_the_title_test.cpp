// Roads a person takes from the title by clicks: the records screen's
// "Watch the last match", which replays the newest match log move by move
// (step, play, back to the records); the settings' reminders switch, kept
// under the one key both kinds of reminder read; and a match's problem
// report, kept in the data folder where no report service is set up. Each journey runs at
// a laptop's and a phone's (upright) size and captures what it reached
// (TOWERS_CAPTURE_DIR keeps the captures for a look).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "app/manager/app_manager_config.h"
#include "app/protected_prefs.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/core/testing.h"
#include "platform/ui/ui.h"
#include "tools/game_app/app_runner.h"

namespace game_app {
namespace {

struct Size {
  int width;
  int height;
  const char* name;
};
constexpr Size kSizes[] = {{1280, 720, "laptop"}, {750, 1334, "phone"}};
// From the title's Play button, by the menu's local match, to the match set-up.
const std::string kPlayToTheMatchSetup =
    "until usable PlayButton 600\n"
    "tap PlayButton\n"
    "until scene Menu 120\n"
    "seconds 1.5\n"
    "tap LocalModeButton\n"
    "until scene MatchSetup 600\n"
    "seconds 1.5\n";

// A match log as the match writes it, cut to what the replay reads: the
// header, the players box (two players without a card) and the first 28
// texts of a match between them (the placements, then twelve turns).
constexpr const char* kRecordedMatch =
    "==============================Towers match log==============================\n"
    "+--------------------------------------------+\n"
    "| Player 1:  (Plain)                          \n"
    "| Player 2:  (Human)                          \n"
    "+--------------------------------------------+\n"
    "Turn \"a4\"\nMove \"e1\"\nTurn \"d2\"\nMove \"b4\"\n"
    "Turn \"a4->b5\"\nMove \"blok:a4\"\nTurn \"b4->a4\"\nMove \"blok:a3\"\n"
    "Turn \"b5->c4\"\nMove \"blok:d4\"\nTurn \"a4->b4\"\nMove \"blok:a5\"\n"
    "Turn \"c4->b5\"\nMove \"blok:c5\"\nTurn \"d2->d3\"\nMove \"blok:e4\"\n"
    "Turn \"e1->d1\"\nMove \"blok:d2\"\nTurn \"d3->d4\"\nMove \"blok:c5\"\n"
    "Turn \"d1->c2\"\nMove \"blok:d2\"\nTurn \"b4->a4\"\nMove \"blok:a5\"\n"
    "Turn \"c2->b2\"\nMove \"blok:a2\"\nTurn \"a4->a3\"\nMove \"blok:a4\"\n";

AppRun RunJourney(const std::string& folder, const Size& size, const std::string& script, std::ostringstream& log,
           int maxFrames) {
  AppOptions o;
  o.dataFolder = folder;
  o.fast = true;
  o.maxFrames = maxFrames;
  o.screenWidth = size.width;
  o.screenHeight = size.height;
  o.randomSeed = 7;
  if (const char* keep = std::getenv("TOWERS_CAPTURE_DIR")) o.captureFolder = keep;
  return RunGameApp(o, ParseScript(script), log);
}

std::string Captured(const Size& size, const char* what) {
  return std::string("capture ") + what + "-" + size.name + ".png\n";
}

TEST(RoadsFromTheTitle, TheLastMatchIsWatchedAgainMoveByMoveFromTheRecords) {
  for (const Size& size : kSizes) {
    SCOPED_TRACE(size.name);
    platform::testing::ScopedEngine engine;
    const std::string folder = engine.dataFolder();
    {
      std::ofstream log(std::filesystem::path(folder) / "match-log-20261230-101500-000.txt", std::ios::binary);
      log << kRecordedMatch;
    }
    // An older log without a move is not the one offered.
    std::ofstream(std::filesystem::path(folder) / "match-log-20261230-111500-000.txt", std::ios::binary)
        << "==============================Towers match log==============================\n";
    // Once every move is shown, Step and Play are out of use.
    int endedFrames = 0, usableAfterEnd = 0;
    const int hook = platform::Engine::AddHook(platform::FramePhase::FrameEnd, [&] {
      const auto progress = platform::GameObject::Find("WatchProgress");
      const auto text = progress != nullptr ? progress->GetComponent<platform::Text>() : nullptr;
      if (text == nullptr || text->text().find("every move") == std::string::npos) return;
      ++endedFrames;
      for (const char* name : {"WatchStepButton", "WatchPlayButton"})
        if (const auto b = platform::GameObject::Find(name))
          if (b->GetComponent<platform::Button>()->interactable()) ++usableAfterEnd;
    });
    std::ostringstream log;
    const AppRun run = RunJourney(folder, size,
                           "until scene Title 60\n"
                           "seconds 9.5\n"
                           "until usable OptionsButton 600\n"
                           "tap OptionsButton\n"  // the title's records button
                           "until scene Records 600\n"
                           "seconds 1\n"
                           "until usable WatchLastMatchButton 300\n" +
                               Captured(size, "watch-records") +
                               "tap WatchLastMatchButton\n"
                               "until scene Match 600\n"
                               "until usable WatchStepButton 900\n"
                               "until text WatchProgress \"28 moves\" 60\n"
                               "expect board 0\n"
                               "tap WatchStepButton\n"
                               "until board 1 1200\n"
                               "until text WatchProgress \"move 1 of 28\" 60\n"
                               "tap WatchStepButton\n"
                               "until board 2 1200\n"
                               "seconds 2\n"
                               "expect board 2\n" +  // held after its steps
                               Captured(size, "watch-stepped") +
                               "tap WatchPlayButton\n"
                               "until board 28 20000\n"
                               "until text WatchProgress \"every move\" 3000\n"
                               "wait 3\n" +
                               Captured(size, "watch-played") +
                               "until usable WatchBackButton 600\n"
                               "tap WatchBackButton\n"
                               "until scene Records 600\n"
                               "quit\n",
                           log, 40000);
    EXPECT_EQ(run.exitCode, 0) << run.error << "\n" << log.str();
    platform::Engine::RemoveHook(hook);
    EXPECT_EQ(run.captures.size(), 3u) << "the script ended early\n" << log.str();
    EXPECT_GT(endedFrames, 1);
    EXPECT_EQ(usableAfterEnd, 0);
  }
}

TEST(RoadsFromTheTitle, TheRemindersSwitchOfTheSettingsIsKeptUnderTheOneKey) {
  const std::string key(app::AppManagerConfig::NotificationSwitchKey);
  for (const Size& size : kSizes) {
    SCOPED_TRACE(size.name);
    platform::testing::ScopedEngine engine;
    std::ostringstream log;
    const AppRun run = RunJourney(engine.dataFolder(), size,
                           "until scene Title 60\n"
                           "seconds 9.5\n"
                           "until usable SettingsOpener 600\n"
                           "tap SettingsOpener\n"
                           "seconds 2\n"
                           "until usable RemindersToggle 300\n"
                           "tap RemindersToggle\n"
                           "until setting " + key + " \"" + std::string(app::AppManagerConfig::NotificationOnText) +
                               "\" 60\n" + Captured(size, "reminders-on") +
                               "tap RemindersToggle\n"
                               "until setting " + key + " \"off\" 60\n"
                               "quit\n",
                           log, 3000);
    EXPECT_EQ(run.exitCode, 0) << run.error << "\n" << log.str();
    EXPECT_EQ(run.captures.size(), 1u) << "the script ended early\n" << log.str();
  }
}

TEST(RoadsFromTheTitle, AProblemReportFromAMatchIsKeptOnTheDeviceWithoutAReportService) {
  for (const Size& size : kSizes) {
    SCOPED_TRACE(size.name);
    platform::testing::ScopedEngine engine;
    std::ostringstream log;
    const AppRun run = RunJourney(engine.dataFolder(), size,
                           "until scene Title 60\n"
                           "seconds 9.5\n" +
                           kPlayToTheMatchSetup + "touch SetupItem0\n"  // player one's card
                           "seconds 0.6\n"
                           "tap PageSwitchButton\n"
                           "seconds 0.6\n"
                           "touch SetupItem0\n"  // player two's card
                           "seconds 0.6\n"
                           "tap PlayerTwoTypeNext\n"  // the computer
                           "tap ConfirmButton\n"
                           "until scene Match 600\n"
                           "until object Board 120\n"
                           "until text PlayerInfoLabel \"place\" 1800\n"  // the match under way
                           "until usable OptionsButton 600\n"
                           "tap OptionsButton\n"
                           "wait 60\n"  // the options slide in (the game's time stands still)
                           "until usable ReportProblem 120\n"
                           "tap ReportProblem\n"
                           "until usable ReportButton 300\n"
                           "seconds 1.5\n"
                           "until text ReportPanel \"No report service\" 10\n"
                           "tap ReportDescription\n"
                           "type \"The board froze\"\n"
                           "tap ReportButton\n"  // no mail address yet
                           "until text ReportHint \"e-mail address\" 30\n"
                           "tap ReportEmail\n"
                           "type \"ann@example.org\"\n" +
                               Captured(size, "report-form") +
                               "tap ReportButton\n"
                               "until text MessagePopup \"REPORT KEPT ON THIS DEVICE\" 3000\n"
                               "seconds 1.5\n" +
                               Captured(size, "report-kept") + "quit\n",
                           log, 12000);
    ASSERT_EQ(run.exitCode, 0) << run.error << "\n" << log.str();
    ASSERT_EQ(run.captures.size(), 2u) << "the script ended early\n" << log.str();
    // The report: a copy of the match's log ending with the words.
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(engine.dataFolder())) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("report-log-", 0) != 0) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_NE(text.find("The board froze"), std::string::npos) << name;
      ++kept;
    }
    EXPECT_EQ(kept, 1) << [&] {
      std::string names;
      for (const auto& entry : std::filesystem::directory_iterator(engine.dataFolder()))
        names += entry.path().filename().string() + " ";
      return names;
    }();
  }
}

// No card has a video here: the set-up shows the chosen card's picture and
// rule where the video would be, and no control offers a film. The video
// buttons of the set-up are never usable (watched every frame), those of
// the drawn cards never there.
TEST(RoadsFromTheTitle, NoScreenOffersACardVideoAndTheSetUpShowsTheCardsRuleInstead) {
  for (const Size& size : kSizes) {
    SCOPED_TRACE(size.name);
    platform::testing::ScopedEngine engine;
    int watched = 0, offered = 0;
    const int hook = platform::Engine::AddHook(platform::FramePhase::FrameEnd, [&] {
      if (platform::SceneManager::GetActiveScene().name != "MatchSetup") return;
      for (const char* name : {"PlayerOneVideo", "PlayerTwoVideo"}) {
        const auto object = platform::GameObject::Find(name);
        if (object == nullptr) continue;
        ++watched;
        const auto button = object->GetComponent<platform::Button>();
        if (button != nullptr && button->enabled() && button->IsInteractable()) ++offered;
      }
    });
    std::ostringstream log;
    const AppRun run = RunJourney(engine.dataFolder(), size,
                                  "until scene Title 60\n"
                                  "seconds 9.5\n"
                                  "until usable CardSelectionButton 600\n"
                                  "tap CardSelectionButton\n"  // the drawn cards
                                  "until scene CardSelection 600\n"
                                  "seconds 1.5\n"
                                  "expect gone FirstVideoButton\n"
                                  "expect gone SecondVideoButton\n"
                                  "expect gone VideoCloseButton\n"
                                  "tap CardSelectionBackButton\n"
                                  "until scene Title 600\n"
                                  "seconds 2\n" +
                                  kPlayToTheMatchSetup + "touch SetupItem*3\n"  // a card with a power
                                  "seconds 1\n"
                                  "until text PlayerOneText \"build\" 60\n" +
                                      Captured(size, "card-in-place-of-video") +
                                      "tap PageSwitchButton\n"
                                      "seconds 0.6\n"
                                      "touch SetupItem*4\n"
                                      "seconds 1\n"
                                      "quit\n",
                                  log, 6000);
    platform::Engine::RemoveHook(hook);
    EXPECT_EQ(run.exitCode, 0) << run.error << "\n" << log.str();
    EXPECT_EQ(run.captures.size(), 1u) << "the script ended early\n" << log.str();
    EXPECT_GT(watched, 0);
    EXPECT_EQ(offered, 0);
  }
}

// The statistics this device keeps (the card achievements earned, the online
// rating and its count of rated matches, the local side of the rating's
// score board) on the set-up's achievements panel, reached by clicks.
TEST(RoadsFromTheTitle, TheLocalStatisticsAreShownOnTheAchievementsPanel) {
  for (const Size& size : kSizes) {
    SCOPED_TRACE(size.name);
    platform::testing::ScopedEngine engine;
    std::ostringstream log;
    const AppRun run = RunJourney(engine.dataFolder(), size,
                                  "pref online.rating \"1520\"\n"
                                  "pref online.ratedCount \"7\"\n"
                                  "until scene Title 60\n"
                                  "seconds 9.5\n" +
                                  kPlayToTheMatchSetup + "tap AchievementsButton\n"
                                  "until text AchievementsText \"Earned on this device: 0 of\" 60\n"
                                  "until text AchievementsText \"1520 after 7 rated\" 10\n" +
                                      Captured(size, "statistics") +
                                      "tap AchievementsClose\n"
                                      "until gone AchievementsPanel 60\n"
                                      "quit\n",
                                  log, 3000);
    EXPECT_EQ(run.exitCode, 0) << run.error << "\n" << log.str();
    EXPECT_EQ(run.captures.size(), 1u) << "the script ended early\n" << log.str();
  }
}

}  // namespace
}  // namespace game_app
