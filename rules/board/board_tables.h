#pragma once
// Fixed tables of the 5 by 5 board: neighbours (with and without wrap-around),
// directions between cells, line continuations, edges and distances. They are
// computed at compile time, so reading them costs one or two array reads and
// needs no initialisation order or locking. -1 means none everywhere.
//
// Directions are numbered as the board geometry numbers them, once around the
// cell starting with the step to the lower column and the higher row:
//   0 (-1,+1)  1 (0,+1)  2 (+1,+1)  3 (+1,0)  4 (+1,-1)  5 (0,-1)  6 (-1,-1)  7 (-1,0)
// (column change, row change). Direction 8 means no direction.
#include <array>
#include <cstdlib>

namespace rules {

// A short list of cells (or directions) with a fixed capacity of 8, so every
// per-cell list lives inline in its table.
struct TargetList {
  std::array<int, 8> items{};
  int count = 0;

  constexpr int size() const { return count; }
  constexpr bool empty() const { return count == 0; }
  constexpr int operator[](int i) const { return items[static_cast<size_t>(i)]; }
  constexpr const int* begin() const { return items.data(); }
  constexpr const int* end() const { return items.data() + count; }
  constexpr bool Contains(int value) const {
    for (int i = 0; i < count; ++i) {
      if (items[static_cast<size_t>(i)] == value) return true;
    }
    return false;
  }
  constexpr void Append(int value) { items[static_cast<size_t>(count++)] = value; }
};

// Per cell target lists (the shape of every neighbour table).
using CellTargetTable = std::array<TargetList, 25>;
using CellPairTable = std::array<std::array<int, 25>, 25>;
using CellPairFlags = std::array<std::array<bool, 25>, 25>;

namespace board_detail {

inline constexpr std::array<int, 8> kDirectionDx = {-1, 0, 1, 1, 1, 0, -1, -1};
inline constexpr std::array<int, 8> kDirectionDy = {1, 1, 1, 0, -1, -1, -1, 0};

struct Data {
  int EdgeMask = 0;
  CellPairFlags Adjacent{};
  CellPairFlags OppositeEdge{};
  std::array<bool, 25> IsEdge{};
  std::array<int, 16> EdgeCells{};
  CellTargetTable WrappedNeighbours{};
  CellTargetTable WrappedDiagonalNeighbours{};
  CellTargetTable WrappedOrthogonalNeighbours{};
  CellTargetTable Neighbours{};
  CellTargetTable DiagonalNeighbours{};
  CellTargetTable OrthogonalNeighbours{};
  CellTargetTable NoTargets{};
  std::array<int, 25> CellIndices{};
  CellPairTable CellBeyond{};
  std::array<std::array<int, 25>, 8> NeighbourInDirection{};
  CellPairTable CellBetween{};
  std::array<int, 9> DirectionMarkCell{};
  CellPairTable DirectionTo{};
  std::array<TargetList, 9> SideDirections{};
  CellPairTable StepDistance{};
  CellPairTable SquaredDistance{};
  std::array<int, 25> NeighbourMask{};
};

constexpr int Abs(int v) { return v < 0 ? -v : v; }
constexpr bool OnBoard(int v) { return v >= 0 && v < 5; }

constexpr Data Build() {
  Data t{};
  for (int d = 0; d < 8; ++d) {
    const int dx = kDirectionDx[static_cast<size_t>(d)];
    const int dy = kDirectionDy[static_cast<size_t>(d)];
    t.DirectionMarkCell[static_cast<size_t>(d)] = dy * 10 + dx * 2 + 12;
    t.SideDirections[static_cast<size_t>(d)].Append((d + 7) % 8);
    t.SideDirections[static_cast<size_t>(d)].Append((d + 1) % 8);
    t.SideDirections[8].Append(d);
  }
  t.DirectionMarkCell[8] = 12;
  int edgeCount = 0;
  for (int p = 0; p < 25; ++p) {
    const size_t pi = static_cast<size_t>(p);
    const int c = p % 5;
    const int r = p / 5;
    for (int q = 0; q < 25; ++q) {
      t.DirectionTo[pi][static_cast<size_t>(q)] = -1;
      t.CellBetween[pi][static_cast<size_t>(q)] = -1;
      t.CellBeyond[pi][static_cast<size_t>(q)] = -1;
    }
    t.CellIndices[pi] = p;
    for (int d = 0; d < 8; ++d) {
      const int dx = kDirectionDx[static_cast<size_t>(d)];
      const int dy = kDirectionDy[static_cast<size_t>(d)];
      const bool diagonal = dx != 0 && dy != 0;
      t.NeighbourInDirection[static_cast<size_t>(d)][pi] = -1;
      const int w = (c + dx + 5) % 5 + ((r + dy + 5) % 5) * 5;
      t.WrappedNeighbours[pi].Append(w);
      (diagonal ? t.WrappedDiagonalNeighbours : t.WrappedOrthogonalNeighbours)[pi].Append(w);
      t.DirectionTo[pi][static_cast<size_t>(w)] = d;
      const int wc = w % 5;
      const int wr = w / 5;
      if (OnBoard(wc + dx) && OnBoard(wr + dy)) {
        const int b = (wc + dx) + (wr + dy) * 5;
        t.CellBeyond[pi][static_cast<size_t>(w)] = b;
        t.CellBetween[pi][static_cast<size_t>(b)] = w;
      }
      if (OnBoard(c + dx) && OnBoard(r + dy)) {
        t.Adjacent[pi][static_cast<size_t>(w)] = true;
        t.NeighbourInDirection[static_cast<size_t>(d)][pi] = w;
        t.Neighbours[pi].Append(w);
        (diagonal ? t.DiagonalNeighbours : t.OrthogonalNeighbours)[pi].Append(w);
        t.NeighbourMask[pi] |= 1 << w;
      }
    }
    const bool edge = r == 0 || r == 4 || c == 0 || c == 4;
    for (int q = 0; q < 25; ++q) {
      const size_t qi = static_cast<size_t>(q);
      const int m = q % 5;
      const int j = q / 5;
      t.OppositeEdge[pi][qi] = ((r == 0 || r == 4) && j == 4 - r) ||
                               ((c == 0 || c == 4) && m == 4 - c);
      const int ac = Abs(c - m);
      const int ar = Abs(r - j);
      t.StepDistance[pi][qi] = ac > ar ? ac : ar;
      t.SquaredDistance[pi][qi] = (r - j) * (r - j) + (c - m) * (c - m);
    }
    t.IsEdge[pi] = edge;
    if (edge) {
      t.EdgeCells[static_cast<size_t>(edgeCount++)] = p;
      t.EdgeMask |= 1 << p;
    }
  }
  return t;
}

inline constexpr Data kData = Build();

}  // namespace board_detail

// The static board tables; read them directly by index.
struct BoardTables {
  static constexpr int CellCount = 25;
  static constexpr int DirectionCount = 8;
  static constexpr int NoDirection = 8;
  static constexpr int CenterCell = 12;
  static constexpr int AllCellsMask = (1 << 25) - 1;

