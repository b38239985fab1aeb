/*
 * Checks the compile-time board tables in two ways: against cell numbers worked out by hand for a
 * corner, an edge cell and the centre, and against each other over the whole board, so that a
 * wrong entry in one table shows up as a disagreement with its partner. Cells are numbered row * 5
 * + column, which makes 0 a corner, 2 an edge cell and 12 the centre. The tests share no mutable
 * state and can run in any order.
 */
#include "rules/board/board_tables.h"

#include <gtest/gtest.h>

#include <vector>

namespace rules {
namespace {

using BT = BoardTables;

std::vector<int> ToVector(const TargetList& list) { return {list.begin(), list.end()}; }

TEST(BoardTablesTest, DirectionsAreEightCircularUnitSteps) {
  int diagonal = 0;
  for (int d = 0; d < 8; ++d) {
    const int dx = BT::DirectionDx[d];
    const int dy = BT::DirectionDy[d];
    EXPECT_FALSE(dx == 0 && dy == 0);
    if (dx != 0 && dy != 0) ++diagonal;
    // Neighbouring directions differ by one 45 degree turn: one offset changes by 1.
    const int e = (d + 1) % 8;
    EXPECT_EQ(std::abs(BT::DirectionDx[e] - dx) + std::abs(BT::DirectionDy[e] - dy), 1) << d;
    // The opposite direction is four steps on.
    EXPECT_EQ(BT::DirectionDx[(d + 4) % 8], -dx);
    EXPECT_EQ(BT::DirectionDy[(d + 4) % 8], -dy);
  }
  EXPECT_EQ(diagonal, 4);
  EXPECT_EQ(BT::DirectionDx[0], -1);
  EXPECT_EQ(BT::DirectionDy[0], 1);
}

TEST(BoardTablesTest, NeighbourLists) {
  EXPECT_EQ(BT::Neighbours[0].size(), 3);
  EXPECT_EQ(BT::Neighbours[2].size(), 5);
  EXPECT_EQ(BT::Neighbours[12].size(), 8);
  // Direction order: (-1,+1), (0,+1), (+1,+1), (+1,0), (+1,-1), (0,-1), (-1,-1), (-1,0).
  EXPECT_EQ(ToVector(BT::Neighbours[12]), (std::vector<int>{16, 17, 18, 13, 8, 7, 6, 11}));
  // List order is direction order with the off-board steps left out. From the corner, directions 0
  // and 4 to 7 leave the board, so only 1, 2 and 3 remain, giving 5, 6 and 1.
  EXPECT_EQ(ToVector(BT::Neighbours[0]), (std::vector<int>{5, 6, 1}));
  EXPECT_EQ(ToVector(BT::DiagonalNeighbours[12]), (std::vector<int>{16, 18, 8, 6}));
  EXPECT_EQ(ToVector(BT::OrthogonalNeighbours[12]), (std::vector<int>{17, 13, 7, 11}));
  const int mask12 = (1 << 6) | (1 << 7) | (1 << 8) | (1 << 11) | (1 << 13) | (1 << 16) |
                     (1 << 17) | (1 << 18);
  EXPECT_EQ(BT::NeighbourMask[12], mask12);
  for (int p = 0; p < 25; ++p) {
    EXPECT_TRUE(BT::NoTargets[p].empty());
    EXPECT_EQ(BT::CellIndices[p], p);
    int count = 0;
    for (int q = 0; q < 25; ++q) {
      EXPECT_EQ(BT::Adjacent[p][q], BT::Neighbours[p].Contains(q));
      // A cell is not adjacent to itself: its step distance is 0, not 1.
      EXPECT_EQ(BT::Adjacent[p][q], BT::StepDistance[p][q] == 1);
      count += BT::Adjacent[p][q];
    }
    EXPECT_EQ(count, BT::Neighbours[p].size());
    for (int d = 0; d < 8; ++d) {
      const int n = BT::NeighbourInDirection[d][p];
      if (n >= 0) {
        // DirectionTo is filled from the wrapped neighbours, which include the real ones. On a
        // board five wide the eight wrapped neighbours are distinct cells, so no direction
        // overwrites another.
        EXPECT_EQ(BT::DirectionTo[p][n], d);
      }
    }
  }
}

TEST(BoardTablesTest, WrappedNeighboursAndDirections) {
  const std::vector<int> wrapped = ToVector(BT::WrappedNeighbours[0]);
  ASSERT_EQ(wrapped.size(), 8u);
  // Stepping off the corner comes back on the far side: direction 7 reaches 4, direction 5 reaches
  // 20 and direction 6 reaches 24.
  for (int cell : {4, 20, 24}) EXPECT_NE(std::find(wrapped.begin(), wrapped.end(), cell), wrapped.end());
  const int d = BT::DirectionTo[0][4];
  EXPECT_EQ(BT::DirectionDx[d], -1);
  EXPECT_EQ(BT::DirectionDy[d], 0);
  EXPECT_EQ(BT::WrappedDiagonalNeighbours[0].size(), 4);
  EXPECT_EQ(BT::WrappedOrthogonalNeighbours[0].size(), 4);
  for (int p = 0; p < 25; ++p) {
    for (int q = 0; q < 25; ++q) {
      if (BT::Adjacent[p][q]) {
        // The direction can index the wrapped list because that list has no gaps. The plain
        // Neighbours list skips off-board steps, so the same lookup would fail there.
        EXPECT_EQ(BT::WrappedNeighbours[p][BT::DirectionTo[p][q]], q);
      }
    }
  }
}

TEST(BoardTablesTest, LineContinuations) {
  EXPECT_EQ(BT::CellBeyond[0][1], 2);
  EXPECT_EQ(BT::CellBetween[0][2], 1);
  EXPECT_EQ(BT::CellBeyond[0][4], 3);   // the line 0, 4, 3 across the wrap
  EXPECT_EQ(BT::CellBeyond[1][0], -1);  // would need a second wrap
  // The centre's wrapped neighbours are all real ones, so every other cell must keep the initial
  // -1.
  for (int q = 0; q < 25; ++q) {
    if (!BT::Adjacent[12][q]) {
      EXPECT_EQ(BT::CellBeyond[12][q], -1) << q;
    }
  }
  EXPECT_EQ(BT::CellBeyond[12][18], 24);
  EXPECT_EQ(BT::CellBetween[12][24], 18);
  EXPECT_EQ(BT::CellBetween[12][13], -1);
}

TEST(BoardTablesTest, EdgesAndOppositeEdges) {
  const std::vector<int> edges(BT::EdgeCells.begin(), BT::EdgeCells.end());
  // The cells are stored in ascending order, and the 16 of them fill the array exactly.
  EXPECT_EQ(edges, (std::vector<int>{0, 1, 2, 3, 4, 5, 9, 10, 14, 15, 19, 20, 21, 22, 23, 24}));
  int mask = 0;
  for (int cell : edges) mask |= 1 << cell;
  EXPECT_EQ(BT::EdgeMask, mask);
  for (int q = 0; q < 25; ++q) {
    // A corner lies on two edges and so has two opposite ones, row 4 and column 4 for cell 0. Cell
    // 2 lies on row 0 alone, and the centre on none.
    EXPECT_EQ(BT::OppositeEdge[0][q], q / 5 == 4 || q % 5 == 4) << q;
    EXPECT_FALSE(BT::OppositeEdge[12][q]);
    EXPECT_EQ(BT::OppositeEdge[2][q], q / 5 == 4) << q;
    EXPECT_EQ(BT::IsEdge[q], ((mask >> q) & 1) == 1);
  }
}

TEST(BoardTablesTest, MarksSidesAndDistances) {
  EXPECT_EQ(BT::DirectionMarkCell[8], 12);
  for (int d = 0; d < 8; ++d) {
    const int cell = BT::DirectionMarkCell[d];
    EXPECT_TRUE(cell == 0 || cell == 2 || cell == 4 || cell == 10 || cell == 14 || cell == 20 ||
                cell == 22 || cell == 24);
    // The modulo closes the circle: direction 0 has the sides 7 and 1.
    EXPECT_EQ(ToVector(BT::SideDirections[d]), (std::vector<int>{(d + 7) % 8, (d + 1) % 8}));
  }
  EXPECT_EQ(ToVector(BT::SideDirections[8]), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(BT::StepDistance[0][24], 4);
  // Four columns and four rows apart: 16 + 16 = 32, while the step distance takes the larger of
  // the two.
  EXPECT_EQ(BT::SquaredDistance[0][24], 32);
  EXPECT_EQ(BT::CounterCap, 3);
}

TEST(BoardTablesTest, StepTablesShareTheBoardTables) {
  // Compares addresses, not contents, so a copied table would fail. Index 4 selects wrapping but
  // no kind of step, hence the empty table again.
  EXPECT_EQ(StepTables[0], &BT::NoTargets);
  EXPECT_EQ(StepTables[1], &BT::DiagonalNeighbours);
  EXPECT_EQ(StepTables[2], &BT::OrthogonalNeighbours);
  EXPECT_EQ(StepTables[3], &BT::Neighbours);
  EXPECT_EQ(StepTables[4], &BT::NoTargets);
  EXPECT_EQ(StepTables[5], &BT::WrappedDiagonalNeighbours);
  EXPECT_EQ(StepTables[6], &BT::WrappedOrthogonalNeighbours);
  EXPECT_EQ(StepTables[7], &BT::WrappedNeighbours);
}

}  // namespace
}  // namespace rules
