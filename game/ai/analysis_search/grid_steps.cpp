// The computer opponent's step rules and reachability walks.
#include "game/ai/analysis_search/grid_steps.h"

#include <cstdlib>

#include "game/ai/analysis_search/card_ids.h"
#include "game/model/player_state.h"

namespace game {

using namespace ai_cards;

namespace {

// Cells run from -2 to 2 on both axes and the grid is indexed from 0, hence the shift by 2. Off
// the board the height reads as 0, so a caller that must tell an edge from flat ground needs its
// own IsOnBoard test.
int H(const BoardTable<int>& h, int x, int y) {
  return IsOnBoard(x, y) ? h[static_cast<std::size_t>(x + 2)][static_cast<std::size_t>(y + 2)] : 0;
}
// Unlike H this has no bounds check, so the cell must be known to be on the board before the call.
bool& V(VisitedGrid& v, int x, int y) { return v[static_cast<std::size_t>(x + 2)][static_cast<std::size_t>(y + 2)]; }

// Null for a player or worker index out of range. The worker comes back mutable although the array
// is const, which is how the walks move it in place.
Worker* WorkerOf(const std::vector<PlayerState>& players, int player, int worker) {
  if (player < 0 || static_cast<std::size_t>(player) >= players.size()) return nullptr;
  const PlayerState& p = players[static_cast<std::size_t>(player)];
  if (worker < 0 || static_cast<std::size_t>(worker) >= p.workers.size()) return nullptr;
  return p.workers[static_cast<std::size_t>(worker)].get();
}

// Undoes a step and any link jump together, since it restores the start cell outright. Visited
// marks are left as they are.
void PutBack(Worker& w, const BoardTable<int>& heights, int x, int y) {
  w.cellX = x;
  w.cellY = y;
  w.level = H(heights, x, y);
}

// Moves the worker by the displacement, marks the cells it passes onto and
// jumps from a linked cell.
void StepAndMark(const std::vector<PlayerState>& players, const BoardTable<int>& heights, Worker& w, Vector2 d,
                 VisitedGrid& visited, const SearchContext& ctx) {
  // The landing cell must be on the board, because it is marked at once. Marking again after the
  // link covers the partner cell, so a jump leaves both ends visited; without a jump the second
  // pair repeats the same values.
  w.cellX += Trunc(d.x);
  w.cellY += Trunc(d.y);
  w.level = H(heights, w.cellX, w.cellY);
  V(visited, w.cellX, w.cellY) = true;
  AiGridSteps::ApplyCellLink(players, heights, w, ctx);
  w.level = H(heights, w.cellX, w.cellY);
  V(visited, w.cellX, w.cellY) = true;
}

// The board has 25 cells and the start is marked, so a chain entering a new cell each time has at
// most 24 steps: depths 0 to 23 here, 1 to 24 in the enumeration.
constexpr int kMaxWalkStepDepth = 23;
constexpr int kMaxEnumerationDepth = 24;

}  // namespace

// The first cell is not judged here; the walks leave that to CheckMoveRules. From (-2, 0) with
// direction (1, 0) on a flat, free row, k stops at 5, off the board, and the result is (4, 0),
// which lands on (2, 0).
Vector2 AiGridSteps::SlideDisplacement(const std::vector<PlayerState>& players, const BoardTable<int>& heights,
                                       int player, const SearchContext& ctx, float startX, float startY,
                                       Vector2 direction) {
  if (!ctx.SomebodyHolds(CardSlideOpponents) || PlayerHolds(players, player, CardSlideOpponents)) return direction;
  const int sx = Trunc(startX);
  const int sy = Trunc(startY);
  const int dx = Trunc(direction.x);
  const int dy = Trunc(direction.y);
  // A zero direction would test the same cell for every k, so nothing in the loop would advance.
  if (dx == 0 && dy == 0) return direction;
  int k = 2;
  for (;;) {
    const int cx = sx + k * dx;
    const int cy = sy + k * dy;
    const int px = cx - dx;
    const int py = cy - dy;
    if (!IsOnBoard(cx, cy) || !IsOnBoard(px, py)) break;
    // Each cell is compared with the one just before it, not with the start: the slide runs on
    // over level or falling ground and stops before a rise or a taken cell.
    if (H(heights, cx, cy) > H(heights, px, py) || !ctx.IsCellFree(players, cx, cy)) break;
    ++k;
  }
  return {direction.x * static_cast<float>(k - 1), direction.y * static_cast<float>(k - 1)};
}

// On false the worker is untouched. Only one jump is made per call, so the worker does not bounce
// back from the partner, which is itself a linked cell.
bool AiGridSteps::ApplyCellLink(const std::vector<PlayerState>& players, const BoardTable<int>& heights, Worker& worker,
                                const SearchContext& ctx) {
  if (!ctx.IsLinkedCell(worker.cellX, worker.cellY)) return false;
  const Vector2 p = ctx.LinkedPartnerOf(worker.cellX, worker.cellY);
  if (!IsSet(p.x) || !IsSet(p.y)) return false;
  const int px = Trunc(p.x);
  const int py = Trunc(p.y);
  if (!IsOnBoard(px, py) || !ctx.IsCellFree(players, px, py)) return false;
  worker.cellX = px;
  worker.cellY = py;
  worker.level = H(heights, px, py);
  return true;
}

// Even depths mirror x and multiples of 3 mirror y, so k = 0 gives (1, 1) at depth 0, (-1, -1) at
// depth 1 and (1, -1) at depth 2. Mirroring only reorders the eight directions; none is lost.
Vector2 AiGridSteps::WalkDirection(int depth, int k) {
  int n = 0;
  for (int i = -1; i <= 1; ++i) {
    for (int j = -1; j <= 1; ++j) {
      if (i == 0 && j == 0) continue;
      if (n++ != k) continue;
      const int dx = depth % 2 != 0 ? i : -i;
      const int dy = depth % 3 != 0 ? j : -j;
      return {static_cast<float>(dx), static_cast<float>(dy)};
    }
  }
  return {};
}

// Depth-first search that stops at the first chain found, not the shortest. Start with depth 0, an
// empty path and a cleared grid, as nothing is reset here; path length then equals depth on entry.
bool AiGridSteps::FindReachable(const std::vector<PlayerState>& players, BoardTable<int>& heights, int player,
                                int worker, int depth, StepPath& path, VisitedGrid& visited, const SearchContext& ctx) {
  Worker* w = WorkerOf(players, player, worker);
  if (w == nullptr || !IsOnBoard(w->cellX, w->cellY)) return false;
  const bool edgeRule = ctx.SomebodyHolds(CardNoPerimeterWin);
  auto inner = [](int x, int y) { return std::abs(x) <= 1 && std::abs(y) <= 1; };
  // One scan before the first step avoids walking the board when no cell could count as a goal.
  if (depth == 0) {
    bool goal = false;
    for (int x = -2; x <= 2 && !goal; ++x) {
      for (int y = -2; y <= 2 && !goal; ++y) goal = H(heights, x, y) == 3 && (!edgeRule || inner(x, y));
    }
    if (!goal) return false;
  }
  V(visited, w->cellX, w->cellY) = true;
  for (int k = 0; k < 8; ++k) {
    const Vector2 dir = WalkDirection(depth, k);
    const int dx = Trunc(dir.x);
    const int dy = Trunc(dir.y);
    const int x = w->cellX;
    const int y = w->cellY;
    if (!IsOnBoard(x + dx, y + dy)) continue;
    const Vector2 d = SlideDisplacement(players, heights, player, ctx, static_cast<float>(x), static_cast<float>(y), dir);
    const int lx = x + Trunc(d.x);
    const int ly = y + Trunc(d.y);
    // Tests the cell where the slide ends, while CheckMoveRules below gets the one-cell step. The
    // path also stores the one-cell direction, so replaying it means applying the slide and link
    // again.
    if (depth > kMaxWalkStepDepth || !IsOnBoard(lx, ly) || V(visited, lx, ly)) continue;
    if (!ctx.CheckMoveRules(players, heights, player, worker, x, y, dx, dy, false, false, false, true)) continue;
    StepAndMark(players, heights, *w, d, visited, ctx);
    path.push_back(dir);
    if (w->level == 3 && (!edgeRule || (std::abs(w->cellX) != 2 && std::abs(w->cellY) != 2))) return true;
    if (FindReachable(players, heights, player, worker, depth + 1, path, visited, ctx)) return true;
    // Drops this step's entry, so the next direction is again written at index depth. The cell
    // stays visited, so a dead end is not explored twice.
    if (static_cast<std::size_t>(depth) < path.size()) path.erase(path.begin() + depth);
    PutBack(*w, heights, x, y);
  }
  return false;
}

bool AiGridSteps::FindReachable(const std::vector<PlayerState>& players, BoardTable<int>& heights, int player,
                                int worker, int depth, int target, StepPath& path, VisitedGrid& visited,
                                const SearchContext& ctx) {
  Worker* w = WorkerOf(players, player, worker);
  if (w == nullptr || !IsOnBoard(w->cellX, w->cellY)) return false;
  // The target is fixed once and handed down the recursion. With height 3 on (0, 2) and 2 on (-2,
  // 2) it becomes 2, because (0, 2) lies in the middle column; heights above 3 are ignored.
  if (depth == 0) {
    for (int x = -2; x <= 2; ++x) {
      for (int y = -2; y <= 2; ++y) {
        if (x == 0 || y == 0) continue;
        const int h = H(heights, x, y);
        if (h <= 3 && h > target) target = h;
      }
    }
    if (target < 2) return false;
  }
  V(visited, w->cellX, w->cellY) = true;
  for (int k = 0; k < 8; ++k) {
    const Vector2 dir = WalkDirection(depth, k);
    const int dx = Trunc(dir.x);
    const int dy = Trunc(dir.y);
    const int x = w->cellX;
    const int y = w->cellY;
    const int tx = x + dx;
    const int ty = y + dy;
    if (!IsOnBoard(tx, ty)) continue;
    const Vector2 d = SlideDisplacement(players, heights, player, ctx, static_cast<float>(x), static_cast<float>(y), dir);
    // Judged on the neighbouring cell, before any slide: the walk travels along the perimeter and
    // turns inward only onto a cell of the target height.
    const bool perimeterLine = std::abs(tx) == 2 || std::abs(ty) == 2;
    if (!perimeterLine && H(heights, tx, ty) != target) continue;
    const int lx = x + Trunc(d.x);
    const int ly = y + Trunc(d.y);
    if (depth > kMaxWalkStepDepth || !IsOnBoard(lx, ly) || V(visited, lx, ly)) continue;
    if (!ctx.CheckMoveRules(players, heights, player, worker, x, y, dx, dy, false, false, false, true)) continue;
    StepAndMark(players, heights, *w, d, visited, ctx);
    path.push_back(dir);
    if (w->level == target) return true;
    if (FindReachable(players, heights, player, worker, depth + 1, target, path, visited, ctx)) return true;
    if (static_cast<std::size_t>(depth) < path.size()) path.erase(path.begin() + depth);
    PutBack(*w, heights, x, y);
  }
  return false;
}

void AiGridSteps::FindReachable(const std::vector<PlayerState>& players, BoardTable<int>& heights, VisitedGrid& visited,
                                int player, int worker, int level, int otherLevel, int depth,
                                std::vector<StepPath>& paths, StepPath& path, const SearchContext& ctx) {
  Worker* w = WorkerOf(players, player, worker);
  if (w == nullptr || !IsOnBoard(w->cellX, w->cellY)) return;
  // Only the outermost call records the path as given and clears the grid; raising depth to 1
  // keeps the recursion from doing so again.
  if (depth == 0) {
    paths.push_back(path);
    visited = {};
    V(visited, w->cellX, w->cellY) = true;
    depth = 1;
  }
  // A slide or link can end on another level. That chain is already recorded by then, but is not
  // extended. With both levels 0, depth 1 still tries its steps and depth 2 returns.
  if (w->level != level || depth > kMaxEnumerationDepth || (level == 0 && otherLevel == 0 && depth >= 2)) return;
  for (int i = -1; i <= 1; ++i) {
    for (int j = -1; j <= 1; ++j) {
      if (i == 0 && j == 0) continue;
      const int x = w->cellX;
      const int y = w->cellY;
      if (!IsOnBoard(x + i, y + j) || H(heights, x + i, y + j) != level || V(visited, x + i, y + j)) continue;
      if (!ctx.CheckMoveRules(players, heights, player, worker, x, y, i, j, false, false, true, true)) continue;
      const Vector2 dir{static_cast<float>(i), static_cast<float>(j)};
      const Vector2 d = SlideDisplacement(players, heights, player, ctx, static_cast<float>(x), static_cast<float>(y), dir);
      StepAndMark(players, heights, *w, d, visited, ctx);
      path.push_back(dir);
      paths.push_back(path);
      FindReachable(players, heights, visited, player, worker, level, otherLevel, depth + 1, paths, path, ctx);
      // The visited mark survives the undo, so a cell used deeper in one branch is closed to later
      // ones.
      path.pop_back();
      PutBack(*w, heights, x, y);
    }
  }
}

}  // namespace game
