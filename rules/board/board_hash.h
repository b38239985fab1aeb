#pragma once
// Zobrist hashing of a 5 by 5 board whose cells each hold one of 16 states,
// for the move-search analyser: it hashes its board text once and then folds
// every change of one or two cells into the running hash. The keys are fixed
// (computed at compile time from a seeded subtractive generator), so a board
// hashes the same in every run.
#include <array>
#include <cstdint>
#include <string_view>

#include "classlib/int_pair.h"

namespace rules {

class BoardHash {
 public:
  static constexpr int kCells = 25;
  static constexpr int kStates = 16;
  static constexpr int kKeyCount = kCells * kStates;

  // The board text's symbols, by symbol number: the height of an empty cell
  // (0-4), then a worker of the first player on height 0-3 (lower case), then
  // one of the second player on height 0-3 (upper case).
  static constexpr std::string_view kSymbols = "01234abcdABCD";
  // Cell state of each symbol number (states 9, 14 and 15 have no symbol).
  static constexpr std::array<int, 13> kSymbolStates = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13};

  // The 400 keys; the key of cell c in state s is at c * 16 + s.
  static const std::array<uint64_t, kKeyCount>& Keys();
  // Key of one cell in one state; IndexOutOfRangeError when c * 16 + s is
  // outside the table.
  static uint64_t Key(int cell, int state);

  // The hash after the cell changes from one state to the other (either way).
  static uint64_t UpdateCell(uint64_t hash, int cell, int stateA, int stateB);
  static uint64_t UpdateTwoCells(uint64_t hash, int cell1, int stateA1, int stateB1, int cell2,
                                 int stateA2, int stateB2);
  // Hash of the first 25 characters (UTF-16 units, as the analyser counts
  // them) of a board text; a character that is no symbol counts as state 0.
  // ArgumentOutOfRangeError for a text shorter than 25 characters.
  static uint64_t HashOfBoardText(std::string_view text);
  // The cell state of a symbol character, 0 for any other character.
  static int StateOfSymbol(char32_t symbol);

  static constexpr int CellIndex(int row, int column) { return row * 5 + column; }
  // (row, column) of a cell; any integer is accepted.
  static constexpr classlib::IntPair CellToCoord(int index) { return {index / 5, index % 5}; }
};

}  // namespace rules
