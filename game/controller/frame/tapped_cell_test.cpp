// The tapped-cell stage as a person meets it: a worker is tapped through the
// camera, then a cell; the stage accepts or refuses the pending cell by the
// selected worker's state and the player's card.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/controller/frame/frame_stages.h"
#include "game/names/board_config.h"
#include "game/board/board_worker.h"
#include "game/controller/game_manager.h"
#include "game/records/card_table.h"
#include "game/testing/controller_fixture.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using CellXY = std::pair<int, int>;

struct CellStage {
  testing::ControllerFixture fx;
  GameManager& gm = fx.gm();

  void Start(int card, const std::vector<CellXY>& cells) {
    fx.StartMatch(card < 0 ? "" : std::string(CatalogCardName(card)));
    fx.BuildBoard();
    std::vector<std::string> names;
    for (auto [x, y] : cells) names.push_back(testing::ControllerFixture::Cell(x, y));
    fx.PlaceAll(names);
    fx.ReadyForTaps();
  }
  // Selects the current player's worker standing on (x, y) in `state`.
  Worker& Select(int x, int y, std::string_view state) {
    const int w = GameManager::GetWorkerIndexAt(gm.Board().players, x, y);
    EXPECT_NE(w, kNone);
    ControllerFields::Turn(gm).selectedWorker = w;
    Worker& piece = *gm.Board().players[static_cast<std::size_t>(gm.Turn().currentPlayer)].workers[static_cast<std::size_t>(w)];
    piece.selected = true;
    piece.stateText = std::string(state);
    return piece;
  }
  bool Accepts(int x, int y) {
    ControllerFields::Turn(gm).tappedCellX = x;
    ControllerFields::Turn(gm).tappedCellY = y;
    ControllerFields::Turn(gm).stepSwitch = true;
    game::GameManager::FrameStages::UpdateTappedCell(gm);
    return gm.frame.cellAccepted;
  }
};

const std::vector<CellXY> kPlacement = {{-1, -1}, {1, 1}, {-1, 1}, {1, -1}};

TEST(TappedCell, ATapThroughTheCameraNextToTheSelectedWorkerIsAccepted) {
  CellStage s;
  s.Start(-1, kPlacement);
  s.fx.TapWorker(0, 0);
  ASSERT_EQ(s.gm.Turn().selectedWorker, 0);
  const Worker& w = *s.gm.Board().players[0].workers[0];
  s.fx.TapCell(w.cellX + 1, w.cellY);
  ASSERT_EQ(s.gm.Turn().tappedCellX, w.cellX + 1);
  game::GameManager::FrameStages::UpdateTappedCell(s.gm);
  EXPECT_TRUE(s.gm.frame.cellAccepted);
}

TEST(TappedCell, RefusedCellsClearTheStepAndAreDropped) {
  CellStage s;
  s.Start(-1, kPlacement);
  const int cx = s.gm.Board().players[0].workers[0]->cellX;
  const int cy = s.gm.Board().players[0].workers[0]->cellY;
  s.Select(cx, cy, WorkerState::Move);
  EXPECT_TRUE(s.Accepts(cx, cy + 1));
  EXPECT_FALSE(s.Accepts(cx + 2, cy + 2));
  EXPECT_FALSE(s.gm.Turn().stepSwitch);
  EXPECT_FALSE(s.Accepts(kNoCell, kNoCell));
  // A worker in no listed state takes no tap.
  s.Select(cx, cy, WorkerState::Idle);
  EXPECT_FALSE(s.Accepts(cx, cy + 1));
  // While input is blocked the tap is lost.
  s.Select(cx, cy, WorkerState::Move);
  ControllerFields::Busy(s.gm)[BusyFlag::presentationBusy] = true;
  EXPECT_FALSE(s.Accepts(cx, cy + 1));
  ControllerFields::Busy(s.gm)[BusyFlag::presentationBusy] = false;
  // With no current player nothing is accepted.
  ControllerFields::Turn(s.gm).currentPlayer = kNone;
  EXPECT_FALSE(s.Accepts(cx, cy + 1));
}

// Card rules that widen or narrow the ordinary rule.
struct CardCase {
  const char* what;
  int card;
  std::vector<CellXY> placement;
  CellXY worker;
  std::string_view state;
  CellXY tap;
  bool accepted;
};

TEST(TappedCell, CardRulesDecideWhichCellsTheSelectedWorkerTakes) {
  const std::vector<CardCase> cases = {
      {"plain: next to the worker", -1, kPlacement, {-1, -1}, WorkerState::Move, {-2, -2}, true},
      {"plain: across the edge is not next", -1, {{2, 0}, {1, 1}, {-1, 1}, {-1, -1}}, {2, 0}, WorkerState::Move, {-2, 1}, false},
      {"wrap card: the board wraps", 39, {{2, 0}, {1, 1}, {-1, 1}, {-1, -1}}, {2, 0}, WorkerState::Move, {-2, 1}, true},
      {"wrap card: still not two away", 39, {{2, 0}, {1, 1}, {-1, 1}, {-1, -1}}, {2, 0}, WorkerState::Move, {-1, 0}, false},
      {"pick card: a free cell away from the worker is refused", 52, kPlacement, {-1, -1}, WorkerState::PickOwn, {2, -2}, false},
      {"pick card: an occupied cell away from the worker is taken", 52, kPlacement, {-1, -1}, WorkerState::PickOwn, {1, 1}, true},
      {"pick card: off the board", 52, kPlacement, {-1, -1}, WorkerState::PickOther, {-3, -3}, false},
      {"double-move card: any board cell", 31, kPlacement, {-1, -1}, WorkerState::DoubleMove, {2, 2}, true},
  };
  for (const CardCase& c : cases) {
    CellStage s;
    s.Start(c.card, c.placement);
    if (s.gm.Turn().currentPlayer != 0 ||
        GameManager::GetPlayerIndexAt(s.gm.Board().players, c.worker.first, c.worker.second) != 0) {
      ADD_FAILURE() << c.what << ": the first player's worker is not on the cell";
      continue;
    }
    s.Select(c.worker.first, c.worker.second, c.state);
    EXPECT_EQ(s.Accepts(c.tap.first, c.tap.second), c.accepted) << c.what;
  }
}

TEST(TappedCell, TheOtherWorkerWithinFourTakesTheCellUnderTheOtherWorkerCard) {
  CellStage s;
  s.Start(40, kPlacement);
  const Worker& first = *s.gm.Board().players[0].workers[0];
  const Worker& second = *s.gm.Board().players[0].workers[1];
  s.Select(first.cellX, first.cellY, WorkerState::Move);
  // A free cell two away from the selected worker, within four of the other
  // one (a cell with an opposing worker that the holder may move is taken for
  // that move).
  int tx = kNoCell;
  int ty = kNoCell;
  for (int x = -2; x <= 2 && tx == kNoCell; ++x) {
    for (int y = -2; y <= 2 && tx == kNoCell; ++y) {
      const bool nearFirst = std::abs(x - first.cellX) <= 1 && std::abs(y - first.cellY) <= 1;
      const bool nearSecond = std::abs(x - second.cellX) <= 4 && std::abs(y - second.cellY) <= 4;
      if (!nearFirst && nearSecond && GameManager::GetPlayerIndexAt(s.gm.Board().players, x, y) == kNone) {
        tx = x;
        ty = y;
      }
    }
  }
  ASSERT_NE(tx, kNoCell);
  EXPECT_FALSE(s.Accepts(tx, ty));
  s.gm.boardInput.card40Flag = true;
  EXPECT_TRUE(s.Accepts(tx, ty));
}

}  // namespace
}  // namespace game
