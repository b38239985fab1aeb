#pragma once
// Board geometry of the presented pieces.

namespace game {

struct BoardGeometryState {
  float cellSize = 1.0f;     // distance between neighbouring cell centres (scene setting)
  float groundHeight = 0.0f;  // base height of a stack (scene setting)
  float levelHeight1 = 0.0f;
  float levelHeight2 = 0.0f;
  float levelHeight3 = 0.0f;
  float domeHeight = 0.0f;
  float placementScale = 1.0f;  // match reset: 1

  void ResetForMatch() { placementScale = 1.0f; }
};

}  // namespace game
