// The analysis tools' board spawner.
#include "game/online/board_spawner.h"

#include <fstream>

#include "app/protected_prefs.h"
#include "game/ai/ai_config.h"
#include "game/controller/analysis/ai_controller.h"
#include "game/controller/analysis/analysis_panel.h"
#include "game/controller/analysis/board_editor.h"
#include "game/board/cell_marker.h"
#include "game/board/board_worker.h"
#include "game/names/board_object_names.h"
#include "game/names/end_of_match_config.h"
#include "game/controller/game_manager.h"
#include "game/controller/relay_input_ops.h"
#include "platform/core/debug.h"
#include "platform/core/transform.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace game {

namespace cfg = board_spawner_config;
using platform::GameObject;
using platform::Ref;
using platform::Vector3;

namespace {

std::string S(std::string_view v) { return std::string(v); }

// The renderer's vertical size, 0 without a prefab or renderer.
float MeasuredHeight(const Ref<GameObject>& prefab) {
  if (prefab == nullptr) return 0.0f;
  const Ref<platform::Renderer> r = prefab->GetComponentInChildren<platform::Renderer>(true);
  return r == nullptr ? 0.0f : r->bounds().size().y;
}

// The text of panel field k (1..25): what its text child shows, else its value.
std::string FieldText(int k) {
  // A missing panel or field yields empty text, which is too short to carry a marker symbol.
  const Ref<GameObject> panel = GameObject::Find(ai_config::kAnalysisPanelName);
  if (panel == nullptr) return {};
  const Ref<platform::Transform> field = panel->transform()->Find(CellFieldName(k));
  if (field == nullptr) return {};
  if (const auto input = field->GetComponent<platform::InputField>(); input != nullptr) return input->text();
  if (const auto text = field->GetComponent<platform::Text>(); text != nullptr) return text->text();
  return {};
}

}  // namespace

void BoardSpawner::SetupRenderers() {
  groundHeight = cfg::kGroundHeight;
  cellSize = cfg::kCellSize;
  const Ref<GameObject> buildings[] = {level1Prefab, level2Prefab, level3Prefab, domePrefab};
  // Measured before the piece check, so stacks get their proper heights even when no piece prefab
  // is set. The order of the array is the order in which GetStackHeight adds the levels.
  for (std::size_t i = 0; i < 4; ++i) levelHeights[i] = MeasuredHeight(buildings[i]);
  if (piecePrefab == nullptr) {
    platform::Debug::LogError("BoardSpawner: no piece prefab; no display pieces made");
    return;
  }
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // A repeated set-up replaces the earlier pieces instead of leaving them in the scene.
    if (pieces[i] != nullptr) platform::Object::Destroy(pieces[i]);
    const Ref<GameObject> piece =
        platform::Object::Instantiate(piecePrefab, Vector3::zero(), platform::Quaternion::identity());
    piece->SetActive(true);
    // The piece is for display, so its Worker component is switched off.
    if (const Ref<Worker> w = piece->GetComponent<Worker>(); w != nullptr) w->set_enabled(false);
    piece->set_tag(S(cfg::kPieceTags[i]));
    piece->set_name(S(cfg::kPieceNames[i]));
    // Slots 0 to 3 belong to player 0 and are red, 4 to 7 to player 1 and are green;
    // BuildBoardFromPanel relies on the same split.
    const platform::Color colour = i < 4 ? platform::Color::red() : platform::Color::green();
    for (const Ref<platform::Renderer>& r : piece->GetComponentsInChildren<platform::Renderer>(true)) {
      r->material()->set_color(colour);
    }
    pieces[i] = piece;
  }
}

// Adds the overlapped height of each level that is reached: level 0 gives the ground, level 2 the
// ground plus 0.95 of the first two heights, level 4 includes the dome. Higher values add nothing
// more. The result depends on SetupRenderers having filled in the ground and the heights.
float BoardSpawner::GetStackHeight(float level) const {
  float h = groundHeight;
  for (int n = 1; n <= 4; ++n) {
    if (level >= static_cast<float>(n)) h += cfg::kStackOverlap * levelHeights[static_cast<std::size_t>(n - 1)];
  }
  return h;
}

