#pragma once
// Step rules and reachability walks of the computer opponent on an explicit
// board (a players array and a height grid): how far a step carries a worker
// while an opponent holds CardSlideOpponents, the jump from a linked cell to
// its partner, and three walks over chains of steps. Whether one step is
// allowed, card holders, occupancy and linked cells are asked of the search
// context (search_context.h).
//
// The walks move the examined worker in place while they explore and put it
// back when they undo a step; nothing else on the board changes. The visited
// grid bounds every walk (each cell is entered at most once).
#include <algorithm>
#include <cstddef>
#include <vector>

#include "game/ai/analysis_search/search_context.h"
#include "game/ai/analysis_search/search_records.h"
#include "game/model/board_types.h"
#include "game/model/player_state.h"

namespace game {

class Worker;

using VisitedGrid = BoardTable<bool>;
using StepPath = std::vector<Vector2>;

struct AiGridSteps {
  // The displacement of a step by `direction` from (startX, startY) of
  // player `player`: the direction, or a whole multiple of it while another
  // player holds CardSlideOpponents. Never shorter than one cell.
  static Vector2 SlideDisplacement(const std::vector<PlayerState>& players, const BoardTable<int>& heights,
                                   int player, const SearchContext& ctx, float startX, float startY,
                                   Vector2 direction);
  // The worker on a linked cell moves to the partner cell when that is free.
  static bool ApplyCellLink(const std::vector<PlayerState>& players, const BoardTable<int>& heights, Worker& worker,
                            const SearchContext& ctx);
  // Climb walk: can the worker reach a level-3 cell (off the perimeter
  // while some player holds CardNoPerimeterWin)? On true the worker stands
  // on the goal and the path leads there; the caller restores the worker.
  static bool FindReachable(const std::vector<PlayerState>& players, BoardTable<int>& heights, int player,
                            int worker, int depth, StepPath& path, VisitedGrid& visited, const SearchContext& ctx);
  // Perimeter walk: can the worker reach the highest level off the middle
  // row and column (at least 2)? Start with target 0.
  static bool FindReachable(const std::vector<PlayerState>& players, BoardTable<int>& heights, int player,
                            int worker, int depth, int target, StepPath& path, VisitedGrid& visited,
                            const SearchContext& ctx);
  // Same-level enumeration: every chain of steps over cells of `level`
  // (single steps only when `level` and `otherLevel` are both 0), appended
  // to `paths` with every prefix, the empty chain first. The worker ends on
  // its start cell.
  static void FindReachable(const std::vector<PlayerState>& players, BoardTable<int>& heights, VisitedGrid& visited,
                            int player, int worker, int level, int otherLevel, int depth,
                            std::vector<StepPath>& paths, StepPath& path, const SearchContext& ctx);

  // The direction tried k-th (0..7) at this depth by the climb and
  // perimeter walks.
  static Vector2 WalkDirection(int depth, int k);

  // A new array of length n holding the first elements of the old one; the
  // other slots are value-initialised.
  template <typename T>
  static std::vector<T> ResizeArray(const std::vector<T>& array, std::size_t n) {
    std::vector<T> result(n);
    std::copy_n(array.begin(), std::min(n, array.size()), result.begin());
    return result;
  }
};

}  // namespace game
