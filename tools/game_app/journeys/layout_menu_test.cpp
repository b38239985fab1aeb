// The title and the menu as a person meets them, at every size people use:
// the title after its intro, its sound panel (whose sliders follow a finger),
// its settings panel, the question whether to leave, the word about damaged
// settings; the mode menu, the online menu, the friend
// panel, its code notice and the message the online menu shows.
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/game_app/journeys/layout_check.h"

namespace game_app::layout_check {
namespace {

constexpr const char* kTitle = "until scene Title 60\nwait 900\n";
constexpr const char* kOnlineMenu = "until scene Menu 60\nseconds 2\ntap OnlineModeButton\nseconds 4\n";

// A screen point (pixels, y up) of a layout point given from the middle of the
// screen in units of the title's layout (1920 by 1080, held upright 1080 by
// 1920), as the screen's canvas scales it.
std::string PointOf(const ScreenSize& size, float x, float y) {
  const bool upright = size.height > size.width;
  const float scale = upright ? std::min(size.width / 1080.0f, size.height / 1920.0f)
                              : std::min(size.width / 1920.0f, size.height / 1080.0f);
  std::ostringstream out;
  out << std::lround(size.width / 2.0f + x * scale) << " " << std::lround(size.height / 2.0f + y * scale);
  return out.str();
}

class TitleLayout : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(TitleLayout, TheTitleScreenAfterItsIntroShowsTheGamesName) {
  EXPECT_EQ(CheckLayout("", std::string(kTitle) + "expect text TitleText \"Towers\"", GetParam(), "title"), "");
}

TEST_P(TitleLayout, TheSoundPanelShowsBothSlidersAndTheyFollowAFinger) {
  // The effects slider swiped to its left end, the music slider to its middle
  // (the sliders lie 95 layout units above and below the middle, their bars
  // right of their labels with their middle 215 units right of the screen's).
  const ScreenSize& size = GetParam();
  const std::string script = std::string(kTitle) +
                             "tap SoundButton\n"
                             "wait 40\n"
                             "expect text EffectsVolumeLabel \"Effects volume: 100%\"\n"
                             "swipe " + PointOf(size, 300, 95) + " " + PointOf(size, -500, 95) + " 12\n"
                             "until text EffectsVolumeLabel \"Effects volume: 0%\" 10\n"
                             "swipe " + PointOf(size, 300, -95) + " " + PointOf(size, 215, -95) + " 12\n"
                             "until text MusicVolumeLabel \"Music volume: 50%\" 10\n";
  EXPECT_EQ(CheckLayout("", script, size, "sound-panel"), "");
}

TEST_P(TitleLayout, TheTitleAgainFromTheMenusHomeButton) {
  const std::string script = std::string(kTitle) +
                             "tap PlayButton\nuntil scene Menu 120\nseconds 2\n"
                             "tap HomeButton\nuntil scene Title 120\nseconds 4\n";
  EXPECT_EQ(CheckLayout("", script, GetParam(), "title-again"), "");
}

// The cards of the coming match, reached from the title, after a new draw.
TEST_P(TitleLayout, TheDrawnCardsAndANewDraw) {
  const std::string script = std::string(kTitle) +
                             "tap CardSelectionButton\nuntil scene CardSelection 120\nwait 30\n"
                             "tap DrawCardsButton\nwait 10\n";
  EXPECT_EQ(CheckLayout("", script, GetParam(), "drawn-cards"), "");
}

// The settings panel the title's settings button opens (card groups,
// language, records), and the question Escape asks on the title.
TEST_P(TitleLayout, TheSettingsPanel) {
  EXPECT_EQ(CheckLayout("", std::string(kTitle) + "tap SettingsOpener\nseconds 1.5", GetParam(), "title-settings"), "");
}

// The title again after the settings were opened from the mode menu: the
// mode menu, gone up out of sight, leaves nothing of itself over the title
// (held upright it hung into the top of the screen, over the settings
// button).
TEST_P(TitleLayout, TheTitleAgainAfterTheSettingsOfTheModeMenu) {
  const std::string script = std::string(kTitle) +
                             "tap SettingsOpener\nseconds 1.5\ntap SettingsBackButton\nseconds 1.5\n"
                             "tap SettingsButton\nseconds 1.5\ntap SettingsTitleButton\nseconds 1.5\n";
  EXPECT_EQ(CheckLayoutOnly("", script, GetParam(), "title-after-mode-settings"), "");
}

TEST_P(TitleLayout, TheQuestionWhetherToLeaveTheGame) {
  EXPECT_EQ(CheckLayout("", std::string(kTitle) + "key Escape\nseconds 1.5\nuntil object QuitLeave 10", GetParam(),
                        "title-quit"),
            "");
}

// The title on a run whose settings file was damaged: the notice over it.
TEST_P(TitleLayout, TheNoticeOfDamagedSettings) {
  auto damaged = [](const std::filesystem::path& data) {
    std::ofstream prefs(data / "prefs.txt", std::ios::binary);
    prefs << "towers-prefs 1\ns\tPlayer2.mode\tKeen\n\x01\xff\xfe garbage\nend\t9\n";
  };
  EXPECT_EQ(CheckLayout("", std::string(kTitle) + "expect text PreferencesNotice \"Your saved settings were damaged.\"",
                        GetParam(), "settings-notice", damaged),
            "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, TitleLayout, ::testing::ValuesIn(kScreenSizes), SizeName);

class MenuLayout : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(MenuLayout, TheModeMenuAfterItsIntro) {
  EXPECT_EQ(CheckLayout("Menu", "until scene Menu 60\nseconds 2\nexpect text LocalModeButton \"Local match\"",
                        GetParam(), "menu"),
            "");
}

TEST_P(MenuLayout, TheModeMenuReachedFromTheTitle) {
  EXPECT_EQ(CheckLayoutOnly("", std::string(kTitle) + "tap PlayButton\nuntil scene Menu 120\nseconds 2", GetParam(),
                            "menu-from-title"),
            "");
}

// The banners rise from below as the menu comes in. The one under the
// choices overshoots its rest by a tenth of its way before it settles (most
// at about 1.15 s): the players button above it leaves its words in view
// all the while. Held upright the banners and choices stand in one column,
// a row each: the banners fade in where they rest and the choices slide in
// along their rows, so that none crosses another row. (Dropping from above
// and bouncing past their rests, the local match's choice lay over the
// players button and the last choice over the lower banner's words at about
// 0.8 to 1.0 s; rising, the question slipped under the home button.)
TEST_P(MenuLayout, TheModeMenuWhileItsBannersComeIn) {
  const bool upright = GetParam().height > GetParam().width;
  std::vector<std::string> times = {"1.15", "1.5"};
  if (upright) times.insert(times.end(), {"0.9", "1.0", "1.3"});
  for (const std::string& at : times) {
    EXPECT_EQ(CheckLayoutOnly("", std::string(kTitle) + "tap PlayButton\nuntil scene Menu 120\nseconds " + at, GetParam(),
                              "menu-banner-rising"),
              "")
        << "at " << at << " s";
  }
}

TEST_P(MenuLayout, TheOnlineMenu) {
  EXPECT_EQ(CheckLayout("Menu", kOnlineMenu, GetParam(), "online-menu"), "");
}

TEST_P(MenuLayout, TheOnlineMenuAfterClosingItAgain) {
  EXPECT_EQ(
      CheckLayoutOnly("Menu", std::string(kOnlineMenu) + "tap Close\nseconds 4", GetParam(), "menu-online-closed"), "");
}

TEST_P(MenuLayout, TheFriendPanel) {
  EXPECT_EQ(CheckLayout("Menu", std::string(kOnlineMenu) + "tap FriendMatch\nseconds 1.5", GetParam(), "friend-panel"),
            "");
}

TEST_P(MenuLayout, TheFriendPanelsNoticeOfACodeWithoutSixDigits) {
  const std::string script = std::string(kOnlineMenu) +
                             "tap FriendMatch\nseconds 1.5\n"
                             "tap Code\ntype \"12\"\n"
                             "tap Join\nseconds 1\n";
  EXPECT_EQ(CheckLayout("Menu", script, GetParam(), "friend-notice"), "");
}

TEST_P(MenuLayout, TheFriendPanelClosedAgain) {
  const std::string script = std::string(kOnlineMenu) + "tap FriendMatch\nseconds 1.5\ntap Back\nseconds 1.5\n";
  EXPECT_EQ(CheckLayoutOnly("Menu", script, GetParam(), "friend-panel-closed"), "");
}

// The role screen the online menu's "Host or join" opens, both roles offered.
TEST_P(MenuLayout, TheRoleScreen) {
  EXPECT_EQ(CheckLayout("Menu", std::string(kOnlineMenu) + "tap HostOrJoin\nuntil usable HostButton 120\nseconds 0.5\n",
                        GetParam(), "role-screen"),
            "");
}

TEST_P(MenuLayout, TheMessageThatTheLastOpponentDidNotComeBack) {
  const std::string script = std::string(kOnlineMenu) +
                             "pref online.opponentLeft on\nseconds 1.5\n"
                             "expect text MessagePopup \"did not come back\"\n";
  EXPECT_EQ(CheckLayout("Menu", script, GetParam(), "message-popup"), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, MenuLayout, ::testing::ValuesIn(kScreenSizes), SizeName);

}  // namespace
}  // namespace game_app::layout_check

namespace game_app {
namespace {

// The title's records button leads to the records of past matches.
TEST(TitleButtons, TheRecordsButtonOpensTheRecords) {
  platform::testing::ScopedEngine engine;
  AppOptions o;
  o.dataFolder = engine.dataFolder();
  o.fast = true;
  o.maxFrames = 5000;
  std::ostringstream log;
  const AppRun run = RunGameApp(
      o, ParseScript("until scene Title 60\nwait 900\ntap OptionsButton\nuntil scene Records 120\nquit\n"), log);
  EXPECT_EQ(run.exitCode, 0) << log.str();
}

}  // namespace
}  // namespace game_app
