/*
 * Keeps the linked cells and the token pieces on the board in step with the rules engine's current
 * state. Follow returns early while the position is unchanged; otherwise it reads each token
 * holder's cells through EngineCells, updates that player's linked cell list and hands the cells
 * of both players to DrawTokens. The last position followed is held in one static record shared by
 * all controllers, so a call for another controller counts as a change.
 */
#include "game/controller/frame/linked_tokens.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "game/names/board_object_names.h"
#include "game/controller/controller_fields.h"
#include "game/controller/game_manager.h"
#include "game/controller/match_effects.h"
#include "rules/board/board_geometry.h"
#include "rules/cell_codec.h"
#include "rules/game_state.h"
#include "rules/powers/power_data.h"
#include "game/model/board_geometry_state.h"
#include "game/model/marker_lists.h"
#include "game/model/match_links.h"
#include "game/model/board_state.h"
#include "game/model/turn_state.h"

namespace game::linked_tokens {

namespace {

// The match position last followed.
struct Seen {
  const GameManager* gm = nullptr;
  const void* match = nullptr;
  const void* state = nullptr;
  // The history length is compared as well as the pointers, so a move played or taken back shows
  // even if the state object keeps its address.
  std::size_t plies = 0;
};

Seen& LastSeen() {
  static Seen seen;
  return seen;
}

bool SameCells(const std::vector<platform::Vector2>& a, const std::vector<platform::Vector2>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (a[k].x != b[k].x || a[k].y != b[k].y) return false;
  }
  return true;
}

// Here k is the rules engine's player number, one above the controller's index. The slot in Powers
// is checked before Holds is asked.
bool HoldsTheTokens(const rules::GameState& s, int k) {
  return static_cast<std::size_t>(k) < s.Powers.size() && s.Powers[static_cast<std::size_t>(k)] != nullptr &&
         s.Holds(k, rules::PowerId::CHAIN);
}

using CellList = std::vector<std::pair<int, int>>;

// Sorting makes the comparison independent of the order in which pieces are found. Duplicates
// stay, so two pieces on one cell do not equal a single token there.
CellList Sorted(const std::vector<platform::Vector2>& cells) {
  CellList out;
  for (const platform::Vector2& c : cells) out.emplace_back(static_cast<int>(c.x), static_cast<int>(c.y));
  std::sort(out.begin(), out.end());
  return out;
}

// The token pieces stand on `cells`, the pieces of other cells go.
void DrawTokens(GameManager& gm, const std::vector<platform::Vector2>& cells) {
  const float size = gm.Geometry().cellSize;
  std::vector<platform::Vector2> drawn;
  const std::vector<platform::Ref<platform::GameObject>> pieces =
      platform::GameObject::FindGameObjectsWithTag(config::kRaisedMarkerTag);
  for (const platform::Ref<platform::GameObject>& token : pieces) {
    const platform::Vector3 p = token->transform()->position();
    // Rounding absorbs small drift in the position: with a cell size of 2, x = 5.98 gives 2.99 and
    // so cell 3, where the cast in Sorted would cut it to 2.
    drawn.push_back({std::round(p.x / size), std::round(p.z / size)});
  }
  if (Sorted(drawn) == Sorted(cells)) return;
  // One difference rebuilds the whole set, so pieces already on a right cell are removed and
  // raised again too.
  for (const platform::Ref<platform::GameObject>& token : pieces) platform::Object::DestroyImmediate(token);
  for (const platform::Vector2& p : cells) {
    const int x = static_cast<int>(p.x);
    const int y = static_cast<int>(p.y);
    const int level = IsOnBoard(x, y) ? gm.Board().HeightAt(x, y) : 0;
    const Vector3 at{size * p.x, gm.GetBuildingHeight(static_cast<float>(level)), size * p.y};
    const std::string name = std::string(config::kRaisedMarkerPrefix) + std::to_string(x) +
                             std::string(config::kCellSeparator) + std::to_string(y) + std::string(config::kCellSuffix);
    // The token stands at once (the routine's first step); the effect a
    // step may be waiting for (a worker's jump to this very token) is not
    // marked finished by it.
    const bool finished = MatchEffects::EffectFinished;
    gm.StartCoroutine(MatchEffects::RaiseNamedObjectFromCell(gm.Turn().currentPlayer, name, false, at));
    MatchEffects::EffectFinished = finished;
  }
}

}  // namespace

