/*
 * Gives tests a controller to act on: it builds the board and its pieces, fakes taps and drags,
 * steps the engine's frames and reads back what was shown or logged. The helpers find scene
 * objects by their configured names, so the panels, indicators and HUD made here are the ones the
 * queries look up later. Controller state is written through ControllerFields and read through the
 * controller's own accessors. Calls that project onto the screen need a main camera, and
 * ReadyForTaps needs the player to move to be set beforehand.
 */
#include "game/testing/controller_fixture.h"
#include "game/board/player_hud.h"
#include "game/board/animated_popup.h"

#include <fstream>
#include <sstream>

#include "rules/game_state.h"
#include "game/names/controller_config.h"
#include "game/names/end_of_match_config.h"
#include "game/names/record_line_texts.h"
#include "game/controller/match_log.h"
#include "game/controller/presentation_config.h"
#include "game/controller/actions/queries_config.h"
#include "game/panels/panel_indicator.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"
#include "game/names/board_config.h"
#include "game/names/board_object_names.h"
#include "game/scenes/match_scene.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/render/screen_capture.h"
#include "game/effects/board_effects.h"
#include "game/testing/presentation_stand_ins.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_geometry_state.h"
#include "game/model/scene_settings.h"
#include "game/model/support_refs.h"
#include "game/model/match_links.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game::testing {

// The recorded calls and both observers are reached without a controller object, so they are
// shared by the whole process: the list is emptied before the observers go in. Each call is kept
// as one text, for example "ShowHint:name:1" for a hint switched on and "ShowHint:name:0" for one
// switched off.
ControllerFixture::ControllerFixture() {
  PresentationCalls::Reset();
  GameManager::HintObserver() = [](std::string_view name, bool show) {
    PresentationCalls::Get().calls.push_back("ShowHint:" + std::string(name) + (show ? ":1" : ":0"));
  };
  GameManager::SyncValueObserver() = [](bool value) {
    PresentationCalls::Get().calls.push_back(std::string("SendSyncValueToNetwork:") + (value ? "1" : "0"));
  };
}

// Takes the shared observers out again, so that a controller used after this fixture does not go
// on adding to the list.
ControllerFixture::~ControllerFixture() {
  GameManager::HintObserver() = nullptr;
  GameManager::SyncValueObserver() = nullptr;
  PresentationCalls::Reset();
}

// Works on the popup of the HUD's active panel, and returns false without stepping when the
// controller has no PlayerHud or that panel has no popup.
bool ControllerFixture::CountDownTurnBubble() {
  PlayerHud* hud = dynamic_cast<PlayerHud*>(gm().Support().hud.get());
  if (hud == nullptr) return false;
  const platform::Ref<AnimatedPopup> popup = hud->Popup(hud->activePanelIndex);
  if (popup == nullptr) return false;
  // The scene's count-down steps until the bubble runs out (it then lays the
  // HUD out again itself).
  const int steps = popup->count > 0 ? popup->count : 1;
  // The number of steps is fixed before the loop, because counting down may change the popup's
  // count. A count of 3 gives three steps; zero or less still gives one.
  for (int i = 0; i < steps; ++i) popup->CountDown();
  return true;
}

void ControllerFixture::OpenLog() { gm().OpenMatchLog(); }

