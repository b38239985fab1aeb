#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "game/ai/ai_engine_bridge.h"
#include "game/controller/controller_fields.h"
#include "game/controller/game_manager.h"
#include "game/testing/controller_fixture.h"
#include "platform/core/engine.h"
#include "rules/game_state.h"
#include "game/model/match_links.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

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
  ControllerFields::Support(gm).aiBridge = bridge;
  fx.StartMatch();
  fx.BuildBoard();
  fx.ReadyForTaps();
  ControllerFields::Links(gm).modeText = "0";
  bridge->modeName = "Relaxed";
  ASSERT_TRUE(bridge->ResyncMatches(""));
  rules::GameState::SetVerbose(false);
  for (PlayerState& p : ControllerFields::Board(gm).players) p.isComputer = true;
  ControllerFields::Seats(gm).randomSeat = true;
  ControllerFields::Turn(gm).currentPlayer = kNone;  // no one has a turn while the workers are placed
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
  EXPECT_FALSE(gm.Seats().isGameOver);
  // Every placed worker stands on the cell its text names.
  ASSERT_TRUE(fx.StepUntilIdle());
  int placed = 0;
  for (const PlayerState& p : gm.Board().players) {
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

namespace game {
namespace {

// Seeded computer-against-computer matches driven frame by frame through the
// per-frame update: each ends decided within a frame limit, and the
// presented board is the rules engine's after every move.
struct SoakResult {
  bool decided = false;
  int frames = 0;
  std::size_t plies = 0;
  std::string mismatch;
  std::string last;
  bool rulesOver = false;  // the rules engine agrees that the match is over
};

SoakResult PlayComputerMatch(unsigned seed, const std::string& card0, const std::string& card1, int frameLimit) {
  SoakResult result;
  testing::ControllerFixture fx;
  GameManager& gm = fx.gm();
  Ref<AIEngineBridge> bridge = gm.gameObject()->AddComponent<AIEngineBridge>();
  ControllerFields::Support(gm).aiBridge = bridge;
  platform::Random::InitState(static_cast<int>(seed));
  fx.StartMatch(card0, card1);
  fx.BuildBoard();
  ControllerFields::Seats(gm).isOnline = false;
  ControllerFields::Links(gm).modeText = "0";
  bridge->modeName = "Relaxed";
  if (!bridge->ResyncMatches("")) {
    result.mismatch = "the bridge's matches were not set up";
    return result;
  }
  rules::GameState::SetVerbose(false);
  for (PlayerState& p : ControllerFields::Board(gm).players) p.isComputer = true;
  ControllerFields::Seats(gm).randomSeat = true;
  ControllerFields::Turn(gm).currentPlayer = kNone;
  ControllerFields::CardRules(gm).matchBegun = false;
  ControllerFields::CardRules(gm).scriptFlag = false;
  ControllerFields::Busy(gm)[BusyFlag::boardReady] = true;
  std::size_t seen = 0;
  for (; result.frames < frameLimit && !gm.Seats().isGameOver; ++result.frames) {
    platform::Engine::Step(0.05f);
    const std::vector<std::string> history = fx.match().GetHistoryCopy();
    if (history.size() != seen && !gm.IsInputBlocked(true)) {
      seen = history.size();
      // The presented pieces stand where the rules engine has them.
      const match::GameSnapshot s = fx.match().GetSnapshot();
      for (std::size_t p = 0; p < gm.Board().players.size() && result.mismatch.empty(); ++p) {
        const std::vector<match::WorkerView>& views = (*s.Workers)[p + 1];
        for (std::size_t k = 0; k < views.size() && k < gm.Board().players[p].workers.size(); ++k) {
          const Worker* w = gm.Board().players[p].workers[k].get();
          if (views[k].X < 0 || w == nullptr) continue;
          if (w->cellX != views[k].X - 2 || w->cellY != views[k].Y - 2) {
            result.mismatch = "after " + history.back() + ": worker " + std::to_string(p) + "/" + std::to_string(k);
          }
        }
      }
      if (!result.mismatch.empty()) break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  result.decided = gm.Seats().isGameOver;
  result.rulesOver = fx.match().CurrentState() != nullptr && fx.match().CurrentState()->IsGameOver();
  const std::vector<std::string> history = fx.match().GetHistoryCopy();
  result.plies = history.size();
  for (std::size_t k = history.size() > 6 ? history.size() - 6 : 0; k < history.size(); ++k) result.last += history[k] + " ";
  return result;
}

TEST(WholeMatch, SeededComputerMatchesThroughTheFrameLoopEndDecided) {
  for (unsigned seed = 1; seed <= 3; ++seed) {
    const SoakResult r = PlayComputerMatch(seed, "", "", 20000);
    EXPECT_TRUE(r.decided) << "seed " << seed << ": " << r.plies << " plies in " << r.frames << " frames";
    EXPECT_EQ(r.mismatch, "") << "seed " << seed;
    // The controller and the rules engine agree that the match is over.
    EXPECT_TRUE(r.rulesOver) << "seed " << seed << ": the controller ended the match after " << r.plies
                             << " plies, the rules engine did not (" << r.last << ")";
    EXPECT_GT(r.plies, 5u) << "seed " << seed;
  }
}

}  // namespace
}  // namespace game
