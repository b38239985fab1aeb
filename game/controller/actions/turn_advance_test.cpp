// The turn advance, its turn-start checks and the turn-start entry points,
// played on real positions of the rules engine.
#include "game/controller/actions/action_steps.h"
#include "game/testing/relay_trace.h"
#include "game/testing/local_host_relay.h"
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/protected_prefs.h"
#include "platform/core/device.h"
#include "platform/core/transform.h"
#include "platform/services/social.h"
#include "platform/ui/ui.h"
#include "game/controller/actions/turn_config.h"
#include "game/controller/presentation_config.h"
#include "game/controller/analysis/ai_controller.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/effects/board_effects.h"
#include "game/testing/controller_fixture.h"
#include "platform/core/engine.h"
#include "game/board/player_hud.h"
#include "game/testing/presentation_stand_ins.h"
#include "game/controller/controller_fields.h"
#include "game/model/display_texts.h"
#include "game/model/match_links.h"
#include "game/model/presentation_state.h"
#include "game/model/support_refs.h"
#include "game/model/turn_backup.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/extra_card_flags.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"
#include "game/model/turn_switches.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Ref;

// Plain against plain: the second player is to move and can only resign.
const std::vector<std::string> kOnlyResignLeft = {
    "b3",      "a4",     "e5",      "e1",     "b3->b2",  "blok:a3", "e1->e2",  "blok:e3", "b2->c3",  "blok:c4",
    "e2->d3",  "blok:c2", "a4->b4",  "blok:a4", "d3->e3",  "blok:d4", "b4->c4",  "blok:b3", "e3->e4",  "blok:e3",
    "c4->c5",  "blok:d5", "e4->d4",  "blok:d3", "c5->d5",  "blok:c5", "d4->e4",  "blok:d4", "c3->d3",  "blok:d4"};

// The counter card against plain: the second player can only pass.
const std::vector<std::string> kOnlyPassLeft = {
    "c2",      "c5",      "e4",      "a2",      "c2->c1",  "blok:b1", "e4->d4",  "blok:d5", "c5->b5",  "blok:a5",
    "a2->b3",  "blok:a2", "b5->b4",  "blok:a5", "b3->a3",  "blok:b3", "c1->d2",  "blok:c2", "a3->a4",  "blok:b3",
    "d2->d3",  "blok:e4", "d4->d5",  "blok:e4", "b4->b5",  "blok:c4", "a4->a3",  "blok:b3", "b5->b4",  "dome:b3",
    "d5->e4",  "blok:d4", "d3->e3",  "blok:d3", "e4->d5",  "blok:c4", "e3->e2",  "blok:d2", "a3->a4",  "blok:b5",
    "b4->b5",  "blok:b4", "d5->d4",  "blok:e4", "e2->e3",  "blok:e2", "a4->b4",  "blok:a4", "b5->c4",  "blok:b5",
    "d4->e5",  "blok:d4", "c4->d3",  "blok:c3", "b4->c5",  "blok:b5", "e3->e2",  "blok:e3", "pass",    "d3->e3",
    "blok:d3", "e5->d5",  "blok:d4", "e2->d1",  "blok:c2", "c5->b4",  "blok:c5", "e3->d3",  "blok:d2", "d5->c5",
    "dome:d4", "d3->c3",  "blok:d2", "b4->a3",  "blok:a4", "c3->b2",  "blok:c2", "c5->c4",  "blok:d5", "d1->e2",
    "blok:d3", "a3->a2",  "blok:b1", "b2->c3",  "blok:b2", "c4->b5",  "blok:b4", "c3->b2",  "dome:c2", "b5->b4",
    "blok:c5", "b2->b1",  "blok:b2", "b4->c5",  "blok:c4", "e2->d1",  "blok:c1", "c5->b4",  "blok:c5", "d1->c1",
    "blok:d1", "b4->a3",  "blok:b2", "b1->a1",  "blok:b1"};

// Counts the starts recorded under exactly this name since the record was last cleared, so a test
// that compares two turns has to clear it in between.
int Started(std::string_view name) {
  int n = 0;
  for (const StartedEffectRoutine& r : StartedEffectRoutines()) n += r.name == name ? 1 : 0;
  return n;
}

