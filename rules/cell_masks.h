#pragma once
// The board as cell masks (bit c for cell c), from one pass over the cell
// words: what the landing searches and the evaluation read of every cell,
// read once by whoever asks first and passed on.
#include <array>

#include "rules/key_tables.h"

namespace rules {

struct CellMasks {
  // The two low bits of the height state, and the dome bit.
  int bit0 = 0;
  int bit1 = 0;
  int domed = 0;
  // A worker or a dome (GameState::kOccupiedOrDomedMask).
  int occupied = 0;
  // A worker of any owner (CellCodec::kWorkerOwnerMask).
  int workers = 0;
  int tokens = 0;
  // Cells with power flag 16.
  int flag16 = 0;
  // Every bit of every word.
  int seen = 0;

  static CellMasks Read(const std::array<int, KeyTables::kCells>& cells);
};

}  // namespace rules
