// The card action sequence run frame by frame on the controller: the extra
// worker of the add-worker card's placement phase, the edge builder's piece,
// and the card steps set up again afterwards, checked on the controller's
// players and fields and on the rules match.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/board/board_worker.h"
#include "game/controller/game_manager.h"
#include "game/controller/routines/resolve_config.h"
#include "game/testing/controller_fixture.h"
#include "match/agents.h"
#include "platform/core/engine.h"
#include "game/model/match_links.h"
#include "match/game_match.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

namespace rc = resolve_config;

// Each test starts a real rules match, then writes card names and phase fields straight into the
// controller. The rules match does not learn of those names, so a test that needs a phase of the
// rules must also pass the card to Start.
class CardActionRoutineTest : public ::testing::Test {
 protected:
  void Start(const std::string& power0, const std::string& power1, const std::vector<std::string>& moves) {
    fx.StartMatch("", "");
    // An empty name means no card, which the match takes as nullopt rather than as an empty
    // string.
    const auto power = [](const std::string& c) { return c.empty() ? std::nullopt : std::optional<std::string>(c); };
    fx.match().NewGame(&match::AgentKind::Kind0(), &match::AiLevel::Level(0), -1, 0, power(power0), power(power1),
                       -1.0, -1.0);
    fx.BuildBoard();
    fx.PlaceAll(moves);
    fx.ReadyForTaps();
  }
  // Runs the routine to its end; false when it did not end in time.
  bool Run(int player, int worker, int x, int y, bool fromCard) {
    // Raised first so that a test can see the routine lower it again.
    ControllerFields::Turn(gm).awaitingNetwork = true;
    gm.StartCoroutine(gm.CardActionRoutine(player, worker, static_cast<float>(x), static_cast<float>(y), fromCard));
    // Stops as soon as the busy flag falls. A refused action does not raise it, so no frame is
    // stepped and Run returns true; true means ended, not accepted.
    for (int f = 0; f < 900 && gm.Busy()[BusyFlag::cardActionBusy]; ++f) platform::Engine::Step();
    return !gm.Busy()[BusyFlag::cardActionBusy];
  }

  testing::ControllerFixture fx;
  // Bound to the fixture's controller, so it must stay declared after fx.
  GameManager& gm = fx.gm();
};

TEST_F(CardActionRoutineTest, TheLastQueuedPlacementEndsThePhaseAndResumesTheInterruptedSelection) {
  Start("", "", {"b2", "c3", "c2", "e5"});
  ControllerFields::Board(gm).players[0].cardName = std::string(rc::kAddWorker);
  gm.boardInput.outOfTurnStepActive = true;
  // Any real cell will do: the value has to differ from kNoCell for the reset checked below to
  // show.
  gm.boardInput.card9CellX = 1;
  ControllerFields::CardRules(gm).extraWorkerPlayers = {0};
  // Worker 1 is the one interrupted, so worker 0 must come out of the phase unable to act.
  ControllerFields::Turn(gm).selectedWorker = 1;
  const std::size_t before = gm.Board().players[0].workers.size();
  // With two workers standing, the new piece has index 2, the slot that Begin adds.
  ASSERT_TRUE(Run(0, static_cast<int>(before), 2, 2, false));
  ASSERT_EQ(gm.Board().players[0].workers.size(), before + 1);  // one more slot, and the piece on its cell
  ASSERT_NE(gm.Board().players[0].workers[before], nullptr);
  EXPECT_EQ(gm.Board().players[0].workers[before]->cellX, 2);
  EXPECT_EQ(gm.Board().players[0].workers[before]->cellY, 2);
  EXPECT_TRUE(gm.CardRules().workerSlotAdded);
  EXPECT_TRUE(gm.CardRules().extraWorkerPlayers.empty());
  // The phase is over; the current player's worker goes on with its move.
  EXPECT_FALSE(gm.boardInput.outOfTurnStepActive);
  EXPECT_EQ(gm.boardInput.card9CellX, kNoCell);
  EXPECT_FALSE(gm.Board().players[0].workers[0]->canAct);  // only the chosen worker takes part
  EXPECT_FALSE(gm.Turn().awaitingNetwork);
  EXPECT_TRUE(PointIsCell(gm.Turn().targetPosition, kNoCell, kNoCell));
}

TEST_F(CardActionRoutineTest, WithMorePlayersQueuedThePhaseGoesOnForTheNext) {
  Start("", "", {"b2", "c3", "c2", "e5"});
  ControllerFields::Board(gm).players[1].cardName = std::string(rc::kAddWorker);
  gm.boardInput.outOfTurnStepActive = true;
  ControllerFields::CardRules(gm).extraWorkerPlayers = {1, 0};
  // Player 1 is at the front of the queue and is served first. Begin removes that entry, and the 0
  // left behind sends AfterPlacement to MorePlacements, which keeps the phase open.
  ASSERT_TRUE(Run(1, 2, -2, 2, false));
  EXPECT_EQ(gm.Board().players[1].workers.size(), 3u);
  EXPECT_EQ(gm.CardRules().extraWorkerPlayers, (std::vector<int>{0}));
  EXPECT_TRUE(gm.boardInput.outOfTurnStepActive);
}

