#pragma once
// The invariants of a rules state that every test playing random games
// checks after each action (header for the test programs only):
//   - cell words hold only the fields of the cell layout; worker and token
//     owners are players of the game; no worker stands on a dome;
//   - every worker on the board is listed in its owner's row under its slot,
//     every listed worker stands on a board cell that names it, so there is
//     one worker per cell;
//   - while the game is not over the legal list is not empty.
// With plainHeights, domes stand on level 3 only (the plain rules build no
// other). Failures are fatal assertions; callers test HasFatalFailure().
#include <gtest/gtest.h>

#include <string>

#include "rules/cell_codec.h"
#include "rules/game_state.h"

namespace rules::test_support {

inline void CheckInvariants(GameState& s, bool plainHeights = false) {
  int workersSeen = 0;
  for (int cell = 0; cell < 25; ++cell) {
    const int w = s.Cells[static_cast<std::size_t>(cell)];
    ASSERT_EQ(w & ~0x7FFFF, 0) << "cell " << cell << " word " << w;
    const int h = CellCodec::Height(w);
    if (plainHeights) {
      ASSERT_TRUE(h <= 3 || h == 7) << "cell " << cell << " height state " << h;
    }
    ASSERT_LE(CellCodec::TokenOwner(w), s.PlayerCount) << "cell " << cell;
    const int owner = CellCodec::WorkerOwner(w);
    if (owner == 0) continue;
    ++workersSeen;
    ASSERT_LE(owner, s.PlayerCount) << "cell " << cell;
    ASSERT_FALSE(CellCodec::IsDomed(w)) << "a worker on the dome of cell " << cell;
    const WorkerRow& row = s.WorkerCells[static_cast<std::size_t>(owner)];
    const int slot = CellCodec::WorkerSlot(w);
    ASSERT_LT(slot, row.size()) << "cell " << cell;
    ASSERT_EQ(row[slot], cell) << "player " << owner << " slot " << slot;
  }
  int listed = 0;
  for (int p = 1; p <= s.PlayerCount; ++p) {
    const WorkerRow& row = s.WorkerCells[static_cast<std::size_t>(p)];
    for (int slot = 0; slot < row.size(); ++slot) {
      const int cell = row[slot];
      if (cell < 0) continue;
      ++listed;
      ASSERT_LT(cell, 25) << "player " << p << " slot " << slot;
      ASSERT_EQ(s.WorkerOwnerAt(cell), p) << "cell " << cell;
      ASSERT_EQ(CellCodec::WorkerSlot(s.Cells[static_cast<std::size_t>(cell)]), slot) << "cell " << cell;
    }
  }
  ASSERT_EQ(listed, workersSeen);  // one worker per cell
  if (!s.IsGameOver()) {
    ASSERT_GT(s.LegalMoveCount(), 0);
  }
}

}  // namespace rules::test_support
