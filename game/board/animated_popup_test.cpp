// The HUD's count bubbles: what their labels and groups show as they are
// counted down, popped, reset, hidden and faded, in the match scene's HUD.
#include "game/board/animated_popup.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/testing.h"
#include "platform/ui/ui.h"
#include "game/names/board_config.h"
#include "game/board/player_hud.h"
#include "game/controller/game_manager.h"
#include "game/testing/controller_fixture.h"
#include "game/model/support_refs.h"

namespace game {
namespace {

using platform::Ref;

// Drives the first player's bubble in a match HUD and reads most results from the scene objects,
// not just from the popup's fields. Popup(0) has to be the component on playerOneBubble, since the
// helpers look at that object while the tests call popup.
class AnimatedPopupTest : public ::testing::Test {
 protected:
  // StartCount is static and outlives each test, so it is set before the match is built and put
  // back in TearDown. A failed ASSERT here keeps the test body from running, so the tests use hud
  // and popup without checking them.
  void SetUp() override {
    AnimatedPopup::StartCount = 3;
    fx.StartMatch();
    fx.BuildBoard();
    fx.PlaceAll({Cell(-1, -1), Cell(1, 1), Cell(0, -1), Cell(1, -1)});
    fx.ReadyForTaps();
    hud = fx.gm().Support().hud.As<PlayerHud>();
    ASSERT_NE(hud, nullptr);
    popup = hud->Popup(0);
    ASSERT_NE(popup, nullptr);
    platform::Engine::RunFrames(1);
  }
  void TearDown() override { AnimatedPopup::StartCount = 3; }
  static std::string Cell(int x, int y) { return testing::ControllerFixture::Cell(x, y); }

  // Both labels: the bubble's own text and its first child's.
  std::pair<std::string, std::string> Labels() const {
    return {hud->playerOneBubble->GetComponent<platform::Text>()->text(),
            hud->playerOneBubble->transform()->GetChild(0)->GetComponent<platform::Text>()->text()};
  }
  float ParentAlpha() const { return hud->playerOneBubble->transform()->parent()->GetComponent<platform::CanvasGroup>()->alpha(); }
  float OwnAlpha(const Ref<platform::GameObject>& bubble) const {
    return bubble->GetComponent<platform::CanvasGroup>()->alpha();
  }
  // back() needs a non-empty list, so the bubble must have played a state before this is called.
  std::string LastOwnState() const { return hud->playerOneBubble->GetComponent<platform::Animator>()->playedStates().back(); }
  // A tally, unlike the last state, tells a second hide straight after a first one apart.
  int HideCount() const {
    int n = 0;
    for (const auto& s : hud->playerOneBubble->GetComponent<platform::Animator>()->playedStates()) {
      n += s == board_config::kBubbleHideState ? 1 : 0;
    }
    return n;
  }

