// Worker slots, cell objects and the tagged markers on board cells: the small
// operations that keep the board's scene objects and the players' slots in
// step with the game.
#include <cmath>
#include <string>

#include "game/controller/undo_and_slots.h"
#include "platform/core/debug.h"
#include "platform/core/transform.h"
#include "game/names/board_object_names.h"
#include "game/records/card_names.h"
#include "game/controller/game_manager.h"
#include "game/controller/marker_grid.h"
#include "game/model/board_geometry_state.h"
#include "game/model/marker_lists.h"
#include "game/model/scene_settings.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"

namespace game {

namespace {

using platform::GameObject;
using platform::Object;
using platform::Ref;

// Removes every entry on (x, y) from a pair list; the other entries keep
// their order. True when something was removed.
bool RemoveCellFrom(std::vector<Vector2>& list, int x, int y) {
  bool removed = false;
  // The index moves on only when nothing was erased, because erasing shifts the next entry into
  // the current place. Stepping on regardless would miss the second of two neighbouring
  // duplicates.
  for (std::size_t i = 0; i < list.size();) {
    if (PointIsCell(list[i], x, y)) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      removed = true;
    } else {
      ++i;
    }
  }
  return removed;
}

// Compares x and y only, so entries of the cell go whatever their z holds.
void RemoveCellFrom(std::vector<Vector3>& list, int x, int y) {
  for (std::size_t i = 0; i < list.size();) {
    if (list[i].x == static_cast<float>(x) && list[i].y == static_cast<float>(y)) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

// Destroys the objects of a tag whose position divided by the cell size is
// exactly the cell (x, y).
void DestroyTaggedOnCell(std::string_view tag, float cellSize, int x, int y) {
  for (const Ref<GameObject>& object : GameObject::FindGameObjectsWithTag(tag)) {
    const Vector3 p = object->transform()->position();
    // World z carries the board's y. With a cell size of 2, a marker at x 4 matches cell 2, while
    // one at 4.5 gives 2.25 and stays.
    if (p.x / cellSize == static_cast<float>(x) && p.z / cellSize == static_cast<float>(y)) Object::Destroy(object);
  }
}

// Setting a layer affects just the one object, so the children are visited in turn, to any depth.
void SetLayerRecursively(const Ref<GameObject>& object, int layer) {
  object->set_layer(layer);
  for (const Ref<platform::Transform>& child : object->transform()->children()) {
    SetLayerRecursively(child->gameObject(), layer);
  }
}

}  // namespace

// The sign is tested before the cast, which would otherwise turn -1 into a very large index.
bool GameManager::UndoAndSlots::IsValidPlayer(const GameManager& gm, int player) {
  return player >= 0 && static_cast<std::size_t>(player) < gm.board.players.size();
}

// Sums workerCount afresh instead of adding a difference, so repeated calls give the same total.
void GameManager::RecountTotalWorkers() {
  int total = 0;
  for (const PlayerState& p : board.players) total += p.workerCount;
  seats.totalWorkers = total;
}

// --- marker removal by cell ---

void GameManager::UndoAndSlots::DestroyTaggedObjectsNear(GameManager& gm, int x, int y, bool destroyObjects) {
  // Despite the method's name, only markers exactly on the cell are destroyed. With destroyObjects
  // false the scene is left alone and just the lists change.
  if (destroyObjects) DestroyTaggedOnCell(config::kDroppedMarkerTag, gm.geometry.cellSize, x, y);
  for (std::vector<Vector2>& list : gm.markers.guardedCellLists) RemoveCellFrom(list, x, y);
}

int GameManager::UndoAndSlots::DestroyTaggedObjectsAt(GameManager& gm, int x, int y, bool destroyObjects) {
  if (destroyObjects) DestroyTaggedOnCell(config::kRaisedMarkerTag, gm.geometry.cellSize, x, y);
  // Ends as the highest list index that lost an entry: if lists 0 and 2 both held the cell, the
  // result is 2. It stays kNone when no list held it, even if a marker object was destroyed.
  int last = kNone;
  for (std::size_t p = 0; p < gm.markers.linkedCellLists.size(); ++p) {
    if (RemoveCellFrom(gm.markers.linkedCellLists[p], x, y)) last = static_cast<int>(p);
  }
  return last;
}

// Takes every named marker on the cell, whatever its name, and then drops the cell from
// markedCells.
void GameManager::UndoAndSlots::DestroyTaggedObjectsAtCell(GameManager& gm, int x, int y) {
  const float size = gm.geometry.cellSize;
  for (const Ref<GameObject>& object : GameObject::FindGameObjectsWithTag(config::kNamedMarkerTag)) {
    const Vector3 p = object->transform()->position();
    if (p.x == size * static_cast<float>(x) && p.z == size * static_cast<float>(y)) Object::Destroy(object);
  }
  RemoveCellFrom(gm.markers.markedCells, x, y);
}

// Removes the named marker's cell from markedCells but leaves the object standing. If several
// markers share the name, the last one found decides the cell.
void GameManager::UndoAndSlots::FindTaggedObjectAtCell(GameManager& gm, std::string_view objectName) {
  // Without a matching marker these values stay, and the removal below finds no board cell to
  // drop.
  int x = kNoCell;
  int y = kNoCell;
  for (const Ref<GameObject>& object : GameObject::FindGameObjectsWithTag(config::kNamedMarkerTag)) {
    if (object->name() != objectName) continue;
    const Vector3 p = object->transform()->position();
    // Truncation goes towards zero, so with a cell size of 2 both 2.0 and 3.9 give cell 1, and
    // -3.9 gives -1. Unlike the exact comparisons above, this accepts a marker standing off its
    // cell's centre.
    x = static_cast<int>(std::trunc(p.x / gm.geometry.cellSize));
    y = static_cast<int>(std::trunc(p.z / gm.geometry.cellSize));
  }
  RemoveCellFrom(gm.markers.markedCells, x, y);
}

// --- worker slots ---

void GameManager::SetThreeWorkerSlots(int player, bool fromNetwork) {
  // Online, the relay's remote call applies it on every device.
  if (seats.isOnline && !fromNetwork) return;
  if (!UndoAndSlots::IsValidPlayer(*this, player)) {
    platform::Debug::LogWarning("three worker slots: no player " + std::to_string(player));
    return;
  }
  PlayerState& p = board.players[static_cast<std::size_t>(player)];
  p.workerCount = 3;
  // All three slots become empty, including those that held a worker, so this belongs before the
  // player's workers are placed. AddOneWorkerSlot is the one that keeps them.
  p.workers.assign(3, nullptr);
  // The total is the sum of the slots, so a second call for the same player
  // (the card resolution and the relay both reach it) adds nothing.
  RecountTotalWorkers();
}

// Each accepted call adds another slot, unlike SetThreeWorkerSlots, so a repeat takes a player
// from 3 to 4. Online, a local call returns without effect and only one flagged as coming from the
// network counts.
void GameManager::UndoAndSlots::AddOneWorkerSlot(GameManager& gm, int player, bool fromNetwork) {
  if (gm.seats.isOnline && !fromNetwork) return;
  if (!UndoAndSlots::IsValidPlayer(gm, player)) {
    platform::Debug::LogWarning("extra worker slot: no player " + std::to_string(player));
    return;
  }
  PlayerState& p = gm.board.players[static_cast<std::size_t>(player)];
  p.workerCount += 1;
  p.workers.resize(p.workers.size() + 1);  // old workers keep their indexes; the new slot is empty
  gm.RecountTotalWorkers();
}

// --- cell objects ---

void GameManager::CreateCellObject(int gridX, int gridY) {
  // The indexes address cellMarkers directly further down, so anything outside the grid is turned
  // away first.
  if (gridX < 0 || gridX >= kMarkerGridSize || gridY < 0 || gridY >= kMarkerGridSize) {
    platform::Debug::LogWarning("cell object: no grid entry " + std::to_string(gridX) + "," + std::to_string(gridY));
    return;
  }
  // The grid is one ring wider than the board, hence an offset of 3 here against 2 for the
  // heights. Grid (4, 2) is board cell (1, -1), whose height is heights[3][1]. That height is
  // cleared even when the prefab turns out to be missing.
  const int x = gridX - 3;
  const int y = gridY - 3;
  // The outer ring of the grid has no height entry.
  if (IsOnBoard(x, y)) board.heights[static_cast<std::size_t>(x + 2)][static_cast<std::size_t>(y + 2)] = 0;
  if (scene.cellPrefab == nullptr) {
    platform::Debug::LogWarning("cell object: no cell prefab");
    return;
  }
  const Vector3 position{geometry.cellSize * static_cast<float>(x), geometry.groundHeight + 0.1f,
                         geometry.cellSize * static_cast<float>(y)};
  Ref<GameObject> cell = Object::Instantiate(scene.cellPrefab, position, platform::Quaternion::identity());
  // RefreshCellMarkers finds the cells to destroy through this table.
  board.cellMarkers[static_cast<std::size_t>(gridX)][static_cast<std::size_t>(gridY)] = cell;
  Ref<CellTapInput> input = cell->GetComponent<CellTapInput>();
  if (input != nullptr) input->cellSize = geometry.cellSize;
  if (Ref<GameObject> container = GameObject::Find(config::kCellsContainerName); container != nullptr) {
    cell->transform()->SetParent(container->transform(), true);
  }
  // Written again after the parenting, so the cell stands at the computed world position whatever
  // the container's own transform.
  cell->transform()->set_position(position);
  cell->set_name(config::CellObjectName(gridX, gridY));
  if (input != nullptr) input->target = scene.cellInputTarget;
  int layer = platform::LayerMask::NameToLayer(config::kBoardCellLayerName);
  // A negative answer means the layer name is not defined yet, so it is defined on first use.
  if (layer < 0) {
    platform::LayerMask::DefineLayer(config::kBoardCellLayer, std::string(config::kBoardCellLayerName));
    layer = config::kBoardCellLayer;
  }
  SetLayerRecursively(cell, layer);
}

// Despite its name this creates nothing: it only destroys the present cells. A cell with a tap
// input is removed through that component, any other directly. The table entries are not cleared
// here.
void GameManager::UndoAndSlots::RefreshCellMarkers(GameManager& gm) {
  for (auto& row : gm.board.cellMarkers) {
    for (Ref<GameObject>& cell : row) {
      if (cell == nullptr) continue;
      if (Ref<CellTapInput> input = cell->GetComponent<CellTapInput>(); input != nullptr) {
        input->DestroySelf();
      } else {
        Object::Destroy(cell);
      }
    }
  }
}

// --- counts and queries ---

int GameManager::UndoAndSlots::PlacementSpacingHolderCount(const GameManager& gm) {
  int count = 0;
  for (const PlayerState& p : gm.board.players) count += cards::Is(p.cardName, cards::PlacementSpacingCard) ? 1 : 0;
  return count;
}

// Answers with the player's own index, not a yes or no. A player out of range and one holding
// another card both give kNone.
int GameManager::UndoAndSlots::PlacementSpacingHolderOrNone(const GameManager& gm, int player) {
  if (!UndoAndSlots::IsValidPlayer(gm, player)) return kNone;
  return cards::Is(gm.board.players[static_cast<std::size_t>(player)].cardName, cards::PlacementSpacingCard) ? player
                                                                                                        : kNone;
}

// Height is ignored and x and z must be exactly equal, so callers need coordinates computed the
// same way as the worker's position. Empty slots are skipped.
bool GameManager::UndoAndSlots::IsWorkerAtPosition(const GameManager& gm, float x, float /*y*/, float z) {
  for (const PlayerState& p : gm.board.players) {
    for (const Ref<Worker>& w : p.workers) {
      if (w == nullptr) continue;
      const Vector3 at = w->transform()->position();
      if (at.x == x && at.z == z) return true;
    }
  }
  return false;
}

}  // namespace game
