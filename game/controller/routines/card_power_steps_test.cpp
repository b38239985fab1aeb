// The card-power steps played frame by frame on the scene's board: the
// forced move, the building strike, the reveal, the worker removal and the
// selection after the indicator sweep.
#include <cmath>
#include <string>

#include "game/testing/move_steps_fixture.h"
#include "game/controller/routines/moves_config.h"
#include "game/controller/routines/routine_steps.h"
#include "game/records/card_names.h"
#include "platform/core/engine.h"
#include "game/model/board_geometry_state.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Ref;

// Plays the card-power coroutines on the scene's board and checks the cells, heights, objects and
// turn counter they leave, together with the effects and sounds they logged. Begin takes the two
// cards and four cells, two per player, where c3 is cell (0, 0) and a1 is (-2, -2). Steps go
// through Run with the busy flag they hold, or, where the middle of a routine matters, are started
// directly and followed frame by frame. The throw, strike and reveal need their player on turn and
// otherwise just close.
class CardPowerStepsTest : public testing::MoveStepsTest {
 protected:
  static std::string Card(cards::CardId c) { return std::string(c.name()); }
};

TEST_F(CardPowerStepsTest, TheForcedMoveThrowsTheNeighbourOverTheMoverToItsFarSide) {
  // Player 0's worker on (0, 0), player 1's on (1, 0).
  Begin(Card(moves::kForcedMoveCard), "", {"c3", "a1", "d3", "e5"});
  GameManager& g = gm();
  ControllerFields::Turn(g).selectedWorker = 0;
  ControllerFields::Turn(g).awaitingNetwork = true;
  ASSERT_TRUE(Run(g.WorkerTurnRoutine(0, 0, 1.0f, 0.0f), BusyFlag::workerTurnBusy));
  // The step is +1 in x, so the neighbour on 1 is moved by -2 and ends on -1, past the mover on 0.
  EXPECT_EQ(W(1, 0).cellX, -1);
  EXPECT_EQ(W(1, 0).cellY, 0);
  // Indexed by the mover's player, while the value is the thrown worker's own slot, looked up
  // after it has moved.
  EXPECT_EQ(g.moveSteps.forcedWorkerIndex[0], 0);
  EXPECT_TRUE(g.moveSteps.forcedMoveUsed);
  EXPECT_TRUE(g.moveSteps.forcedMoveDone);
  EXPECT_EQ(W(0, 0).stateText, moves::kPostMoveLabel);
  EXPECT_EQ(Effects("LobProjectileToPoint"), 1);
  EXPECT_EQ(Sounds(moves::kForcedMoveSound), 1);
  // The thrown piece lands on (-1, 0), upright (its flight signals a little
  // before it lands).
  platform::Engine::RunFrames(30);
  const platform::Vector3 at = W(1, 0).transform()->position();
  EXPECT_NEAR(at.x, -g.Geometry().cellSize, 1e-3f);
  EXPECT_NEAR(at.z, 0.0f, 1e-3f);
  EXPECT_FALSE(g.Turn().awaitingNetwork);
  EXPECT_TRUE(PointIsCell(g.Turn().targetPosition, kNoCell, kNoCell));
}

