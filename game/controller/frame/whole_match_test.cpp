#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "game/ai/ai_engine_bridge.h"
#include "game/controller/game_manager.h"
#include "game/testing/controller_fixture.h"
#include "platform/core/engine.h"
#include "rules/game_state.h"

namespace game {
namespace {

using platform::Ref;

// Two computers place their workers through the per-frame update alone: the
// placement stage asks the bridge, which chooses on its thread, and the
// texts reach both matches, and the pieces land on their cells.
TEST(WholeMatch, TwoComputersPlaceTheirWorkersThroughTheFrameLoop) {
  testing::ControllerFixture fx;
  GameManager& gm = fx.gm();
  Ref<AIEngineBridge> bridge = gm.gameObject()->AddComponent<AIEngineBridge>();
  gm.support.aiBridge = bridge;
  fx.StartMatch();
  fx.BuildBoard();
  fx.ReadyForTaps();
  gm.links.modeText = "0";
  bridge->modeName = "Relaxed";
  ASSERT_TRUE(bridge->ResyncMatches(""));
  rules::GameState::SetVerbose(false);
  for (PlayerState& p : gm.board.players) p.isComputer = true;
  gm.seats.randomSeat = true;
  gm.turn.currentPlayer = kNone;  // no one has a turn while the workers are placed
  // The searches run on threads in real time: each frame gives them a moment,
  // and the frames are bounded.
  for (int frame = 0; frame < 60000 && fx.match().GetHistoryCopy().size() < 4; ++frame) {
    platform::Engine::Step(0.05f);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  const std::vector<std::string> history = fx.match().GetHistoryCopy();
  ASSERT_EQ(history.size(), 4u);
  for (const std::string& text : history) EXPECT_EQ(text.size(), 2u) << text;  // four cell names
  EXPECT_EQ(bridge->match1->GetHistoryCopy(), history);
  EXPECT_FALSE(gm.seats.isGameOver);
  // Every placed worker stands on the cell its text names.
  ASSERT_TRUE(fx.StepUntilIdle());
  int placed = 0;
  for (const PlayerState& p : gm.board.players) {
    for (const Ref<Worker>& w : p.workers) {
      if (w == nullptr) continue;
      ++placed;
      const std::string cell = testing::ControllerFixture::Cell(w->cellX, w->cellY);
      EXPECT_NE(std::find(history.begin(), history.end(), cell), history.end()) << cell;
    }
  }
  EXPECT_EQ(placed, 4);
}

}  // namespace
}  // namespace game
