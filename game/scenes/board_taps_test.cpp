// Where the drivers tap a cell: a point whose ray reaches the cell's own tap
// object, also where the top of a tall tower lies, from the camera, over the
// tap object of the cell behind it.
#include "game/scenes/board_taps.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <utility>
#include <string>
#include <tuple>
#include <vector>

#include "game/board/board_cell_input.h"
#include "game/board/interface_taps.h"
#include "game/board/board_worker.h"
#include "game/controller/game_manager.h"
#include "game/testing/scene_driver.h"
#include "platform/core/core.h"
#include "platform/core/testing.h"
#include "game/model/board_geometry_state.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/scene_settings.h"
#include "game/model/turn_state.h"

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
      for (int y = -2; y <= 2; ++y) ControllerFields::Board(gm).heights[static_cast<std::size_t>(x + 2)][static_cast<std::size_t>(y + 2)] = h;
    for (int x = -2; x <= 2; ++x) {
      for (int y = -2; y <= 2; ++y) {
        bool underWorker = false;
        for (int p = 0; p < static_cast<int>(gm.Board().players.size()); ++p)
          underWorker = underWorker || driver.WorkerOn(p, {x, y}) != kNone;
        if (underWorker) continue;
        EXPECT_EQ(CellHitAt(scenes::CellTopScreenPoint(gm, x, y)), std::make_optional(std::make_pair(x, y)))
            << "height " << h << " cell " << x << "," << y;
      }
    }
  }
}

// A window clicks at a whole pixel's centre, up to a pixel from the point
// asked for. Over boards of towers of mixed heights, at a laptop's and at a
// phone's upright size, the tap point of every free cell reaches that cell
// also a pixel off in any direction (a point at the edge of what the camera
// sees of a cell beside a tower in front of it was clicked on the tower,
// and the same click missed again and again).
TEST(BoardTaps, EveryCellsTapPointHoldsAPixelOffBesideTowersOfMixedHeights) {
  for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{750, 1334}}) {
    platform::testing::ScopedEngine engine;
    platform::Screen::SetResolution(width, height);
    testing::MatchSceneDriver driver;
    testing::MatchSceneDriver::StoreOfflineMatchSettings();
    ASSERT_TRUE(driver.Load());
    std::mt19937 random(3);
    std::string why;
    ASSERT_TRUE(driver.PlaceByTaps(random, why)) << why;
    ASSERT_TRUE(driver.Settle());
    GameManager& gm = driver.gm();
    int missed = 0, cells = 0;
    for (int board = 0; board < 60; ++board) {
      // Mixed heights, each cell's tap object lifted onto its top as a
      // build lifts it.
      for (int x = -2; x <= 2; ++x) {
        for (int y = -2; y <= 2; ++y) {
          ControllerFields::Board(gm).heights[static_cast<std::size_t>(x + 2)][static_cast<std::size_t>(y + 2)] = static_cast<int>(random() % 4);
          const platform::Ref<platform::GameObject>& marker =
              gm.Board().cellMarkers[static_cast<std::size_t>(x + 3)][static_cast<std::size_t>(y + 3)];
          const platform::Vector3 at = marker->transform()->position();
          marker->transform()->set_position({at.x, gm.GetBuildingHeight(static_cast<float>(gm.Board().HeightAt(x, y))) + 0.1f, at.z});
        }
      }
      platform::Engine::RunFrames(1);
      for (int x = -2; x <= 2; ++x) {
        for (int y = -2; y <= 2; ++y) {
          bool underWorker = false;
          for (int p = 0; p < static_cast<int>(gm.Board().players.size()); ++p)
            underWorker = underWorker || driver.WorkerOn(p, {x, y}) != kNone;
          if (underWorker) continue;
          const platform::Vector2 at = scenes::CellTopScreenPoint(gm, x, y);
          ++cells;
          bool holds = true;
          for (float dx : {-1.0f, 0.0f, 1.0f})
            for (float dy : {-1.0f, 0.0f, 1.0f})
              holds = holds && CellHitAt({at.x + dx, at.y + dy}) == std::make_optional(std::make_pair(x, y));
          if (!holds && ++missed <= 5)
            ADD_FAILURE() << width << "x" << height << ", board " << board << ": cell " << x << "," << y << " (height "
                          << gm.Board().HeightAt(x, y) << ") at " << at.x << "," << at.y << " is missed a pixel off";
        }
      }
    }
    EXPECT_EQ(missed, 0) << "of " << cells << " cells at " << width << "x" << height;
  }
}

// Records which cell objects the engine's pointer presses reach.
struct PressProbe : platform::MonoBehaviour {
  static inline std::vector<std::pair<int, int>> pressed;
  void OnMouseDown() override {
    const platform::Ref<BoardCellInput> cell = GetComponent<BoardCellInput>();
    if (cell != nullptr) pressed.emplace_back(cell->CellX(), cell->CellY());
  }
};

