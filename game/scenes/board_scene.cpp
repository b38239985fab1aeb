// The board pieces of the match scene: the cell, worker, block and dome
// prefabs, the board, the cell grid, the cameras and the HUD.
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/camera.h"
#include "platform/core/debug.h"
#include "platform/core/scene.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "game/board/board_cell_input.h"
#include "game/names/board_config.h"
#include "game/board/board_meshes.h"
#include "game/board/camera_controllers.h"
#include "game/board/cell_marker.h"
#include "game/board/direction_marker.h"
#include "game/names/player_colours.h"
#include "game/board/player_hud.h"
#include "game/board/board_worker.h"
#include "game/names/board_object_names.h"
#include "game/controller/game_manager.h"
#include "game/controller/scene_wiring.h"
#include "game/names/shared_texts.h"
#include "game/effects/effect_config.h"
#include "game/panels/direction_rings.h"
#include "game/scenes/match_scene.h"
#include "game/scenes/player_panel_summary.h"
#include "game/model/board_geometry_state.h"
#include "game/model/board_state.h"

namespace game::scenes {

namespace {

using platform::Color;
using platform::GameObject;
using platform::Ref;
using platform::Vector3;

// Board geometry of the scene.
constexpr float kCellSize = 4.0f;
constexpr float kLevelHeights[4] = {1.2f, 1.0f, 0.8f, 0.7f};
// The building pieces: each level narrower than the one below, in light
// stone tones of their own; the dome a clear blue, as wide as it can be on
// the top level and a little taller than a level.
constexpr float kPieceWidths[4] = {0.9f * kCellSize, 0.8f * kCellSize, 0.7f * kCellSize, 0.65f * kCellSize};
constexpr float kDomeShapeHeight = 1.0f;
constexpr Color kPieceColours[4] = {
    {0.90f, 0.86f, 0.76f, 1}, {0.72f, 0.74f, 0.76f, 1}, {0.82f, 0.68f, 0.50f, 1}, {0.33f, 0.60f, 0.95f, 1}};
// The board: stone tiles in two calm green tones on a green base that shows
// between them.
constexpr float kTileWidth = 0.92f * kCellSize;
constexpr float kTileDepth = 0.3f;
constexpr float kTileBevel = 0.1f;
constexpr Color kTileColours[2] = {{0.72f, 0.77f, 0.64f, 1}, {0.64f, 0.71f, 0.57f, 1}};
constexpr Color kBaseColour{0.26f, 0.44f, 0.29f, 1};
constexpr float kBaseMargin = 0.8f;
constexpr float kBaseTop = -0.14f;
constexpr float kBaseHeight = 0.5f;
// The worker figure, as tall as its collider and a little narrower.
constexpr float kWorkerHeight = 2.4f;
constexpr float kWorkerWidth = 0.4f * kCellSize;
// The selected worker's ring: bright, wider than the figure's base.
constexpr Color kSelectionColour{1.0f, 0.92f, 0.30f, 1};
// The light: a warm sun from behind the standard view's left shoulder, and
// a cool ambient at the level the camera reset keeps (3.13 times this).
constexpr Color kSunColour{1.0f, 0.97f, 0.90f, 1};
constexpr Vector3 kSunAngles{45.0f, effects::kStandardRigYaw - 35.0f, 0.0f};
constexpr float kSunIntensity = 0.85f;
constexpr Color kAmbientColour{0.11f, 0.115f, 0.13f, 1};
constexpr float kAmbientIntensity = 3.13f;
constexpr std::string_view kSunName = "Sun";
// The board camera's distance behind the rig's centre at level (the drag
// controller's value for an untilted rig).
constexpr float kCameraBack = 37.0f;
// The rig's name is the one the camera reset and the worker focus look for.
static_assert(kCameraMountName == effects::kCameraRigName);

std::string S(std::string_view text) { return std::string(text); }

Ref<GameObject> Child(const Ref<GameObject>& parent, std::string_view name, Vector3 local = {}) {
  auto child = GameObject::New(S(name));
  child->transform()->SetParent(parent->transform(), false);
  child->transform()->set_localPosition(local);
  return child;
}

Ref<platform::Material> Coloured(const Color& c) {
  auto m = platform::Material::New();
  m->set_color(c);
  return m;
}

// A shape drawn in its colour.
Ref<platform::MeshRenderer> Look(const Ref<GameObject>& object, const Ref<platform::Mesh>& mesh, const Color& colour) {
  object->AddComponent<platform::MeshFilter>()->set_sharedMesh(mesh);
  auto renderer = object->AddComponent<platform::MeshRenderer>();
  renderer->set_sharedMaterial(Coloured(colour));
  return renderer;
}

// The indicators' flat shapes.
enum class Mark { kRing, kDisc, kArrow };
constexpr float kMarkThickness = 0.05f;

Ref<platform::Mesh> MarkMesh(Mark mark, float size) {
  switch (mark) {
    case Mark::kRing:
      return board_meshes::Ring(0.5f * size, 0.34f * size, kMarkThickness);
    case Mark::kDisc:
      return board_meshes::Disc(0.5f * size, kMarkThickness);
    case Mark::kArrow:
      break;
  }
  return board_meshes::Arrow(size, 0.6f * size, kMarkThickness);
}

// The yaw that turns +z to the board step (dx, dy).
float YawOf(const std::array<int, 2>& step) {
  return std::atan2(static_cast<float>(step[0]), static_cast<float>(step[1])) * platform::Mathf::Rad2Deg;
}

// An indicator: a slider 0..100 with a radial fill image, shown while above 0
// as a flat ring, disc or arrow (turned by `yaw`).
Ref<platform::Slider> Indicator(const Ref<GameObject>& parent, std::string_view name, Vector3 local,
                                const Color& colour, float size, Mark mark = Mark::kRing, float yaw = 0.0f) {
  auto object = Child(parent, name, local);
  auto slider = object->AddComponent<platform::Slider>();
  slider->set_maxValue(100.0f);
  auto fill = Child(object, "Fill");
  auto image = fill->AddComponent<platform::Image>();
  image->set_type(platform::Image::Type::Filled);
  auto look = object->AddComponent<IndicatorLook>();
  look->slider = slider;
  look->fill = Look(fill, MarkMesh(mark, size), colour);
  fill->transform()->set_localEulerAngles({0.0f, yaw, 0.0f});
  look->fill->set_enabled(false);
  return slider;
}

// A building piece: its model child draws a block (or the dome) that stands
// on the piece's origin, since the build effects place a piece (and its
// model) by its foot.
Ref<GameObject> BuildBuildingPrefab(std::string_view name, int level) {
  const auto k = static_cast<std::size_t>(level);
  auto piece = GameObject::New(S(name));
  auto model = Child(piece, "Model");
  const Ref<platform::Mesh> mesh = level < 3 ? board_meshes::Block(kPieceWidths[k], kLevelHeights[k], level + 1)
                                             : board_meshes::Dome(0.5f * kPieceWidths[k], kDomeShapeHeight);
  model->AddComponent<platform::MeshFilter>()->set_sharedMesh(mesh);
  model->AddComponent<platform::MeshRenderer>()->set_sharedMaterial(Coloured(kPieceColours[k]));
  return piece;
}

// The movable area of the card that claims four cells: a frame around the
// two-by-two cells whose corner point it stands on, in the rings' gold,
// which no player wears; its tracker pulses the rings the interface shows.
Ref<GameObject> BuildAreaToken() {
  constexpr float kBar = 0.12f * kCellSize;  // the frame's width
  constexpr float kThickness = 0.05f;
  auto area = GameObject::New("Zone");
  const float half = kCellSize - 0.5f * kBar;
  const struct {
    float x, z, width, length;
  } bars[4] = {{-half, 0.0f, kBar, 2.0f * kCellSize}, {half, 0.0f, kBar, 2.0f * kCellSize},
               {0.0f, -half, 2.0f * kCellSize, kBar}, {0.0f, half, 2.0f * kCellSize, kBar}};
  auto material = platform::Material::New();
  material->set_color(ring_config::kAreaColour);
  for (const auto& bar : bars) {
    auto piece = Child(area, "Frame", {bar.x, 0.0f, bar.z});
    piece->AddComponent<platform::MeshFilter>()->set_sharedMesh(
        board_meshes::Slab(bar.width, bar.length, kThickness, 0.01f));
    piece->AddComponent<platform::MeshRenderer>()->set_sharedMaterial(material);
  }
  area->AddComponent<TransformTracker>();
  return area;
}

// A cell's glow: small slow sparks close over the cell, played when the
// cell is a target.
Ref<platform::ParticleSystem> Sparks(const Ref<GameObject>& object) {
  auto system = object->AddComponent<platform::ParticleSystem>();
  auto main = system->main();
  main.set_playOnAwake(false);
  main.set_startSize(platform::MinMaxCurve(0.3f));
  main.set_startSpeed(platform::MinMaxCurve(0.8f));
  main.set_startLifetime(platform::MinMaxCurve(1.2f));
  system->emission().set_rateOverTimeMultiplier(6.0f);
  return system;
}

Ref<GameObject> BuildCellPrefab() {
  auto cell = GameObject::New("Cell");
  auto collider = cell->AddComponent<platform::BoxCollider>();
  collider->set_size({kCellSize, 0.2f, kCellSize});
  cell->AddComponent<CellColumn>();
  cell->AddComponent<BoardCellInput>();
  auto marker = cell->AddComponent<CellMarker>();
  const float r = kCellSize * 0.38f;
  for (int d = 0; d < 8; ++d) {
    const auto& step = board_config::kDirectionSteps[static_cast<std::size_t>(d)];
    marker->directionMarks[static_cast<std::size_t>(d)] =
        Indicator(cell, "Mark" + std::to_string(d), {-step[0] * r, 0.15f, -step[1] * r}, Color::yellow(), 0.9f,
                  Mark::kArrow, YawOf(step));
  }
  auto glow = Child(cell, "Glow", {0.0f, 0.3f, 0.0f});
  marker->glow = Sparks(glow);
  for (std::string_view name : {board_config::kMarkerGlowChildA, board_config::kMarkerGlowChildB,
                                board_config::kMarkerGlowChildC}) {
    Sparks(Child(glow, name));
  }
  auto holder = Child(cell, board_config::kMarkerSliderHolder, {0.0f, 0.2f, 0.0f});
  marker->choiceSlider = Indicator(holder, board_config::kMarkerChoiceSlider, {}, Color::green(), kCellSize * 0.6f);
  marker->removalSlider = Indicator(holder, board_config::kMarkerRemovalSlider, {}, Color::red(), kCellSize * 0.5f, Mark::kDisc);
  marker->farStepSlider = Indicator(holder, board_config::kMarkerFarStepSlider, {}, Color::cyan(), kCellSize * 0.7f);
  return cell;
}

Ref<GameObject> BuildWorkerPrefab() {
  auto piece = GameObject::New("Worker");
  piece->set_tag("Worker");
  auto collider = piece->AddComponent<platform::BoxCollider>();
  collider->set_size({kCellSize * 0.5f, 2.4f, kCellSize * 0.5f});
  collider->set_center({0.0f, 1.2f, 0.0f});
  // The figure's model keeps its centre half way up, as the effects that
  // turn or pulse it expect; the figure stands on the piece's origin.
  auto model = Child(piece, "Model", {0.0f, 0.5f * kWorkerHeight, 0.0f});
  Look(model,
       board_meshes::Shifted(board_meshes::WorkerFigure(kWorkerHeight, kWorkerWidth),
                             {0.0f, -0.5f * kWorkerHeight, 0.0f}),
       Color::white());
  model->AddComponent<MeshOutlineEffect>();
  auto w = piece->AddComponent<WorkerPiece>();
  for (std::size_t m = 0; m < 6; ++m) w->colourMaterials[m] = Coloured(player_colours::PieceColour(m));
  // The selection's ring on the ground under the figure, hidden until the
  // piece is selected: lifted clear of the top it stands on (a piece stands
  // a little into its block's top band) and no wider than the top level.
  auto ring = Child(piece, "SelectionRing", {0.0f, 0.09f, 0.0f});
  auto selection = piece->AddComponent<SelectionLook>();
  selection->ring = Look(ring, board_meshes::Ring(0.34f * kCellSize, 0.225f * kCellSize, 0.06f), kSelectionColour);
  selection->ring->set_enabled(false);
  selection->figure = model->transform();
  selection->figureRest = model->transform()->localPosition();
  auto set = [&](std::array<Ref<platform::Slider>, 8>& indicators, std::string_view name, const Color& colour,
                 float lift, Mark mark) {
    for (int d = 0; d < 8; ++d) {
      const auto& step = board_config::kDirectionSteps[static_cast<std::size_t>(d)];
      indicators[static_cast<std::size_t>(d)] =
          Indicator(piece, S(name) + std::to_string(d), {step[0] * kCellSize, lift, step[1] * kCellSize}, colour,
                    kCellSize * 0.55f, mark, YawOf(step));
    }
  };
  set(w->moveIndicators, "Move", Color::green(), 0.2f, Mark::kRing);
  set(w->cellActionIndicators, "CellAction", Color::magenta(), 0.25f, Mark::kDisc);
  w->centreIndicator =
      Indicator(piece, "Centre", {0.0f, 0.25f, 0.0f}, Color::magenta(), kCellSize * 0.55f, Mark::kDisc);
  set(w->neighbourIndicators, "Neighbour", Color::red(), 0.3f, Mark::kRing);
  set(w->cardMoveIndicators, "CardMove", Color::cyan(), 0.35f, Mark::kRing);
  set(w->directionIndicators, "Direction", Color::yellow(), 0.4f, Mark::kArrow);
  for (std::size_t d = 0; d < 8; ++d) {
    const auto& step = board_config::kDirectionSteps[d];
    w->moveIndicatorOffsets[d] = {step[0] * kCellSize, 0.2f, step[1] * kCellSize};
    w->cellActionIndicatorOffsets[d] = {step[0] * kCellSize, 0.25f, step[1] * kCellSize};
  }
  return piece;
}

Ref<GameObject> Prefab(std::string_view path) { return platform::Resources::Load<GameObject>(S(path)); }

}  // namespace

void RegisterBoardPiecePrefabs() {
  // The analysis board's direction arrows and the direction display's arrow
  // are turned by the direction table's yaws.
  platform::Resources::RegisterPrefab(S(kCellPrefab), [] { return BuildCellPrefab(); });
  platform::Resources::RegisterPrefab(S(kWorkerPrefab), [] { return BuildWorkerPrefab(); });
  platform::Resources::RegisterPrefab(S(kBlockLevel1Prefab), [] { return BuildBuildingPrefab("BlockLevel1", 0); });
  platform::Resources::RegisterPrefab(S(kBlockLevel2Prefab), [] { return BuildBuildingPrefab("BlockLevel2", 1); });
  platform::Resources::RegisterPrefab(S(kBlockLevel3Prefab), [] { return BuildBuildingPrefab("BlockLevel3", 2); });
  platform::Resources::RegisterPrefab(S(kDomePrefab), [] { return BuildBuildingPrefab("Dome", 3); });
  platform::Resources::RegisterPrefab(S(kAreaTokenPrefab), [] { return BuildAreaToken(); });
  platform::Resources::RegisterPrefab(S(kDirectionIndicatorPrefab), [] {
    return direction_marker::Make("DirectionIndicator", direction_marker::kLength, 0.0f, direction_marker::kColour,
                                  direction_marker::kTableYaw);
  });
  platform::Resources::RegisterPrefab(S(kBlockedStepMarkerPrefab), [] {
    return direction_marker::Make("BlockedStepMarker", direction_marker::kLength, 0.0f, direction_marker::kColour,
                                  direction_marker::kTableYaw);
  });
  platform::Resources::RegisterPrefab(S(kPickDirectionMarkerPrefab), [] {
    return direction_marker::Make("PickDirectionMarker", direction_marker::kSecondLength, direction_marker::kSecondLift,
                                  direction_marker::kSecondColour, direction_marker::kTableYaw);
  });
}

void BuildBoardPieces(GameManager& gm) {
  if (platform::LayerMask::NameToLayer(board_config::kShieldLayerName) < 0) {
    platform::LayerMask::DefineLayer(board_config::kShieldLayer, S(board_config::kShieldLayerName));
  }
  BoardPieceSettings pieces;
  pieces.cellSize = kCellSize;
  pieces.groundHeight = 0.0f;
  pieces.levelHeights = {kLevelHeights[0], kLevelHeights[1], kLevelHeights[2], kLevelHeights[3]};
  pieces.cellPrefab = Prefab(kCellPrefab);
  // One worker prefab per slot a player may fill (cards add up to two).
  pieces.workerPrefab = Prefab(kWorkerPrefab);
  pieces.workerSlots = 4;
  gm.UseBoardPieces(pieces);

  // The board: its renderer gives the cell input its cell size.
  auto board = GameObject::Find(kBoardObjectName);
  if (board == nullptr) board = GameObject::New(S(kBoardObjectName));
  if (board->GetComponent<platform::Renderer>() == nullptr) {
    // Its bounds give the cell size; the tiles are what is drawn.
    Look(board, platform::Mesh::Box({5.0f * kCellSize, 0.1f, 5.0f * kCellSize}), kBaseColour)->set_enabled(false);
  }
  // The base under the tiles, showing between them and around the board: a
  // square under each tile and a margin of pieces around them, so that each
  // part lies close to what stands on it.
  if (board->transform()->Find("Base") == nullptr) {
    auto base = Child(board, "Base");
    const Vector3 down{0.0f, kBaseTop - kBaseHeight, 0.0f};
    // Along one axis: a cell's width inside the board, the margin outside.
    auto span = [](int i) { return std::abs(i) <= kBoardMax ? kCellSize : kBaseMargin; };
    auto centre = [](int i) {
      const float edge = (kBoardMax + 0.5f) * kCellSize + 0.5f * kBaseMargin;
      return std::abs(i) <= kBoardMax ? kCellSize * static_cast<float>(i) : (i < 0 ? -edge : edge);
    };
    for (int x = kBoardMin - 1; x <= kBoardMax + 1; ++x) {
      for (int y = kBoardMin - 1; y <= kBoardMax + 1; ++y) {
        Look(Child(base, "Base" + std::to_string(x + 3) + "_" + std::to_string(y + 3), {centre(x), 0.0f, centre(y)}),
             board_meshes::Shifted(board_meshes::Slab(span(x), span(y), kBaseHeight, 0.0f), down), kBaseColour);
      }
    }
  }
  // At the origin: the pieces and markers under it are placed in its frame,
  // board coordinates times the cell size.
  board->transform()->set_position({0.0f, 0.0f, 0.0f});
  if (GameObject::Find(config::kCellsContainerName) == nullptr) GameObject::New(S(config::kCellsContainerName));
  for (int gx = 0; gx < kMarkerGridSize; ++gx) {
    for (int gy = 0; gy < kMarkerGridSize; ++gy) {
      gm.CreateCellObject(gx, gy);
      if (auto cell = gm.Board().cellMarkers[static_cast<std::size_t>(gx)][static_cast<std::size_t>(gy)]) {
        auto input = cell->GetComponent<BoardCellInput>();
        if (input != nullptr) input->gameManager = Ref<GameManager>(&gm);
        // The outer ring takes taps but is not drawn.
        if (!IsOnBoard(gx - 3, gy - 3)) continue;
        // The tile belongs to the board, not to the cell's tap object, which a
        // placement takes away when it claims the cell.
        const std::string tileName = "Tile" + std::to_string(gx) + "_" + std::to_string(gy);
        if (board->transform()->Find(tileName) != nullptr) continue;
        auto tile = Child(board, tileName,
                          {kCellSize * static_cast<float>(gx - 3), 0.0f, kCellSize * static_cast<float>(gy - 3)});
        Look(tile, board_meshes::Tile(kTileWidth, kTileDepth, kTileBevel), kTileColours[(gx + gy) % 2]);
      }
    }
  }

  // The light the renderer shades the faces by: one sun and the ambient.
  bool lit = false;
  for (const Ref<platform::Light>& light : platform::Object::FindObjectsOfType<platform::Light>()) {
    lit = lit || light->type() == platform::LightType::Directional;
  }
  if (!lit) {
    auto sun = GameObject::New(S(kSunName));
    sun->transform()->set_localEulerAngles(kSunAngles);
    auto light = sun->AddComponent<platform::Light>();
    light->set_type(platform::LightType::Directional);
    light->set_color(kSunColour);
    light->set_intensity(kSunIntensity);
  }
  platform::RenderSettings::set_ambientLight(kAmbientColour);
  platform::RenderSettings::set_ambientIntensity(kAmbientIntensity);

  // The board camera on its rig, in the match's standard view (the one the
  // camera reset puts back): the rig at the board's centre carries the yaw
  // and a drag's tilt, the camera alone the downward angle. The camera
  // stands back by the drag controller's distance at level and high enough
  // for that angle to look at the board's centre, so that every tilt of the
  // rig turns the view about the board.
  auto mount = GameObject::New(S(kCameraMountName));
  mount->transform()->set_position(Vector3::zero());
  mount->transform()->set_localEulerAngles({0.0f, effects::kStandardRigYaw, 0.0f});
  const float height = kCameraBack * std::tan(effects::kStandardCameraPitch * platform::Mathf::Deg2Rad);
  auto cameraObject = Child(mount, "BoardCamera", {0.0f, height, -kCameraBack});
  cameraObject->transform()->set_localEulerAngles({effects::kStandardCameraPitch, 0.0f, 0.0f});
  cameraObject->set_tag("MainCamera");
  auto camera = cameraObject->AddComponent<platform::Camera>();
  // A perspective view, narrow enough for the board to fill the middle of the
  // screen with room for a worker on a tower in any corner.
  camera->set_fieldOfView(30.0f);
  camera->set_backgroundColor({0.12f, 0.14f, 0.2f, 1.0f});
  cameraObject->AddComponent<CameraTouchController>();
  cameraObject->AddComponent<CameraPinchZoom>();
  // The orbit camera, a second view the scene can switch to.
  auto orbitObject = GameObject::New(S(kOrbitCameraName));
  orbitObject->transform()->set_position({-20.0f, 20.0f, -10.0f});
  auto orbitCamera = orbitObject->AddComponent<platform::Camera>();
  orbitCamera->set_enabled(false);
  auto orbit = orbitObject->AddComponent<CameraOrbitZoom>();
  orbit->target = board->transform();
  orbit->boardCamera = orbitCamera;

  // The players' HUD.
  auto canvas = GameObject::Find(config::kInterfaceRootName);
  if (canvas == nullptr) canvas = GameObject::New(S(config::kInterfaceRootName));
  // An interface object over the whole screen, so that its panels keep to
  // the screen's corners.
  auto hudObject = GameObject::NewUI(S(board_config::kHudObjectName));
  hudObject->transform()->SetParent(canvas->transform(), false);
  auto hud = hudObject->AddComponent<PlayerHud>();
  hud->BuildPanels();
  hud->overlayGroup = Child(hudObject, "Overlay")->AddComponent<platform::CanvasGroup>();
  auto sidePanel = GameObject::NewUI("SidePanel");
  sidePanel->transform()->SetParent(hudObject->transform(), false);
  hud->sidePanel = sidePanel->AddComponent<SlidingPanel>();
  hud->gameManager = Ref<GameManager>(&gm);
  gm.AttachHud(hud);
  // Each panel's power and worker count, under it.
  AddPlayerPanelSummaries(*hud, gm);
}

Ref<Worker> PlaceWorkerPiece(GameManager& gm, int player, int slot, int x, int y) {
  const Ref<GameObject> prefab = Prefab(kWorkerPrefab);
  if (prefab == nullptr) {
    platform::Debug::LogWarning("worker piece: no worker prefab");
    return nullptr;
  }
  const float h = gm.GetBuildingHeight(static_cast<float>(IsOnBoard(x, y) ? gm.Board().HeightAt(x, y) : 0));
  const Vector3 at{gm.Geometry().cellSize * static_cast<float>(x), h, gm.Geometry().cellSize * static_cast<float>(y)};
  Ref<GameObject> piece = platform::Object::Instantiate(prefab, at, platform::Quaternion::identity());
  piece->set_name("Worker" + std::to_string(player) + "_" + std::to_string(slot));
  Ref<Worker> w = piece->GetComponent<Worker>();
  w->index = slot;
  w->cellX = x;
  w->cellY = y;
  w->colour = player_colours::kSeatColours[static_cast<std::size_t>(player) % player_colours::kSeatColours.size()].ToColor();
  w->gameManager = Ref<GameManager>(&gm);
  w->ApplyStateMaterials();
  return w;
}

}  // namespace game::scenes
