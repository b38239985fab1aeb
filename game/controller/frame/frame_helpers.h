#pragma once
// Small helpers of the per-frame update's stages (internal to frame/).
#include <string>
#include <string_view>

#include "game/model/worker.h"
#include "game/controller/game_manager.h"
#include "game/records/card_table.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/turn_state.h"

namespace game::frame_detail {

inline std::string S(std::string_view text) { return std::string(text); }

// The player's first card is card #index of the catalogue.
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

inline bool CurrentHolds(const GameManager& gm, int card) {
  const PlayerState* p = PlayerOf(gm, gm.Turn().currentPlayer);
  return p != nullptr && IsCard(p->cardName, card);
}

inline bool InState(const Worker* w, std::string_view state) { return w != nullptr && w->stateText == state; }

// The other player of a two-player match.
inline int OtherOf(int player) { return player == 0 ? 1 : 0; }

inline std::size_t Index(int i) { return static_cast<std::size_t>(i); }

}  // namespace game::frame_detail