TEST_F(CardPowerStepsTest, AForcedMoveWithoutANeighbourOrOffTheBoardDoesNothing) {
  Begin(Card(moves::kForcedMoveCard), "", {"a3", "a1", "b3", "e5"});
  GameManager& g = gm();
  // No worker beyond (-2, 0), and none on (-1, 1).
  for (const auto& [dx, dy] : {std::pair{-1.0f, 0.0f}, std::pair{1.0f, 1.0f}, std::pair{1.0f, 0.0f}}) {
    ASSERT_TRUE(Run(g.WorkerTurnRoutine(0, 0, dx, dy), BusyFlag::workerTurnBusy));
  }
  // (1, 0) has the neighbour but its far side (-3, 0) is off the board.
  EXPECT_EQ(W(1, 0).cellX, -1);
  EXPECT_FALSE(g.moveSteps.forcedMoveUsed);
  ASSERT_TRUE(Run(g.WorkerTurnRoutine(5, 0, 1.0f, 0.0f), BusyFlag::workerTurnBusy));
  // A step another device sends for the player not on turn does nothing.
  ASSERT_TRUE(Run(g.WorkerTurnRoutine(1, 0, -1.0f, 0.0f), BusyFlag::workerTurnBusy));
  // From b3 the last step points at player 0's worker on (-2, 0), and its far side (0, 0) is on
  // the board, so the turn check alone refuses it. A throw would have put that worker on 0.
  EXPECT_EQ(W(0, 0).cellX, -2);
  const int turns = g.Turn().turnCounter;
  ASSERT_TRUE(Run(g.RemoveTaggedAtCellsRoutine(1, 0, 1.0f, 0.0f), BusyFlag::removeTaggedBusy));
  ASSERT_TRUE(Run(g.ClearHighlightsRoutine(1, 0), BusyFlag::clearHighlightsBusy));
  EXPECT_EQ(g.Turn().turnCounter, turns);
  EXPECT_FALSE(g.moveSteps.forcedMoveUsed);
}

TEST_F(CardPowerStepsTest, TheStrikeTakesOneLevelMovesTheMarkerAndEndsTheTurn) {
  Begin(Card(moves::kStrikeCard), "", {"c3", "a1", "e1", "e5"});
  GameManager& g = gm();
  Build(1, 0, 3);
  // The lean is played for the selected worker; in an offline match with none selected, the strike
  // would shake the piece instead, even with the strike card held.
  ControllerFields::Turn(g).selectedWorker = 0;
  const int turns = g.Turn().turnCounter;
  ASSERT_TRUE(Run(g.RemoveTaggedAtCellsRoutine(0, 0, 1.0f, 0.0f), BusyFlag::removeTaggedBusy));
  EXPECT_EQ(g.Board().HeightAt(1, 0), 2);
  // Markers are indexed by cell plus 3 and heights by cell plus 2: cell (1, 0) is
  // cellMarkers[4][3] here but heights[3][2].
  const Ref<GameObject> marker = g.Board().cellMarkers[4][3];
  ASSERT_NE(marker, nullptr);
  EXPECT_NEAR(marker->transform()->position().y, g.GetBuildingHeight(2.0f) + 0.1f, 1e-4f);
  // The worker leaned in and the top piece went.
  EXPECT_EQ(Effects("LeanTowardEffect"), 1);
  platform::Engine::RunFrames(2);
  EXPECT_EQ(GameObject::Find(config::PieceName(3, 1, 0)), nullptr);
  EXPECT_EQ(Sounds(moves::kBuildingStrikeSound), 1);
  EXPECT_EQ(g.Turn().turnCounter, turns + 1);
  EXPECT_EQ(g.Turn().selectedWorker, kNone);
}

TEST_F(CardPowerStepsTest, TheStrikeTakesTheSignsOfItsStepAndNeverDigsBelowTheGround) {
  Begin(Card(moves::kStrikeCard), "", {"c3", "a1", "e1", "e5"});
  GameManager& g = gm();
  // (2.0, -0.5) strikes (1, -1); no piece stands there, the height still drops.
  ControllerFields::Board(g).heights[3][1] = 2;
  // Only the signs count: 2.0 becomes 1 and -0.5 becomes -1. A cast to int would give 2 and 0 and
  // aim at another cell.
  ASSERT_TRUE(Run(g.RemoveTaggedAtCellsRoutine(0, 0, 2.0f, -0.5f), BusyFlag::removeTaggedBusy));
  EXPECT_EQ(g.Board().HeightAt(1, -1), 1);
  EXPECT_EQ(g.Board().HeightAt(1, 0), 0);
  // The ground stays the ground.
  ASSERT_TRUE(Run(g.RemoveTaggedAtCellsRoutine(0, 0, 0.0f, 1.0f), BusyFlag::removeTaggedBusy));
  EXPECT_EQ(g.Board().HeightAt(0, 1), 0);
}