TEST(BoardTaps, AClickOnTheSidesOrTopOfATallTowerReachesTheTowersOwnCell) {
  platform::testing::ScopedEngine engine;
  testing::MatchSceneDriver driver;
  testing::MatchSceneDriver::StoreOfflineMatchSettings();
  ASSERT_TRUE(driver.Load());
  std::mt19937 random(3);
  std::string why;
  ASSERT_TRUE(driver.PlaceByTaps(random, why)) << why;
  ASSERT_TRUE(driver.Settle());
  GameManager& gm = driver.gm();
  for (const auto& row : gm.Board().cellMarkers)
    for (const auto& cell : row)
      if (cell != nullptr) cell->AddComponent<PressProbe>();
  const platform::Ref<platform::Camera> camera = platform::Camera::main();
  const float top = gm.GetBuildingHeight(3.0f);
  int towers = 0;
  for (int x = -2; x <= 2; ++x) {
    for (int y = -2; y <= 2; ++y) {
      bool underWorker = false;
      for (int p = 0; p < static_cast<int>(gm.Board().players.size()); ++p)
        underWorker = underWorker || driver.WorkerOn(p, {x, y}) != kNone;
      if (underWorker) continue;
      // A level-3 tower on the cell, its object lifted onto the top as a
      // build lifts it.
      const platform::Ref<platform::GameObject>& marker =
          gm.Board().cellMarkers[static_cast<std::size_t>(x + 3)][static_cast<std::size_t>(y + 3)];
      const platform::Vector3 rest = marker->transform()->position();
      const platform::Vector3 centre{gm.Geometry().cellSize * static_cast<float>(x), 0.0f,
                                     gm.Geometry().cellSize * static_cast<float>(y)};
      marker->transform()->set_position({rest.x, top + 0.1f, rest.z});
      platform::Engine::RunFrames(1);
      // The tower's top face, and its side that faces the camera just below
      // the top (the upper part of the tower as a person sees it).
      platform::Vector3 toward = camera->transform()->position() - centre;
      toward.y = 0.0f;
      toward = toward.normalized() * (0.3f * gm.Geometry().cellSize);
      const platform::Vector3 points[] = {centre + platform::Vector3{0.0f, top, 0.0f},
                                          centre + toward + platform::Vector3{0.0f, top - 0.4f, 0.0f},
                                          centre + toward + platform::Vector3{0.0f, top - 1.0f, 0.0f}};
      for (const platform::Vector3& point : points) {
        const platform::Vector3 s = camera->WorldToScreenPoint(point);
        // A worker in front, or a button over the point, takes the click.
        platform::RaycastHit hit;
        if (InterfaceTakesTapAt({s.x, s.y}) ||
            (platform::Physics::Raycast(camera->ScreenPointToRay(s), hit) && hit.gameObject() != nullptr &&
             hit.gameObject()->GetComponentInParent<Worker>() != nullptr))
          continue;
        PressProbe::pressed.clear();
        platform::Input::InjectClick({s.x, s.y});
        platform::Engine::RunFrames(2);
        EXPECT_EQ(PressProbe::pressed, (std::vector<std::pair<int, int>>{{x, y}}))
            << "tower on " << x << "," << y << ", point at height " << point.y;
      }
      marker->transform()->set_position(rest);
      platform::Engine::RunFrames(1);
      ++towers;
    }
  }
  EXPECT_GT(towers, 15);
}

// The driver's click on a worker that shows only in part, beside and
// behind taller pieces (the level-3 block on b1, the opposing worker on b2
// at level 2, in front of the worker on a2): a click where it shows, and
// it selects that worker. At the worker's head the click fell on the
// worker in front, again and again.
TEST(BoardTaps, TheClickOnAWorkerBehindTallerPiecesIsWhereItShowsAndSelectsIt) {
  platform::testing::ScopedEngine engine;
  platform::Screen::SetResolution(1280, 720);
  testing::MatchSceneDriver driver;
  testing::MatchSceneDriver::StoreOfflineMatchSettings();
  ASSERT_TRUE(driver.Load());
  ASSERT_TRUE(driver.Settle());
  for (const char* cell : {"a1", "a2", "b2", "e5"}) {
    driver.TapCellTop(testing::MatchSceneDriver::CellOf(cell));
    ASSERT_TRUE(driver.Settle()) << cell;
  }
  ASSERT_TRUE(driver.Placed());
  GameManager& gm = driver.gm();
  // The first turn begins a few frames after the last placement.
  for (int f = 0; f < 600 && gm.Turn().currentPlayer != 0; ++f) platform::Engine::Step();
  ASSERT_TRUE(driver.Settle());
  ASSERT_EQ(gm.Turn().currentPlayer, 0);
  const int behind = driver.WorkerOn(0, {-2, -1});
  const int front = driver.WorkerOn(1, {-1, -1});
  ASSERT_NE(behind, kNone);
  ASSERT_NE(front, kNone);
  // The towers as the board shows them, each cell's tap object on its top.
  const platform::Ref<platform::GameObject> levels[3] = {gm.Scene().blockPrefabLevel1, gm.Scene().blockPrefabLevel2,
                                                          gm.Scene().blockPrefabLevel3};
  for (const auto& [x, y, h] : {std::tuple{-1, -2, 3}, std::tuple{-1, -1, 2}}) {
    ControllerFields::Board(gm).heights[static_cast<std::size_t>(x + 2)][static_cast<std::size_t>(y + 2)] = h;
    for (int k = 0; k < h; ++k)
      platform::Object::Instantiate(levels[k],
                                    {gm.Geometry().cellSize * static_cast<float>(x), gm.GetBuildingHeight(static_cast<float>(k)),
                                     gm.Geometry().cellSize * static_cast<float>(y)},
                                    platform::Quaternion::identity());
    const platform::Ref<platform::GameObject>& marker =
        gm.Board().cellMarkers[static_cast<std::size_t>(x + 3)][static_cast<std::size_t>(y + 3)];
    const platform::Vector3 at = marker->transform()->position();
    marker->transform()->set_position({at.x, gm.GetBuildingHeight(static_cast<float>(h)) + 0.1f, at.z});
  }
  const platform::Ref<Worker>& piece = gm.Board().players[1].workers[static_cast<std::size_t>(front)];
  const platform::Vector3 stand = piece->transform()->position();
  piece->transform()->set_position({stand.x, gm.GetBuildingHeight(2.0f), stand.z});
  platform::Engine::RunFrames(1);
  driver.TapWorker(0, behind);
  EXPECT_EQ(gm.Turn().selectedWorker, behind);
}

}  // namespace
}  // namespace game