// Each test gets its own controller with a result label, an opponent controller and a HUD hooked
// into its fields. A test usually calls Start, writes the player who has just moved into
// currentPlayer, calls Advance and then reads the controller, the rules match and the record of
// started effects.
class TurnAdvanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The record is reached through a free function and outlives a test, so starts left by an
    // earlier test would be counted here.
    StartedEffectRoutines().clear();
    Ref<GameObject> labelObject = GameObject::New("ResultLabel");
    result = labelObject->AddComponent<platform::Text>();
    // AnnounceWinner and the no-moves result skip their text when this label is null; with it set,
    // the tests can read what was written.
    ControllerFields::Presentation(gm).playerInfoLabel = result;
    ai = gm.gameObject()->AddComponent<AIController>();
    // The turn-start checks reach the opponent's board copy through this reference with a
    // dynamic_cast; without it they leave the copy alone.
    ControllerFields::Support(gm).aiController = ai;
    hud = gm.gameObject()->AddComponent<PlayerHud>();
    ControllerFields::Support(gm).hud = hud;
    // The panels are built here because tests read the players' bubbles from the HUD right after
    // Start.
    hud->BuildPanels();
  }
  // Replays the move texts in order, so a list has to follow the engine's own turn order. The
  // first two cells belong to player 0 and the next two to player 1: with a1, b2, e5, e4 player 0
  // stands on a1 and b2.
  void Start(const std::string& card0, const std::string& card1, const std::vector<std::string>& moves) {
    fx.StartMatch(card0, card1);
    // Each player's own card, as the match set-up gives it.
    for (PlayerState& p : ControllerFields::Board(gm).players) p.secondCardName = p.cardName;
    // Keeps the match off the online branches, such as the statistics at its end; the relay tests
    // set this to true after Start.
    ControllerFields::Seats(gm).isOnline = false;
    for (const std::string& m : moves) fx.Play(m);
  }
  // The hint panel with its turn gate child, active or not.
  Ref<GameObject> MakeGate(bool active) {
    Ref<GameObject> root = GameObject::New(std::string(config::kInterfaceRootName));
    Ref<GameObject> panel = GameObject::New(std::string(config::kHintContainerName));
    panel->transform()->SetParent(root->transform());
    Ref<GameObject> gate = GameObject::New(std::string(config::kTurnGateChildName));
    gate->transform()->SetParent(panel->transform());
    // The gate alone is switched; root and panel stay as they were created, so the tests vary a
    // single flag.
    gate->SetActive(active);
    return gate;
  }
  // Naming no player makes the advance choose the one after currentPlayer: with two players 0
  // leads to 1 and 1 wraps to 0.
  void Advance() { gm.AdvanceTurn(kNone, false, true, false, true); }

  testing::ControllerFixture fx;
  // Bound to the fixture's controller, so fx must stay declared above it: members are initialised
  // in declaration order.
  GameManager& gm = fx.gm();
  // This and the next two are filled in SetUp and kept so that tests can read the win text, the
  // number of copies taken and the bubbles without a lookup.
  Ref<platform::Text> result;
  Ref<AIController> ai;
  Ref<PlayerHud> hud;
};

// Each row sets the current player and the anchor, advances and reads who is on turn. The rules
// match is not advanced between rows, so one finished placement serves the whole table.
TEST_F(TurnAdvanceTest, TheNextPlayerFollowsTheArgumentsAndANamedPlayerGetsTheTurn) {
  Start("", "", {"a1", "b2", "e5", "e4"});
  struct Case {
    // In current, kNone means that no turn has been played yet; in next it leaves the choice to
    // the advance. The anchor counts where current is kNone: anchor 0 gives player 1 when it is
    // asked for and player 0 when it is not.
    int current, anchor, next;
    bool useAnchor;
    int expect;
  };
  const Case cases[] = {
      {1, kNone, kNone, true, 0},   // after the last player: the first
      {0, kNone, kNone, true, 1},   // the player after the current one
      {kNone, kNone, kNone, true, 0},  // first turn, default anchor: player 0
      {kNone, 0, kNone, true, 1},   // first turn after the anchor
      {kNone, 0, kNone, false, 0},  // no anchor asked for
      {1, kNone, 2, true, 0},       // a named player past the last: player 0
      {1, 0, 0, true, 0},           // player 0 named, with the anchor set: player 0
      {0, 0, 1, true, 1},
  };
  for (const Case& c : cases) {
    // Both fields are written anew for each row, because the advance of the row before has changed
    // the current player.
    ControllerFields::Turn(gm).currentPlayer = c.current;
    ControllerFields::Turn(gm).firstPlacingPlayer = c.anchor;
    gm.AdvanceTurn(c.next, false, c.useAnchor, false, true);
    EXPECT_EQ(gm.Turn().currentPlayer, c.expect) << c.current << " " << c.anchor << " " << c.next;
  }
}

// The copy card's holder against the slide card, whose holder's workers
// stand apart: the rules engine copies no card, so at every change of turn
// each player plays on with its own card (the slide card's holder does not
// lose its slide for its turn, nor does the copy card's holder gain it).
TEST_F(TurnAdvanceTest, NoCardIsCopiedAtTheChangeOfTurn) {
  Start("Drought", "Frost", {"a1", "b1", "c3", "e5"});
  for (int k = 0; k < 4; ++k) {
    // k runs from 0 to 3, so the mover alternates 0, 1, 0, 1 and both directions of the change are
    // checked twice, the second time after earlier changes could have altered a card.
    ControllerFields::Turn(gm).currentPlayer = k % 2;
    Advance();
    EXPECT_EQ(gm.Board().players[0].cardName, "Drought") << k;
    EXPECT_EQ(gm.Board().players[1].cardName, "Frost") << k;
    EXPECT_FALSE(gm.CardRules().powerTaken) << k;
  }
}