TEST_F(CardActionRoutineTest, TheRoutineWaitsForThePieceToStand) {
  Start("", "", {"b2", "c3", "c2", "e5"});
  ControllerFields::Board(gm).players[0].cardName = std::string(rc::kAddWorker);
  gm.boardInput.outOfTurnStepActive = true;
  ControllerFields::CardRules(gm).extraWorkerPlayers = {0};
  // Started directly instead of through Run, because the checks that follow need the state right
  // after the start call, before any frame is stepped.
  gm.StartCoroutine(gm.CardActionRoutine(0, 2, 2.0f, 2.0f, false));
  // The piece is still coming down: the phase goes on only once it stands.
  EXPECT_TRUE(gm.Busy()[BusyFlag::presentationBusy]);
  // Begin has already run inside the start call, so its flag is up and input is blocked, while
  // PhaseEnd has yet to come.
  EXPECT_TRUE(gm.Busy()[BusyFlag::cardActionBusy]);
  EXPECT_TRUE(gm.IsInputBlocked(false));
  EXPECT_TRUE(gm.boardInput.outOfTurnStepActive);
  for (int f = 0; f < 900 && gm.Busy()[BusyFlag::cardActionBusy]; ++f) platform::Engine::Step();
  EXPECT_FALSE(gm.Busy()[BusyFlag::cardActionBusy]);
  EXPECT_FALSE(gm.boardInput.outOfTurnStepActive);
}

TEST_F(CardActionRoutineTest, TheEdgeBuildersPieceBecomesTheSelectedBuilder) {
  Start("", "", {"b2", "c3", "c2", "e5"});
  ControllerFields::Board(gm).players[0].cardName = std::string(rc::kEdgeBuild);
  ControllerFields::Turn(gm).selectedWorker = 0;
  // The worker argument is 0, yet the piece lands in slot 2: the edge builder's branch adds a slot
  // and uses the last one.
  ASSERT_TRUE(Run(0, 0, -2, 2, true));
  EXPECT_EQ(gm.Board().players[0].workers.size(), 3u);
  EXPECT_TRUE(gm.resolution.edgeBuildUsed[0]);
  EXPECT_TRUE(gm.resolution.edgeBuildThisTurn[0]);
  EXPECT_EQ(gm.Turn().selectedWorker, 2);
  // Begin put the older workers to rest, and nothing after it wakes worker 0.
  EXPECT_EQ(gm.Board().players[0].workers[0]->stateText, WorkerState::Idle);
}

TEST_F(CardActionRoutineTest, TheLinkCardHoldersPlacementPassesWhenItsTokenPhaseIsOn) {
  // Here the match itself gets the link card, because the phase marker is read from its status
  // text. The moves lead up to that phase.
  Start(std::string(rc::kLinkCells), "", {"b2", "c3", "c2", "e5", "b2->b3", "blok:a3"});
  // Checks the precondition: without the marker AutomaticPass would decline, and the test would
  // prove nothing.
  ASSERT_NE(fx.match().GetSnapshot().StatusText.find(rc::kLinkCellPhaseMarker), std::string::npos);
  ControllerFields::Board(gm).players[0].cardName = std::string(rc::kLinkCells);
  // The add-worker card on the other side is what lets CardContinuation run its steps.
  ControllerFields::Board(gm).players[1].cardName = std::string(rc::kAddWorker);
  const std::size_t history = fx.match().GetHistoryCopy().size();
  ASSERT_TRUE(Run(0, 2, 2, 2, false));
  const std::vector<std::string> after = fx.match().GetHistoryCopy();
  // One new entry, and it is the pass, shows that the earlier card steps declined and
  // AutomaticPass played.
  ASSERT_EQ(after.size(), history + 1);
  EXPECT_EQ(after.back(), rc::kPassMoveText);
  EXPECT_FALSE(gm.Links().turnUntouched);
}

TEST_F(CardActionRoutineTest, NoBuildUnderANeighbourLeftPassesTheTurn) {
  Start("", "", {"b2", "c3", "c2", "e5"});
  ControllerFields::Board(gm).players[0].cardName = std::string(rc::kBuildUnderNeighbour);
  // Held by the opponent only to open CardContinuation; outOfTurnStepActive is not set here, as
  // this is not a placement phase.
  ControllerFields::Board(gm).players[1].cardName = std::string(rc::kAddWorker);
  ControllerFields::Turn(gm).selectedWorker = 0;
  ASSERT_TRUE(Run(0, 2, 2, 2, false));
  EXPECT_TRUE(gm.resolution.underBuildChecked);
  // With no target found, UnderBuildStep moves the selection to previousWorker and advances the
  // turn.
  EXPECT_EQ(gm.Turn().selectedWorker, kNone);
  EXPECT_EQ(gm.Turn().currentPlayer, 1);  // the turn passed
}

TEST_F(CardActionRoutineTest, ACellOffTheBoardOrAPlayerOutsideTheMatchIsRefused) {
  Start("", "", {"b2", "c3", "c2", "e5"});
  ControllerFields::Board(gm).players[0].cardName = std::string(rc::kAddWorker);
  gm.boardInput.outOfTurnStepActive = true;
  ControllerFields::CardRules(gm).extraWorkerPlayers = {0};
  // Cells end at 2, so x = 3 is off the board. The next call has a good cell but names player 5,
  // who is not in the match.
  ASSERT_TRUE(Run(0, 2, 3, 0, false));
  ASSERT_TRUE(Run(5, 2, 0, 0, false));
  // Still two slots and an untouched queue: the refusal comes before Begin changes anything.
  EXPECT_EQ(gm.Board().players[0].workers.size(), 2u);
  EXPECT_EQ(gm.CardRules().extraWorkerPlayers, (std::vector<int>{0}));
  // The refused path lowers this flag itself, since Final does not run there.
  EXPECT_FALSE(gm.Turn().awaitingNetwork);
}

}  // namespace
}  // namespace game