TEST_F(CardPowerStepsTest, AStrikeThatShakesThePieceEndsWhenTheShakeIsOver) {
  // Without the strike card the piece shakes; the wait ends on the shake's flag.
  Begin("", "", {"c3", "a1", "e1", "e5"});
  GameManager& g = gm();
  Build(0, 1, 1);
  // The shake has a finish flag of its own, which the routine clears before it starts the shake; a
  // flag left true from before would end the wait at once.
  ASSERT_TRUE(Run(g.RemoveTaggedAtCellsRoutine(0, 0, 0.0f, 1.0f), BusyFlag::removeTaggedBusy, 600));
  EXPECT_EQ(Effects("ShakeWorkerModel"), 1);
  EXPECT_EQ(g.Board().HeightAt(0, 1), 0);
}

TEST_F(CardPowerStepsTest, TheRevealShowsTheHiddenWorkerForSevenSecondsThenTheTurnGoesOn) {
  Begin("", Card(moves::kRevealCard), {"c3", "a1", "e1", "d4"});
  GameManager& g = gm();
  const Ref<GameObject> hidden = W(1, 1).gameObject();
  hidden->SetActive(false);
  // The reveal finds its worker by cell, not by slot: (1, 1) is d4, where player 1's second worker
  // stands.
  g.stepChain.card21CellX = 1;
  g.stepChain.card21CellY = 1;
  ControllerFields::Turn(g).selectedWorker = 0;
  const int turns = g.Turn().turnCounter;
  // Started without Run, because the checks below look at the middle of the wait. The worker is
  // shown before any frame has passed, as the routine runs to its first yield at once.
  g.StartCoroutine(g.ClearHighlightsRoutine(0, 0));
  EXPECT_TRUE(hidden->activeSelf());
  EXPECT_EQ(W(0, 0).stateText, moves::kRevealLabel);
  // At a slow frame rate: 7 seconds of frame time, whatever the frames.
  platform::Engine::RunFrames(60, 0.1f);  // 6 s
  EXPECT_TRUE(hidden->activeSelf());
  EXPECT_TRUE(g.Busy()[BusyFlag::clearHighlightsBusy]);
  // Each frame adds 0.1 / 7 to the idle timer: 60 frames make about 0.857, still short of the
  // limit, and 72 make about 1.029, past it.
  platform::Engine::RunFrames(12, 0.1f);
  EXPECT_FALSE(hidden->activeSelf());
  EXPECT_FALSE(g.Busy()[BusyFlag::clearHighlightsBusy]);
  EXPECT_EQ(g.Turn().turnCounter, turns + 1);
  EXPECT_EQ(g.Turn().selectedWorker, kNone);
}

TEST_F(CardPowerStepsTest, ARevealWithNoHiddenWorkerOnItsCellStillEndsTheTurn) {
  Begin("", Card(moves::kRevealCard), {"c3", "a1", "e1", "d4"});
  GameManager& g = gm();
  g.stepChain.card21CellX = -2;  // nobody there
  g.stepChain.card21CellY = 2;
  const int turns = g.Turn().turnCounter;
  ASSERT_TRUE(Run(g.ClearHighlightsRoutine(0, 0), BusyFlag::clearHighlightsBusy, 600));
  EXPECT_EQ(g.Turn().turnCounter, turns + 1);
}