// Fills the fields that belong to one turn with leftovers, advances once and checks which are
// reset, which move on and which refill. A leftover has to differ from the value expected
// afterwards, or a skipped reset would go unseen.
TEST_F(TurnAdvanceTest, AfterTheAdvanceTheTurnStartsClean) {
  Start("", "", {"a1", "b2", "e5", "e4", "a1->a2", "blok:a3"});
  // Player 0 has moved and built in the rules match, so player 1 is on move there as well and the
  // advance brings the controller into step with it.
  ControllerFields::Turn(gm).currentPlayer = 0;
  // This value is not simply dropped: it moves on to previousWorker, which is why 1 is expected
  // there below.
  ControllerFields::Turn(gm).selectedWorker = 1;
  ControllerFields::Turn(gm).tappedCellX = 1;
  ControllerFields::Turn(gm).tappedCellY = 1;
  ControllerFields::Turn(gm).targetPosition = {1.0f, 1.0f};
  // Both switches start out false because the advance is expected to set them back to true.
  ControllerFields::Links(gm).turnUntouched = false;
  ControllerFields::Links(gm).turnChangeSwitch = false;
  // The limit is the source of both clocks checked below, turnTimeLeftInTurn and the switches'
  // turnTimer, so both should read 30.
  ControllerFields::Timers(gm).turnTimeLimit = 30.0f;
  ControllerFields::CardRules(gm).taggedObjectCounts = {5, 5, 5, 5};
  // The bubble of the player who just moved pops with its count run down.
  const Ref<AnimatedPopup> popup = hud->Popup(0);
  // Stops here on a missing bubble, since the next lines write through the reference.
  ASSERT_NE(popup, nullptr);
  popup->PlayParentState();
  popup->count = 1;
  popup->parentShown = true;
  const Ref<AIEngineBridge> bridge = gm.gameObject()->AddComponent<AIEngineBridge>();
  ControllerFields::Support(gm).aiBridge = bridge;
  // State and move stand for a search result left from an earlier turn; the new turn has to begin
  // with state 0 and no chosen move.
  bridge->state = 3;
  bridge->chosenMove = "e5->d5";
  Advance();
  EXPECT_EQ(gm.Turn().currentPlayer, 1);
  EXPECT_EQ(gm.Turn().selectedWorker, kNone);
  EXPECT_EQ(gm.Turn().previousWorker, 1);
  EXPECT_EQ(gm.Turn().tappedCellX, kNoCell);
  EXPECT_EQ(gm.Turn().tappedCellY, kNoCell);
  EXPECT_EQ(gm.Turn().targetPosition.x, static_cast<float>(kNoCell));
  EXPECT_TRUE(gm.Links().turnUntouched);
  EXPECT_TRUE(gm.Links().turnChangeSwitch);
  // An offline advance leaves nothing to wait for. The flag comes on when the turn start has asked
  // the relay to switch panels.
  EXPECT_FALSE(gm.Busy()[BusyFlag::turnSwitchPending]);
  // One completed advance takes the counter from 0 to 1; a held one leaves it at 0, as the gate
  // test checks.
  EXPECT_EQ(gm.Turn().turnCounter, 1);
  EXPECT_EQ(gm.Timers().turnTimeLeftInTurn, 30.0f);
  EXPECT_EQ(gm.Switches().turnTimer, 30.0f);
  EXPECT_EQ(gm.CardRules().taggedObjectCounts, kSlotStartCounts);
  // Both bubbles start the new turn hidden, counted back up, panel lowered.
  EXPECT_FALSE(popup->shown);
  EXPECT_FALSE(popup->parentShown);
  EXPECT_FALSE(AnimatedPopup::AnyShown());
  EXPECT_EQ(popup->count, AnimatedPopup::StartCount);
  // The fade sits on the bubble's parent, so a lowered panel shows in the parent's alpha and not
  // on the bubble itself.
  EXPECT_EQ(hud->playerOneBubble->transform()->parent()->GetComponent<platform::CanvasGroup>()->alpha(), 0.0f);
  EXPECT_EQ(bridge->state, 0);
  EXPECT_TRUE(bridge->chosenMove.empty());
  // The opponent's copy was taken once, before the next player was chosen.
  EXPECT_EQ(ai->setupCalls, 1);
  // The backup holds the state before the change.
  EXPECT_TRUE(gm.turnBackup.taken);
  EXPECT_EQ(gm.turnBackup.seats.localPlayer, gm.Seats().localPlayer);
  // The rules match is unchanged; the human mover's workers are marked.
  EXPECT_EQ(fx.match().GetHistoryCopy().size(), 6u);
  // The scan starts one marker for each movable worker of a human player. Both workers of player 1
  // can move, hence 2; a stuck one would get a label instead.
  EXPECT_EQ(Started("SpawnMarkerAboveWorker"), 2);
  // One start of each routine is right: a second would mean that the clean-up or the panel ran
  // twice in a single advance.
  EXPECT_EQ(Started("DismissAllFloatingLabels"), 1);
  EXPECT_EQ(Started("SlideInPlayerCardPanel"), 1);
}

