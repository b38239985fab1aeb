/*
 * Checks the hash keys against known values, the mapping from symbols to states, and the rule that
 * a running hash equals a fresh hash of the changed board. The random case keeps a board text and
 * its hash side by side and compares them after each update. The remaining cases cover short and
 * non-ASCII texts, indices at the edges of the key table, and cell numbering.
 */
#include "rules/board/board_hash.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "classlib/errors.h"

namespace rules {
namespace {

// Keys worked out separately from the published ran3 algorithm (seed 0).
TEST(BoardHashTest, KeysComeFromTheSeededSubtractiveGenerator) {
  const auto& keys = BoardHash::Keys();
  EXPECT_EQ(keys[0], 0xeba341b3ffd126b7ULL);
  EXPECT_EQ(keys[1], 0x1f319f07c890b106ULL);
  EXPECT_EQ(keys[399], 0x8c3c1d23ead44c52ULL);
  // 24 * 16 + 15 = 399, the last slot.
  EXPECT_EQ(BoardHash::Key(24, 15), keys[399]);
}

TEST(BoardHashTest, SymbolsMapToTheirCellStates) {
  ASSERT_EQ(BoardHash::kSymbols.size(), 13u);
  for (size_t k = 0; k < BoardHash::kSymbols.size(); ++k) {
    EXPECT_EQ(BoardHash::StateOfSymbol(static_cast<unsigned char>(BoardHash::kSymbols[k])),
              BoardHash::kSymbolStates[k]);
  }
  EXPECT_EQ(BoardHash::StateOfSymbol('4'), 4);
  EXPECT_EQ(BoardHash::StateOfSymbol('D'), 13);
  EXPECT_EQ(BoardHash::StateOfSymbol('5'), 0);
  // Code 233 lies beyond the 128 entries of the symbol table.
  EXPECT_EQ(BoardHash::StateOfSymbol(U'\u00e9'), 0);
}

TEST(BoardHashTest, TextsOfOtherCharactersHashAsEmptyGround) {
  uint64_t ground = 0;
  for (int cell = 0; cell < 25; ++cell) ground ^= BoardHash::Key(cell, 0);
  EXPECT_EQ(BoardHash::HashOfBoardText(std::string(25, '0')), ground);
  EXPECT_EQ(BoardHash::HashOfBoardText(std::string(25, '.')), ground);
  // Only the first 25 characters count, and they are counted as characters.
  EXPECT_EQ(BoardHash::HashOfBoardText(std::string(25, '0') + "abcde"), ground);
  // The accented letter takes two bytes but is one UTF-16 unit, so these 26 bytes make exactly 25
  // units. With 23 zeros below, 25 bytes make only 24 units and are refused.
  EXPECT_EQ(BoardHash::HashOfBoardText("\xC3\xA9" + std::string(24, '0')), ground);
  EXPECT_THROW(BoardHash::HashOfBoardText(std::string(24, '0')), classlib::ArgumentOutOfRangeError);
  EXPECT_THROW(BoardHash::HashOfBoardText("\xC3\xA9" + std::string(23, '0')),
               classlib::ArgumentOutOfRangeError);
}

TEST(BoardHashTest, IncrementalUpdatesEqualHashingTheNewText) {
  // The fixed seed makes a failure repeatable.
  std::mt19937 gen(12345);
  std::uniform_int_distribution<int> symbol(0, 12);
  std::uniform_int_distribution<int> cellOf(0, 24);
  std::string board(25, '0');
  for (char& c : board) c = BoardHash::kSymbols[static_cast<size_t>(symbol(gen))];
  uint64_t hash = BoardHash::HashOfBoardText(board);
  for (int step = 0; step < 500; ++step) {
    const int cell = cellOf(gen);
    const char next = BoardHash::kSymbols[static_cast<size_t>(symbol(gen))];
    // The old state must be read before the text is overwritten, since its key has to be folded
    // out of the hash.
    const int before =
        BoardHash::StateOfSymbol(static_cast<unsigned char>(board[static_cast<size_t>(cell)]));
    board[static_cast<size_t>(cell)] = next;
    hash = BoardHash::UpdateCell(hash, cell, before,
                                 BoardHash::StateOfSymbol(static_cast<unsigned char>(next)));
    ASSERT_EQ(hash, BoardHash::HashOfBoardText(board)) << board;

    // A move: a worker leaves one cell and arrives on another.
    const int from = cellOf(gen);
    int to = cellOf(gen);
    // The two cells must differ. For a single cell both old keys would cancel out, leaving the
    // keys of a and b folded in while the text holds only b. Cell 24 moves on to 0.
    if (to == from) to = (from + 1) % 25;
    const char a = BoardHash::kSymbols[static_cast<size_t>(symbol(gen))];
    const char b = BoardHash::kSymbols[static_cast<size_t>(symbol(gen))];
    const int fromBefore =
        BoardHash::StateOfSymbol(static_cast<unsigned char>(board[static_cast<size_t>(from)]));
    const int toBefore =
        BoardHash::StateOfSymbol(static_cast<unsigned char>(board[static_cast<size_t>(to)]));
    board[static_cast<size_t>(from)] = a;
    board[static_cast<size_t>(to)] = b;
    hash = BoardHash::UpdateTwoCells(
        hash, from, fromBefore, BoardHash::StateOfSymbol(static_cast<unsigned char>(a)), to,
        toBefore, BoardHash::StateOfSymbol(static_cast<unsigned char>(b)));
    ASSERT_EQ(hash, BoardHash::HashOfBoardText(board)) << board;
  }
}

TEST(BoardHashTest, UpdatesUndoThemselvesAndRefuseKeysOutsideTheTable) {
  const uint64_t start = BoardHash::HashOfBoardText("0123401234abcdABCD0000000");
  // Cell 7 of this text holds state 2, not 3: the update knows no board and just folds in the two
  // keys it is told.
  EXPECT_EQ(BoardHash::UpdateCell(start, 7, 3, 3), start);
  const uint64_t changed = BoardHash::UpdateCell(start, 7, 3, 12);
  EXPECT_NE(changed, start);
  // Applying the same pair twice restores the hash, and so does the swapped pair, because XOR
  // ignores order.
  EXPECT_EQ(BoardHash::UpdateCell(changed, 7, 3, 12), start);
  EXPECT_EQ(BoardHash::UpdateCell(changed, 7, 12, 3), start);
  // Index c * 16 + s: inside the table is accepted, outside is an error.
  EXPECT_EQ(BoardHash::UpdateCell(start, 0, 16, 16), start);
  EXPECT_THROW(BoardHash::UpdateCell(start, 25, 0, 0), classlib::IndexOutOfRangeError);
  // The first state is valid, but 24 * 16 + 16 = 400 is one past the end.
  EXPECT_THROW(BoardHash::UpdateCell(start, 24, 0, 16), classlib::IndexOutOfRangeError);
  // -1 * 16 + 15 = -1, just below the table.
  EXPECT_THROW(BoardHash::UpdateCell(start, -1, 15, 0), classlib::IndexOutOfRangeError);
  // 0x10000000 * 16 is 2^32, which would wrap to 0 in 32 bits and pass as index 5.
  EXPECT_THROW(BoardHash::UpdateCell(start, 0x10000000, 5, 5), classlib::IndexOutOfRangeError);
  // Only the last of the four keys is out of range, at index -20, so each one has to be checked.
  EXPECT_THROW(BoardHash::UpdateTwoCells(start, 1, 1, 2, 0, 4, -20),
               classlib::IndexOutOfRangeError);
}

TEST(BoardHashTest, CellNumbering) {
  EXPECT_EQ(BoardHash::CellToCoord(13), classlib::IntPair(2, 3));
  EXPECT_EQ(BoardHash::CellIndex(2, 3), 13);
  EXPECT_EQ(BoardHash::CellToCoord(24), classlib::IntPair(4, 4));
  // 27 / 5 = 5 is a row the board does not have.
  EXPECT_EQ(BoardHash::CellToCoord(27), classlib::IntPair(5, 2));  // no range test
}

}  // namespace
}  // namespace rules
