// The start of a computer turn in the per-frame update: the move choice is
// started once, and the chosen text selects the worker it moves.
#include <gtest/gtest.h>

#include <string>

#include "game/ai/ai_engine_bridge.h"
#include "game/board/board_worker.h"
#include "game/controller/controller_fields.h"
#include "game/controller/frame/frame_stages.h"
#include "game/controller/game_manager.h"
#include "game/testing/controller_fixture.h"
#include "platform/core/engine.h"
#include "game/model/match_links.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

// Each test starts from a placed board with a computer as current player, then calls the stage
// directly and reads the bridge state and turn fields it leaves.
class ComputerTurnStartTest : public ::testing::Test {
 protected:
  testing::ControllerFixture fx;
  platform::Ref<AIEngineBridge> bridge;
  int cp = kNone;

  void SetUp() override {
    bridge = fx.gm().gameObject()->AddComponent<AIEngineBridge>();
    ControllerFields::Support(fx.gm()).aiBridge = bridge;
    fx.BuildBoard();
    fx.StartMatch();
    ControllerFields::Links(fx.gm()).modeText = "test";
    fx.PlaceAll({"b2", "d4", "b4", "d2"});
    // The resync follows the placements, and a failure here stops the set-up, so no test body runs
    // on matches that could not be rebuilt.
    ASSERT_TRUE(bridge->ResyncMatches(""));
    fx.ReadyForTaps();
    ControllerFields::Turn(fx.gm()).placementActive = true;
    // The stage returns before it looks at the bridge unless this flag is set and the current
    // player is a computer.
    ControllerFields::Seats(fx.gm()).randomSeat = true;
    cp = fx.gm().Turn().currentPlayer;
    ControllerFields::Board(fx.gm()).players[static_cast<std::size_t>(cp)].isComputer = true;
  }
  // The wait is bounded: at most 2000 steps of 0.02, so a choice that never ends cannot hang the
  // run.
  ~ComputerTurnStartTest() override {
    // Let a running choice finish before the bridge goes.
    for (int f = 0; f < 2000 && bridge->state == kBridgeRunning; ++f) platform::Engine::Step(0.02f);
  }
};

TEST_F(ComputerTurnStartTest, AnIdleBridgeStartsTheChoiceOnce) {
  GameManager& g = fx.gm();
  // The stage returns false on every path, so the bridge state is what shows that a choice began.
  EXPECT_FALSE(game::GameManager::FrameStages::UpdateComputerTurnStart(g));
  EXPECT_EQ(bridge->state.load(), kBridgeRunning);
  EXPECT_FALSE(game::GameManager::FrameStages::UpdateComputerTurnStart(g));  // still choosing: nothing more
  EXPECT_FALSE(g.Turn().stepTaken);
  // A human current player is left alone.
  for (int f = 0; f < 2000 && bridge->state == kBridgeRunning; ++f) platform::Engine::Step(0.02f);
  // Idle is the state that would start a new choice, which leaves the player's kind as the only
  // thing holding the stage back.
  bridge->state = kBridgeIdle;
  ControllerFields::Board(g).players[static_cast<std::size_t>(cp)].isComputer = false;
  game::GameManager::FrameStages::UpdateComputerTurnStart(g);
  EXPECT_EQ(bridge->state.load(), kBridgeIdle);
}

TEST_F(ComputerTurnStartTest, AChosenMoveSelectsTheWorkerItMoves) {
  GameManager& g = fx.gm();
  std::string text;
  // The last plain move wins, a text shaped like "b2->b3": six characters with the arrow at
  // position 2.
  for (const std::string& t : fx.LegalTexts()) {
    if (t.size() == 6 && t.compare(2, 2, "->") == 0) text = t;
  }
  ASSERT_FALSE(text.empty());
  // Setting text and state by hand stands for a finished choice, so no search runs.
  bridge->chosenMove = text;
  bridge->state = kBridgeAccepted;
  EXPECT_FALSE(game::GameManager::FrameStages::UpdateComputerTurnStart(g));
  // Notation cells lie two above the board's indices on both axes, hence the 2 taken off, as the
  // stage does.
  const Vector2 from = GameManager::NotationToCell(text.substr(0, 2));
  const int w = GameManager::GetWorkerIndexAt(g.Board().players, static_cast<int>(from.x) - 2,
                                              static_cast<int>(from.y) - 2);
  ASSERT_NE(w, kNone);
  EXPECT_EQ(g.Turn().selectedWorker, w);
  EXPECT_TRUE(g.Turn().stepTaken);
  EXPECT_TRUE(g.Board().players[static_cast<std::size_t>(cp)].workers[static_cast<std::size_t>(w)]->selected);
  // The text stays for the dispatch, and the stage is done for the turn.
  EXPECT_EQ(bridge->state.load(), kBridgeAccepted);
  EXPECT_EQ(bridge->chosenMove, text);
  // With the selection cleared and the text still accepted, only stepTaken keeps the second call
  // from selecting the worker again.
  ControllerFields::Turn(g).selectedWorker = kNone;
  game::GameManager::FrameStages::UpdateComputerTurnStart(g);
  EXPECT_EQ(g.Turn().selectedWorker, kNone);
}

}  // namespace
}  // namespace game