// Passes true for the second and fourth arguments, unlike Advance, and names player 0 as the one
// to get the turn. The opponent's copy is still set up.
TEST_F(TurnAdvanceTest, UndoModeKeepsTheClocks) {
  Start("", "", {"a1", "b2", "e5", "e4"});
  ControllerFields::Timers(gm).turnTimeLimit = 30.0f;
  // With 12 left of a limit of 30, a refill would show as 30 in either clock.
  ControllerFields::Timers(gm).turnTimeLeftInTurn = 12.0f;
  ControllerFields::Switches(gm).turnTimer = 12.0f;
  gm.AdvanceTurn(0, true, false, true, true);
  EXPECT_EQ(gm.Turn().currentPlayer, 0);
  EXPECT_EQ(gm.Timers().turnTimeLeftInTurn, 12.0f);
  EXPECT_EQ(gm.Switches().turnTimer, 12.0f);
  EXPECT_EQ(Started("StopAllShakeEffects"), 0);
  EXPECT_EQ(ai->setupCalls, 1);
}

// Follows one held advance through three calls: the first parks the named player, the second
// replaces that name without announcing again, and the turn start carries the advance out although
// the gate is still closed.
TEST_F(TurnAdvanceTest, AClosedGateHoldsTheAdvanceUntilTheTurnStartResumesIt) {
  Start("", "", {"a1", "b2", "e5", "e4"});
  // Set by hand because RefreshTurnStart treats a match that has not begun in its own way, as a
  // test further down shows.
  ControllerFields::CardRules(gm).matchBegun = true;
  Ref<GameObject> gate = MakeGate(false);
  ControllerFields::Turn(gm).currentPlayer = 0;
  gm.AdvanceTurn(1, false, true, false, true);
  EXPECT_EQ(gm.Turn().currentPlayer, 0);
  // The named player is stored while currentPlayer stays at 0, so the change of turn can be made
  // later from the same starting point.
  EXPECT_EQ(gm.Turn().deferredNextPlayer, 1);
  EXPECT_TRUE(gm.Turn().turnWaitAnnounced);
  EXPECT_EQ(hud->markActiveCalls, 1);
  EXPECT_FALSE(gm.Busy()[BusyFlag::turnSwitchPending]);
  // A second held call only names the next player again.
  gm.AdvanceTurn(kNone, false, true, false, true);
  // A call that names nobody overwrites the stored 1, so the resumed advance picks by order, and
  // after 0 comes 1.
  EXPECT_EQ(gm.Turn().deferredNextPlayer, kNone);
  EXPECT_EQ(hud->markActiveCalls, 1);
  // The hold comes before the turn is counted and before the opponent's copy is taken, so both
  // numbers are still 0.
  EXPECT_EQ(gm.Turn().turnCounter, 0);
  EXPECT_EQ(ai->setupCalls, 0);
  // The turn start resumes it past the gate.
  gm.RefreshTurnStart();
  EXPECT_EQ(gm.Turn().currentPlayer, 1);
  EXPECT_EQ(gm.Turn().turnCounter, 1);
  EXPECT_FALSE(gm.Turn().turnWaitAnnounced);
}

// The gate is closed in both advances and the player handing over is a computer, so the setting in
// the file decides: off lets the turn pass to 1, on keeps it at 0.
TEST_F(TurnAdvanceTest, AComputerIsHeldAtTheGateOnlyWhenItsSettingSaysSo) {
  Start("", "", {"a1", "b2", "e5", "e4"});
  MakeGate(false);
  ControllerFields::Board(gm).players[0].isComputer = true;
  ControllerFields::Turn(gm).currentPlayer = 0;
  Advance();  // the opponent's settings file is created with the switch off
  EXPECT_EQ(gm.Turn().currentPlayer, 1);
  // The path is opened for writing next, so an empty one has to end the test here.
  ASSERT_FALSE(ai->configPath.empty());
  {
    // The enclosing block closes the stream before the next advance; until then the text could
    // still sit in the buffer. Opening it this way also replaces the whole file, which afterwards
    // holds this one setting.
    std::ofstream out(ai->configPath);
    out << "[" << config::kAiSettingsSection << "]\n" << config::kComputerTurnWaitKey << "=" << config::kAiSwitchOn << "\n";
  }
  // Back to the computer's turn, since the first advance passed it to player 1.
  ControllerFields::Turn(gm).currentPlayer = 0;
  Advance();
  EXPECT_EQ(gm.Turn().currentPlayer, 0);
  // No player was named, so the deferred one is kNone and the hold shows in currentPlayer.
  EXPECT_EQ(gm.Turn().deferredNextPlayer, kNone);
}

TEST_F(TurnAdvanceTest, TheBackupIsNotTakenWhenTheHandOverCardHandsTheTurnOver) {
  Start(std::string(config::kHandOverCard.name()), "", {"a1", "b2", "e5", "e4"});
  ControllerFields::Turn(gm).currentPlayer = 0;
  ControllerFields::CardRules(gm).handOverSwitch = true;
  // Two different counters tell whether the backup was written: a new one would copy the live 2
  // over the 7.
  gm.turnBackup.cardRules.cardStepCounter = 7;
  ControllerFields::CardRules(gm).cardStepCounter = 2;
  gm.AdvanceTurn(1, false, true, false, true);
  EXPECT_EQ(gm.turnBackup.cardRules.cardStepCounter, 7);
  // The hand-over began: the new mover plays with the plain card.
  EXPECT_TRUE(gm.CardRules().cardSwapActive);
  EXPECT_EQ(gm.Board().players[1].cardName, cards::DefaultCard.name());
}

