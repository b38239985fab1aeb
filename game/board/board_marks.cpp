// Flat marks on the board: the rules engine's cell marks, redrawn where they
// change, and the marks on the workers that may follow a move.
#include "game/board/board_marks.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "game/board/board_meshes.h"
#include "game/controller/frame/follower_choice.h"
#include "game/controller/game_manager.h"
#include "game/controller/presentation_config.h"
#include "platform/core/math.h"
#include "platform/render/render.h"
#include "rules/board/board_geometry.h"
#include "rules/cell_codec.h"
#include "rules/game_state.h"
#include "game/model/board_geometry_state.h"
#include "game/model/match_links.h"
#include "game/model/board_state.h"

namespace game::board_marks {

namespace {

using platform::Color;
using platform::GameObject;
using platform::Ref;

// The looks, flat pieces centred on the cell so that they sit over its tile
// seen from any side: a ring is a ring with a pale disc in its middle, a bar
// a strip across the cell; the follower mark is a wide bright ring around
// the worker's piece, lifted a little higher.
constexpr Color kRingColour{0.42f, 0.16f, 0.62f, 1.0f};
constexpr Color kRingMiddleColour{0.86f, 0.82f, 0.92f, 1.0f};
constexpr Color kBarColour{0.72f, 0.10f, 0.16f, 1.0f};
constexpr Color kFollowerColour{1.0f, 0.84f, 0.08f, 1.0f};
// A card step's target: a wide ring in a hot colour that the board, the
// pieces and the other marks do not use.
constexpr Color kTargetColour{0.95f, 0.22f, 0.55f, 1.0f};
constexpr float kMarkThickness = 0.06f;  // of the flat pieces, in world units
constexpr float kCellLift = 0.06f;       // above the building's top
constexpr float kFollowerLift = 0.16f;

std::string CellName(int x, int y) {
  return GameManager::CellToNotation(static_cast<float>(x + 2), static_cast<float>(y + 2));
}

Ref<GameObject> BoardRoot() { return GameObject::Find(std::string(config::kBoardRootName)); }

void Piece(const Ref<GameObject>& parent, platform::Vector3 local, const Ref<platform::Mesh>& mesh,
           const Color& colour) {
  auto piece = GameObject::New("Piece");
  piece->transform()->SetParent(parent->transform(), false);
  piece->transform()->set_localPosition(local);
  piece->AddComponent<platform::MeshFilter>()->set_sharedMesh(mesh);
  auto material = platform::Material::New();
  material->set_color(colour);
  piece->AddComponent<platform::MeshRenderer>()->set_sharedMaterial(material);
}

// An empty mark object on top of cell (x, y)'s building, under the board root.
Ref<GameObject> NewMark(GameManager& gm, std::string_view prefix, int x, int y, float lift) {
  auto mark = GameObject::New(std::string(prefix) + CellName(x, y));
  if (const Ref<GameObject> root = BoardRoot()) mark->transform()->SetParent(root->transform(), false);
  const float s = gm.Geometry().cellSize;
  const int level = IsOnBoard(x, y) ? gm.Board().HeightAt(x, y) : 0;
  mark->transform()->set_localPosition(
      {s * static_cast<float>(x), gm.GetBuildingHeight(static_cast<float>(level)) + lift, s * static_cast<float>(y)});
  return mark;
}

Ref<GameObject> NewCellMark(GameManager& gm, CellMark kind, int x, int y) {
  Ref<GameObject> mark = NewMark(gm, kCellMarkPrefix, x, y, kCellLift);
  const float s = gm.Geometry().cellSize;
  if (kind == CellMark::kRing) {
    Piece(mark, {}, board_meshes::Ring(0.35f * s, 0.21f * s, kMarkThickness), kRingColour);
    Piece(mark, {}, board_meshes::Disc(0.21f * s, 0.5f * kMarkThickness), kRingMiddleColour);
  } else {
    auto bar = GameObject::New("Bar");
    bar->transform()->SetParent(mark->transform(), false);
    Piece(bar, {}, board_meshes::Slab(0.85f * s, 0.18f * s, kMarkThickness, 0.02f), kBarColour);
  }
  return mark;
}

const rules::GameState* EngineState(const GameManager& gm) {
  return gm.Links().match != nullptr ? gm.Links().match->CurrentState() : nullptr;
}

// The rules engine's index of board cell (x, y).
int EngineCell(const rules::GameState& state, int x, int y) { return state.GetGeometry().CoordsToIndex({x + 2, y + 2}); }

CellMark MarkAtIndex(const rules::GameState& state, int cell) {
  if (cell < 0 || static_cast<std::size_t>(cell) >= state.Cells.size()) return CellMark::kNone;
  const int v = state.Cells[static_cast<std::size_t>(cell)];
  // The set-up's first kind of mark (the ring) is the engine's second bit.
  if ((v & rules::CellCodec::kMark2) != 0) return CellMark::kRing;
  if ((v & rules::CellCodec::kMark1) != 0) return CellMark::kBar;
  return CellMark::kNone;
}

}  // namespace

CellMark EngineMarkAt(const GameManager& gm, int x, int y) {
  const rules::GameState* state = EngineState(gm);
  return state != nullptr && IsOnBoard(x, y) ? MarkAtIndex(*state, EngineCell(*state, x, y)) : CellMark::kNone;
}

Ref<GameObject> MarkObject(std::string_view prefix, int x, int y) {
  const Ref<GameObject> root = BoardRoot();
  if (root == nullptr) return nullptr;
  const Ref<platform::Transform> t = root->transform()->Find(std::string(prefix) + CellName(x, y));
  return t != nullptr ? t->gameObject() : nullptr;
}

void Refresh(GameManager& gm) {
  const rules::GameState* state = EngineState(gm);
  Ref<CellMarkLayer> layer = gm.gameObject()->GetComponent<CellMarkLayer>();
  if (layer == nullptr) {
    if (state == nullptr) return;
    layer = gm.gameObject()->AddComponent<CellMarkLayer>();
  }
  // The indices once: reading them asks for memory, which a quiet frame
  // must not.
  if (!layer->indexed && state != nullptr) {
    for (int x = kBoardMin; x <= kBoardMax; ++x) {
      for (int y = kBoardMin; y <= kBoardMax; ++y) {
        layer->engineCell[static_cast<std::size_t>((x + 2) * kBoardSize + (y + 2))] = EngineCell(*state, x, y);
      }
    }
    layer->indexed = true;
  }
  for (int x = kBoardMin; x <= kBoardMax; ++x) {
    for (int y = kBoardMin; y <= kBoardMax; ++y) {
      const auto i = static_cast<std::size_t>((x + 2) * kBoardSize + (y + 2));
      const CellMark kind = state != nullptr ? MarkAtIndex(*state, layer->engineCell[i]) : CellMark::kNone;
      const int code = kind == CellMark::kNone ? 0 : static_cast<int>(kind) * 8 + gm.Board().HeightAt(x, y);
      Ref<GameObject>& object = layer->objects[i];
      // Unchanged, and still there (a scene change takes the objects along).
      if (layer->started && layer->drawn[i] == code && (code == 0 || object != nullptr)) continue;
      if (object != nullptr) platform::Object::DestroyImmediate(object);
      object = kind != CellMark::kNone ? NewCellMark(gm, kind, x, y) : nullptr;
      layer->drawn[i] = code;
    }
  }
  layer->started = true;
  if (layer->followerMarksShown && !gm.resolution.followerChoice.open) {
    HideFollowerMarks();
    follower_choice::ShowChoiceHint(gm, false);
  }
  layer->followerMarksShown = gm.resolution.followerChoice.open;
}

void ShowFollowerMarks(GameManager& gm) {
  HideFollowerMarks();
  const float s = gm.Geometry().cellSize;
  for (const CellPair& c : gm.resolution.followerChoice.followers) {
    Piece(NewMark(gm, kFollowerMarkPrefix, c.x, c.y, kFollowerLift), {},
          board_meshes::Ring(0.4f * s, 0.26f * s, kMarkThickness), kFollowerColour);
  }
}

void HideFollowerMarks() {
  const Ref<GameObject> root = BoardRoot();
  if (root == nullptr) return;
  const Ref<platform::Transform> t = root->transform();
  for (int k = t->childCount() - 1; k >= 0; --k) {
    const Ref<GameObject> child = t->GetChild(k)->gameObject();
    if (child->name().starts_with(kFollowerMarkPrefix)) platform::Object::DestroyImmediate(child);
  }
}

void ShowTargetMarks(GameManager& gm, const std::vector<std::pair<int, int>>& cells) {
  const Ref<GameObject> root = BoardRoot();
  if (root == nullptr) return;
  // What stands now, by name; nothing is redrawn while it is the same.
  std::vector<std::string> wanted, drawn;
  for (const auto& [x, y] : cells) wanted.push_back(std::string(kTargetMarkPrefix) + CellName(x, y));
  const Ref<platform::Transform> t = root->transform();
  for (int k = 0; k < t->childCount(); ++k) {
    const std::string& name = t->GetChild(k)->gameObject()->name();
    if (name.starts_with(kTargetMarkPrefix)) drawn.push_back(name);
  }
  std::sort(wanted.begin(), wanted.end());
  std::sort(drawn.begin(), drawn.end());
  if (wanted == drawn) return;
  for (int k = t->childCount() - 1; k >= 0; --k) {
    const Ref<GameObject> child = t->GetChild(k)->gameObject();
    if (child->name().starts_with(kTargetMarkPrefix)) platform::Object::DestroyImmediate(child);
  }
  const float s = gm.Geometry().cellSize;
  for (const auto& [x, y] : cells) {
    if (!IsOnBoard(x, y) || MarkObject(kTargetMarkPrefix, x, y) != nullptr) continue;
    Piece(NewMark(gm, kTargetMarkPrefix, x, y, kFollowerLift), {}, board_meshes::Ring(0.46f * s, 0.34f * s, kMarkThickness),
          kTargetColour);
  }
}

}  // namespace game::board_marks