// Returns null without a prefab. The tag is what lets the next rebuild find the object and clear
// it.
Ref<GameObject> BoardSpawner::Place(const Ref<GameObject>& prefab, const Vector3& at, std::string_view tag) {
  if (prefab == nullptr) return nullptr;
  const Ref<GameObject> placed = platform::Object::Instantiate(prefab, at, platform::Quaternion::identity());
  placed->set_tag(S(tag));
  return placed;
}

// Takes board coordinates from -2 to 2 and the height of the cell's stack. An unknown symbol
// places nothing, and a missing match controller still gets the visible object placed.
void BoardSpawner::PlaceMarker(char symbol, int x, int y, float stackTop) {
  const char* const m = ai_config::kMarkerSymbols;
  const Vector3 onCell{cellSize * static_cast<float>(x), stackTop, cellSize * static_cast<float>(y)};
  GameManager* gm = gameManager.get();
  if (symbol == m[0]) {
    Place(linkedMarkerPrefab, onCell, config::kRaisedMarkerTag);
  } else if (symbol == m[1]) {
    Place(guardedMarkerPrefab, onCell, config::kDroppedMarkerTag);
  } else if (symbol == m[2]) {
    Place(markerGroupPrefab, onCell + Vector3{0, cfg::kMarkerLift, 0}, cfg::kMarkerGroupTag);
    if (gm != nullptr) relay_input::AnalysisMarkerGroupPlaced(*gm, x, y);
  } else if (symbol == m[3]) {
    // The tracker sits on a corner shared by four cells, half a cell towards larger x and smaller
    // y, at ground level whatever the stack. Cell (0, 2) gives 0.5 and 1.5 cell sizes; the
    // controller is still told the cell itself.
    const Vector3 corner{cellSize * (static_cast<float>(x) + 0.5f), groundHeight + cfg::kMarkerLift,
                         cellSize * (static_cast<float>(y) - 0.5f)};
    Place(trackerPrefab, corner, cfg::kTrackerTag);
    if (gm != nullptr) relay_input::AnalysisTrackerPlaced(*gm, x, y);
  } else if (symbol == m[4]) {
    Place(markedCellPrefab, onCell, config::kNamedMarkerTag);
    const bool executing = aiController != nullptr && aiController->executing;
    // A cell already listed is not added twice, and the list is left alone while the opponent
    // executes a turn.
    if (gm != nullptr && !gm->ContainsMarkedCell(x, y) && !executing) gm->AddMarkedCell(x, y);
  }
}

