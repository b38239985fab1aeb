#include "game/scenes/board_taps.h"

#include <optional>

#include "game/board/board_cell_input.h"
#include "game/board/interface_taps.h"
#include "game/board/worker.h"
#include "game/controller/game_manager.h"
#include "platform/core/core.h"

namespace game::scenes {

platform::Vector2 CellTopScreenPoint(const GameManager& gm, int x, int y) {
  // The cells of the ring around the board stand on the ground.
  const bool onBoard = x >= -2 && x <= 2 && y >= -2 && y <= 2;
  const float top = gm.GetBuildingHeight(static_cast<float>(onBoard ? gm.board.HeightAt(x, y) : 0)) + 0.1f;
  const platform::Ref<platform::Camera> camera = platform::Camera::main();
  constexpr float kOffsets[][2] = {{0, 0},       {0, 0.35f},     {0, -0.35f},   {0.35f, 0},   {-0.35f, 0},
                                   {0.3f, 0.3f}, {-0.3f, -0.3f}, {0.3f, -0.3f}, {-0.3f, 0.3f}};
  std::optional<platform::Vector3> unhidden;
  for (const auto& o : kOffsets) {
    const platform::Vector3 at{gm.geometry.cellSize * (static_cast<float>(x) + o[0]), top,
                               gm.geometry.cellSize * (static_cast<float>(y) + o[1])};
    const platform::Vector3 s = camera->WorldToScreenPoint(at);
    // A button over that part of the cell would take the tap.
    if (InterfaceTakesTapAt({s.x, s.y})) continue;
    platform::RaycastHit hit;
    if (!platform::Physics::Raycast(camera->ScreenPointToRay(s), hit)) continue;
    const platform::Ref<platform::GameObject> object = hit.gameObject();
    if (object == nullptr) continue;
    const platform::Ref<BoardCellInput> cell = object->GetComponent<BoardCellInput>();
    if (cell != nullptr && cell->CellX() == x && cell->CellY() == y) return {s.x, s.y};
    if (!unhidden && object->GetComponent<Worker>() == nullptr && object->GetComponentInParent<Worker>() == nullptr)
      unhidden = s;
  }
  const platform::Vector3 s =
      unhidden ? *unhidden
               : camera->WorldToScreenPoint(
                     {gm.geometry.cellSize * static_cast<float>(x), top, gm.geometry.cellSize * static_cast<float>(y)});
  return {s.x, s.y};
}

}  // namespace game::scenes
