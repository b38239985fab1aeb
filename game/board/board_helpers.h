#pragma once
// Small helpers the board pieces share (internal to game/board).
#include <string>
#include <string_view>
#include <vector>

#include "game/board/board_worker.h"
#include "game/controller/game_manager.h"
#include "game/records/card_table.h"
#include "game/model/board_geometry_state.h"
#include "match/game_match.h"
#include "game/model/board_state.h"
#include "game/model/turn_state.h"

namespace game::board_detail {

inline bool IsCard(std::string_view name, int index) { return !name.empty() && name == CatalogCardName(index); }

inline const PlayerState* PlayerOf(const GameManager& gm, int p) {
  if (p < 0 || static_cast<std::size_t>(p) >= gm.Board().players.size()) return nullptr;
  return &gm.Board().players[static_cast<std::size_t>(p)];
}

inline Worker* WorkerOf(const GameManager& gm, int p, int w) {
  const PlayerState* player = PlayerOf(gm, p);
  if (player == nullptr || w < 0 || static_cast<std::size_t>(w) >= player->workers.size()) return nullptr;
  return player->workers[static_cast<std::size_t>(w)].get();
}

// The current player's first card name; empty when there is none.
inline std::string CurrentCard(const GameManager& gm) {
  const PlayerState* p = PlayerOf(gm, gm.Turn().currentPlayer);
  return p != nullptr ? p->cardName : std::string();
}

inline bool CurrentIsComputer(const GameManager& gm) {
  const PlayerState* p = PlayerOf(gm, gm.Turn().currentPlayer);
  return p != nullptr && p->isComputer;
}

// Two-character name of board cell (x, y); empty off the board.
inline std::string CellName(int x, int y) {
  if (!IsOnBoard(x, y)) return {};
  return GameManager::CellToNotation(static_cast<float>(x + 2), static_cast<float>(y + 2));
}

inline int HeightOf(const GameManager& gm, int x, int y) { return IsOnBoard(x, y) ? gm.Board().HeightAt(x, y) : 0; }

// World point above cell (x, y) at the top of its building plus `lift`.
inline platform::Vector3 CellPoint(const GameManager& gm, int x, int y, float lift) {
  const float h = gm.GetBuildingHeight(static_cast<float>(HeightOf(gm, x, y)));
  return {gm.Geometry().cellSize * static_cast<float>(x), h + lift, gm.Geometry().cellSize * static_cast<float>(y)};
}

inline std::vector<std::string> LegalTexts(const GameManager& gm) {
  std::vector<std::string> out;
  if (gm.RulesMatch() == nullptr) return out;
  for (const match::LegalMoveText& legal : gm.RulesMatch()->GetLegalMoveTexts()) out.push_back(legal.Text);
  return out;
}

// The number of moves played in the match.
inline int PlyCount(const GameManager& gm) {
  return gm.RulesMatch() != nullptr ? static_cast<int>(gm.RulesMatch()->GetHistoryCopy().size()) : 0;
}

inline bool SameState(const Worker* w, std::string_view state) { return w != nullptr && w->stateText == state; }

// The cell marker object of board cell (x, y) (-3..3), or null.
inline platform::Ref<platform::GameObject> MarkerObject(const GameManager& gm, int x, int y) {
  if (x < -3 || x > 3 || y < -3 || y > 3) return nullptr;
  return gm.Board().cellMarkers[static_cast<std::size_t>(x + 3)][static_cast<std::size_t>(y + 3)];
}

}  // namespace game::board_detail
