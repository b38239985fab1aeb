#pragma once
// Fixed cell tables of the position evaluator, made at compile time from the
// board tables of the rules engine (the 5 by 5 board is the only board the
// rules accept). Reading one costs an array read; no initialisation order.
#include <array>
#include <bit>
#include <cstdint>

#include "rules/board/board_tables.h"

namespace match {

// The number of set bits of a cell mask: the processor's instruction where
// the build may use it, else without the library call that std::popcount
// becomes on the baseline x86-64 target (no POPCNT).
constexpr int CountCells(int mask) {
#if defined(__POPCNT__)
  return std::popcount(static_cast<std::uint32_t>(mask));
#else
  std::uint32_t v = static_cast<std::uint32_t>(mask);
  v = v - ((v >> 1) & 0x55555555u);
  v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
  v = (v + (v >> 4)) & 0x0F0F0F0Fu;
  return static_cast<int>((v * 0x01010101u) >> 24);
#endif
}

namespace eval_detail {

struct Tables {
  // [a][b] true for diagonal neighbours, and for orthogonal neighbours.
  rules::CellPairFlags DiagonalPair{};
  rules::CellPairFlags OrthogonalPair{};
  // 1 on the edge of the board, 0 inside.
  std::array<int, 25> EdgeByte{};
  // 25-bit mask of the cell itself.
  std::array<int, 25> CellBit{};
  // 25-bit mask of the cell's real neighbours.
  std::array<int, 25> NeighbourBits{};
};

constexpr Tables Build() {
  Tables t{};
  for (int a = 0; a < 25; ++a) {
    const auto ai = static_cast<std::size_t>(a);
    t.EdgeByte[ai] = rules::BoardTables::IsEdge[ai] ? 1 : 0;
    t.CellBit[ai] = 1 << a;
    for (int b : rules::BoardTables::Neighbours[ai]) t.NeighbourBits[ai] |= 1 << b;
    for (int b : rules::BoardTables::DiagonalNeighbours[ai]) t.DiagonalPair[ai][static_cast<std::size_t>(b)] = true;
    for (int b : rules::BoardTables::OrthogonalNeighbours[ai]) {
      t.OrthogonalPair[ai][static_cast<std::size_t>(b)] = true;
    }
  }
  return t;
}

inline constexpr Tables kTables = Build();

constexpr std::array<int, 25> AllCells() {
  std::array<int, 25> cells{};
  for (int c = 0; c < 25; ++c) cells[static_cast<std::size_t>(c)] = c;
  return cells;
}

}  // namespace eval_detail

// The tables the evaluation reads, under the names the evaluation uses.
struct EvalTables {
  // Per cell its real neighbours (no wrap-around).
  static constexpr const rules::CellTargetTable& Neighbours = rules::BoardTables::Neighbours;
  // The same as 25-bit masks.
  static constexpr const std::array<int, 25>& NeighbourMask = eval_detail::kTables.NeighbourBits;
  static constexpr const rules::CellPairFlags& Adjacency = rules::BoardTables::Adjacent;
  // The pair tables of the token-group term: diagonal pairs count as close
  // when a diagonal-stepping power is in play, orthogonal pairs otherwise.
  static constexpr const rules::CellPairFlags& PairTableA = eval_detail::kTables.DiagonalPair;
  static constexpr const rules::CellPairFlags& PairTableB = eval_detail::kTables.OrthogonalPair;
  // Edge cells weigh against a spread token group.
  static constexpr const std::array<int, 25>& CellByte = eval_detail::kTables.EdgeByte;
  // Near cells: all eight neighbours (A) or the four straight ones (B).
  static constexpr const rules::CellTargetTable& NearCellsA = rules::BoardTables::Neighbours;
  static constexpr const rules::CellTargetTable& NearCellsB = rules::BoardTables::OrthogonalNeighbours;
  // The cells the board-wide terms scan: every cell.
  static constexpr std::array<int, 25> ScanCells = eval_detail::AllCells();
  // [from][to]: the cell beyond `to` on the line from `from`, or -1.
  static constexpr const rules::CellPairTable& Beyond = rules::BoardTables::CellBeyond;
  // King-move distance, and the squared straight-line distance.
  static constexpr const rules::CellPairTable& CellDistance = rules::BoardTables::StepDistance;
  static constexpr const rules::CellPairTable& CellDistanceAlt = rules::BoardTables::SquaredDistance;
  // The cells that make a standing worker unsafe when an opponent can reach
  // them: its own cell (only displacing powers reach an occupied cell).
  static constexpr const std::array<int, 25>& CellMasks = eval_detail::kTables.CellBit;
};

}  // namespace match