  testing::ControllerFixture fx;
  Ref<PlayerHud> hud;
  Ref<AnimatedPopup> popup;
};

using Pair = std::pair<std::string, std::string>;

// The count runs 3, 2, 1, 0, and only the step that reaches 0 may hide: the hide tally is
// unchanged at 1 and has grown at 0.
TEST_F(AnimatedPopupTest, ThreeStepsFromThreeHideTheBubbleOnceAndLayTheHudOutAgain) {
  popup->UpdateCountLabels();
  EXPECT_EQ(Labels(), Pair("3", "3"));
  popup->PlayParentState();
  // Holds without a frame in between, because the routine runs up to its yield inside
  // StartCoroutine.
  ASSERT_TRUE(popup->shown);
  ASSERT_FLOAT_EQ(ParentAlpha(), 1.0f);
  const int hides = HideCount();
  const int panel = hud->activePanelIndex;
  popup->CountDown();
  EXPECT_EQ(Labels(), Pair("2", "2"));
  popup->CountDown();
  EXPECT_EQ(Labels(), Pair("1", "1"));
  EXPECT_TRUE(popup->shown);
  EXPECT_EQ(HideCount(), hides);
  popup->CountDown();
  EXPECT_EQ(Labels(), Pair("0", "0"));
  EXPECT_EQ(popup->count, 0);
  EXPECT_FALSE(popup->shown);
  EXPECT_FLOAT_EQ(ParentAlpha(), 0.0f);
  const int hidden = HideCount();
  EXPECT_GT(hidden, hides);
  EXPECT_NE(hud->activePanelIndex, panel);  // the HUD laid its panels out again
  // A fourth step without a reset hides it again and asks the HUD again.
  popup->CountDown();
  EXPECT_EQ(Labels(), Pair("0", "0"));
  EXPECT_GT(HideCount(), hidden);
  // The first lay-out moved the active panel on, and the second brings the index back to where it
  // began.
  EXPECT_EQ(hud->activePanelIndex, panel);
}

// The first step takes the count from 0 to -1, which the test for zero or less still catches, and
// the clamp returns it to 0.
TEST_F(AnimatedPopupTest, WithAStartCountOfZeroTheFirstStepHides) {
  AnimatedPopup::StartCount = 0;
  popup->UpdateCountLabels();
  EXPECT_EQ(Labels(), Pair("0", "0"));
  popup->PlayParentState();
  popup->CountDown();
  EXPECT_FALSE(popup->shown);
  EXPECT_EQ(popup->count, 0);
  EXPECT_EQ(Labels(), Pair("0", "0"));
  // The replayer's start count of one shows a single digit at the next reset.
  AnimatedPopup::StartCount = 1;
  // The new StartCount reaches this bubble only through the reset; until then its count is still
  // 0.
  popup->UpdateCountLabels();
  EXPECT_EQ(Labels(), Pair("1", "1"));
}

TEST_F(AnimatedPopupTest, HidingStopsTheShowRoutineSoTheBubbleStaysHidden) {
  popup->PlayParentState();
  popup->Hide();
  // Frames pass so that a routine still running would get its chance to show the bubble again.
  platform::Engine::RunFrames(3);
  EXPECT_FALSE(popup->shown);
  EXPECT_FALSE(AnimatedPopup::AnyShown());
  EXPECT_FLOAT_EQ(ParentAlpha(), 0.0f);
  EXPECT_EQ(LastOwnState(), board_config::kBubbleHideState);
}

TEST_F(AnimatedPopupTest, AResetBubbleIsOutOfSightButStillCountsAsShownUntilHidden) {
  popup->PlayParentState();
  platform::Engine::RunFrames(1);
  popup->ResetParent();
  EXPECT_FLOAT_EQ(ParentAlpha(), 0.0f);
  EXPECT_EQ(LastOwnState(), board_config::kBubbleHideState);
  // ResetParent plays the hide state and drops the parent's alpha but leaves the shown flag set;
  // only the Hide below clears it.
  EXPECT_TRUE(AnimatedPopup::AnyShown());
  popup->Hide();
  EXPECT_FALSE(AnimatedPopup::AnyShown());
}

TEST_F(AnimatedPopupTest, FadingAllBubblesActsOnTheirOwnGroupsNotTheirParents) {
  AnimatedPopup::SetAllAlpha(false);
  EXPECT_FLOAT_EQ(OwnAlpha(hud->playerOneBubble), 0.0f);
  EXPECT_FLOAT_EQ(OwnAlpha(hud->playerTwoBubble), 0.0f);
  // Shown afterwards: its group is up, the bubble itself stays invisible.
  popup->PlayParentState();
  platform::Engine::RunFrames(1);
  EXPECT_FLOAT_EQ(ParentAlpha(), 1.0f);
  EXPECT_FLOAT_EQ(OwnAlpha(hud->playerOneBubble), 0.0f);
  AnimatedPopup::SetAllAlpha(true);
  EXPECT_FLOAT_EQ(OwnAlpha(hud->playerOneBubble), 1.0f);
  EXPECT_FLOAT_EQ(OwnAlpha(hud->playerTwoBubble), 1.0f);
  EXPECT_FLOAT_EQ(ParentAlpha(), 1.0f);
}

TEST_F(AnimatedPopupTest, RaisingThePanelPlaysItsShowStateAndTheActiveStateLowersIt) {
  popup->PlayShowState();
  EXPECT_TRUE(popup->parentShown);
  EXPECT_EQ(hud->playerOnePanel->GetComponent<platform::Animator>()->playedStates().back(), board_config::kPanelShownState);
  popup->PlayParentState();
  EXPECT_FALSE(popup->parentShown);
  EXPECT_EQ(hud->playerOnePanel->GetComponent<platform::Animator>()->playedStates().back(), board_config::kPanelActiveState);
  // The pop state comes from ShowRoutine and goes to the bubble's own animator, while the two
  // panel states above went to the grandparent's.
  EXPECT_EQ(LastOwnState(), board_config::kBubbleShownState);
}

// Uses a bare engine instead of the fixture, whose HUD would bring bubbles with it, so both calls
// loop over an empty result.
TEST(AnimatedPopupEmptyScene, NoBubbleMeansNoneShown) {
  platform::testing::ScopedEngine engine;
  EXPECT_FALSE(AnimatedPopup::AnyShown());
  AnimatedPopup::SetAllAlpha(true);  // nothing to fade, nothing breaks
}

}  // namespace
}  // namespace game
