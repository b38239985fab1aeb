// The selection check of the per-frame update on a real match: recovery of a
// lost selection, the legal-move scan under the opponent's card #16, and the
// gate with the other worker.
#include <gtest/gtest.h>

#include <string>

#include "game/controller/frame/frame_stages.h"
#include "game/names/board_config.h"
#include "game/board/board_worker.h"
#include "game/records/card_names.h"
#include "game/controller/game_manager.h"
#include "game/testing/controller_fixture.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

class SelectionCheckTest : public ::testing::Test {
 protected:
  testing::ControllerFixture fx;
  int cp = kNone;

  void Start(const std::string& card1) {
    fx.BuildBoard();
    fx.StartMatch("", card1);
    fx.PlaceAll({"b2", "d4", "b4", "d2"});
    fx.ReadyForTaps();
    ControllerFields::Turn(fx.gm()).placementActive = true;
    cp = fx.gm().Turn().currentPlayer;
    ASSERT_NE(cp, kNone);
  }
  Worker& W(int i) { return *fx.gm().Board().players[static_cast<std::size_t>(cp)].workers[static_cast<std::size_t>(i)]; }
};

TEST_F(SelectionCheckTest, ALostSelectionIsRecoveredAndTheOtherWorkerWorkedOut) {
  Start("");
  GameManager& g = fx.gm();
  struct Case {
    int selected;
    int other;
  };
  for (const Case c : {Case{0, 1}, Case{1, 0}}) {
    W(0).selected = W(1).selected = false;
    W(c.selected).selected = true;
    ControllerFields::Turn(g).selectedWorker = kNone;
    EXPECT_FALSE(game::GameManager::FrameStages::UpdateSelectionCheck(g)) << c.selected;  // on to the step stages
    EXPECT_EQ(g.Turn().selectedWorker, c.selected);
    EXPECT_EQ(g.frame.otherWorker, c.other);
    EXPECT_FALSE(g.frame.noOtherWorker);
  }
  // Without a selection the frame ends here.
  W(0).selected = W(1).selected = false;
  ControllerFields::Turn(g).selectedWorker = kNone;
  EXPECT_TRUE(game::GameManager::FrameStages::UpdateSelectionCheck(g));
  // A selection beyond the workers ends it too.
  ControllerFields::Turn(g).selectedWorker = 2;
  EXPECT_TRUE(game::GameManager::FrameStages::UpdateSelectionCheck(g));
}

TEST_F(SelectionCheckTest, UnderTheOpponentsCard16ASelectionWithoutAMoveIsDropped) {
  Start(std::string(cards::ForcedClimbCard.name()));
  GameManager& g = fx.gm();
  ControllerFields::Board(g).players[static_cast<std::size_t>(1 - cp)].cardName = std::string(cards::ForcedClimbCard.name());
  ControllerFields::Board(g).players[static_cast<std::size_t>(1 - cp)].secondCardName = std::string(cards::ForcedClimbCard.name());
  // A worker whose cell starts legal texts keeps its selection.
  W(0).selected = true;
  ControllerFields::Turn(g).selectedWorker = 0;
  EXPECT_FALSE(game::GameManager::FrameStages::UpdateSelectionCheck(g));
  EXPECT_EQ(g.Turn().selectedWorker, 0);
  EXPECT_FALSE(g.Timers().messagePending);
  // A piece on a cell that starts no legal text: the notice, and no selection.
  W(0).cellX = 0;
  W(0).cellY = 0;
  EXPECT_TRUE(game::GameManager::FrameStages::UpdateSelectionCheck(g));
  EXPECT_EQ(g.Turn().selectedWorker, kNone);
  EXPECT_EQ(g.Turn().previousWorker, 0);
  EXPECT_FALSE(W(0).selected);
  EXPECT_TRUE(g.Timers().messagePending);
  // A whole sentence, not the tail of a player's message (" to move").
  EXPECT_EQ(g.Timers().messageText, "This worker cannot move");
  // Online on the peer that is not to move: dropped without a notice.
  ControllerFields::Timers(g).messagePending = false;
  ControllerFields::Seats(g).isOnline = true;
  ControllerFields::Seats(g).localPlayer = 1 - cp;
  W(0).selected = true;
  ControllerFields::Turn(g).selectedWorker = 0;
  EXPECT_TRUE(game::GameManager::FrameStages::UpdateSelectionCheck(g));
  EXPECT_EQ(g.Turn().selectedWorker, kNone);
  EXPECT_FALSE(g.Timers().messagePending);
}

TEST_F(SelectionCheckTest, WithoutTheCard16HolderNothingIsScanned) {
  Start("");
  GameManager& g = fx.gm();
  W(0).selected = true;
  ControllerFields::Turn(g).selectedWorker = 0;
  W(0).cellX = 0;
  W(0).cellY = 0;
  EXPECT_FALSE(game::GameManager::FrameStages::UpdateSelectionCheck(g));
  EXPECT_EQ(g.Turn().selectedWorker, 0);
  EXPECT_FALSE(g.Timers().messagePending);
}

}  // namespace
}  // namespace game