  // The upper bound of the per-player counter kept in player flag bits 0-4.
  static constexpr int CounterCap = 3;
  static constexpr const std::array<int, 8>& DirectionDx = board_detail::kDirectionDx;
  static constexpr const std::array<int, 8>& DirectionDy = board_detail::kDirectionDy;
  // Cells to which the special-cell moves send an opposing worker: the corners.
  static constexpr std::array<int, 4> SpecialCells = {0, 4, 20, 24};

  static constexpr int EdgeMask = board_detail::kData.EdgeMask;
  static constexpr const CellPairFlags& Adjacent = board_detail::kData.Adjacent;
  static constexpr const CellPairFlags& OppositeEdge = board_detail::kData.OppositeEdge;
  static constexpr const std::array<bool, 25>& IsEdge = board_detail::kData.IsEdge;
  static constexpr const std::array<int, 16>& EdgeCells = board_detail::kData.EdgeCells;
  static constexpr const CellTargetTable& WrappedNeighbours = board_detail::kData.WrappedNeighbours;
  static constexpr const CellTargetTable& WrappedDiagonalNeighbours =
      board_detail::kData.WrappedDiagonalNeighbours;
  static constexpr const CellTargetTable& WrappedOrthogonalNeighbours =
      board_detail::kData.WrappedOrthogonalNeighbours;
  static constexpr const CellTargetTable& Neighbours = board_detail::kData.Neighbours;
  static constexpr const CellTargetTable& DiagonalNeighbours = board_detail::kData.DiagonalNeighbours;
  static constexpr const CellTargetTable& OrthogonalNeighbours =
      board_detail::kData.OrthogonalNeighbours;
  static constexpr const CellTargetTable& NoTargets = board_detail::kData.NoTargets;
  static constexpr const std::array<int, 25>& CellIndices = board_detail::kData.CellIndices;
  // [p][q] for q a wrapped neighbour of p: the next cell on the same line
  // (without a second wrap), else -1.
  static constexpr const CellPairTable& CellBeyond = board_detail::kData.CellBeyond;
  // [d][p]: the real neighbour of p in direction d, or -1.
  static constexpr const std::array<std::array<int, 25>, 8>& NeighbourInDirection =
      board_detail::kData.NeighbourInDirection;
  // [p][r]: the cell between p and r when r is two steps away on a line.
  static constexpr const CellPairTable& CellBetween = board_detail::kData.CellBetween;
  // [d]: the cell two steps from the centre in direction d; [8] the centre.
  static constexpr const std::array<int, 9>& DirectionMarkCell = board_detail::kData.DirectionMarkCell;
  // [p][q]: the direction in which q is the wrapped neighbour of p, or -1.
  static constexpr const CellPairTable& DirectionTo = board_detail::kData.DirectionTo;
  // [d]: the two directions next to d; [8]: all eight directions.
  static constexpr const std::array<TargetList, 9>& SideDirections = board_detail::kData.SideDirections;
  static constexpr const CellPairTable& StepDistance = board_detail::kData.StepDistance;
  static constexpr const CellPairTable& SquaredDistance = board_detail::kData.SquaredDistance;
  // [p]: 25-bit mask of the real neighbours of p.
  static constexpr const std::array<int, 25>& NeighbourMask = board_detail::kData.NeighbourMask;

  static constexpr int Column(int cell) { return cell % 5; }
  static constexpr int Row(int cell) { return cell / 5; }
  static constexpr int Cell(int column, int row) { return row * 5 + column; }
};

// The per-cell target lists by step variant: bit 0 allows diagonal steps,
// bit 1 orthogonal steps, bit 2 selects the wrapped (torus) tables.
inline constexpr std::array<const CellTargetTable*, 8> StepTables = {
    &BoardTables::NoTargets,
    &BoardTables::DiagonalNeighbours,
    &BoardTables::OrthogonalNeighbours,
    &BoardTables::Neighbours,
    &BoardTables::NoTargets,
    &BoardTables::WrappedDiagonalNeighbours,
    &BoardTables::WrappedOrthogonalNeighbours,
    &BoardTables::WrappedNeighbours,
};

}  // namespace rules
