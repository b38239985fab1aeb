// The set-up screens at every size people use: the match set-up (both pages,
// the random card's group switches, the list scrolled, the pair presented
// at the confirmation), the player set-up and the online pre-match scene.
#include <string>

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

TEST_P(SetupLayout, ThePlayerSetup) {
  EXPECT_EQ(CheckLayout("PlayerSetup", "wait 120", GetParam(), "player-setup"), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, SetupLayout, ::testing::ValuesIn(kScreenSizes), SizeName);

}  // namespace
}  // namespace game_app::layout_check
