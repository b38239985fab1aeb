#pragma once
// The match scene: its prefabs and the builder that creates the objects the
// match controller's scene settings name, wired to the controller.
#include <string_view>

namespace game::scenes {

inline constexpr std::string_view kMatchSceneName = "Match";

// Resource paths of the match scene's prefabs.
inline constexpr std::string_view kBlockLevel1Prefab = "Match/BlockLevel1";
inline constexpr std::string_view kBlockLevel2Prefab = "Match/BlockLevel2";
inline constexpr std::string_view kBlockLevel3Prefab = "Match/BlockLevel3";
inline constexpr std::string_view kDomePrefab = "Match/Dome";
inline constexpr std::string_view kCellPrefab = "Match/Cell";
inline constexpr std::string_view kDirectionIndicatorPrefab = "Match/DirectionIndicator";
inline constexpr std::string_view kPointMarkerPrefabA = "Match/PointMarkerA";
inline constexpr std::string_view kPointMarkerPrefabB = "Match/PointMarkerB";

// Names of scene objects that nothing looks up by name but tests read.
inline constexpr std::string_view kBoardObjectName = "Board";
inline constexpr std::string_view kPlayerInfoLabelName = "PlayerInfoLabel";
inline constexpr std::string_view kStatusLabelName = "StatusLabel";
inline constexpr std::string_view kReportPanelName = "ReportPanel";

// Registers the prefabs and the match scene with the engine (idempotent:
// registering again replaces the builders).
void RegisterMatchScene();
// Creates the match scene's objects in the active scene.
void BuildMatchScene();

}  // namespace game::scenes