// Starts the hand-over directly and then checks that an ordinary advance ends it: the seats return
// to player 0, the target is cleared and cardName agrees with secondCardName again.
TEST_F(TurnAdvanceTest, TheNextAdvanceEndsTheHandOver) {
  Start(std::string(config::kHandOverCard.name()), "", {"a1", "b2", "e5", "e4"});
  ControllerFields::Seats(gm).localPlayer = 0;
  ControllerFields::Seats(gm).localPlayerCopy = 0;
  ControllerFields::Turn(gm).currentPlayer = 0;
  gm.HandOverTurn(1);
  // Without a hand-over under way the checks after the advance would prove little, so these two
  // conditions stop the test.
  ASSERT_TRUE(gm.CardRules().cardSwapActive);
  ASSERT_EQ(gm.Seats().localPlayer, 1);
  ControllerFields::Board(gm).players[1].secondCardName = "";
  gm.AdvanceTurn(kNone, false, true, false, true);
  EXPECT_FALSE(gm.CardRules().cardSwapActive);
  EXPECT_EQ(gm.Board().players[1].cardName, "");
  EXPECT_EQ(gm.Seats().localPlayer, 0);
  EXPECT_EQ(gm.Seats().turnLocalPlayer, 0);
  EXPECT_EQ(gm.Seats().handOverTarget, kNone);
  // The rules engine's mover (player 1) is the one on turn.
  EXPECT_EQ(gm.Turn().currentPlayer, fx.match().GetSnapshot().CurrentPlayer - 1);
}

// --- the turn-start checks ---

TEST_F(TurnAdvanceTest, AResignationThatIsTheOnlyMoveIsPlayedAndTheOtherPlayerWins) {
  // Within the single Advance below the turn goes from 0 to 1, the forced-move loop plays the
  // resignation for player 1, takes its workers off and passes on to player 0, who is then
  // announced as the winner.
  Start("", "", kOnlyResignLeft);
  // The evaluation's bridge, so that a started evaluation would search.
  ControllerFields::Support(gm).aiBridge = gm.gameObject()->AddComponent<AIEngineBridge>();
  // Opened before the advance, so that LogLines can return what this turn start writes.
  fx.OpenLog();
  ControllerFields::Turn(gm).currentPlayer = 0;
  Advance();
  const std::vector<std::string> history = fx.match().GetHistoryCopy();
  EXPECT_EQ(history.back(), config::kResignMoveText);
  EXPECT_TRUE(gm.Board().players[1].outFlag);
  EXPECT_TRUE(gm.Board().players[1].workers.empty());
  EXPECT_EQ(gm.Turn().currentPlayer, 0);
  EXPECT_TRUE(gm.Board().players[0].won);
  EXPECT_TRUE(gm.Seats().isGameOver);
  // Shown player numbers count from 1: index 0 wins as "1", and index 1 appears as "2" in the
  // message below.
  EXPECT_EQ(result->text(), std::string(config::kWinPrefix) + "1" + std::string(config::kWinSuffix));
  // The prompt is written while the resigning player's workers are still listed, so it ends with
  // the prompt tail; with an empty list the no-worker tail would be used.
  EXPECT_EQ(gm.Timers().messageText, gm.Texts().textTable[config::kPromptLeadEntry] + "2" +
                                       gm.Texts().textTable[config::kPromptTailEntry]);
  EXPECT_TRUE(gm.Timers().messagePending);
  const std::vector<std::string> lines = fx.LogLines();
  // A single line also shows that the loop ran one round and that no automatic pass was logged
  // after it.
  ASSERT_EQ(lines.size(), 1u);
  // Searching backwards from position 0 can match at the front alone, so this means "starts with";
  // the status text behind it is left open.
  EXPECT_EQ(lines[0].rfind(std::string(config::kHumanTypeCard.name()) + std::string(config::kResignLogText), 0), 0u);
  // A decided match starts neither the evaluation nor the movable-worker marks.
  EXPECT_EQ(Started("SpawnMarkerAboveWorker"), 0);
  // Five frames give a wrongly started evaluation the chance to show itself in evalFinished.
  platform::Engine::RunFrames(5);
  EXPECT_EQ(gm.Links().evalFinished, nullptr);
}

