#include "game/scenes/board_taps.h"

#include <optional>
#include <vector>

#include "game/board/board_cell_input.h"
#include "game/board/interface_taps.h"
#include "game/board/board_worker.h"
#include "game/controller/game_manager.h"
#include "platform/core/core.h"
#include "game/model/board_geometry_state.h"
#include "game/model/board_state.h"

namespace game::scenes {

platform::Vector2 CellTopScreenPoint(const GameManager& gm, int x, int y) {
  // The cells of the ring around the board stand on the ground.
  const bool onBoard = x >= -2 && x <= 2 && y >= -2 && y <= 2;
  const float top = gm.GetBuildingHeight(static_cast<float>(onBoard ? gm.Board().HeightAt(x, y) : 0)) + 0.1f;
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
    return camera->WorldToScreenPoint({gm.Geometry().cellSize * (static_cast<float>(x) + dx), height,
                                       gm.Geometry().cellSize * (static_cast<float>(y) + dy)});
  };
  // A window clicks at a whole pixel's centre, up to a pixel from the
  // point asked for: a point at the very edge of what the camera sees of
  // the cell (beside a tower in front of it, say) is then clicked on the
  // neighbour, and the same click misses each time. A firm point reaches the
  // cell also a pixel and a half around it.
  auto firm = [&](const platform::Vector3& s) {
    constexpr float kSlack = 1.5f;
    for (float dx : {-kSlack, 0.0f, kSlack})
      for (float dy : {-kSlack, 0.0f, kSlack})
        if (reach({s.x + dx, s.y + dy, s.z}) != Reach::Cell) return false;
    return true;
  };
  // First a few points on the top a person sees (the building's top), then
  // the cell's tap object itself, over its whole face: the top of a tall
  // tower can lie, from the camera, over the tap objects of the cells
  // behind it, and a worker can cover the points above.
  std::vector<platform::Vector3> points;
  constexpr float kOffsets[][2] = {{0, 0},       {0, 0.35f},     {0, -0.35f},   {0.35f, 0},   {-0.35f, 0},
                                   {0.3f, 0.3f}, {-0.3f, -0.3f}, {0.3f, -0.3f}, {-0.3f, 0.3f}};
  for (const auto& o : kOffsets) points.push_back(screen(top, o[0], o[1]));
  const std::size_t topPoints = points.size();
  const platform::Ref<platform::GameObject>& marker =
      x >= -3 && x <= 3 && y >= -3 && y <= 3
          ? gm.Board().cellMarkers[static_cast<std::size_t>(x + 3)][static_cast<std::size_t>(y + 3)]
          : platform::Ref<platform::GameObject>();
  const float face = marker != nullptr ? marker->transform()->position().y + 0.1f : gm.Geometry().groundHeight + 0.2f;
  constexpr float kGrid[] = {0.0f, 0.2f, -0.2f, 0.4f, -0.4f};
  for (float dx : kGrid)
    for (float dy : kGrid) points.push_back(screen(face, dx, dy));
  std::optional<platform::Vector3> reaching, unhidden;
  for (std::size_t k = 0; k < points.size(); ++k) {
    const platform::Vector3& s = points[k];
    const Reach r = reach(s);
    if (r == Reach::Cell) {
      if (firm(s)) return {s.x, s.y};
      if (!reaching) reaching = s;
    }
    if (r == Reach::Free && k < topPoints && !unhidden) unhidden = s;
  }
  // No firm point: the first that reaches the cell, else one that reaches
  // neither a worker nor another cell, else the top's centre.
  const platform::Vector3 s = reaching ? *reaching : unhidden ? *unhidden : points.front();
  return {s.x, s.y};
}

}  // namespace game::scenes
