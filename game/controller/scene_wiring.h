#pragma once
// What the scene builders hand the match controller once, as they build the
// match scene: the prefabs of the pieces it places, the scene objects and
// labels it shows, the board's measures. The controller keeps them in its
// scene settings and presentation groups (GameManager::UseMatchSceneObjects,
// GameManager::UseBoardPieces).
#include <array>

#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace game {

struct MatchSceneObjects {
  platform::Ref<platform::GameObject> reportPanel;
  platform::Ref<platform::GameObject> blockPrefabLevel1;
  platform::Ref<platform::GameObject> blockPrefabLevel2;
  platform::Ref<platform::GameObject> blockPrefabLevel3;
  platform::Ref<platform::GameObject> domePrefab;
  platform::Ref<platform::GameObject> cellPrefab;
  // The object whose taps are the board's cell taps.
  platform::Ref<platform::Object> cellInputTarget;
  // A turn whose only way on is the resign text is lost by force.
  bool autoResignEnabled = false;
  platform::Ref<platform::GameObject> areaTokenPrefab;
  platform::Ref<platform::GameObject> directionIndicatorPrefab;
  // The marker the claimed-cells hint shows and hides, and its prefab.
  platform::Ref<platform::GameObject> claimedCellsMarkerPrefab;
  platform::Ref<platform::GameObject> claimedCellsMarker;
  platform::Ref<platform::GameObject> tokenCellMarkerPrefab;
  platform::Ref<platform::GameObject> tokenCellMarker;
  platform::Ref<platform::Text> playerInfoLabel;
  platform::Ref<platform::Text> statusLabel;
};

struct BoardPieceSettings {
  float cellSize = 1.0f;       // distance between neighbouring cell centres
  float groundHeight = 0.0f;   // base height of a stack
  // The top of a stack of one, two and three levels, and of a dome.
  std::array<float, 4> levelHeights{};
  platform::Ref<platform::GameObject> cellPrefab;
  // Every worker slot a player may fill gets this prefab.
  platform::Ref<platform::GameObject> workerPrefab;
  int workerSlots = 0;
};

}  // namespace game