void BoardSpawner::BuildBoardFromPanel() {
  const Ref<GameObject> controllers = GameObject::Find(ai_config::kControllerObjectName);
  // Both references are looked up only while unset and then kept for later rebuilds.
  if (gameManager == nullptr && controllers != nullptr) gameManager = controllers->GetComponent<GameManager>();
  if (aiController == nullptr && controllers != nullptr) aiController = controllers->GetComponent<AIController>();
  // Every piece goes back to the origin first, so those without a typed worker stay there.
  for (const Ref<GameObject>& piece : pieces) {
    if (piece != nullptr) piece->transform()->set_position(Vector3::zero());
  }
  // Clearing has to come before placing, because the new objects carry the same tags and would be
  // destroyed with the old ones.
  for (std::string_view tag : {cfg::kBoardBlockTag, config::kDroppedMarkerTag, config::kRaisedMarkerTag,
                               cfg::kMarkerGroupTag, config::kNamedMarkerTag, cfg::kTrackerTag}) {
    for (const Ref<GameObject>& o : GameObject::FindGameObjectsWithTag(tag)) platform::Object::Destroy(o);
  }
  const Ref<GameObject> buildings[] = {level1Prefab, level2Prefab, level3Prefab, domePrefab};
  int towers = 0;
  // Marks the piece slots already used in this rebuild.
  std::array<bool, 8> placed{};
  for (int i = 0; i < 25; ++i) {
    // Fields run row by row from the top left: i = 0 is (-2, 2), i = 7 is (0, 1) and i = 24 is (2,
    // -2).
    const int x = i % 5 - 2, y = 2 - i / 5;
    const std::string text = FieldText(i + 1);
    const std::optional<CellCode> code = DecodeCell(text);
    // Blocks under the cell, a dome on `domeOn` (-1 none), the stack level.
    int blocks = 0, domeOn = -1, level = 0, player = -1;
    if (code.has_value()) {
      player = code->player;
      // With a worker on the cell the height is just the number of blocks below it, and no dome is
      // placed.
      if (player >= 0) {
        blocks = level = code->height;
      } else if (code->height >= 1 && code->height <= 3) {
        blocks = level = code->height;
      } else if (code->height == 4) {
        // Height 4 is a full tower: three blocks with the dome on level 3.
        blocks = 3, domeOn = 3, level = 4;
      } else if (code->height >= 5) {
        // From 5 on, the dome stands on height - 5 blocks: 5 puts it on the ground, 7 on two
        // blocks.
        blocks = domeOn = code->height - 5, level = 4;
      }
    }
    for (int b = 0; b < blocks; ++b) {
      // Block b rests on the b blocks below it, so the first one stands on the ground.
      const Vector3 at{cellSize * static_cast<float>(x), GetStackHeight(static_cast<float>(b)),
                       cellSize * static_cast<float>(y)};
      if (const Ref<GameObject> block = Place(buildings[b], at, cfg::kBoardBlockTag); block != nullptr) {
        if (const auto part = block->GetComponentInChildren<MeshOutlineEffect>(true); part != nullptr) {
          // Hides the outline mesh of the block, leaving its other renderers as they are.
          if (const auto r = part->GetComponent<platform::Renderer>(); r != nullptr) r->set_enabled(false);
        }
      }
    }
    if (domeOn >= 0) {
      const Vector3 at{cellSize * static_cast<float>(x), GetStackHeight(static_cast<float>(domeOn)),
                       cellSize * static_cast<float>(y)};
      Place(buildings[3], at, cfg::kBoardBlockTag);
      // Only a dome on level 3 completes a tower; a dome on a lower level is drawn but not
      // counted.
      if (domeOn == 3) ++towers;
    }
    const bool executing = aiController != nullptr && aiController->executing;
    // The running count is passed on after each cell, so the call for the last cell leaves the
    // total. During an executing turn the controller's own count stays.
    if (gameManager != nullptr && !executing) relay_input::AnalysisTowersCounted(*gameManager, towers);
    // The second character of the field is the marker symbol, set on top of the stack just built.
    if (text.size() >= 2) PlaceMarker(text[1], x, y, GetStackHeight(static_cast<float>(level)));
    if (player == 0 || player == 1) {
      const std::size_t first = player == 0 ? 0 : 4;
      // The player's first three slots are taken in order and the fourth is the fallback. With
      // five workers of player 0, the fourth and the fifth both use slot 3, so that piece ends on
      // the fifth cell.
      std::size_t slot = first + 3;
      for (std::size_t k = first; k < first + 3; ++k) {
        if (!placed[k]) {
          slot = k;
          break;
        }
      }
      placed[slot] = true;
      // The pieces are null when no piece prefab was set.
      if (pieces[slot] != nullptr) {
        pieces[slot]->transform()->set_position(
            {cellSize * static_cast<float>(x), GetStackHeight(static_cast<float>(level)), cellSize * static_cast<float>(y)});
      }
    }
  }
}

void BoardSpawner::ApplyConfig() {
  const Ref<GameObject> controllers = GameObject::Find(ai_config::kControllerObjectName);
  const Ref<AIController> ai = controllers != nullptr ? controllers->GetComponent<AIController>() : nullptr;
  if (ai != nullptr && !ai->configPath.empty()) {
    try {
      // The settings are opened afresh, so the switch is judged by what the file holds at
      // teardown.
      ai->config.Open(ai->configPath);
      const std::string logSwitch = ai->config.ReadValue(S(ai_config::kSection), S(ai_config::kDebugKey), S(ai_config::kOff));
      // A switch that is on without an open log has nothing to close.
      if (logSwitch == ai_config::kOn && ai->turnLog != nullptr) {
        ai->turnLog->flush();
        ai->turnLog->close();
      }
    } catch (const std::exception& e) {
      platform::Debug::LogError(std::string("BoardSpawner: cannot read the opponent's settings: ") + e.what());
    }
  }
  // Stored whether or not an opponent, a settings file or an open log exists.
  app::ProtectedPrefs::SetString(S(config::kOnlineMatchStateKey), S(config::kMatchStateEndWhenAlone));
}

}  // namespace game