TEST_F(CardPowerStepsTest, RemovingAWorkerRenumbersTheOthersAndTheLastOneLeavesThePlayerOut) {
  Begin("", "", {"c3", "a1", "e1", "d4"});
  GameManager& g = gm();
  // A third worker for player 0.
  ControllerFields::Board(g).players[0].workers.push_back(nullptr);
  g.StartCoroutine(g.PlacePieceRoutine(0, 2, 2, 2, false, -1, false, false));
  ASSERT_TRUE(platform::Engine::RunUntil([&] { return !g.Busy()[BusyFlag::presentationBusy]; }, 300));
  // References kept across the removal, so that the workers can be told apart by identity once
  // their slots have changed.
  const Ref<Worker> second = g.Board().players[0].workers[1];
  const Ref<Worker> third = g.Board().players[0].workers[2];
  g.StartCoroutine(game::GameManager::RoutineSteps::ReparentTaggedObjectsRoutine(g, 0, 0, false, false));
  platform::Engine::RunFrames(2);
  ASSERT_EQ(g.Board().players[0].workers.size(), 2u);
  EXPECT_EQ(g.Board().players[0].workers[0], second);
  EXPECT_EQ(g.Board().players[0].workers[1], third);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(W(0, k).index, k);
    // Name and tag have to follow the new slot, since a later removal finds the piece to shake by
    // the name built from player and slot.
    EXPECT_EQ(W(0, k).gameObject()->name(), config::WorkerName(0, k));
    EXPECT_EQ(W(0, k).gameObject()->tag(), config::WorkerName(0, k));
  }
  EXPECT_TRUE(g.Busy()[BusyFlag::boardReady]);
  // With a shake the piece bursts first, then leaves the list.
  g.StartCoroutine(game::GameManager::RoutineSteps::ReparentTaggedObjectsRoutine(g, 1, 0, true, false));
  EXPECT_FALSE(g.Busy()[BusyFlag::boardReady]);  // input waits meanwhile
  ASSERT_TRUE(platform::Engine::RunUntil([&] { return g.Busy()[BusyFlag::boardReady]; }, 600));
  EXPECT_EQ(Effects("ShakeWorkerModel"), 1);
  ASSERT_EQ(g.Board().players[1].workers.size(), 1u);
  EXPECT_FALSE(g.Board().players[1].outFlag);
  g.StartCoroutine(game::GameManager::RoutineSteps::ReparentTaggedObjectsRoutine(g, 1, 0, false, false));
  platform::Engine::RunFrames(2);
  EXPECT_TRUE(g.Board().players[1].workers.empty());
  EXPECT_TRUE(g.Board().players[1].outFlag);
}

TEST_F(CardPowerStepsTest, ThePlayerOfTheStayInPlayCardIsNotOutWithoutWorkers) {
  Begin("", Card(moves::kStayInPlayCard), {"c3", "a1", "e1", "d4"});
  GameManager& g = gm();
  // Both calls name slot 0. Without a shake the removal happens before the first yield, so the
  // second call already sees the shortened list and takes the worker that moved down.
  for (int k = 0; k < 2; ++k) g.StartCoroutine(game::GameManager::RoutineSteps::ReparentTaggedObjectsRoutine(g, 1, 0, false, false));
  platform::Engine::RunFrames(2);
  EXPECT_TRUE(g.Board().players[1].workers.empty());
  EXPECT_FALSE(g.Board().players[1].outFlag);
}

TEST_F(CardPowerStepsTest, TheHighlightSelectsTheWorkerOnceTheIndicatorsAreSwept) {
  Begin("", "", {"c3", "a1", "e1", "d4"});
  GameManager& g = gm();
  // Earlier steps may have selected this worker already, so the test waits for the count to grow
  // past this value.
  const int before = W(0, 1).selectCalls;
  g.StartCoroutine(game::GameManager::RoutineSteps::WorkerHighlightRoutine(g, 0, 1));
  ASSERT_TRUE(platform::Engine::RunUntil([&] { return W(0, 1).selectCalls > before; }, 120));
  // The routine sets this to false before it starts the sweep, so true is the sweep's own signal
  // and not a leftover.
  EXPECT_TRUE(BoardEffects::IndicatorsCleared);
}

}  // namespace
}  // namespace game
