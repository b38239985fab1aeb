// The set-up screens at every size people use: the match set-up (both pages,
// the random card's group switches, the list scrolled, the pair presented
// at the confirmation), the player set-up and the online pre-match scene.
#include <string>
#include <tuple>

#include "tools/game_app/journeys/layout_check.h"

namespace game_app::layout_check {
namespace {

// From the menu into the match set-up of a match on this device.
constexpr const char* kToSetup =
    "until scene Menu 120\n"
    "seconds 1.5\n"
    "tap LocalModeButton\n"
    "until scene MatchSetup 600\n"
    "seconds 2\n";

// A finger's drag between two points given as shares of the screen (y up).
std::string Swipe(const ScreenSize& size, float x0, float y0, float x1, float y1) {
  auto px = [](float share, int extent) { return std::to_string(static_cast<int>(share * static_cast<float>(extent))); };
  return "swipe " + px(x0, size.width) + " " + px(y0, size.height) + " " + px(x1, size.width) + " " +
         px(y1, size.height) + " 20\n";
}

class SetupLayout : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(SetupLayout, TheMatchSetupForPlayerOne) {
  EXPECT_EQ(CheckLayout("Menu", kToSetup, GetParam(), "setup-one"), "");
}

TEST_P(SetupLayout, TheMatchSetupForPlayerTwo) {
  EXPECT_EQ(CheckLayout("Menu", std::string(kToSetup) + "touch SetupItem0\nseconds 0.6\ntap PageSwitchButton\nseconds 1",
                        GetParam(), "setup-two"),
            "");
}

TEST_P(SetupLayout, TheRandomCardShowsItsGroupSwitches) {
  // The list's first item is the random card.
  EXPECT_EQ(CheckLayout("Menu", std::string(kToSetup) + "touch SetupItem*0\nseconds 1\nexpect text Flagged \"SPECIAL\"",
                        GetParam(), "setup-random"),
            "");
}

TEST_P(SetupLayout, TheCardListScrolled) {
  // A drag up the list's window brings later rows in; the rows it leaves are
  // hidden, not drawn over the search field.
  EXPECT_EQ(CheckLayout("Menu", std::string(kToSetup) + Swipe(GetParam(), 0.75f, 0.3f, 0.75f, 0.7f) + "seconds 1", GetParam(),
                        "setup-scrolled"),
            "");
}

TEST_P(SetupLayout, ThePairIsPresentedAtTheConfirmation) {
  EXPECT_EQ(CheckLayout("Menu",
                        std::string(kToSetup) + "touch SetupItem0\nseconds 0.6\ntap PageSwitchButton\nseconds 0.6\n"
                                                "touch SetupItem*2\nseconds 0.6\ntap ConfirmButton\nseconds 1",
                        GetParam(), "setup-pair"),
            "");
}

TEST_P(SetupLayout, TheFeaturedCardsDetail) {
  // The info button opens the detail of the week's card once it is chosen.
  EXPECT_EQ(CheckLayout("Menu", std::string(kToSetup) + "tap ChooseButton\nseconds 1\ntap InfoButton\nseconds 1.5",
                        GetParam(), "setup-detail"),
            "");
}

TEST_P(SetupLayout, TheNoticeThatAnOpenMenuComesFirst) {
  const std::string script =
      "until scene Title 60\nwait 10\npref GameMode local\npref SetupGuided off\npref KeepMenuObjects True\n"
      "scene MatchSetup\nseconds 2\ntap ConfirmButton\nseconds 1\nuntil object KeepNotice 10";
  EXPECT_EQ(CheckLayout("", script, GetParam(), "setup-notice"), "");
}

TEST_P(SetupLayout, TheSetupInEachOfItsOtherModes) {
  // The card-detail mode (from the map), the online menu's, and the local
  // modes other than the menu's.
  for (const char* mode : {"Map", "onlineMenu", "computer", "challenge", "puzzle"}) {
    const std::string script = std::string("until scene Title 60\nwait 10\npref GameMode ") + mode +
                               "\npref SetupGuided off\nscene MatchSetup\nseconds 2";
    EXPECT_EQ(CheckLayout("", script, GetParam(), std::string("setup-mode-") + mode), "") << mode;
  }
}

TEST_P(SetupLayout, ThePlayerSetup) {
  EXPECT_EQ(CheckLayout("PlayerSetup", "wait 120", GetParam(), "player-setup"), "");
}

// The player set-up in each of its modes, and the panels they open.
struct PlayerSetupCase {
  const char* name;
  const char* script;
};

class PlayerSetupLayout : public ::testing::TestWithParam<std::tuple<ScreenSize, PlayerSetupCase>> {};

TEST_P(PlayerSetupLayout, TheScreenAsItsModeShowsIt) {
  const auto& [size, c] = GetParam();
  EXPECT_EQ(CheckLayout("", std::string("until scene Title 60\n") + c.script, size, std::string("player-setup-") + c.name),
            "");
}

const PlayerSetupCase kPlayerSetupCases[] = {
    {"local", "pref mode.localMatch true\nscene PlayerSetup\nwait 60"},
    {"local-three", "pref mode.localMatch true\nscene PlayerSetup\nwait 60\nchoose PlayerCount 1\nwait 10"},
    {"local-colours", "pref mode.localMatch true\nscene PlayerSetup\nwait 60\ntap Player2.colour\nwait 10"},
    {"local-picker", "pref mode.localMatch true\nscene PlayerSetup\nwait 60\ntap Player1CardButton\nwait 90"},
    {"online", "pref mode.online true\nscene PlayerSetup\nwait 60"},
    {"card-deal", "pref mode.cardDeal true\nscene PlayerSetup\nwait 60"},
    {"card-deal-browser", "pref mode.cardDeal true\nscene PlayerSetup\nwait 60\ntap BrowseMode\nwait 90"},
};

std::string PlayerSetupCaseName(const ::testing::TestParamInfo<std::tuple<ScreenSize, PlayerSetupCase>>& info) {
  std::string name = std::string(std::get<1>(info.param).name) + "_" + std::get<0>(info.param).name;
  for (char& ch : name)
    if (ch == '-') ch = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Modes, PlayerSetupLayout,
                         ::testing::Combine(::testing::ValuesIn(kScreenSizes), ::testing::ValuesIn(kPlayerSetupCases)),
                         PlayerSetupCaseName);

TEST_P(SetupLayout, TheOnlinePreMatchScreen) {
  // The host's card set-up with the match finder's status, under the
  // variant screen, as a quick match opens it (the title sets the language
  // first).
  const std::string script =
      "until scene Title 60\nwait 10\npref GameMode online\npref SetupGuided off\nscene PreMatch\n"
      "until object VariantChoiceScreen 60\nseconds 2\nexpect text FinderStatus \"Looking for an opponent\"";
  EXPECT_EQ(CheckLayout("", script, GetParam(), "pre-match"), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, SetupLayout, ::testing::ValuesIn(kScreenSizes), SizeName);

}  // namespace
}  // namespace game_app::layout_check
