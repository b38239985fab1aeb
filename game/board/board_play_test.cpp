// The board as a person plays it: taps on workers and cells go through the
// camera's ray onto the colliders; the test reads what the screen shows (the
// selected piece, the target marks, the build glow) and what the controller
// holds (the pending cell).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <utility>

#include "platform/core/core.h"
#include "platform/render/screen_capture.h"
#include "game/board/board_config.h"
#include "game/board/cell_marker.h"
#include "game/board/player_hud.h"
#include "game/board/worker.h"
#include "game/controller/game_manager.h"
#include "game/testing/board_effects_stand_in.h"
#include "game/testing/controller_fixture.h"

namespace game {
namespace {

using Cell = std::pair<int, int>;

class BoardPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.StartMatch();
    fx.BuildBoard();
    fx.PlaceAll({Cell(-1, -1), Cell(1, 1), Cell(-1, 1), Cell(1, -1)});
    fx.ReadyForTaps();
  }
  static std::string Cell(int x, int y) { return testing::ControllerFixture::Cell(x, y); }
  Worker& W(int p, int w) { return *gm.board.players[static_cast<std::size_t>(p)].workers[static_cast<std::size_t>(w)]; }

  // The cells under the move marks a person sees (the cell indicators).
  std::set<std::pair<int, int>> MarkedCells() {
    std::set<std::pair<int, int>> cells;
    for (const auto& object : platform::GameObject::FindGameObjectsWithTag(kCellIndicatorTag)) {
      const platform::Vector3 p = object->transform()->position();
      cells.insert({static_cast<int>(std::lround(p.x / gm.geometry.cellSize)),
                    static_cast<int>(std::lround(p.z / gm.geometry.cellSize))});
    }
    return cells;
  }

  testing::ControllerFixture fx;
  GameManager& gm = fx.gm();
};

TEST_F(BoardPlayTest, TappingAWorkerSelectsItAndMarksItsMoves) {
  ASSERT_EQ(gm.turn.currentPlayer, 0);
  fx.TapWorker(0, 0);
  EXPECT_EQ(gm.turn.selectedWorker, 0);
  EXPECT_TRUE(W(0, 0).selected);
  EXPECT_FALSE(W(0, 1).selected);
  // Every neighbour of (-1, -1) is free and marked.
  const std::set<std::pair<int, int>> expected = {{-2, -2}, {-2, -1}, {-2, 0}, {-1, -2},
                                                  {-1, 0},  {0, -2},  {0, -1}, {0, 0}};
  EXPECT_EQ(MarkedCells(), expected);
  const std::string png = fx.CaptureFrame("board_selected.png");
  EXPECT_FALSE(png.empty());
  if (const char* keep = std::getenv("BOARD_PNG_DIR")) {
    std::filesystem::copy_file(png, std::string(keep) + "/board_selected.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace
}  // namespace game
