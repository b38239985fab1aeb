// The match screen, its options panel and every dialog it opens, at every
// size people use; and a person's way out of a running match through the
// leave question, and back to its start through the restart question.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/game_app/journeys/layout_check.h"

namespace game_app::layout_check {
namespace {

// A match of a person against the computer (not a stage of the map), begun
// from stored settings, its introduction over.
constexpr const char* kMatch =
    "pref match.playMode offline\n"
    "pref GameMode local\n"
    "pref menu.loadingCover shown\n"
    "pref match.playerCount 2\n"
    "pref Player2.mode Relaxed\n"
    "pref mode.cardDetail false\n"
    "scene Match\n"
    "until object Board 60\n"
    "wait 300\n";

// The same with two people at the device.
const std::string kPeopleMatch = [] {
  std::string s = kMatch;
  s.replace(s.find("Relaxed"), 7, "Human");
  return s;
}();

// The same match reached through the screens, so that both players hold
// cards and their panels show the cards' pictures; the person has moved a
// worker and is to build.
constexpr const char* kMatchWithCards =
    "until scene Title 60\n"
    "seconds 9.5\n"
    "tap PlayButton\n"
    "until scene Menu 120\n"
    "seconds 1.5\n"
    "tap LocalModeButton\n"
    "until scene MatchSetup 600\n"
    "seconds 1.5\n"
    "touch SetupItem0\n"
    "seconds 0.6\n"
    "tap PageSwitchButton\n"
    "seconds 0.6\n"
    "touch SetupItem0\n"
    "seconds 0.6\n"
    "tap PlayerTwoTypeNext\n"
    "tap ConfirmButton\n"
    "until scene Match 600\n"
    "until object Board 120\n"
    "wait 300\n"
    "move 4\n"
    "wait 30\n";

// The same between two people: nothing is left to the computer's search, so
// the frame repeats and has a reference.
const std::string kPeopleMatchWithCards = [] {
  std::string s = kMatchWithCards;
  s.erase(s.find("tap PlayerTwoTypeNext\n"), 22);
  return s;
}();

// The options panel slides in over half a second of real time.
constexpr const char* kOpenOptions = "tap OptionsButton\nwait 60\n";

class MatchLayout : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(MatchLayout, TheMatchScreenWithTheCardsPanels) {
  EXPECT_EQ(CheckLayoutOnly("", kMatchWithCards, GetParam(), "match-computer"), "");
  EXPECT_EQ(CheckLayout("", kPeopleMatchWithCards, GetParam(), "match"), "");
}

// A card's rules opened from its panel: the box stands on the screen over
// the cards, which stay where they were.
TEST_P(MatchLayout, TheCardRulesOpenFromTheCardsPanel) {
  EXPECT_EQ(CheckLayout("", kPeopleMatchWithCards + "tap DetailsButton*0\nwait 60\n", GetParam(), "match-rules"),
            "");
}

// The online match's scene on its own, before the other device is there:
// the same screen, waiting for the other player.
// The guided first match, reached as a person reaches it: the menu's
// tutorial switch, then the set-up; the guide's first word shows.
TEST_P(MatchLayout, TheTutorialsFirstStep) {
  const std::string script =
      "until scene Title 60\nseconds 9.5\ntap PlayButton\nuntil scene Menu 120\nseconds 1.5\n"
      "tap GuidedToggle\nseconds 0.5\ntap LocalModeButton\nuntil scene MatchSetup 600\nseconds 1.5\n"
      "touch SetupItem*0\nseconds 0.6\ntap PageSwitchButton\nseconds 0.6\ntouch SetupItem*0\nseconds 0.6\n"
      "tap ConfirmButton\nuntil scene Match 600\nuntil object Board 120\n"
      "until text TutorialNotice \"Tap the marked worker\" 600\nseconds 1.5";
  EXPECT_EQ(CheckLayout("", script, GetParam(), "tutorial"), "");
}

TEST_P(MatchLayout, TheOnlineMatchScreenWaitingForTheOtherPlayer) {
  EXPECT_EQ(CheckLayout("OnlineMatch", "until object Board 60\nwait 300", GetParam(), "online-match"), "");
}

TEST_P(MatchLayout, TheMatchScreenAsItBegins) {
  EXPECT_EQ(CheckLayout("", kMatch, GetParam(), "match-start"), "");
}

// Three people: the third player's panel between the other two.
TEST_P(MatchLayout, TheMatchScreenOfThreePlayers) {
  std::string three = kPeopleMatch;
  three.replace(three.find("playerCount 2"), 13, "playerCount 3\npref Player3.mode Human");
  EXPECT_EQ(CheckLayout("", three, GetParam(), "match-three"), "");
}

// Two people eight turns in: blocks of every level stand on the board.
TEST_P(MatchLayout, TheMatchInItsMiddle) {
  EXPECT_EQ(CheckLayout("", std::string(kPeopleMatch) + "turns 8 3\nwait 240\n", GetParam(), "match-middle"), "");
}

TEST_P(MatchLayout, TheOptionsPanel) {
  EXPECT_EQ(CheckLayout("", std::string(kMatch) + kOpenOptions, GetParam(), "match-options"), "");
}

TEST_P(MatchLayout, TheLeaveQuestion) {
  EXPECT_EQ(CheckLayout("", std::string(kMatch) + kOpenOptions + "tap Leave\nwait 60\n", GetParam(), "match-leave"),
            "");
}

TEST_P(MatchLayout, TheRestartQuestion) {
  EXPECT_EQ(
      CheckLayout("", std::string(kMatch) + kOpenOptions + "tap Restart\nwait 60\n", GetParam(), "match-restart"), "");
}

TEST_P(MatchLayout, TheRematchQuestion) {
  EXPECT_EQ(
      CheckLayout("", std::string(kMatch) + kOpenOptions + "tap Rematch\nwait 60\n", GetParam(), "match-rematch"), "");
}

// The panel that comes up a few seconds after the match is decided, once
// its title has grown to its size.
TEST_P(MatchLayout, TheEndOfMatchPanel) {
  EXPECT_EQ(CheckLayoutOnly("", std::string(kMatch) + "play 3 200\nwait 480\n", GetParam(), "match-end-computer"), "");
  EXPECT_EQ(CheckLayout("", kPeopleMatch + "play 3 200\nwait 480\n", GetParam(), "match-end"), "");
}

// The options stay in reach over the end panel, and open over it.
TEST_P(MatchLayout, TheOptionsOverTheEndPanel) {
  EXPECT_EQ(CheckLayoutOnly("", std::string(kMatch) + "play 3 200\nwait 480\n" + kOpenOptions, GetParam(),
                            "match-end-options-computer"),
            "");
  EXPECT_EQ(CheckLayout("", kPeopleMatch + "play 3 200\nwait 480\n" + kOpenOptions, GetParam(), "match-end-options"),
            "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, MatchLayout, ::testing::ValuesIn(kScreenSizes), SizeName);

// A person taps through the screen, by the objects' names, as anywhere else.
std::string RunMatch(const std::string& script, const std::filesystem::path& dataFolder,
                     const std::string& match = kMatch) {
  AppOptions o;
  o.dataFolder = dataFolder;
  o.fast = true;
  o.maxFrames = 20000;
  o.randomSeed = 5;
  o.screenWidth = 1280;
  o.screenHeight = 720;
  std::ostringstream log;
  const AppRun run = RunGameApp(o, ParseScript(match + script + "quit\n"), log);
  return run.exitCode == 0 ? std::string() : log.str();
}

// The leave question's Confirm takes the person out of the running match to
// the menu; Decline ("Stay") keeps the match and closes the question.
TEST(MatchLeaveQuestion, ConfirmLeavesTheMatchAndStayKeepsIt) {
  {
    platform::testing::ScopedEngine engine;
    EXPECT_EQ(RunMatch(std::string(kOpenOptions) +
                           "tap Leave\nwait 60\n"
                           "expect object LeaveConfirm(Clone)\n"
                           "tap Decline\nwait 60\n"
                           "expect gone LeaveConfirm(Clone)\n"
                           "expect scene Match\n",
                       engine.dataFolder()),
              "");
  }
  platform::testing::ScopedEngine engine;
  EXPECT_EQ(RunMatch(std::string(kOpenOptions) +
                         "tap Leave\nwait 60\n"
                         "tap Confirm\n"
                         "until scene Menu 600\n",
                     engine.dataFolder()),
            "");
}

// The computer wins and the person taps the options as soon as they look
// usable: the panel opens, and its Leave takes the person to the menu.
TEST(MatchEnd, TheOptionsOpenAfterTheComputersWin) {
  platform::testing::ScopedEngine engine;
  const std::string match =
      "pref match.playMode offline\n"
      "pref GameMode local\n"
      "pref menu.loadingCover shown\n"
      "pref match.playerCount 2\n"
      "pref Player2.mode Steady\n"
      "pref mode.cardDetail false\n"
      "scene Match\n"
      "until object Board 60\n";
  EXPECT_EQ(RunMatch("play 3\n"
                     "until text PlayerInfoLabel \"wins\" 900\n"
                     "until usable OptionsButton 600\n"
                     "tap OptionsButton\n"
                     "wait 150\n"
                     "tap Leave\n"
                     "until scene Menu 600\n",
                     engine.dataFolder(), match),
            "");
}

// The restart question's Confirm starts the match again: the person's
// placement is undone and the board is back at its start.
TEST(MatchRestartQuestion, ConfirmStartsTheMatchAgain) {
  platform::testing::ScopedEngine engine;
  EXPECT_EQ(RunMatch("move 4\nwait 30\n"
                     "expect board 5\n" +
                         std::string(kOpenOptions) +
                         "tap Restart\nwait 60\n"
                         "expect object RestartConfirm(Clone)\n"
                         "tap Confirm\nwait 120\n"
                         "expect gone RestartConfirm(Clone)\n"
                         "expect scene Match\n"
                         "until board 0 600\n",
                     engine.dataFolder()),
            "");
}

// Once a match of two people is over, the options' restart asks nothing:
// the match begins again at once and the end panel goes with the old one.
TEST(MatchRestartQuestion, AFinishedMatchStartsAgainAtOnceWithoutItsEndPanel) {
  platform::testing::ScopedEngine engine;
  EXPECT_EQ(RunMatch("play 3 200\nwait 480\n"
                     "expect object EndPanelB(Clone)\n" +
                         std::string(kOpenOptions) +
                         "tap Restart\nwait 120\n"
                         "expect gone RestartConfirm(Clone)\n"
                         "expect gone EndPanelB(Clone)\n"
                         "until board 0 600\n",
                     engine.dataFolder(), kPeopleMatch),
            "");
}

// The end panel's "Play again" begins the next match on a bare board: the
// last match's blocks and domes go with it (the board check counts the
// pieces drawn on each cell), and the next match plays.
TEST(MatchRestartQuestion, PlayAgainBeginsOnABareBoard) {
  platform::testing::ScopedEngine engine;
  EXPECT_EQ(RunMatch("play 3 200\nwait 480\n"
                     "expect object EndPanelB(Clone)\n"
                     "tap PlayAgain\nwait 120\n"
                     "expect gone EndPanelB(Clone)\n"
                     "until board 0 600\n"
                     "turns 4 7\n",
                     engine.dataFolder(), kPeopleMatch),
            "");
}

}  // namespace
}  // namespace game_app::layout_check
