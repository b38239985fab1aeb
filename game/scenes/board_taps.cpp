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
  // What a tap at screen point `s` reaches: the cell's own tap object, an
  // object that is neither a worker nor another cell, or something else.
  enum class Reach { Cell, Free, Other };
  auto reach = [&](const platform::Vector3& s) {
    // A button over that part of the cell would take the tap.
    if (InterfaceTakesTapAt({s.x, s.y})) return Reach::Other;
    platform::RaycastHit hit;
    if (!platform::Physics::Raycast(camera->ScreenPointToRay(s), hit)) return Reach::Other;
    const platform::Ref<platform::GameObject> object = hit.gameObject();
    if (object == nullptr) return Reach::Other;
    const platform::Ref<BoardCellInput> cell = object->GetComponent<BoardCellInput>();
    if (cell != nullptr) return cell->CellX() == x && cell->CellY() == y ? Reach::Cell : Reach::Other;
    if (object->GetComponent<Worker>() != nullptr || object->GetComponentInParent<Worker>() != nullptr) return Reach::Other;
    return Reach::Free;
  };
  auto screen = [&](float height, float dx, float dy) {
    return camera->WorldToScreenPoint({gm.geometry.cellSize * (static_cast<float>(x) + dx), height,
                                       gm.geometry.cellSize * (static_cast<float>(y) + dy)});
  };
  std::optional<platform::Vector3> unhidden;
  // First a few points on the top a person sees (the building's top).
  constexpr float kOffsets[][2] = {{0, 0},       {0, 0.35f},     {0, -0.35f},   {0.35f, 0},   {-0.35f, 0},
                                   {0.3f, 0.3f}, {-0.3f, -0.3f}, {0.3f, -0.3f}, {-0.3f, 0.3f}};
  for (const auto& o : kOffsets) {
    const platform::Vector3 s = screen(top, o[0], o[1]);
    const Reach r = reach(s);
    if (r == Reach::Cell) return {s.x, s.y};
    if (r == Reach::Free && !unhidden) unhidden = s;
  }
  // Then the cell's tap object itself, over its whole face: the top of a
  // tall tower can lie, from the camera, over the tap objects of the cells
  // behind it, and a worker can cover the points above.
  const platform::Ref<platform::GameObject>& marker =
      x >= -3 && x <= 3 && y >= -3 && y <= 3
          ? gm.board.cellMarkers[static_cast<std::size_t>(x + 3)][static_cast<std::size_t>(y + 3)]
          : platform::Ref<platform::GameObject>();
  const float face = marker != nullptr ? marker->transform()->position().y + 0.1f : gm.geometry.groundHeight + 0.2f;
  constexpr float kGrid[] = {0.0f, 0.2f, -0.2f, 0.4f, -0.4f};
  for (float dx : kGrid) {
    for (float dy : kGrid) {
      const platform::Vector3 s = screen(face, dx, dy);
      if (reach(s) == Reach::Cell) return {s.x, s.y};
    }
  }
  const platform::Vector3 s = unhidden ? *unhidden : screen(top, 0.0f, 0.0f);
  return {s.x, s.y};
}

}  // namespace game::scenes
