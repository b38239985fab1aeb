#pragma once
// The board spawner of the analysis tools in the match scene: eight display
// pieces and the measured building heights (start-up), the visible board
// rebuilt from the analysis panel's 25 cell fields with the card cells of
// that position written into the match controller, and the teardown that
// closes the computer opponent's turn log and winds the online match down
// through the stored match state.
//
// Main thread only.
#include <array>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace game {

class GameManager;
class AIController;

namespace board_spawner_config {
inline constexpr float kGroundHeight = 3.582772f;
inline constexpr float kCellSize = 2.53366f;
// Each block stands 0.95 of its height above the one below (they overlap).
inline constexpr float kStackOverlap = 0.95f;
inline constexpr float kMarkerLift = 0.2f;
// The eight display pieces: names and tags, four per player.
inline constexpr std::array<std::string_view, 8> kPieceNames = {
    "DisplayPiece0_0", "DisplayPiece0_1", "DisplayPiece0_2", "DisplayPiece0_3",
    "DisplayPiece1_0", "DisplayPiece1_1", "DisplayPiece1_2", "DisplayPiece1_3"};
inline constexpr std::array<std::string_view, 8> kPieceTags = {
    "DisplayPieceA", "DisplayPieceB", "DisplayPieceC", "DisplayPieceD",
    "DisplayPieceE", "DisplayPieceF", "DisplayPieceG", "DisplayPieceH"};
// Tags of what a rebuild places (and clears first).
inline constexpr std::string_view kBoardBlockTag = "DisplayBlock";
inline constexpr std::string_view kMarkerGroupTag = "DisplayMarkerCell";
inline constexpr std::string_view kTrackerTag = "DisplayTracker";
}  // namespace board_spawner_config

class BoardSpawner : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::GameObject> level1Prefab;
  platform::Ref<platform::GameObject> level2Prefab;
  platform::Ref<platform::GameObject> level3Prefab;
  platform::Ref<platform::GameObject> domePrefab;
  platform::Ref<platform::GameObject> piecePrefab;
  platform::Ref<platform::GameObject> guardedMarkerPrefab;
  platform::Ref<platform::GameObject> linkedMarkerPrefab;
  platform::Ref<platform::GameObject> markerGroupPrefab;
  platform::Ref<platform::GameObject> markedCellPrefab;
  platform::Ref<platform::GameObject> trackerPrefab;
  std::array<float, 4> levelHeights{};
  float groundHeight = 0.0f;
  float cellSize = 0.0f;
  std::array<platform::Ref<platform::GameObject>, 8> pieces;
  platform::Ref<GameManager> gameManager;
  platform::Ref<AIController> aiController;

  // Start-up: the constants, the four building heights, the eight pieces.
  void SetupRenderers();
  // The height at which something stands on a stack of `level` levels.
  float GetStackHeight(float level) const;
  // Clears the tagged board objects and rebuilds them from the panel.
  void BuildBoardFromPanel();
  // Teardown: closes the turn log when the log switch is on and stores the
  // wind-down value in the online match state.
  void ApplyConfig();

  void Start() override { SetupRenderers(); }
  void OnDestroy() override { ApplyConfig(); }

 private:
  platform::Ref<platform::GameObject> Place(const platform::Ref<platform::GameObject>& prefab,
                                            const platform::Vector3& at, std::string_view tag);
  void PlaceMarker(char symbol, int x, int y, float stackTop);
};

}  // namespace game
