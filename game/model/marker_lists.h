#pragma once
// The marker lists and marked cells. A list that no one has filled
// yet is an empty list (there is no separate "no list" state), and a match
// reset replaces every list by a new empty one.
#include <array>
#include <vector>

#include "game/model/board_types.h"

namespace game {

struct MarkerLists {
  std::array<std::vector<Vector2>, kMaxPlayers> guardedCellLists;  // per-player lists B
  std::vector<Vector3> markedCells;  // (x, y) a cell, z a value kept with it
  std::array<std::vector<Vector2>, kMaxPlayers> linkedCellLists;  // per-player lists A, linked cells
  std::vector<Vector2> markerPoints;  // cells no build may use

  void ResetForMatch() { *this = MarkerLists{}; }
  friend bool operator==(const MarkerLists&, const MarkerLists&) = default;
};

}  // namespace game
