#pragma once
// Small helpers of the opponent's search on a board in hand: workers and
// cards of a players array, heights of a board by cell, domes around a cell.
#include <cstddef>
#include <string_view>
#include <vector>

#include "game/model/board_types.h"
#include "game/model/player_state.h"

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

}  // namespace game::ai_internal