// The controller's board alone is rearranged. The rules match stays where resigning is the one
// legal move, so the forced-move loop is entered as in the test above.
TEST_F(TurnAdvanceTest, TheKnockOffCardTakesTheResigningWorkersOffWithoutAMessage) {
  Start("", "", kOnlyResignLeft);
  // Player 0 holds the knock-off card with its workers at x = -2 and x = 1:
  // their middle, truncated toward zero, is x = 0, where the victim stands.
  ControllerFields::Board(gm).players[0].cardName = std::string(config::kKnockOffCard.name());
  // These references serve to set up the cells and are not used after the advance, which empties
  // player 1's list.
  Worker& a = *gm.Board().players[0].workers[0];
  Worker& b = *gm.Board().players[0].workers[1];
  Worker& victim = *gm.Board().players[1].workers[0];
  // The sum -2 + 1 is -1, and -1 / 2 truncates to 0. Rounding down would give -1 and miss the
  // victim, so these cells pin the rounding.
  a.cellX = -2;
  a.cellY = 0;
  b.cellX = 1;
  b.cellY = 0;
  victim.cellX = 0;
  victim.cellY = 0;
  ControllerFields::Timers(gm).messageText = "kept";
  ControllerFields::Turn(gm).currentPlayer = 0;
  Advance();
  EXPECT_EQ(Started("PairKnockOffWorker"), 1);
  // The advance's own clean-up has to come first; the knock-off is started later, by the
  // turn-start checks.
  EXPECT_EQ(StartedEffectRoutines().front().name, "DismissAllFloatingLabels");
  // Both workers leave, not just the one on the middle cell.
  EXPECT_TRUE(gm.Board().players[1].workers.empty());
  EXPECT_TRUE(gm.Board().players[1].outFlag);
  // No message for a knock-off card's victim.
  EXPECT_FALSE(gm.Timers().messagePending);
}

TEST_F(TurnAdvanceTest, TheTowerRuleRemovesThePlayerTheRulesWinnerNames) {
  Start("", "", kOnlyResignLeft);
  ControllerFields::Board(gm).players[0].secondCardName = std::string(config::kTowerRuleCard.name());
  // Five is the lowest count at which the rule decides, since TowersDecide asks for more than 4.
  ControllerFields::CardRules(gm).completeTowers = 5;
  ControllerFields::Turn(gm).currentPlayer = 0;
  Advance();
  // The resignation made the first player the rules winner: the tower rule
  // removes the player at index 1, and no message is asked for.
  ASSERT_EQ(fx.match().GetSnapshot().Winner, 1);
  EXPECT_TRUE(gm.Board().players[1].outFlag);
  EXPECT_TRUE(gm.Board().players[1].workers.empty());
  EXPECT_FALSE(gm.Board().players[0].outFlag);
  // Player 1 would be out after a plain resignation as well; the missing message is what tells the
  // tower rule apart.
  EXPECT_FALSE(gm.Timers().messagePending);
}

// The pass is played after the forced-move loop, which ends at once here because the one legal
// move is not a resignation.
TEST_F(TurnAdvanceTest, AHumanWithOnlyThePassPassesAutomatically) {
  Start("Hourglass", "", kOnlyPassLeft);
  fx.OpenLog();
  const std::size_t before = fx.match().GetHistoryCopy().size();
  ControllerFields::Turn(gm).currentPlayer = 0;
  Advance();
  const std::vector<std::string> history = fx.match().GetHistoryCopy();
  // Exactly one more text is expected: the pass, with no resignation played after it.
  ASSERT_EQ(history.size(), before + 1);
  EXPECT_EQ(history.back(), config::kPassMoveText);
  const std::vector<std::string> lines = fx.LogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind(std::string(config::kAutoPassLogText), 0), 0u);
}

TEST_F(TurnAdvanceTest, NoAutomaticPassForTheCardThatKeepsIt) {
  Start("Hourglass", "", kOnlyPassLeft);
  // The automatic pass looks for this card in secondCardName, so setting cardName would not stop
  // it.
  ControllerFields::Board(gm).players[1].secondCardName = std::string(config::kNoAutoPassCard.name());
  const std::size_t before = fx.match().GetHistoryCopy().size();
  ControllerFields::Turn(gm).currentPlayer = 0;
  Advance();
  EXPECT_EQ(fx.match().GetHistoryCopy().size(), before);
}

// Plays the same turn start twice, first with a human on turn and then with a computer, and
// compares what is marked.
TEST_F(TurnAdvanceTest, StuckWorkersAreMarkedForHumansOnly) {
  // The first player's worker on e2 has no move left.
  Start("", "", {"d2", "e1", "c1", "e3", "d2->e2", "blok:d1", "e3->d2", "blok:d1"});
  auto stuckCount = [&] {
    int n = 0;
    for (const auto& w : gm.Board().players[0].workers) n += w->stuck ? 1 : 0;
    return n;
  };
  ControllerFields::Turn(gm).currentPlayer = 1;
  Advance();
  ASSERT_EQ(gm.Turn().currentPlayer, 0);
  // The worker on e1 borders d1, built on twice, d2, entered from e3, and e2, taken by its own
  // partner. That makes one stuck worker with a label and one movable worker with a marker.
  EXPECT_EQ(stuckCount(), 1);
  EXPECT_EQ(Started("ShowLabelOverModel"), 1);
  EXPECT_EQ(Started("SpawnMarkerAboveWorker"), 1);
  // Without this the label and marker of the first turn would be counted in the second.
  StartedEffectRoutines().clear();
  ControllerFields::Board(gm).players[0].isComputer = true;
  ControllerFields::Turn(gm).currentPlayer = 1;
  Advance();
  // The scan writes stuck for a human player only, so the true left by the first turn has to be
  // cleared elsewhere in the advance for this count to be 0.
  EXPECT_EQ(stuckCount(), 0);
  EXPECT_EQ(Started("ShowLabelOverModel"), 0);
}