std::vector<std::string> ControllerFixture::LogLines() {
  // Text still held by the writer would be missing from the file, so it is flushed before the file
  // is opened.
  GameManager::logWriter().Flush();
  // Binary mode keeps the bytes as they were written, so that the search for the configured line
  // end matches on every platform.
  std::ifstream in(gm().Scene().logFilePath, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  std::string header;
  header.append(config::kLogHeaderRule).append(config::kLogHeaderTitle).append(config::kLogHeaderRule);
  // The header goes only when it stands at the very start; the same text further down is treated
  // as ordinary lines.
  if (text.rfind(header, 0) == 0) text.erase(0, header.size());
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Each pass cuts the text up to the next line end and resumes just after it. Text after the last
  // line end is not returned, and an empty line comes back as an empty string. The advance sits in
  // the loop header so that the `continue` below still moves on.
  for (std::size_t end; (end = text.find(config::kLogLineEnd, start)) != std::string::npos;
       start = end + config::kLogLineEnd.size()) {
    std::string line = text.substr(start, end - start);
    // The record lines (every move again, for the replay) are left out.
    if (config::IsRecordLine(line)) continue;
    lines.push_back(std::move(line));
  }
  return lines;
}

int ControllerFixture::WorkerSelections() {
  int n = 0;
  for (const PlayerState& p : gm().Board().players) {
    for (const platform::Ref<Worker>& w : p.workers) n += w != nullptr ? w->selectCalls : 0;
  }
  return n;
}

namespace {

// Null when either the interface root or the container under it does not exist, so callers must
// check before using it.
platform::Ref<platform::Transform> HintContainer() {
  const platform::Ref<platform::GameObject> root = platform::GameObject::Find(config::kInterfaceRootName);
  return root == nullptr ? nullptr : root->transform()->Find(config::kHintContainerName);
}

}  // namespace

// Reuses the root and the container when they exist, so further calls add hints to the same panel.
// Hints start inactive, which lets HintShown report false until something shows them.
void ControllerFixture::AddHintPanel(const std::vector<std::string>& hints) {
  platform::Ref<platform::GameObject> root = platform::GameObject::Find(config::kInterfaceRootName);
  if (root == nullptr) root = platform::GameObject::NewUI(std::string(config::kInterfaceRootName));
  platform::Ref<platform::Transform> container = root->transform()->Find(config::kHintContainerName);
  if (container == nullptr) {
    platform::Ref<platform::GameObject> panel = platform::GameObject::NewUI(std::string(config::kHintContainerName));
    panel->transform()->SetParent(root->transform(), false);
    container = panel->transform();
  }
  for (const std::string& name : hints) {
    platform::Ref<platform::GameObject> hint = platform::GameObject::NewUI(name);
    hint->transform()->SetParent(container, false);
    hint->SetActive(false);
  }
}

PanelIndicator& ControllerFixture::AddCardIndicators() {
  platform::Ref<platform::GameObject> object = platform::GameObject::New(std::string(config::kPanelIndicatorObjectName));
  PanelIndicator& indicator = *object->AddComponent<PanelIndicator>();
  // The two sprites look alike but are separate objects, and IndicatorActive tells them apart by
  // identity. Sharing one sprite would make both states read as active.
  indicator.firstSprite = platform::Sprite::Create(nullptr, {0, 0, 1, 1}, {0, 0});
  indicator.secondSprite = platform::Sprite::Create(nullptr, {0, 0, 1, 1}, {0, 0});
  for (int p = 0; p < 2; ++p) {
    // Shown to begin with, so that an update that hides them is seen.
    platform::GameObject::NewUI(PanelIndicator::IndicatorName(p))->AddComponent<platform::Image>();
  }
  return indicator;
}

namespace {
platform::Ref<platform::Image> IndicatorImage(int player) {
  const platform::Ref<platform::GameObject> object = platform::GameObject::Find(PanelIndicator::IndicatorName(player));
  return object != nullptr ? object->GetComponent<platform::Image>() : nullptr;
}
}  // namespace

bool ControllerFixture::IndicatorShown(int player) {
  const platform::Ref<platform::Image> image = IndicatorImage(player);
  return image != nullptr && image->enabled();
}

// Compares the image's sprite with the indicator's first one. It does not look at whether the
// image is enabled, so a hidden indicator can still count as active; IndicatorShown answers that
// question.
bool ControllerFixture::IndicatorActive(int player) {
  const platform::Ref<platform::Image> image = IndicatorImage(player);
  const platform::Ref<platform::GameObject> object = platform::GameObject::Find(config::kPanelIndicatorObjectName);
  const platform::Ref<PanelIndicator> indicator = object != nullptr ? object->GetComponent<PanelIndicator>() : nullptr;
  return image != nullptr && indicator != nullptr && image->sprite() == indicator->firstSprite;
}

bool ControllerFixture::HintShown(std::string_view name) {
  const platform::Ref<platform::Transform> container = HintContainer();
  if (container == nullptr) return false;
  const platform::Ref<platform::Transform> hint = container->Find(name);
  // Reads the hint's own flag, so an inactive parent does not change the answer.
  return hint != nullptr && hint->gameObject()->activeSelf();
}

void ControllerFixture::HideHints() {
  const platform::Ref<platform::Transform> container = HintContainer();
  if (container == nullptr) return;
  for (const platform::Ref<platform::Transform>& child : container->children()) child->gameObject()->SetActive(false);
}

}  // namespace game::testing

