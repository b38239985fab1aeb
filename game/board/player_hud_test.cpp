// The players' HUD of the match scene: what its panels and bubbles show, and
// when its undo is taken.
#include "game/testing/relay_trace.h"
#include "game/board/player_hud.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/protected_prefs.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"
#include "game/names/board_config.h"
#include "game/controller/controller_fields.h"
#include "game/controller/game_manager.h"
#include "game/testing/controller_fixture.h"
#include "game/online/network_relay.h"
#include "game/testing/local_host_relay.h"
#include "game/model/match_links.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_switches.h"

namespace game {
namespace {

using platform::Ref;

// Drives a real PlayerHud through the controller fixture and checks what a player would see: panel
// animations, bubble alpha and text, the highlighted panel, the side panel's position and the
// undo's log lines or relay commands. SetUp brings a match to the point where taps are accepted,
// and the tests then steer the HUD by writing controller state through ControllerFields before
// calling it. Some results are read straight after the call and others only after RunFrames,
// because fades, slides, the undo routine and the drawing of changed bubble records need frames to
// pass.
class PlayerHudTest : public ::testing::Test {
 protected:
  // The log is opened last, once the board is built and the pieces are placed. A failed ASSERT
  // here also skips the test body, so the tests use `hud` without checking it for null.
  void SetUp() override {
    fx.StartMatch();
    fx.BuildBoard();
    fx.PlaceAll({Cell(-1, -1), Cell(1, 1), Cell(0, -1), Cell(1, -1)});
    fx.ReadyForTaps();
    fx.OpenLog();
    hud = gm.Support().hud.As<PlayerHud>();
    ASSERT_NE(hud, nullptr);
  }
  static std::string Cell(int x, int y) { return testing::ControllerFixture::Cell(x, y); }
  // Reads the canvas group on the bubble's parent, not on the bubble itself, since that group's
  // alpha is what shows or hides the bubble. The bubble must therefore have a parent carrying a
  // CanvasGroup.
  float GroupAlpha(const Ref<platform::GameObject>& bubble) {
    return bubble->transform()->parent()->GetComponent<platform::CanvasGroup>()->alpha();
  }
  // True when some line so far starts with the prefix; a match further into a line does not count.
  // The log is searched from its beginning, so within one test a "not logged" check only means
  // something before the first matching line is written.
  bool Logged(std::string_view prefix) {
    const auto lines = fx.LogLines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  }

