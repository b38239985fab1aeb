#pragma once
// Conventions shared by the controller's field groups: board cells are
// (x, y) with x and y in -2..2; 5 by 5 tables are indexed [x + 2][y + 2] and
// the 7 by 7 marker grid [x + 3][y + 3]. "No cell" is (-10, -10), "no player"
// and "no worker" are -1.
#include <array>

#include "platform/core/math.h"

namespace game {

using platform::Vector2;
using platform::Vector3;

inline constexpr int kBoardSize = 5;
inline constexpr int kMarkerGridSize = 7;
inline constexpr int kBoardMin = -2;
inline constexpr int kBoardMax = 2;
inline constexpr int kNoCell = -10;
inline constexpr int kNone = -1;
// Per-player arrays with room for four players, and the two-player tables.
inline constexpr int kMaxPlayers = 4;
inline constexpr int kPairPlayers = 2;
inline constexpr Vector2 kNoCellPoint{-10.0f, -10.0f};

// Two consecutive ints x and y, read and written together.
struct CellPair {
  int x = kNoCell;
  int y = kNoCell;
  friend constexpr bool operator==(const CellPair&, const CellPair&) = default;
};

template <typename T>
using BoardTable = std::array<std::array<T, kBoardSize>, kBoardSize>;
template <typename T>
using PerPlayer = std::array<T, kMaxPlayers>;
template <typename T>
using PerPair = std::array<T, kPairPlayers>;

constexpr bool IsOnBoard(int x, int y) {
  return x >= kBoardMin && x <= kBoardMax && y >= kBoardMin && y <= kBoardMax;
}

// Exact comparison of a stored cell point with integer coordinates.
constexpr bool PointIsCell(const Vector2& p, int x, int y) {
  return p.x == static_cast<float>(x) && p.y == static_cast<float>(y);
}

}  // namespace game
