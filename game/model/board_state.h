#pragma once
// The presented board and the players.
#include <array>
#include <vector>

#include "platform/core/object.h"
#include "game/model/board_types.h"
#include "game/model/player_state.h"

namespace game {

struct BoardState {
  // Per-cell marker and highlight objects, [x + 3][y + 3].
  std::array<std::array<platform::Ref<platform::GameObject>, kMarkerGridSize>, kMarkerGridSize> cellMarkers;
  // The players, `playerCount` of them once the match start-up has run.
  std::vector<PlayerState> players;
  // Building height per cell: 0 to 3 levels, 4 = dome.
  BoardTable<int> heights{};
  // Rotation of the building pieces per cell, a multiple of 90 degrees.
  BoardTable<float> cellRotations{};
  // Per-cell flag of the placement and action routines (kept across matches).
  BoardTable<bool> cellFlags{};

  int HeightAt(int x, int y) const { return heights[x + 2][y + 2]; }

  void ResetForMatch() {
    cellMarkers = {};
    heights = {};
    cellRotations = {};
  }
};

}  // namespace game
