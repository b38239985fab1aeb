// The computer opponent's move generation: the card passes in their fixed
// order, then the step pass that every card gets.
#include "game/ai/analysis_search/move_generation.h"

#include <cstdlib>

#include "app/shared_types.h"
#include "game/ai/analysis_search/card_ids.h"
#include "game/ai/analysis_search/grid_steps.h"
#include "game/ai/analysis_search/search_context.h"
#include "game/ai/analysis_search/search_state.h"
#include "game/model/player_state.h"

namespace game {

using namespace ai_cards;

namespace {

// The eight neighbour offsets in the order every loop tries them.
constexpr std::array<CellPair, 8> kOffsets = {{
    {-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1},
}};

// Smallest rise in the plain evaluation that makes a corner placement worth offering. The
// comparison is inclusive, and without an evaluation function both scores are 0, so no placement
// passes.
constexpr int kCornerGain = 200000;
constexpr int kEdgeBuildGain = 100000;

Vector2 V2(int x, int y) { return {static_cast<float>(x), static_cast<float>(y)}; }

// Tests a step for the player to move. The start cell is passed apart from the worker index, so
// callers decide which cell the step is judged from.
bool StepOk(const SearchContext& ctx, AiSearchState& s, int w, int x, int y, int dx, int dy, const AiStepFlags& f) {
  return ctx.CheckMoveRules(s.players, s.heights, s.currentPlayer, w, x, y, dx, dy, f.nested, f.ignoreClimbLimit,
                           f.excludeTarget, f.allowSpecialEntry);
}
// The cell is an argument here too, which lets EdgeBuildPass test builds from a perimeter cell for
// a piece that has no entry in the worker list.
bool BuildOk(const SearchContext& ctx, AiSearchState& s, int w, int x, int y, int dx, int dy) {
  return ctx.CheckBuildRules(s.players, s.heights, s.currentPlayer, w, x, y, dx, dy);
}

// Steps a worker: slide displacement, linked-cell jump, level.
void StepWorker(const SearchContext& ctx, AiSearchState& s, Worker& w, int dx, int dy) {
  // Computed while the worker still stands on its old cell. The displacement can differ from (dx,
  // dy), so callers must read the cell afterwards instead of adding the offset themselves.
  const Vector2 d = AiGridSteps::SlideDisplacement(s.players, s.heights, s.currentPlayer, ctx, static_cast<float>(w.cellX),
                                                   static_cast<float>(w.cellY), V2(dx, dy));
  w.cellX += Trunc(d.x);
  w.cellY += Trunc(d.y);
  AiGridSteps::ApplyCellLink(s.players, s.heights, w, ctx);
  // Read last, because the cell link may have changed the cell again. Off the board there is no
  // height to read, so the level becomes 0.
  w.level = IsOnBoard(w.cellX, w.cellY) ? s.HeightAt(w.cellX, w.cellY) : 0;
}

// Sets the cell directly, with no slide or link, and takes the level from the current heights.
// Trial builds on that cell must therefore be undone first. CornerOpponentsPass also uses it to
// place opponents.
void PutBack(AiSearchState& s, Worker& w, int x, int y) {
  w.cellX = x;
  w.cellY = y;
  w.level = IsOnBoard(x, y) ? s.HeightAt(x, y) : 0;
}

// The reference stays valid only until the list grows again, so callers fill the candidate before
// appending another.
AiMoveCandidate& Append(std::vector<AiMoveCandidate>& out) { return out.emplace_back(); }

AiMoveCandidate Step(int dx, int dy) {
  AiMoveCandidate c;
  c.direction = V2(dx, dy);
  return c;
}

std::size_t WorkerCount(const AiSearchState& s) {
  return s.players[static_cast<std::size_t>(s.currentPlayer)].workers.size();
}

}  // namespace

// Runs the passes in a fixed order, which is also the order of the result. An invalid player, a
// missing worker or one off the board yields an empty list. These guards let the passes
// dereference the mover without checking again.
std::vector<AiMoveCandidate> AiMoveGenerator::GenerateMoves(AiSearchState& state, int workerIndex, int depth) {
  std::vector<AiMoveCandidate> out;
  if (state.currentPlayer < 0 || static_cast<std::size_t>(state.currentPlayer) >= state.players.size()) return out;
  Worker* mover = state.WorkerAt(state.currentPlayer, workerIndex);
  if (mover == nullptr || !IsOnBoard(mover->cellX, mover->cellY)) return out;
  // With rootDepth 2 this holds at depths 2 and 1 but not at 0, which keeps the multiplying card
  // passes out of the deeper tree.
  const bool nearRoot = NearRoot(depth);
  auto holds = [&](CardId c) { return PlayerHolds(state.players, state.currentPlayer, c); };

  if (holds(CardRaiseThenMove) && mover->level == 2 && nearRoot) RaiseThenMovePass(state, workerIndex, out);
  if (holds(CardBuildBeforeMove) && nearRoot) BuildBeforeMovePass(state, workerIndex, out);
  if (holds(CardPickOpponents) && nearRoot) PickOpponentsPass(state, out);
  // Limited to worker 0 because one call already combines the walks of both workers; running it
  // for worker 1 as well would repeat the candidates.
  if (holds(CardWalkBoth) && workerIndex == 0 && nearRoot) WalkBothPass(state, out);
  if (holds(CardCornerOpponents) && nearRoot && ctx_.HasStepOntoCorner()) CornerOpponentsPass(state, workerIndex, out);
  if (holds(CardEdgeBuild) && nearRoot) EdgeBuildPass(state, out);
  StepPass(state, workerIndex, depth, out);
  return out;
}

void AiMoveGenerator::RaiseThenMovePass(AiSearchState& s, int w, std::vector<AiMoveCandidate>& out) {
  Worker& m = *s.WorkerAt(s.currentPlayer, w);
  const int x = m.cellX;
  const int y = m.cellY;
  for (const CellPair& b : kOffsets) {
    if (!BuildOk(ctx_, s, w, x, y, b.x, b.y)) continue;
    // Only cells of height exactly 2 count. They stand at 3 while the steps are tried, so a step
    // onto the raised cell is judged at its new height.
    if (!IsOnBoard(x + b.x, y + b.y) || s.HeightAt(x + b.x, y + b.y) != 2) continue;
    s.HeightAt(x + b.x, y + b.y) += 1;
    for (const CellPair& d : kOffsets) {
      if (!StepOk(ctx_, s, w, x, y, d.x, d.y, kCompoundStepFlags)) continue;
      AiMoveCandidate& c = Append(out);
      c.direction = V2(d.x, d.y);
      c.raiseBeforeMove = b;
    }
    // Undone before the next build direction, so the step checks see one trial raise at a time.
    s.HeightAt(x + b.x, y + b.y) -= 1;
  }
}

void AiMoveGenerator::BuildBeforeMovePass(AiSearchState& s, int w, std::vector<AiMoveCandidate>& out) {
  Worker& m = *s.WorkerAt(s.currentPlayer, w);
  const int x = m.cellX;
  const int y = m.cellY;
  for (const CellPair& b : kOffsets) {
    if (!BuildOk(ctx_, s, w, x, y, b.x, b.y)) continue;
    if (!IsOnBoard(x + b.x, y + b.y)) continue;
    s.HeightAt(x + b.x, y + b.y) += 1;
    for (const CellPair& d : kOffsets) {
      if (!StepOk(ctx_, s, w, x, y, d.x, d.y, kCompoundStepFlags)) continue;
      // Compares heights with the trial build in place, so the step may not lead upwards. From
      // height 1, a neighbour built from 0 to 1 is accepted, but one built from 1 to 2 is not.
      if (!IsOnBoard(x + d.x, y + d.y) || s.HeightAt(x, y) < s.HeightAt(x + d.x, y + d.y)) continue;
      AiMoveCandidate& c = Append(out);
      c.direction = V2(d.x, d.y);
      c.buildBeforeMove = b;
    }
    s.HeightAt(x + b.x, y + b.y) -= 1;
  }
}

// Collects opponent workers that have a legal move and records them as (player index, worker
// index) pairs. The candidates carry only the chosen set, with no step direction.
void AiMoveGenerator::PickOpponentsPass(AiSearchState& s, std::vector<AiMoveCandidate>& out) {
  std::vector<Vector2> qualifying;
  for (std::size_t p = 0; p < s.players.size(); ++p) {
    if (static_cast<int>(p) == s.currentPlayer) continue;
    const std::vector<platform::Ref<Worker>>& workers = s.players[p].workers;
    for (std::size_t k = 0; k < workers.size(); ++k) {
      if (workers[k] == nullptr) continue;
      if (ctx_.HasLegalMoveAt(s.players, s.heights, workers[k]->cellX, workers[k]->cellY)) {
        qualifying.push_back(V2(static_cast<int>(p), static_cast<int>(k)));
      }
    }
  }
  // The number of subsets doubles with each worker: n workers give 2^n - 1 candidates, so 2 give 3
  // and 3 give 7. The cut keeps the first 30 in player and worker order.
  if (qualifying.size() > 30) qualifying.resize(30);
  for (std::vector<Vector2>& subset : app::ListUtil::NonEmptySubsets(qualifying)) {
    Append(out).workerSet = std::move(subset);
  }
}

// Combines every walk of worker 0 with the walks then open to worker 1 and the builds of both.
// Walks are replayed on the state, so each nested loop must put its worker back before the next
// round.
void AiMoveGenerator::WalkBothPass(AiSearchState& s, std::vector<AiMoveCandidate>& out) {
  Worker* w0 = s.WorkerAt(s.currentPlayer, 0);
  if (w0 == nullptr) return;
  const bool two = WorkerCount(s) == 2;
  Worker* w1 = two ? s.WorkerAt(s.currentPlayer, 1) : nullptr;
  // Start cells and levels are saved before any search, since the searches and replays move the
  // workers.
  const int x0 = w0->cellX, y0 = w0->cellY, l0 = w0->level;
  const int x1 = w1 ? w1->cellX : kNoCell, y1 = w1 ? w1->cellY : kNoCell, l1 = w1 ? w1->level : kNoCell;

  std::vector<StepPath> walks0;
  {
    VisitedGrid visited{};
    StepPath path;
    AiGridSteps::FindReachable(s.players, s.heights, visited, s.currentPlayer, 0, l0, l1, 0, walks0, path, ctx_);
    PutBack(s, *w0, x0, y0);
  }
  // Worker 0 is walked to its end first, because the builds and worker 1's walks depend on where
  // it stands.
  for (const StepPath& walk0 : walks0) {
    for (const Vector2& d : walk0) StepWorker(ctx_, s, *w0, Trunc(d.x), Trunc(d.y));
    if (!two || w1 == nullptr) {
      for (const CellPair& b : kOffsets) {
        if (!BuildOk(ctx_, s, 0, w0->cellX, w0->cellY, b.x, b.y)) continue;
        AiMoveCandidate& c = Append(out);
        c.worker0Steps = walk0;
        c.worker0Build = V2(b.x, b.y);
      }
    } else {
      // Searched afresh for each walk of worker 0, whose new position can open or block cells. If
      // nothing is found, this walk of worker 0 adds no candidate.
      std::vector<StepPath> walks1;
      {
        VisitedGrid visited{};
        StepPath path;
        AiGridSteps::FindReachable(s.players, s.heights, visited, s.currentPlayer, 1, l1, l0, 0, walks1, path, ctx_);
        PutBack(s, *w1, x1, y1);
      }
      for (const StepPath& walk1 : walks1) {
        for (const Vector2& d : walk1) StepWorker(ctx_, s, *w1, Trunc(d.x), Trunc(d.y));
        for (const CellPair& a : kOffsets) {
          if (!BuildOk(ctx_, s, 0, w0->cellX, w0->cellY, a.x, a.y)) continue;
          const int ax = w0->cellX + a.x;
          const int ay = w0->cellY + a.y;
          if (!IsOnBoard(ax, ay)) continue;
          // The first build stays on the board while the second is checked, so worker 1's build is
          // judged against the height worker 0 leaves behind.
          s.HeightAt(ax, ay) += 1;
          for (const CellPair& b : kOffsets) {
            if (!BuildOk(ctx_, s, 1, w1->cellX, w1->cellY, b.x, b.y)) continue;
            AiMoveCandidate& c = Append(out);
            c.worker0Steps = walk0;
            c.worker1Steps = walk1;
            c.worker0Build = V2(a.x, a.y);
            c.worker1Build = V2(b.x, b.y);
          }
          s.HeightAt(ax, ay) -= 1;
        }
        PutBack(s, *w1, x1, y1);
      }
    }
    PutBack(s, *w0, x0, y0);
  }
}

// Tries moving up to four opponents into free corners, keeps placements that raise the evaluation
// enough, and pairs each with the mover's legal steps. Choose picks the opponents, assign gives
// them corners, and tryPlacement tests the result.
void AiMoveGenerator::CornerOpponentsPass(AiSearchState& s, int w, std::vector<AiMoveCandidate>& out) {
  struct Chosen {
    // The cell is the opponent's original one, needed to put it back after a trial.
    int player, worker, x, y;
  };
  std::vector<Chosen> opponents;
  for (std::size_t p = 0; p < s.players.size(); ++p) {
    if (static_cast<int>(p) == s.currentPlayer) continue;
    const std::vector<platform::Ref<Worker>>& workers = s.players[p].workers;
    for (std::size_t k = 0; k < workers.size(); ++k) {
      if (workers[k] == nullptr) continue;
      if (ctx_.CheckCardAdjacencyRule(s.players, CardCornerOpponents.name(), workers[k]->cellX, workers[k]->cellY)) {
        opponents.push_back({static_cast<int>(p), static_cast<int>(k), workers[k]->cellX, workers[k]->cellY});
      }
    }
  }
  std::vector<CellPair> corners;
  for (const CellPair& c : {CellPair{2, 2}, CellPair{2, -2}, CellPair{-2, 2}, CellPair{-2, -2}}) {
    // Tested once, before any trial placement, so a corner that an opponent would vacate does not
    // count as free.
    if (ctx_.IsCellFree(s.players, c.x, c.y) && ctx_.MatchHeightAt(c.x, c.y) <= 3) corners.push_back(c);
  }
  if (opponents.empty() || corners.empty()) return;
  const std::size_t n = std::min(opponents.size(), corners.size());
  Worker& m = *s.WorkerAt(s.currentPlayer, w);
  const int x = m.cellX;
  const int y = m.cellY;

  std::vector<std::size_t> choice;
  std::vector<std::size_t> assignment;
  std::vector<bool> used(corners.size(), false);
  // Every ordered assignment of different corners to the chosen workers,
  // the last chosen worker's corner running fastest.
  auto tryPlacement = [&]() {
    // The score before the placement; it must be taken before the opponents are moved.
    const int base = Evaluate(s);
    for (std::size_t i = 0; i < choice.size(); ++i) {
      const Chosen& o = opponents[choice[i]];
      PutBack(s, *s.WorkerAt(o.player, o.worker), corners[assignment[i]].x, corners[assignment[i]].y);
    }
    if (Evaluate(s) >= base + kCornerGain) {
      // Steps are checked while the opponents stand in their corners, so a cell one of them has
      // just left can be a target.
      for (const CellPair& d : kOffsets) {
        if (!StepOk(ctx_, s, w, x, y, d.x, d.y, kPlainStepFlags)) continue;
        AiMoveCandidate& c = Append(out);
        c.direction = V2(d.x, d.y);
        for (std::size_t i = 0; i < choice.size(); ++i) {
          const Chosen& o = opponents[choice[i]];
          c.placements.push_back({static_cast<float>(o.player), static_cast<float>(o.worker),
                                  static_cast<float>(corners[assignment[i]].x),
                                  static_cast<float>(corners[assignment[i]].y)});
        }
      }
    }
    for (std::size_t i = 0; i < choice.size(); ++i) {
      const Chosen& o = opponents[choice[i]];
      PutBack(s, *s.WorkerAt(o.player, o.worker), o.x, o.y);
    }
  };
  // Depth-first: an entry is pushed and flagged, the rest is filled in, then both are undone. The
  // used flags keep two opponents from sharing a corner.
  std::function<void()> assign = [&]() {
    if (assignment.size() == choice.size()) {
      tryPlacement();
      return;
    }
    for (std::size_t c = 0; c < corners.size(); ++c) {
      if (used[c]) continue;
      used[c] = true;
      assignment.push_back(c);
      assign();
      assignment.pop_back();
      used[c] = false;
    }
  };
  std::function<void(std::size_t, std::size_t)> choose = [&](std::size_t from, std::size_t k) {
    if (choice.size() == k) {
      assign();
      return;
    }
    for (std::size_t i = from; i < opponents.size(); ++i) {
      choice.push_back(i);
      // Continuing from i + 1 keeps the indices ascending, so each set comes up once. Three
      // opponents taken two at a time give {0,1}, {0,2} and {1,2}.
      choose(i + 1, k);
      choice.pop_back();
    }
  };
  // Smaller groups come first. Two opponents and three corners give 2 * 3 = 6 single placements
  // and 3 * 2 = 6 double ones, each evaluated before and after.
  for (std::size_t k = 1; k <= 4 && k <= n; ++k) choose(0, k);
}

void AiMoveGenerator::EdgeBuildPass(AiSearchState& s, std::vector<AiMoveCandidate>& out) {
  // The extra piece gets the index after the holder's two workers.
  constexpr int kExtraPiece = 2;
  for (int cx = -2; cx <= 2; ++cx) {
    for (int cy = -2; cy <= 2; ++cy) {
      // Skips the inner 3 by 3 block, leaving the 16 perimeter cells of the 25.
      if (std::abs(cx) != 2 && std::abs(cy) != 2) continue;
      if (!ctx_.HasOneCellActionAt(s.players, s.heights, cx, cy)) continue;
      for (const CellPair& b : kOffsets) {
        if (!BuildOk(ctx_, s, kExtraPiece, cx, cy, b.x, b.y)) continue;
        if (!IsOnBoard(cx + b.x, cy + b.y)) continue;
        const int before = Evaluate(s);
        s.HeightAt(cx + b.x, cy + b.y) += 1;
        const int after = Evaluate(s);
        // Removed before the scores are compared, so the board is restored whether or not the
        // candidate is kept.
        s.HeightAt(cx + b.x, cy + b.y) -= 1;
        if (after >= before + kEdgeBuildGain) {
          AiMoveCandidate& c = Append(out);
          c.edgeBuildCell = V2(cx, cy);
          c.edgeBuildDirection = V2(b.x, b.y);
        }
      }
    }
  }
}

// For each accepted step, appends the plain candidate and then the variants of the cards held.
// Sections that move the mover put it back before the next one, because they all start from (x,
// y).
void AiMoveGenerator::StepPass(AiSearchState& s, int w, int depth, std::vector<AiMoveCandidate>& out) {
  Worker& m = *s.WorkerAt(s.currentPlayer, w);
  const int x = m.cellX;
  const int y = m.cellY;
  const bool nearRoot = NearRoot(depth);
  auto holds = [&](CardId c) { return PlayerHolds(s.players, s.currentPlayer, c); };
  const bool twoWorkers = WorkerCount(s) == 2;
  const bool moveBoth = holds(CardMoveBoth) && twoWorkers && nearRoot;
  auto freeCell = [&](int cx, int cy) { return ctx_.IsCellFree(s.players, cx, cy); };

  for (const CellPair& d : kOffsets) {
    const int dx = d.x;
    const int dy = d.y;
    if (!StepOk(ctx_, s, w, x, y, dx, dy, kPlainStepFlags)) continue;
    const int tx = x + dx;
    const int ty = y + dy;
    // 2. The plain candidate.
    bool plain = !moveBoth;
    if (holds(CardFlipOpponent)) {
      // Overrides the value above. The plain step needs a free target at most one level up; a step
      // onto an occupied cell is left to the flips below.
      plain = IsOnBoard(tx, ty) && s.HeightAt(tx, ty) <= s.HeightAt(x, y) + 1 && freeCell(tx, ty);
    }
    if (plain) out.push_back(Step(dx, dy));
    // 3. Flips across the start cell.
    if (holds(CardFlipOpponent)) {
      for (const CellPair& f : kOffsets) {
        if (!ctx_.CanMoveInDirection(s.players, s.heights, x, y, f.x, f.y, false, true)) continue;
        // The neighbour lands on the opposite side of the start cell: from (0, 0), a worker at (1,
        // 0) goes to (-1, 0).
        const int fx = x - f.x;
        const int fy = y - f.y;
        if (!IsOnBoard(fx, fy) || !freeCell(fx, fy) || s.HeightAt(fx, fy) > 3) continue;
        // Here the landing cell equals the step's target, so the flipped worker and the mover
        // would end on the same cell.
        if (f.x == -dx && f.y == -dy) continue;
        // An occupied target is acceptable only if its occupant is the worker being flipped, since
        // the flip empties that cell.
        if (freeCell(tx, ty) || (f.x == dx && f.y == dy)) {
          AiMoveCandidate c = Step(dx, dy);
          c.placedWorker = V2(SearchContext::PlayerIndexAt(s.players, x + f.x, y + f.y),
                              SearchContext::WorkerIndexAt(s.players, x + f.x, y + f.y));
          c.placedCell = V2(fx, fy);
          out.push_back(std::move(c));
        }
      }
    }
    // 4. The climb walk from the step's end, on the plain candidate.
    if (holds(CardChainToTop)) {
      StepWorker(ctx_, s, m, dx, dy);
      VisitedGrid visited{};
      StepPath path;
      const bool found = AiGridSteps::FindReachable(s.players, s.heights, s.currentPlayer, w, 0, path, visited, ctx_);
      PutBack(s, m, x, y);
      // Edits the last entry instead of appending, which relies on the plain candidate being the
      // latest one. Without a plain candidate the search result is dropped.
      if (plain && !out.empty()) {
        out.back().climbWalkUsed = found;
        out.back().climbWalk = found ? path : StepPath{};
      }
    }
    // 5. The perimeter walk from a low perimeter cell.
    if (holds(CardEdgeRun)) {
      StepWorker(ctx_, s, m, dx, dy);
      // Tested after slide, link and level are applied, so it concerns the cell the worker really
      // ends on.
      if (m.level <= 1 && (std::abs(m.cellX) == 2 || std::abs(m.cellY) == 2)) {
        VisitedGrid visited{};
        StepPath path;
        const bool found =
            AiGridSteps::FindReachable(s.players, s.heights, s.currentPlayer, w, 0, 0, path, visited, ctx_);
        if (plain && !out.empty()) {
          out.back().perimeterWalkUsed = found;
          out.back().perimeterWalk = found ? path : StepPath{};
        }
      }
      PutBack(s, m, x, y);
    }
    // 6. Both workers step.
    if (moveBoth) {
      const int k = w == 0 ? 1 : 0;
      if (Worker* o = s.WorkerAt(s.currentPlayer, k); o != nullptr) {
        // The mover steps first, so the other worker is checked against its new position and may
        // enter the cell it left.
        StepWorker(ctx_, s, m, dx, dy);
        for (const CellPair& e : kOffsets) {
          if (!StepOk(ctx_, s, k, o->cellX, o->cellY, e.x, e.y, kCompoundStepFlags)) continue;
          AiMoveCandidate c = Step(dx, dy);
          c.secondDirection = V2(e.x, e.y);
          out.push_back(std::move(c));
        }
        PutBack(s, m, x, y);
      }
    }
    // 7. Pulled opponent workers.
    if (holds(CardPullOpponent)) {
      for (const CellPair& a : kOffsets) {
        // Looks around the start cell with the mover still on it, so the chosen worker is a
        // neighbour of where the step began. This section runs at any depth.
        if (!ctx_.CanMoveInDirection(s.players, s.heights, x, y, a.x, a.y, false, true)) continue;
        AiMoveCandidate c = Step(dx, dy);
        c.chosenPlayer = SearchContext::PlayerIndexAt(s.players, x + a.x, y + a.y);
        c.chosenWorker = SearchContext::WorkerIndexAt(s.players, x + a.x, y + a.y);
        out.push_back(std::move(c));
      }
    }
    // 8. A second step, not straight back.
    if (holds(CardSecondStep) && nearRoot) {
      StepWorker(ctx_, s, m, dx, dy);
      for (const CellPair& a : kOffsets) {
        if (a.x == -dx && a.y == -dy) continue;
        // Checked from the cell StepWorker produced, which a slide or link can make different from
        // (x + dx, y + dy).
        if (!StepOk(ctx_, s, w, m.cellX, m.cellY, a.x, a.y, kCompoundStepFlags)) continue;
        AiMoveCandidate c = Step(dx, dy);
        c.extraStep = a;
        out.push_back(std::move(c));
      }
      PutBack(s, m, x, y);
    }
  }
}

}  // namespace game
