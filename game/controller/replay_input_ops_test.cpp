/*
 * Checks how recorded inputs (a direction, a worker's cell, a board cell, a player switch) end up
 * in the controller's turn and player state. Each test writes its starting state through
 * ControllerFields, calls one replay_input function and then compares the state or the returned
 * flag. Steps inside a test build on what the earlier ones left behind, so their order counts. The
 * shared fixture begins in an ordinary turn of player 0 with no worker selected.
 */
#include "game/controller/replay_input_ops.h"

#include <gtest/gtest.h>

#include "game/controller/game_manager.h"
#include "game/testing/controller_fixture.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

// Player 0 on (-2,-2) and (-1,-1); player 1 on (2,2) and (1,1).
class ReplayInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.StartMatch("Hare", "Vole");
    fx.PlaceAll({"a1", "b2", "e5", "d4"});
    ControllerFields::Turn(gm).currentPlayer = 0;
    ControllerFields::Turn(gm).selectedWorker = kNone;
    ControllerFields::Turn(gm).tappedCellX = kNoCell;
    ControllerFields::Turn(gm).tappedCellY = kNoCell;
    // Starts as true so that a call which clears the switch can be told from one that leaves it
    // alone.
    ControllerFields::Turn(gm).stepSwitch = true;
  }
  bool Selected(int player, int worker) {
    return gm.Board().players[static_cast<std::size_t>(player)].workers[static_cast<std::size_t>(worker)]->isSelected;
  }
  testing::ControllerFixture fx;
  // Must stay below fx: members are initialised in declaration order, and gm binds to what fx.gm()
  // returns.
  GameManager& gm = fx.gm();
};

TEST_F(ReplayInputTest, ADirectionTapsBesideTheSelectedWorkerOrOnlyClearsTheStepSwitch) {
  replay_input::TapBesideSelectedWorker(gm, 1, 0);
  EXPECT_EQ(gm.Turn().tappedCellX, kNoCell) << "no worker selected: no cell";
  EXPECT_FALSE(gm.Turn().stepSwitch);

  ControllerFields::Turn(gm).selectedWorker = 1;  // player 0's worker on (-1,-1)
  // The direction is added to the worker's cell: (-1,-1) plus (1,-1) gives (0,-2).
  replay_input::TapBesideSelectedWorker(gm, 1, -1);
  EXPECT_EQ(gm.Turn().tappedCellX, 0);
  EXPECT_EQ(gm.Turn().tappedCellY, -2);

  ControllerFields::Turn(gm).currentPlayer = static_cast<int>(gm.Board().players.size());  // no such player
  ControllerFields::Turn(gm).tappedCellX = kNoCell;
  replay_input::TapBesideSelectedWorker(gm, 1, 0);
  EXPECT_EQ(gm.Turn().tappedCellX, kNoCell);
}

TEST_F(ReplayInputTest, AWorkerPickedByCellIsShownOnlyWhenThePlayerToMoveHasThatSlot) {
  struct Case {
    const char* what;
    int currentPlayer, x, y;
    int picked;
    bool shown;
  };
  const Case cases[] = {
      {"own worker", 0, -1, -1, 1, true},
      {"the other player's worker: the mover's piece in its slot", 0, 2, 2, 0, true},
      {"an empty cell", 0, 0, 0, kNone, false},
      {"during the placement", kNone, -2, -2, 0, false},
      {"a player the match does not have", 5, -2, -2, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the previous case selected; a leftover flag would let a later case pass without
    // its own selection.
    for (auto& p : ControllerFields::Board(gm).players) {
      for (auto& w : p.workers) w->isSelected = false;
    }
    ControllerFields::Turn(gm).currentPlayer = c.currentPlayer;
    EXPECT_EQ(replay_input::PickWorkerAt(gm, c.x, c.y), c.shown);
    EXPECT_EQ(gm.Turn().selectedWorker, c.picked);
    if (c.shown) {
      EXPECT_TRUE(Selected(c.currentPlayer, c.picked));
    }
    // Slot 0 of player 1 stands on (2,2), the very cell the second case picks, so a selection
    // given to the owner would show up here.
    EXPECT_FALSE(Selected(1, 0)) << "only the mover's pieces are shown as selected";
  }
}

TEST_F(ReplayInputTest, ARecordedCellCountsAsAPlacementTapOnlyDuringThePlacement) {
  ControllerFields::Turn(gm).stepSwitch = false;
  ControllerFields::Turn(gm).cellTapped = false;
  replay_input::TapRecordedCell(gm, 1, 2);
  EXPECT_EQ(gm.Turn().tappedCellX, 1);
  EXPECT_EQ(gm.Turn().tappedCellY, 2);
  EXPECT_FALSE(gm.Turn().stepSwitch);
  EXPECT_FALSE(gm.Turn().cellTapped);

  ControllerFields::Turn(gm).currentPlayer = kNone;
  replay_input::TapRecordedCell(gm, 0, 1);
  EXPECT_TRUE(gm.Turn().stepSwitch);
  EXPECT_TRUE(gm.Turn().cellTapped);
}

TEST_F(ReplayInputTest, ThePlayerSwitchFlipsTheStartingKindOnlyInAnOrdinaryTurn) {
  PlayerState& p0 = ControllerFields::Board(gm).players[0];
  p0.isComputer = false;
  p0.computerAtStart = false;
  gm.turnHandOverPending = false;
  EXPECT_TRUE(replay_input::TogglePlayerKind(gm, 0));
  EXPECT_TRUE(p0.computerAtStart);

  gm.turnHandOverPending = true;  // a card's turn: the starting kind stays
  EXPECT_FALSE(replay_input::TogglePlayerKind(gm, 0));
  EXPECT_TRUE(p0.computerAtStart);

  gm.turnHandOverPending = false;
  ControllerFields::Turn(gm).currentPlayer = kNone;  // the placement: likewise
  // The returned values true, false, true follow isComputer as it flips from false on each call,
  // while computerAtStart keeps the true it got from the first.
  EXPECT_TRUE(replay_input::TogglePlayerKind(gm, 0));
  EXPECT_TRUE(p0.computerAtStart);
  EXPECT_TRUE(p0.isComputer);
}

}  // namespace
}  // namespace game