// Player 1's forced resignation sets the achievement off, but it goes to player 0, whose card is
// looked at.
TEST_F(TurnAdvanceTest, TheOtherPlayersCardEarnsItsAchievementOnceAtTheChangeOfTurn) {
  // The saved game is opened for a signed-in user only; the flag and the stored marker do not
  // depend on it.
  platform::Social::localUser().Authenticate(nullptr);
  Start("", "", kOnlyResignLeft);
  ControllerFields::Board(gm).players[0].cardName = std::string(config::kClimbBlockerAchievementCard.name());
  ControllerFields::Turn(gm).currentPlayer = 0;
  Advance();
  EXPECT_TRUE(gm.ExtraFlags().extraCardFlags[config::kAchievementClimbBlocker.flag][0]);
  EXPECT_EQ(app::ProtectedPrefs::GetString(std::string(config::kAchievementClimbBlocker.id)),
            config::kAchievementDoneMarker);
}

TEST_F(TurnAdvanceTest, CardHooksAtTheStartOfTheTurn) {
  // The second-move card arms its second move; every worker of its holder
  // may end the turn with the card's own text, so none is stuck.
  Start(std::string(config::kOtherWorkerStepCard.name()), "", {"b2", "c4", "e5", "e1"});
  // The checks below rest on this text being legal: the scan lets it belong to whichever worker it
  // looks at, so both count as movable.
  ASSERT_TRUE(fx.match().IsLegal(config::kNoWorkersMoveText));
  ControllerFields::Turn(gm).currentPlayer = 1;
  Advance();
  EXPECT_TRUE(gm.CardRules().secondMoveArmed);
  EXPECT_EQ(Started("SpawnMarkerAboveWorker"), 2);
  EXPECT_EQ(Started("ShowLabelOverModel"), 0);
  // The select-all card selects its holder's first worker.
  Start(std::string(config::kSelectAllCard.name()), "", {"a1", "b2", "e5", "e4"});
  ControllerFields::Turn(gm).currentPlayer = 1;
  // Effects of the first half are still in the record, so this half checks worker flags and no
  // counts.
  Advance();
  EXPECT_TRUE(gm.Board().players[0].workers[0]->isSelected);
  EXPECT_FALSE(gm.Board().players[0].workers[1]->isSelected);
}

// --- the turn-start entry points ---

TEST_F(TurnAdvanceTest, TheTurnStartBeforeTheMatchBeginsShowsTheMoversCardPanel) {
  // Plays no placement, so the turn start meets a match that has not begun.
  fx.StartMatch("", "");
  gm.RefreshTurnStart();
  EXPECT_TRUE(gm.CardRules().matchBegun);  // a placement is legal
  EXPECT_EQ(Started("DestroyTaggedB"), 1);
  // Keeps the index size - 2 in range; with fewer than two records the unsigned subtraction would
  // wrap around.
  ASSERT_GE(StartedEffectRoutines().size(), 3u);
  const StartedEffectRoutine& text = StartedEffectRoutines()[StartedEffectRoutines().size() - 2];
  EXPECT_EQ(text.name, "SetPlayerCardPanelText");
  EXPECT_EQ(text.player, 0);
  EXPECT_EQ(text.text, game::GameManager::ActionSteps::GetMoveDisplayText(gm));
  // Guards the comparison above, which two empty texts would satisfy as well.
  EXPECT_FALSE(text.text.empty());
}

TEST_F(TurnAdvanceTest, TheTurnStartOnlineAsksTheRelayToSwitchPanels) {
  Start("", "", {"a1", "b2", "e5", "e4"});
  // The role is stored before the relay is started, so that the relay comes up on a device already
  // set as host.
  app::ProtectedPrefs::SetString(std::string(config::kNetworkRoleKey), std::string(config::kHostRole));
  const Ref<NetworkRelay> relay = StartLocalHostRelay();
  ASSERT_NE(relay, nullptr);
  ControllerFields::CardRules(gm).matchBegun = true;
  ControllerFields::Seats(gm).isOnline = true;
  ControllerFields::Seats(gm).syncLogToNetwork = true;
  ControllerFields::Turn(gm).currentPlayer = 0;
  // The local player is 1 while player 0 is on turn. The command goes out from the device whose
  // player is on turn, so the first refresh sends none.
  ControllerFields::Seats(gm).localPlayer = 1;
  gm.RefreshTurnStart();
  EXPECT_TRUE(testing::RelayCommands(*relay, {"SwitchPlayerPanel"}).empty());  // not this device's turn
  ControllerFields::Seats(gm).localPlayer = 0;
  gm.RefreshTurnStart();
  EXPECT_EQ(testing::RelayCommands(*relay, {"SwitchPlayerPanel"}), std::vector<std::string>{"SwitchPlayerPanel"});
  EXPECT_TRUE(gm.Busy()[BusyFlag::turnSwitchPending]);
}

