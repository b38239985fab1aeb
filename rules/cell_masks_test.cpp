#include "rules/cell_masks.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <random>

#include "rules/cell_codec.h"
#include "rules/game_state.h"

namespace rules {
namespace {

using Cells = std::array<int, KeyTables::kCells>;

// The masks one cell at a time, as each field is described.
CellMasks CellByCell(const Cells& cells) {
  CellMasks m;
  for (int c = 0; c < KeyTables::kCells; ++c) {
    const int w = cells[static_cast<std::size_t>(c)];
    auto set = [&](int& mask, bool on) { mask |= static_cast<int>(on) << c; };
    set(m.bit0, (w & 1) != 0);
    set(m.bit1, (w & 2) != 0);
    set(m.domed, (w & CellCodec::kDomeBit) != 0);
    set(m.occupied, (w & GameState::kOccupiedOrDomedMask) != 0);
    set(m.workers, (w & CellCodec::kWorkerOwnerMask) != 0);
    set(m.tokens, (w & CellCodec::kTokenOwnerMask) != 0);
    set(m.flag16, (w & CellCodec::kFlag16) != 0);
    m.seen |= w;
  }
  return m;
}

void ExpectSame(const Cells& cells) {
  const CellMasks read = CellMasks::Read(cells);
  const CellMasks expected = CellByCell(cells);
  EXPECT_EQ(read.bit0, expected.bit0);
  EXPECT_EQ(read.bit1, expected.bit1);
  EXPECT_EQ(read.domed, expected.domed);
  EXPECT_EQ(read.occupied, expected.occupied);
  EXPECT_EQ(read.workers, expected.workers);
  EXPECT_EQ(read.tokens, expected.tokens);
  EXPECT_EQ(read.flag16, expected.flag16);
  EXPECT_EQ(read.seen, expected.seen);
}

// Every single bit of the word on one cell at a time, on each cell (the
// first and last vector lanes and the cell read on its own included).
TEST(CellMasksTest, EachBitOnEachCellLandsInItsMasks) {
  for (int c = 0; c < KeyTables::kCells; ++c) {
    for (int bit = 0; bit < 31; ++bit) {
      SCOPED_TRACE(testing::Message() << "cell " << c << ", bit " << bit);
      Cells cells{};
      cells[static_cast<std::size_t>(c)] = 1 << bit;
      ExpectSame(cells);
    }
  }
}

// Random words over the bits the cell codec uses and beyond, dense and
// sparse.
TEST(CellMasksTest, RandomBoardsMatchTheCellByCellReading) {
  std::mt19937 random(53);
  for (int board = 0; board < 2000; ++board) {
    Cells cells{};
    const unsigned keep = board % 2 == 0 ? 0x7FFFFu : 0x7FFFFFFFu;
    for (int& w : cells) w = static_cast<int>(random() & keep & (board % 3 == 0 ? random() : ~0u));
    ExpectSame(cells);
  }
}

}  // namespace
}  // namespace rules