// Gives none, one or two cells, in the order of the player's record. An entry counts only if it
// lies on the engine's board and the cell's code names this player as token owner; a second entry
// equal to the first is dropped. Engine coordinates are 2 above the board's, so (4, 3) becomes (2,
// 1).
std::vector<platform::Vector2> EngineCells(const GameManager& gm, int player) {
  std::vector<platform::Vector2> cells;
  const rules::GameState* s = gm.Links().match != nullptr ? gm.Links().match->CurrentState() : nullptr;
  const int k = player + 1;
  if (s == nullptr || player < 0 || !HoldsTheTokens(*s, k)) return cells;
  const std::vector<int>* record = s->Record(k);
  if (record == nullptr || record->size() < 2) return cells;
  for (std::size_t i = 0; i < 2; ++i) {
    const int c = (*record)[i];
    if (c < 0 || static_cast<std::size_t>(c) >= s->Cells.size()) continue;
    if (i == 1 && c == (*record)[0]) continue;
    if (rules::CellCodec::TokenOwner(s->Cells[static_cast<std::size_t>(c)]) != k) continue;
    const std::vector<int> xy = s->GetGeometry().IndexToCoords(c);
    if (xy.size() < 2) continue;
    cells.push_back({static_cast<float>(xy[0] - 2), static_cast<float>(xy[1] - 2)});
  }
  return cells;
}

void Follow(GameManager& gm) {
  Seen& seen = LastSeen();
  const rules::GameState* s = gm.Links().match != nullptr ? gm.Links().match->CurrentState() : nullptr;
  const std::size_t plies = gm.Links().match != nullptr ? gm.Links().match->HistorySize() : 0;
  if (seen.gm == &gm && seen.match == gm.Links().match.get() && seen.state == s && seen.plies == plies) return;
  // Noted before the null check, so a missing state is also handled once. The lists and pieces
  // then stay as they were.
  seen = {&gm, gm.Links().match.get(), s, plies};
  if (s == nullptr) return;
  bool held = false;
  // The token pieces: the holders' tokens, one or both; another card's
  // linked cells as they are.
  std::vector<platform::Vector2> pieces;
  for (std::size_t p = 0; p < gm.Markers().linkedCellLists.size() && p < gm.Board().players.size(); ++p) {
    if (!HoldsTheTokens(*s, static_cast<int>(p) + 1)) {
      // DrawTokens compares and clears by tag, whoever owns the piece, so these cells must be in
      // the list or their pieces would be removed.
      pieces.insert(pieces.end(), gm.Markers().linkedCellLists[p].begin(), gm.Markers().linkedCellLists[p].end());
      continue;
    }
    held = true;
    const std::vector<platform::Vector2> cells = EngineCells(gm, static_cast<int>(p));
    // A single token is still drawn, although the linked list below stays empty until there are
    // two.
    pieces.insert(pieces.end(), cells.begin(), cells.end());
    // A worker goes on from one token to the other only once both stand:
    // the linked cells are the pair, or none.
    const std::vector<platform::Vector2> linked = cells.size() == 2 ? cells : std::vector<platform::Vector2>{};
    if (!SameCells(linked, ControllerFields::Markers(gm).linkedCellLists[p])) ControllerFields::Markers(gm).linkedCellLists[p] = linked;
  }
  // Without a holder the tagged pieces are left alone, even when the lists name other cells.
  if (held) DrawTokens(gm, pieces);
}

}  // namespace game::linked_tokens