  // Must stay declared before `gm`: members are initialised in declaration order, and `gm` is
  // bound to the manager that this fixture hands out.
  testing::ControllerFixture fx;
  GameManager& gm = fx.gm();
  Ref<PlayerHud> hud;
  // Where the side panel's pass has it now.
  float SidePanelX() const { return hud->sidePanel->GetComponent<platform::RectTransform>()->anchoredPosition().x; }
};

TEST_F(PlayerHudTest, TwoSwitchesBringTheHighlightBackAndTheFadesSettleInHalfASecond) {
  hud->SwitchActivePlayerPanel();
  EXPECT_EQ(hud->activePanelIndex, 1);
  // With two panels in play the highlight wraps round, 0 to 1 to 0. A match of three would need a
  // third switch to get back.
  hud->SwitchActivePlayerPanel();
  EXPECT_EQ(hud->activePanelIndex, 0);
  EXPECT_EQ(hud->playerOnePanel->GetComponent<platform::Animator>()->playedStates().back(), board_config::kPanelActiveState);
  hud->FadePlayerPanels(true);
  // The fade advances with the frames, so the alphas are read only after 31 of them. Dimming takes
  // the panels to half while the overlay goes out fully; undimming brings both back to 1.
  platform::Engine::RunFrames(31);
  EXPECT_NEAR(hud->playerOnePanelGroup->alpha(), 0.5f, 1e-4f);
  EXPECT_NEAR(hud->playerTwoPanelGroup->alpha(), 0.5f, 1e-4f);
  EXPECT_NEAR(hud->overlayGroup->alpha(), 0.0f, 1e-4f);
  hud->FadePlayerPanels(false);
  platform::Engine::RunFrames(31);
  EXPECT_NEAR(hud->playerOnePanelGroup->alpha(), 1.0f, 1e-4f);
  EXPECT_NEAR(hud->overlayGroup->alpha(), 1.0f, 1e-4f);
}

TEST_F(PlayerHudTest, TheTurnIndicatorRaisesAHumansPanelAndMarkingItPopsTheBubble) {
  // The popup keeps two separate flags: the refresh raises `parentShown` and leaves `shown` down,
  // and marking the panel swaps them. The group's alpha is 1 in both cases, so alpha alone cannot
  // tell the two states apart.
  const Ref<AnimatedPopup> popup = hud->Popup(0);
  ASSERT_NE(popup, nullptr);
  hud->RefreshTurnIndicator();
  platform::Engine::RunFrames(1);
  EXPECT_TRUE(popup->parentShown);
  EXPECT_FALSE(popup->shown);
  EXPECT_EQ(hud->playerOnePanel->GetComponent<platform::Animator>()->playedStates().back(), board_config::kPanelShownState);
  // The raised panel shows its bubble, so the undo it offers is seen.
  EXPECT_FLOAT_EQ(GroupAlpha(hud->playerOneBubble), 1.0f);
  hud->MarkActivePanel();
  platform::Engine::RunFrames(1);
  EXPECT_FALSE(popup->parentShown);
  EXPECT_TRUE(popup->shown);
  EXPECT_TRUE(AnimatedPopup::AnyShown());
  EXPECT_FLOAT_EQ(GroupAlpha(hud->playerOneBubble), 1.0f);
  EXPECT_EQ(hud->playerOneBubble->GetComponent<platform::Animator>()->playedStates().back(), board_config::kBubbleShownState);
  // AnyShown is asked of the class, not of this popup, so its turning false here also shows that
  // no other bubble was counted as showing.
  popup->Hide();
  EXPECT_FALSE(AnimatedPopup::AnyShown());
  // A computer's panel is never raised.
  ControllerFields::Board(gm).players[0].isComputer = true;
  // The group still stands at alpha 1 from the marking above, so the 0 below shows that the
  // refresh hides a computer's bubble rather than merely not raising it.
  hud->RefreshTurnIndicator();
  platform::Engine::RunFrames(1);
  EXPECT_FALSE(popup->parentShown);
  EXPECT_FLOAT_EQ(GroupAlpha(hud->playerOneBubble), 0.0f);
}

TEST_F(PlayerHudTest, TheMarkedPanelsBubbleTextIsDrawnLargeAndWhite) {
  hud->bubbles[0].text = "12";
  hud->bubbles[0].childText = "12";
  // Red is chosen because a record's colour starts out white; without it the white check below
  // would pass even if marking left the colour alone.
  hud->bubbles[0].childColour = platform::Color::red();
  hud->MarkActivePanel();
  platform::Engine::RunFrames(1);
  const auto text = hud->playerOneBubble->GetComponent<platform::Text>();
  EXPECT_EQ(text->text(), "12");
  EXPECT_EQ(text->fontSize(), 128);
  const auto marker = hud->playerOneBubble->transform()->Find(std::string(board_config::kTurnMarkerChild))
                          ->GetComponent<platform::Text>();
  EXPECT_EQ(marker->fontSize(), 128);
  EXPECT_EQ(marker->color(), platform::Color::white());
}

TEST_F(PlayerHudTest, OfflineTheUndoNeedsAHumanPanelWithItsBubbleShowing) {
  ControllerFields::Links(gm).turnChangeSwitch = true;
  hud->UndoFromHud(false);  // the bubble is not showing
  EXPECT_FALSE(Logged(board_config::kUndoLogPrefix));
  ControllerFields::Board(gm).players[0].isComputer = true;
  // Raises the flag directly instead of through RefreshTurnIndicator, so the computer player is
  // the one condition left that can refuse this undo.
  hud->Popup(0)->parentShown = true;
  hud->UndoFromHud(false);
  EXPECT_FALSE(Logged(board_config::kUndoLogPrefix));
  ControllerFields::Board(gm).players[0].isComputer = false;
  hud->UndoFromHud(false);
  EXPECT_TRUE(Logged(std::string(board_config::kUndoLogPrefix) + "False"));
  // The bubble hides; its panel was not in its shown state: the second undo
  // animation.
  EXPECT_FLOAT_EQ(GroupAlpha(hud->playerOneBubble), 0.0f);
  EXPECT_EQ(hud->playerOneBubble->GetComponent<platform::Text>()->text(), "3");
  EXPECT_EQ(hud->playerOnePanel->GetComponent<platform::Animator>()->playedStates().back(), board_config::kPanelUndoFromOtherState);
  // The undo is not offered again until the controller offers it.
  ControllerFields::Links(gm).turnChangeSwitch = false;
  // The undo's prefix is already in the log from the call that succeeded, so Logged could not show
  // a refusal here. Comparing line counts does, and it also requires that the refresh writes
  // nothing.
  const auto before = fx.LogLines().size();
  hud->RefreshTurnIndicator();
  hud->UndoFromHud(false);
  EXPECT_EQ(fx.LogLines().size(), before);
}

TEST_F(PlayerHudTest, OnlineOnlyTheSeatWhoseTurnItIsAsksTheHostForTheUndo) {
  const Ref<NetworkRelay> relay = StartLocalHostRelay();
  ASSERT_NE(relay, nullptr);
  app::ProtectedPrefs::SetString(std::string(config::kNetworkRoleKey), std::string(config::kHostRole));
  ControllerFields::Seats(gm).isOnline = true;
  ControllerFields::Links(gm).turnChangeSwitch = true;
  hud->Popup(0)->parentShown = true;
  // From here each call changes one condition: the wrong seat, then a hand-over with history
  // counts of 1 and 0, then the same hand-over with the count back at 0. Only the last one sends.
  ControllerFields::Seats(gm).localPlayer = 1;  // the other seat's turn
  hud->UndoFromHud(false);
  EXPECT_TRUE(testing::RelayCommands(*relay, {"HudUndo"}).empty());
  // ... unless the turn was handed over to this device's seat.
  ControllerFields::Seats(gm).savedLocalPlayer = 0;
  ControllerFields::CardRules(gm).handOverSwitch = true;
  ControllerFields::Switches(gm).playerOneHistoryCount = 1;  // but the histories differ
  hud->UndoFromHud(false);
  EXPECT_TRUE(testing::RelayCommands(*relay, {"HudUndo"}).empty());
  ControllerFields::Switches(gm).playerOneHistoryCount = 0;
  hud->UndoFromHud(false);
  // Exactly one command is expected after three calls, which also confirms that neither refused
  // call sent one late.
  EXPECT_EQ(testing::RelayCommands(*relay, {"HudUndo"}), std::vector<std::string>{"HudUndo"});
  EXPECT_TRUE(Logged(board_config::kOnlineUndoLogPrefix));
}

TEST_F(PlayerHudTest, TheRelaysUndoWaitsUntilInputIsFree) {
  // Raised before the routine starts, so that its first check already finds input busy. Three
  // frames pass without an undo, and lowering the flag lets it through within two.
  ControllerFields::Busy(gm)[BusyFlag::workerTurnBusy] = true;
  hud->StartCoroutine(hud->UndoRoutine());
  platform::Engine::RunFrames(3);
  EXPECT_FALSE(Logged(board_config::kUndoLogPrefix));
  ControllerFields::Busy(gm)[BusyFlag::workerTurnBusy] = false;
  platform::Engine::RunFrames(2);
  // Forced: taken without the bubble showing.
  EXPECT_TRUE(Logged(board_config::kUndoLogPrefix));
}

TEST_F(PlayerHudTest, TheMatchSetUpFlipsThePanelAndStartsTheTurn) {
  ControllerFields::Timers(gm).settingsStatus = 0;
  hud->SetupHudForMatch();
  // Each set-up moves the highlight on by one panel, so the first call gives 1 and the second,
  // further down, gives 0.
  EXPECT_EQ(hud->activePanelIndex, 1);
  EXPECT_EQ(gm.Timers().settingsStatus, 2);
  // The side panel slides in for two people sharing the device.
  app::ProtectedPrefs::SetString(std::string(board_config::kPlayModeKey),
                                 std::string(board_config::kLocalPairModeText));
  ControllerFields::Seats(gm).isOnline = false;
  hud->SetupHudForMatch();
  // Read before any frame runs, when the panel has only been put at its starting point. Twenty
  // frames of 0.02 s, 0.4 s in all, then bring it to 0.
  EXPECT_EQ(SidePanelX(), 1400.0f);  // side 1: in from the right
  EXPECT_EQ(hud->activePanelIndex, 0);
  platform::Engine::RunFrames(20, 0.02f);
  EXPECT_EQ(SidePanelX(), 0.0f);
  // The play mode is written through a static call and is not a member of the fixture, so the test
  // replaces the pair mode itself before it ends.
  app::ProtectedPrefs::SetString(std::string(board_config::kPlayModeKey), "");
}

TEST_F(PlayerHudTest, ShowingThePanelOfTheNextPlayerHighlightsItAndResetsTheOther) {
  // Marking sets the bubble's `shown` and the refresh then raises `parentShown`, so panel 0 holds
  // both flags when the next panel is shown. That is how the checks below can tell which one the
  // reset clears.
  hud->MarkActivePanel();  // panel 0's bubble pops
  hud->RefreshTurnIndicator();
  // An ASSERT, because the later check for alpha 0 proves nothing unless the bubble was visible
  // first.
  ASSERT_FLOAT_EQ(GroupAlpha(hud->playerOneBubble), 1.0f);
  hud->ShowPlayerPanel(true, true);
  EXPECT_EQ(hud->activePanelIndex, 1);
  // The old panel's bubble is reset out of sight; it still counts as shown
  // until it is hidden.
  EXPECT_FALSE(hud->Popup(0)->parentShown);
  EXPECT_FLOAT_EQ(GroupAlpha(hud->playerOneBubble), 0.0f);
  EXPECT_TRUE(hud->Popup(0)->shown);
  EXPECT_EQ(hud->playerOneBubble->GetComponent<platform::Animator>()->playedStates().back(), board_config::kBubbleHideState);
  EXPECT_EQ(hud->playerOnePanel->GetComponent<platform::Animator>()->playedStates().back(), board_config::kPanelInactiveState);
  EXPECT_EQ(hud->playerTwoPanel->GetComponent<platform::Animator>()->playedStates().back(), board_config::kPanelActiveState);
  EXPECT_EQ(SidePanelX(), 0.0f);  // not two people on one device: no pass
  app::ProtectedPrefs::SetString(std::string(board_config::kPlayModeKey),
                                 std::string(board_config::kLocalPairModeText));
  ControllerFields::Seats(gm).isOnline = false;
  // The same arguments as the first call, which left the side panel at 0; only the play mode and
  // the online flag were set in between, and now the pass starts at 1400.
  hud->ShowPlayerPanel(true, true);
  EXPECT_EQ(SidePanelX(), 1400.0f);
  EXPECT_EQ(hud->activePanelIndex, 0);
  // The earlier pass has to finish first: the check after the next call expects 0, which holds
  // only if the panel was already at rest and `slide` false starts nothing.
  platform::Engine::RunFrames(20, 0.02f);  // in the middle
  hud->ShowPlayerPanel(false, true);
  EXPECT_EQ(SidePanelX(), 0.0f);  // no new pass
  app::ProtectedPrefs::SetString(std::string(board_config::kPlayModeKey), "");
}

}  // namespace
}  // namespace game
