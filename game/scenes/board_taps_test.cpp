// Where the drivers tap a cell: a point whose ray reaches the cell's own tap
// object, also where the top of a tall tower lies, from the camera, over the
// tap object of the cell behind it.
#include "game/scenes/board_taps.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <utility>
#include <string>

#include "game/board/board_cell_input.h"
#include "game/controller/game_manager.h"
#include "game/testing/match_scene_driver.h"
#include "platform/core/core.h"
#include "platform/core/testing.h"

namespace game {
namespace {

// The cell whose tap object a tap at `at` reaches, or nothing.
std::optional<std::pair<int, int>> CellHitAt(platform::Vector2 at) {
  platform::RaycastHit hit;
  const platform::Ref<platform::Camera> camera = platform::Camera::main();
  if (!platform::Physics::Raycast(camera->ScreenPointToRay({at.x, at.y, 0.0f}), hit) || hit.gameObject() == nullptr)
    return std::nullopt;
  const platform::Ref<BoardCellInput> cell = hit.gameObject()->GetComponent<BoardCellInput>();
  if (cell == nullptr) return std::nullopt;
  return std::make_pair(cell->CellX(), cell->CellY());
}

TEST(BoardTaps, EveryFreeCellIsTappedOnItselfUnderATowerOfAnyHeight) {
  platform::testing::ScopedEngine engine;
  testing::MatchSceneDriver driver;
  testing::MatchSceneDriver::StoreOfflineMatchSettings();
  ASSERT_TRUE(driver.Load());
  std::mt19937 random(3);
  std::string why;
  ASSERT_TRUE(driver.PlaceByTaps(random, why)) << why;
  ASSERT_TRUE(driver.Settle());
  GameManager& gm = driver.gm();
  // Every height, from the ground to a domed tower: the tap point of each
  // free cell lands on that cell and on no other (the top of a tall tower
  // seen from the camera lies over the tap objects of the cells behind it).
  for (int h = 0; h <= 4; ++h) {
    for (int x = -2; x <= 2; ++x)
      for (int y = -2; y <= 2; ++y) gm.board.heights[static_cast<std::size_t>(x + 2)][static_cast<std::size_t>(y + 2)] = h;
    for (int x = -2; x <= 2; ++x) {
      for (int y = -2; y <= 2; ++y) {
        bool underWorker = false;
        for (int p = 0; p < static_cast<int>(gm.board.players.size()); ++p)
          underWorker = underWorker || driver.WorkerOn(p, {x, y}) != kNone;
        if (underWorker) continue;
        EXPECT_EQ(CellHitAt(scenes::CellTopScreenPoint(gm, x, y)), std::make_optional(std::make_pair(x, y)))
            << "height " << h << " cell " << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace game