// Repeats the online setting without starting a relay. The pending flag has to stay off, as
// nothing would answer the request, and the player gets a message instead.
TEST_F(TurnAdvanceTest, WithoutARelayTheTurnStartSaysSoAndDoesNotWait) {
  Start("", "", {"a1", "b2", "e5", "e4"});
  ControllerFields::CardRules(gm).matchBegun = true;
  ControllerFields::Seats(gm).isOnline = true;
  ControllerFields::Seats(gm).syncLogToNetwork = true;
  ControllerFields::Turn(gm).currentPlayer = 0;
  ControllerFields::Seats(gm).localPlayer = 0;
  gm.RefreshTurnStart();
  EXPECT_FALSE(gm.Busy()[BusyFlag::turnSwitchPending]);
  EXPECT_TRUE(gm.Timers().messagePending);
  EXPECT_EQ(gm.Timers().messageText, config::kNoRelayMessage);
}

// The first part takes the text from a live snapshot; the table then feeds FormatMoveDisplayText
// directly with status texts and legal moves of its own.
TEST_F(TurnAdvanceTest, TheMovePromptComesFromTheRulesStatus) {
  fx.StartMatch("", "");
  // Capitalised, trimmed, with the marker removed.
  const std::string status = fx.match().GetSnapshot().StatusText;
  std::string expect = status;
  // toupper needs a value in the range of unsigned char; a negative char passed straight in would
  // be undefined behaviour.
  expect[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(expect[0])));
  EXPECT_EQ(game::GameManager::ActionSteps::GetMoveDisplayText(gm), expect);
  struct Case {
    std::string status;
    std::vector<std::string> legal;
    std::string expect;
  };
  const std::string tail(config::kLogLineTail);
  const std::string ph(config::kPromptPlaceholder);
  // What stands before the log tail is dropped with it, asterisks and outer spaces go, and the
  // first letter is raised. The last three rows show how the legal moves choose the placeholder's
  // word: blok and dome texts with "using" leave it, dome alone gives the special text, and a
  // plain a1 beside a blok text gives the worker word.
  const Case cases[] = {
      {"", {}, ""},
      {"ignored" + tail + " move *" + ph + "*  ", {}, "Move " + std::string(config::kPromptWordWorker)},
      {"x" + tail + "   " + std::string(config::kPromptStripText) + "  ", {}, ""},  // nothing left: empty
      {"pick " + ph, {"blok:a1 using b2", "dome:a1 using b2"}, "Pick " + ph},
      {"pick " + ph, {"dome:a1 using b2"}, "Pick " + std::string(config::kSpecialMovePanelText)},
      {"pick " + ph, {"blok:a1 using b2", "a1"}, "Pick " + std::string(config::kPromptWordWorker)},
  };
  for (const Case& c : cases) EXPECT_EQ(GameManager::FormatMoveDisplayText(c.status, c.legal), c.expect) << c.status;
}

TEST_F(TurnAdvanceTest, AWorkersTurnEndsAndTheBoardIsRebuiltOnlyBeforeTheFirstTurn) {
  Start("", "", {"a1", "b2", "e5", "e4"});
  ControllerFields::Turn(gm).currentPlayer = 0;
  Worker& w = *gm.Board().players[0].workers[1];
  // Selected and tagged active as in the middle of a turn, so the checks after the call show that
  // it ended this worker's turn.
  w.isSelected = true;
  w.stateTag = config::kActiveTag;
  game::GameManager::ActionSteps::AdvanceTurnFor(gm, 0, 1);
  EXPECT_NE(w.stateTag, config::kActiveTag);
  EXPECT_EQ(gm.Turn().currentPlayer, 1);
  EXPECT_EQ(gm.Turn().selectedWorker, kNone);
  // With player 1 on turn the call leaves the turn where it is; the second call, with
  // currentPlayer at kNone, goes on to player 0.
  gm.RebuildBoardAndAdvance();
  EXPECT_EQ(gm.Turn().currentPlayer, 1);
  ControllerFields::Turn(gm).currentPlayer = kNone;
  // This leftover shows whether the second call really goes through the clean-up of a turn start.
  ControllerFields::Turn(gm).tappedCellX = 2;
  gm.RebuildBoardAndAdvance();
  EXPECT_EQ(gm.Turn().currentPlayer, 0);
  EXPECT_EQ(gm.Turn().tappedCellX, kNoCell);
}

TEST_F(TurnAdvanceTest, ThePlacementSlotIsTheFirstEmptyOne) {
  fx.StartMatch("", "");
  EXPECT_EQ(game::GameManager::ActionSteps::GetPlacementWorkerSlot(gm), 0);
  fx.Play("a1");
  ControllerFields::Turn(gm).placingPlayer = kNone;
  const int slot = game::GameManager::ActionSteps::GetPlacementWorkerSlot(gm);
  EXPECT_TRUE(slot == 1 || slot == 0) << slot;  // the next placer's first free slot
  fx.PlaceAll({"b2", "e5", "e4"});
  // With all four workers placed no slot is free, which is reported as kNone and not as a slot
  // number.
  EXPECT_EQ(game::GameManager::ActionSteps::GetPlacementWorkerSlot(gm), kNone);
}

}  // namespace
}  // namespace game
