#pragma once
// The random key tables behind the incremental position key. Made once per
// player count from a generator whose seed is the same in every run, and then
// shared (read-only) by every state of that size.
#include <array>
#include <cstdint>
#include <memory>

namespace rules {

struct KeyTables {
  static constexpr int kCells = 25;
  static constexpr int kMaxPlayers = 3;
  using CellRow = std::array<std::int64_t, kCells>;

  int PlayerCount = 0;
  // Per cell height state (0-7).
  std::array<CellRow, 8> CellKeys{};
  // Per player number (entry 0 belongs to no player).
  std::array<std::int64_t, kMaxPlayers + 1> SideKeys{};
  std::array<CellRow, kMaxPlayers + 1> WorkerKeys{};
  std::array<std::array<std::int64_t, 5>, kMaxPlayers + 1> WorkerSlotKeys{};
  // Per token field value (owner + slot * 4, below 12).
  std::array<CellRow, 12> TokenKeys{};
  std::array<std::array<std::int64_t, 32>, kMaxPlayers + 1> CounterKeys{};

  // The tables for a player count, made on first use (thread-safe) and
  // shared afterwards.
  static std::shared_ptr<const KeyTables> For(int playerCount);
  // Makes tables the way a state's key set-up does: a fresh generator, and
  // each table drawn unless the previous tables already have its size.
  static std::shared_ptr<const KeyTables> Make(int playerCount, const KeyTables* previous);
};

}  // namespace rules
