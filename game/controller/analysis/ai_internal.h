#pragma once
// Small helpers that the opponent's evaluation, build generation, search and
// turn execution share: workers and cards of a players array, heights of a
// board by cell.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/controller/game_manager.h"
#include "game/controller/state/board_types.h"
#include "game/controller/state/player_state.h"
#include "game/controller/controller_fields.h"
#include "game/controller/state/board_state.h"
#include "game/controller/state/card_rule_state.h"

namespace game::ai_internal {

inline const Worker* WorkerOf(const std::vector<PlayerState>& players, int p, int w) {
  if (p < 0 || static_cast<std::size_t>(p) >= players.size()) return nullptr;
  const PlayerState& player = players[static_cast<std::size_t>(p)];
  if (w < 0 || static_cast<std::size_t>(w) >= player.workers.size()) return nullptr;
  return player.workers[static_cast<std::size_t>(w)].get();
}

inline Worker* WorkerOf(std::vector<PlayerState>& players, int p, int w) {
  return const_cast<Worker*>(WorkerOf(static_cast<const std::vector<PlayerState>&>(players), p, w));
}

inline std::string_view CardOf(const std::vector<PlayerState>& players, int p) {
  if (p < 0 || static_cast<std::size_t>(p) >= players.size()) return {};
  return players[static_cast<std::size_t>(p)].cardName;
}

inline int WorkerCount(const std::vector<PlayerState>& players, int p) {
  if (p < 0 || static_cast<std::size_t>(p) >= players.size()) return 0;
  return static_cast<int>(players[static_cast<std::size_t>(p)].workers.size());
}

template <typename Card>
bool IsCard(std::string_view name, const Card& card) {
  return name == std::string_view(card);
}

inline int& HeightRef(BoardTable<int>& h, int x, int y) {
  return h[static_cast<std::size_t>(x + 2)][static_cast<std::size_t>(y + 2)];
}

inline int HeightOf(const BoardTable<int>& h, int x, int y) {
  return h[static_cast<std::size_t>(x + 2)][static_cast<std::size_t>(y + 2)];
}

// Domed cells (height 4) among the eight neighbours of (x, y) on the board.
inline int DomesAround(const BoardTable<int>& h, int x, int y) {
  int n = 0;
  for (int a = -1; a <= 1; ++a) {
    for (int b = -1; b <= 1; ++b) {
      if ((a != 0 || b != 0) && IsOnBoard(x + a, y + b) && HeightOf(h, x + a, y + b) == 4) ++n;
    }
  }
  return n;
}

// The players' powers as the rules engine names them, in seat order (the
// search line's match is made with them).
inline std::vector<std::optional<std::string>> LinePowers(const GameManager& gm) {
  std::vector<std::optional<std::string>> powers;
  for (const PlayerState& p : gm.Board().players) powers.push_back(GameManager::MapCardName(p.cardName));
  return powers;
}

// --- the controller's card turn values that the opponent reads and writes ---

// The moved-up flag of a player (two players).
inline bool PlayerCardFlag(const GameManager& gm, int p) {
  return p >= 0 && p < kPairPlayers && gm.CardRules().movedUpFlags[static_cast<std::size_t>(p)];
}
inline void SetPlayerCardFlag(GameManager& gm, int p, bool value) {
  if (p >= 0 && p < kPairPlayers) ControllerFields::CardRules(gm).movedUpFlags[static_cast<std::size_t>(p)] = value;
}
inline bool ExtraTurnPending(const GameManager& gm) { return gm.CardRules().extraTurnPending; }
inline void SetExtraTurnPending(GameManager& gm, bool value) { ControllerFields::CardRules(gm).extraTurnPending = value; }
inline bool ExtraTurnActive(const GameManager& gm) { return gm.CardRules().extraTurnActive; }
inline bool MarkUsed(const GameManager& gm, int p) {
  return p >= 0 && p < kMaxPlayers && gm.CardRules().markUsed[static_cast<std::size_t>(p)];
}
inline int BuildAllowance(const GameManager& gm, int p) {
  return p >= 0 && p < kMaxPlayers ? gm.CardRules().buildAllowance[static_cast<std::size_t>(p)] : 0;
}
// The card of the drawn option in play, or the empty text when none is drawn.
inline std::string DrawnCard(const GameManager& gm) {
  const CardOptionList& list = gm.CardRules().slotEntries;
  const int i = gm.CardRules().optionIndex;
  if (list == nullptr || i < 0 || static_cast<std::size_t>(i) >= list->size()) return {};
  return (*list)[static_cast<std::size_t>(i)].cardName;
}

}  // namespace game::ai_internal
