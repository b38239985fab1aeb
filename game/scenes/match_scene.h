#pragma once
// The match scene: its prefabs and the builder that creates the objects the
// match controller's scene settings name, wired to the controller.
#include <cstdint>
#include <string_view>

#include "game/names/scene_names.h"
#include "platform/core/object.h"

namespace game {
class GameManager;
class Worker;
}  // namespace game

namespace game::scenes {

// The controller object's scene id: every device's match scene builds its
// own controller, and the host's synchronised state reaches the others'
// through it.
inline constexpr std::uint32_t kControllerSceneId = 1;

// Resource paths of the match scene's prefabs.
inline constexpr std::string_view kBlockLevel1Prefab = "Match/BlockLevel1";
inline constexpr std::string_view kBlockLevel2Prefab = "Match/BlockLevel2";
inline constexpr std::string_view kBlockLevel3Prefab = "Match/BlockLevel3";
inline constexpr std::string_view kDomePrefab = "Match/Dome";
inline constexpr std::string_view kCellPrefab = "Match/Cell";
inline constexpr std::string_view kDirectionIndicatorPrefab = "Match/DirectionIndicator";
inline constexpr std::string_view kClaimedCellsMarkerPrefab = "Match/PointMarkerA";
inline constexpr std::string_view kTokenCellMarkerPrefab = "Match/PointMarkerB";
// The analysis board's arrows for its two direction cards.
inline constexpr std::string_view kBlockedStepMarkerPrefab = "Match/BlockedStepMarker";
inline constexpr std::string_view kPickDirectionMarkerPrefab = "Match/PickDirectionMarker";
// The movable area of the card that claims four cells before play.
inline constexpr std::string_view kAreaTokenPrefab = "Match/AreaToken";
// Its rings on the interface (in the tracker's order: x - 1, x + 1, z - 1,
// z + 1) and the button that confirms where it stands.
inline constexpr std::string_view kAreaRingsName = "AreaRings";
inline constexpr std::string_view kAreaRingNames[4] = {"AreaRingXMinus", "AreaRingXPlus", "AreaRingZMinus",
                                                       "AreaRingZPlus"};

// Names of scene objects that nothing looks up by name but tests read.
inline constexpr std::string_view kBoardObjectName = "Board";
inline constexpr std::string_view kPlayerInfoLabelName = "PlayerInfoLabel";
inline constexpr std::string_view kStatusLabelName = "StatusLabel";
inline constexpr std::string_view kReportPanelName = "ReportPanel";

inline constexpr std::string_view kWorkerPrefab = "Match/Worker";
// The board camera's parent, which the drag turns and the camera reset and
// the worker focus find by this name.
inline constexpr std::string_view kCameraMountName = "CameraRig";
inline constexpr std::string_view kOrbitCameraName = "OrbitCamera";

// The movable area's four rings over the board and its confirm button under
// the interface root (the match scene builds them with its interface).
void BuildAreaControls(const platform::Ref<platform::GameObject>& canvas, const platform::Ref<GameManager>& gm);

// Registers the prefabs and the match scene with the engine (idempotent:
// registering again replaces the builders).
void RegisterMatchScene();
// Creates the match scene's objects in the active scene.
void BuildMatchScene();
// In an online match, with the installation's score service configured
// (scores::ServiceCredentials), a score bridge on the wins board on the
// controller's object, initialised as the player set-up screen's, for the
// controller to send the local player's win through; else nothing.
void AttachOnlineScoreBridge(GameManager& gm);
// Gives the controller the board's marks, the HUD's count bubbles and the
// worker pieces (controller/board_ports.h); done once at start-up, again is harmless.
void ConnectBoardPorts();
// The board pieces of the scene, for a controller that exists: the board,
// its 7 by 7 cell objects (each with its tap input and cell marker), the
// board camera on its mount with its drag controller, the orbit camera, and
// the players' HUD; the board geometry's scene settings. The prefabs must be
// registered.
void BuildBoardPieces(GameManager& gm);
// A worker piece of the scene's prefab on board cell (x, y), slot `slot` of
// `player`: at the top of the cell's building, in the player's colour.
platform::Ref<Worker> PlaceWorkerPiece(GameManager& gm, int player, int slot, int x, int y);

}  // namespace game::scenes
