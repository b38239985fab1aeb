// The board piece's data and small operations, and its legal-target marks on
// the controller's cell markers.
#include "game/board/board_worker.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/board/board_helpers.h"
#include "game/board/cell_marker.h"
#include "game/names/player_colours.h"
#include "game/controller/game_manager.h"
#include "platform/core/camera.h"
#include "match/game_match.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"

namespace game {

using namespace board_detail;
using platform::Ref;
using platform::Slider;

namespace {

// Null entries are skipped, so a piece with only some of its eight sliders set can still be
// cleared.
void HideSet(const std::array<Ref<Slider>, 8>& set) {
  for (int d : board_config::kHideOrder) {
    if (set[static_cast<std::size_t>(d)] != nullptr) set[static_cast<std::size_t>(d)]->set_value(0.0f);
  }
}

}  // namespace

// Visibility follows the slider value: writing 0 is all it takes to hide a mark, and the fill goes
// dark at the next LateUpdate rather than at once.
void IndicatorLook::LateUpdate() {
  if (slider != nullptr && fill != nullptr) fill->set_enabled(slider->value() > 0.0f);
}

void CellColumn::LateUpdate() {
  const Ref<platform::BoxCollider> box = GetComponent<platform::BoxCollider>();
  if (box == nullptr) return;
  // From the ground (or half a slab below the object) to half a slab above.
  const float half = 0.5f * slab;
  // Both ends are heights relative to the object. With ground 0, the object at y 1 and slab 0.2,
  // half is 0.1 and bottom is min(-1, -0.1) = -1, so the box gets height 1.1 and centre -0.45.
  // With the object on the ground, bottom is -0.1 and the box is just the slab.
  const float bottom = std::min(ground - transform()->position().y, -half);
  const platform::Vector3 size = box->size();
  box->set_size({size.x, half - bottom, size.z});
  box->set_center({box->center().x, 0.5f * (half + bottom), box->center().z});
}

void SelectionLook::LateUpdate() {
  const Ref<Worker> worker = GetComponent<Worker>();
  // A missing Worker counts as not selected, so the ring goes off instead of keeping its last
  // state.
  const bool selectedNow = worker != nullptr && worker->selected;
  if (ring != nullptr) ring->set_enabled(selectedNow);
  // The figure moves only when the selection changes, so that an effect
  // that moves it meanwhile keeps its way.
  if (selectedNow == shown) return;
  shown = selectedNow;
  // Set from the stored rest position, not added to the current one, so repeated selections never
  // pile up the lift.
  if (figure != nullptr) figure->set_localPosition(figureRest + platform::Vector3{0.0f, shown ? lift : 0.0f, 0.0f});
}

void WorkerPiece::HideMoveIndicators() { HideSet(moveIndicators); }
void WorkerPiece::HideCellActionIndicators() {
  HideSet(cellActionIndicators);
  // The centre slider is not one of the eight directions, so HideSet does not reach it.
  if (centreIndicator != nullptr) centreIndicator->set_value(0.0f);
}
void WorkerPiece::HideNeighbourIndicators() { HideSet(neighbourIndicators); }
void WorkerPiece::HideCardMoveIndicators() { HideSet(cardMoveIndicators); }
void WorkerPiece::HideDirectionIndicators() { HideSet(directionIndicators); }

// Finds the controller by object name on first use and caches it. A failed search caches nothing,
// so the next call searches again; callers must handle null.
GameManager* WorkerPiece::Controller() {
  if (gameManager == nullptr) {
    if (auto object = platform::GameObject::Find(match::GameMatch::kControllerObjectName)) {
      gameManager = object->GetComponent<GameManager>();
    }
  }
  return gameManager.get();
}

// Clears the direction marks on the board's cell markers, the ones MarkWindow fills, not the
// sliders held by the piece.
void WorkerPiece::RefreshIndicators() {
  GameManager* gm = Controller();
  if (gm == nullptr) return;
  for (int row = 0; row < kMarkerGridSize; ++row) {
    for (int col = 0; col < kMarkerGridSize; ++col) {
      const auto& object = gm->Board().cellMarkers[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
      if (object == nullptr) continue;
      const Ref<CellMarker> marker = object->GetComponent<CellMarker>();
      if (marker != nullptr) HideSet(marker->directionMarks);
    }
  }
}

platform::Ref<platform::Material> WorkerPiece::MaterialForColour() const {
  return colourMaterials[static_cast<std::size_t>(player_colours::PieceIndexFor(colour))];
}

void WorkerPiece::ApplyStateMaterials() {
  ++materialCalls;
  const platform::Vector3 own = transform()->position();
  for (std::size_t d = 0; d < 8; ++d) {
    // World-space offsets from the piece, taken from where the indicators stand at this call.
    if (moveIndicators[d] != nullptr) moveIndicatorOffsets[d] = moveIndicators[d]->transform()->position() - own;
    if (cellActionIndicators[d] != nullptr) {
      cellActionIndicatorOffsets[d] = cellActionIndicators[d]->transform()->position() - own;
    }
  }
  // Dropping the cached reference first forces a new lookup; otherwise Controller() would return
  // the old one.
  gameManager = nullptr;
  Controller();
  const Ref<platform::Material> material = MaterialForColour();
  // The figure wears the colour; the marks on and under the piece keep theirs.
  std::vector<const platform::Renderer*> marks;
  // Passing true also collects looks on inactive children. The list must be complete before the
  // loop below, which paints every renderer not in it.
  for (const auto& look : gameObject()->GetComponentsInChildren<IndicatorLook>(true)) marks.push_back(look->fill.get());
  for (const auto& look : gameObject()->GetComponentsInChildren<SelectionLook>(true)) marks.push_back(look->ring.get());
  for (const auto& renderer : gameObject()->GetComponentsInChildren<platform::Renderer>()) {
    if (std::find(marks.begin(), marks.end(), renderer.get()) != marks.end()) continue;
    if (material != nullptr) renderer->set_material(material);
    if (auto outline = gameObject()->GetComponentInChildren<MeshOutlineEffect>(true)) {
      // Half the piece colour at full alpha: (1, 0.5, 0) gives (0.5, 0.25, 0, 1).
      outline->SetOutlineColor({colour.r / 2.0f, colour.g / 2.0f, colour.b / 2.0f, 1.0f});
    }
  }
}

platform::Ref<NetworkRelay> WorkerPiece::FindLocalRelay() { return GameManager::FindLocalRelay(); }

std::shared_ptr<WorkerPiece::InteractionRoutine> WorkerPiece::StartInteraction(std::string_view text,
                                                                      const Ref<Slider>& indicator, int targetX,
                                                                      int targetY, int dx, int dy,
                                                                      const Ref<Worker>& other) {
  return std::make_shared<InteractionRoutine>(Ref<Worker>(this), std::string(text), indicator, targetX, targetY, dx,
                                              dy, other);
}

void WorkerPiece::StartRoutine(std::string_view text, const Ref<Slider>& indicator, int tx, int ty, int dx, int dy,
                          const Ref<Worker>& other) {
  StartCoroutine(platform::IEnumerator(StartInteraction(text, indicator, tx, ty, dx, dy, other)));
}

bool WorkerPiece::HasListedName() const {
  for (std::string_view state : WorkerState::kListed) {
    if (stateText == state) return true;
  }
  return false;
}

void WorkerPiece::LatchFirstIndex() {
  // -1 means not set yet. The first real index sticks: if index is 2 and later 0, firstIndex stays
  // 2.
  if (firstIndex == -1 && index != -1) firstIndex = index;
}

// --- legal target marks ---

void WorkerPiece::MarkWindow(GameManager& gm, std::string_view window) {
  // A window is ten characters, three two-character cells with two-character separators: start at
  // 0, move at 4, build at 8. Parsed coordinates start at 0, board cells at -2, hence the shifts
  // by 2.
  const Vector2 m = GameManager::NotationToCell(window.substr(4, 2));
  Vector2 b = GameManager::NotationToCell(window.substr(8, 2));
  const int bx = static_cast<int>(b.x) - 2, by = static_cast<int>(b.y) - 2;
  // When this check accepts the build cell, the mark goes to its linked partner instead, shifted
  // back by 2 to compare with the move cell.
  if (gm.IsCellActionAllowed(bx, by, "", false)) {
    const Vector2 partner = gm.LinkedPartnerOf(bx, by);
    b = {partner.x + 2.0f, partner.y + 2.0f};
  }
  const int dx = static_cast<int>(b.x - m.x), dy = static_cast<int>(b.y - m.y);
  // Only the eight neighbours of the move cell have a direction slider. Move (1, 1) and build (2,
  // 1) give step (1, 0), shown on the marker of board cell (0, -1); a partner farther away gets no
  // mark.
  if ((dx == 0 && dy == 0) || std::abs(dx) > 1 || std::abs(dy) > 1) return;
  const auto object = MarkerObject(gm, static_cast<int>(b.x) - 2, static_cast<int>(b.y) - 2);
  if (object == nullptr) return;
  const Ref<CellMarker> marker = object->GetComponent<CellMarker>();
  const auto& mark = marker != nullptr ? marker->directionMarks[static_cast<std::size_t>(
                                             board_config::DirectionIndex(dx, dy))]
                                       : Ref<Slider>();
  if (mark != nullptr) mark->set_value(100.0f);
}

void WorkerPiece::ShowLegalTargets() {
  GameManager* gm = Controller();
  if (gm == nullptr) return;
  const std::string own = CellName(cellX, cellY);
  for (const std::string& t : LegalTexts(*gm)) {
    // Only single move-and-build texts starting on this piece's cell count. Marks are added to
    // those already showing; nothing is cleared here.
    if (t.size() == 10 && t.compare(0, 2, own) == 0) MarkWindow(*gm, t);
  }
}

void WorkerPiece::ShowActionPathTargets() {
  GameManager* gm = Controller();
  if (gm == nullptr) return;
  const std::string own = CellName(cellX, cellY);
  const std::string& action = gm->CardRules().actionText;
  for (const std::string& t : LegalTexts(*gm)) {
    // An empty name would be found at position 0 of every text, so it is turned into no match.
    const std::size_t at = own.empty() ? std::string::npos : t.find(own);
    if (at == std::string::npos || t.find(action) == std::string::npos) continue;
    const std::string_view r = std::string_view(t).substr(at);
    // Also keeps the unsigned subtraction below from wrapping.
    if (r.size() < 10) continue;
    // Windows overlap, advancing one cell (four characters) at a time. Ten characters give one
    // window; fourteen, as in a1->b2->c3->d3, give two: a1->b2->c3 and b2->c3->d3.
    const std::size_t n = (r.size() - 6) / 4;
    for (std::size_t k = 0; k < n; ++k) MarkWindow(*gm, r.substr(4 * k, 10));
  }
}

}  // namespace game