namespace game::testing {

// The HUD is also stored in the controller's support references, which is where
// CountDownTurnBubble takes it from; TurnIndicatorRefreshes finds it by object name instead.
PlayerHud& ControllerFixture::AddHud() {
  auto object = platform::GameObject::New(std::string(board_config::kHudObjectName));
  const platform::Ref<PlayerHud> hud = object->AddComponent<PlayerHud>();
  ControllerFields::Support(gm()).hud = hud;
  return *hud;
}

int ControllerFixture::TurnIndicatorRefreshes() {
  const auto object = platform::GameObject::Find(board_config::kHudObjectName);
  const auto hud = object != nullptr ? object->GetComponent<PlayerHud>() : nullptr;
  // -1 means that there is no HUD, which keeps that case apart from a HUD that was never
  // refreshed.
  return hud != nullptr ? hud->refreshIndicatorCalls : -1;
}

void ControllerFixture::BuildBoard() {
  if (world_.boardBuilt) {
    // A second match in one test: the first one's pieces go.
    for (const auto& w : platform::Object::FindObjectsOfType<Worker>(true)) {
      platform::Object::DestroyImmediate(w->gameObject());
    }
    // A lookup by name gives one object at a time, so it is repeated until none is left. This
    // relies on the immediate destroy: an object removed later would be found again and the loop
    // would not end.
    for (std::string_view name : {scenes::kCameraMountName, scenes::kOrbitCameraName, board_config::kOrbitPivotName,
                                  board_config::kHudObjectName, config::kCellsContainerName}) {
      while (auto object = platform::GameObject::Find(name)) platform::Object::DestroyImmediate(object);
    }
  }
  scenes::RegisterMatchScene();
  scenes::BuildBoardPieces(gm());
  world_.boardBuilt = true;
  // Stand the pieces already on the board on their cells.
  for (PlayerState& p : ControllerFields::Board(gm()).players) {
    // Slots are emptied but not erased, so each player keeps the same number of workers and the
    // same indices when the match is mirrored onto the board.
    for (platform::Ref<Worker>& w : p.workers) {
      if (w != nullptr) platform::Object::DestroyImmediate(w->gameObject());
      w = nullptr;
    }
  }
  if (gm().Links().match != nullptr) Mirror();
  platform::Engine::RunFrames(1);  // the cell inputs and the cameras start
}

// Puts the controller at the point where the player to move may tap: the last tapped cell is
// cleared and the workers are marked by owner. Those marks come from the current player at the
// time of the call, so it must be called again after the turn changes.
void ControllerFixture::ReadyForTaps() {
  GameManager& g = gm();
  ControllerFields::Seats(g).isOnline = false;
  ControllerFields::CardRules(g).matchBegun = true;
  g.boardInput.cellTokenStepDone = true;
  g.boardInput.turnGateReached = true;
  ControllerFields::Turn(g).tappedCellX = kNoCell;
  ControllerFields::Turn(g).tappedCellY = kNoCell;
  ControllerFields::Turn(g).targetPosition = kNoCellPoint;
  for (std::size_t p = 0; p < g.Board().players.size(); ++p) {
    for (const platform::Ref<Worker>& w : g.Board().players[p].workers) {
      if (w == nullptr) continue;
      const bool mine = static_cast<int>(p) == g.Turn().currentPlayer;
      w->canAct = mine;
      w->stateText = mine ? std::string(WorkerState::Move) : std::string();
      w->selected = false;
    }
  }
}

// Cells are counted from the centre of the board, so cell (1, -2) lies one cell size along x and
// two back along z. The point is taken slightly above the top of the building there; a cell off
// the board counts as height 0.
platform::Vector2 ControllerFixture::ScreenPointOfCell(int x, int y) {
  GameManager& g = gm();
  const int h = IsOnBoard(x, y) ? g.Board().HeightAt(x, y) : 0;
  const platform::Vector3 at{g.Geometry().cellSize * static_cast<float>(x),
                             g.GetBuildingHeight(static_cast<float>(h)) + 0.1f,
                             g.Geometry().cellSize * static_cast<float>(y)};
  const platform::Vector3 s = platform::Camera::main()->WorldToScreenPoint(at);
  return {s.x, s.y};
}

// An index out of range throws, but an empty slot is not checked, so the worker must have a piece.
// The point aimed at lies above the piece's own position.
platform::Vector2 ControllerFixture::ScreenPointOfWorker(int player, int worker) {
  const platform::Ref<Worker>& w = ControllerFields::Board(gm()).players.at(static_cast<std::size_t>(player))
                                       .workers.at(static_cast<std::size_t>(worker));
  const platform::Vector3 s =
      platform::Camera::main()->WorldToScreenPoint(w->transform()->position() + platform::Vector3{0.0f, 1.2f, 0.0f});
  return {s.x, s.y};
}

void ControllerFixture::TapScreen(platform::Vector2 point) {
  platform::Input::InjectClick(point);
  platform::Engine::RunFrames(2);
}

// Runs `frames` + 2 frames in all, as the press and the release each get their own. With 4 frames
// from x = 0 to x = 100 the pointer passes 25, 50, 75 and 100, ending exactly on `to`. With 0
// frames it never leaves `from`.
void ControllerFixture::Drag(platform::Vector2 from, platform::Vector2 to, int frames) {
  platform::Input::InjectMousePosition(from);
  platform::Input::InjectMouseButton(0, true);
  platform::Engine::RunFrames(1);
  for (int i = 1; i <= frames; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(frames);
    platform::Input::InjectMousePosition({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    platform::Engine::RunFrames(1);
  }
  platform::Input::InjectMouseButton(0, false);
  platform::Engine::RunFrames(1);
}

bool ControllerFixture::StepUntilIdle(int maxFrames) {
  return platform::Engine::RunUntil([this] { return !gm().IsInputBlocked(false); }, maxFrames);
}

std::string ControllerFixture::CaptureFrame(const std::string& name) {
  platform::ScreenCapture::CaptureScreenshot(name);
  const auto& written = platform::ScreenCapture::written();
  return written.empty() ? std::string() : written.back();
}

// Registers the match scene itself, so it can be called before or after BuildBoard.
void ControllerFixture::UseBuildingPrefabs() {
  scenes::RegisterMatchScene();
  auto load = [](std::string_view path) { return platform::Resources::Load<platform::GameObject>(std::string(path)); };
  ControllerFields::Scene(gm()).blockPrefabLevel1 = load(scenes::kBlockLevel1Prefab);
  ControllerFields::Scene(gm()).blockPrefabLevel2 = load(scenes::kBlockLevel2Prefab);
  ControllerFields::Scene(gm()).blockPrefabLevel3 = load(scenes::kBlockLevel3Prefab);
  ControllerFields::Scene(gm()).domePrefab = load(scenes::kDomePrefab);
}

}  // namespace game::testing
