// The heuristic opponent's build options after a move.
#include "game/ai/analysis_search/build_generation.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "game/ai/analysis_search/card_ids.h"
#include "game/ai/analysis_search/search_context.h"
#include "game/ai/analysis_search/search_helpers.h"
#include "game/ai/analysis_search/search_state.h"

namespace game {

using namespace ai_internal;

// The board spans -2 to 2 on both axes, so a wrapping card brings a coordinate back by five cells.
// From x = 2 with dx = 1 the sum is 3 and the result -2; from x = -2 with dx = -1 it is -3 and
// becomes 2. The axes wrap independently. Without that card the plain sum comes back, even when it
// lies off the board, so the caller must check it before using it as an index.
Vector2 AiBuildGenerator::BuildTargetCell(std::string_view card, int x, int y, int dx, int dy) {
  int tx = x + dx;
  int ty = y + dy;
  if (IsCard(card, ai_cards::CardWrapAround) && (std::abs(tx) > 2 || std::abs(ty) > 2)) {
    if (dx >= 1 && std::abs(tx) >= 3) {
      tx -= 5;
    } else if (dx <= -1 && std::abs(tx) >= 3) {
      tx += 5;
    }
    if (dy >= 1 && std::abs(ty) >= 3) {
      ty -= 5;
    } else if (dy <= -1 && std::abs(ty) >= 3) {
      ty += 5;
    }
  }
  return {static_cast<float>(tx), static_cast<float>(ty)};
}

// Lists the free cells a worker on level 2 could win on with its next step: neighbours of level 3,
// or of level 0 when its player holds the step-down card. Only the height and the free-cell test
// are consulted, not the full move rules. A cell next to two such workers is listed once for each
// of them. The point cx, cy matters only with nearOnly, which keeps the cells at most one step
// away from it.
std::optional<std::vector<Vector2>> AiBuildGenerator::FindThreatCells(const SearchContext& context,
                                                                      const AiSearchState& state, int excludedPlayer,
                                                                      int cx, int cy, bool nearOnly) {
  std::vector<Vector2> cells;
  for (std::size_t i = 0; i < state.players.size(); ++i) {
    if (static_cast<int>(i) == excludedPlayer) continue;
    const PlayerState& p = state.players[i];
    for (const platform::Ref<Worker>& w : p.workers) {
      if (w == nullptr || w->cellLevel != 2) continue;
      for (int a = -1; a <= 1; ++a) {
        for (int b = -1; b <= 1; ++b) {
          if (a == 0 && b == 0) continue;
          const int F = w->cellX + a;
          const int H = w->cellY + b;
          // This has to come before the height lookup below, because a worker at the edge has
          // neighbours outside the grid.
          if (!IsOnBoard(F, H)) continue;
          if (nearOnly && (std::abs(F - cx) > 1 || std::abs(H - cy) > 1)) continue;
          if (!context.IsCellFree(state.players, F, H)) continue;
          const int level = HeightOf(state.heights, F, H);
          if (level == 3 || (level == 0 && IsCard(p.cardName, ai_cards::CardStepDownWin))) {
            cells.push_back({static_cast<float>(F), static_cast<float>(H)});
          }
        }
      }
    }
  }
  // Callers can rely on a returned list having at least one entry. With nearOnly a single entry
  // also counts as nothing found, so that search answers from two entries up.
  if (cells.empty() || (nearOnly && cells.size() < 2)) return std::nullopt;
  return cells;
}

namespace {

Vector2 V(int x, int y) { return {static_cast<float>(x), static_cast<float>(y)}; }

// One pass of build generation: the state, the moved worker M and the
// unmoved worker U, the result and the rule checks on the state.
struct BuildScan {
  SearchContext& ctx;
  // Trial levels are written here through H, while the rule checks and the evaluation read
  // `state`. A raise therefore influences those checks only where both refer to the same heights.
  AiSearchState& trialBoard;
  const AiBuildGenerator::Evaluation& evaluate;
  AiSearchState& state;
  int P;
  int workerIndex;
  int x;
  int y;
  // True at the root depth and one below it. Most of the options that multiply the number of
  // records are generated only then, which keeps the deeper levels of the search narrow.
  bool upper;
  std::string_view card;
  // GenerateBuilds fills the fields of this struct by position, so reordering, adding or removing
  // one means changing that initialiser too.
  int u = kNone;  // U's index, kNone with fewer than two workers
  int ux = 0;
  int uy = 0;
  std::vector<TurnRecord> result;

  // The offset a, b is taken from the cell cx, cy given here, not from the worker's stored
  // position. LinkCells uses this by passing 0, 0, which turns the offset into a board cell.
  bool Build(int w, int cx, int cy, int a, int b) {
    return ctx.CheckBuildRules(state.players, state.heights, P, w, cx, cy, a, b);
  }
  // The reference is valid until the next append, which may move the vector's storage. Fill a
  // record before asking for another.
  TurnRecord& Append() {
    result.emplace_back();
    return result.back();
  }
  TurnRecord& AppendPlain(int dx, int dy) {
    TurnRecord& r = Append();
    r.buildOffset = V(dx, dy);
    return r;
  }
  int& H(int cx, int cy) { return HeightRef(trialBoard.heights, cx, cy); }
  // Scores the state from P's side, higher being better for P. Without an evaluation function
  // every position counts as 0. `mover` is empty unless a worker has just stepped from level 2 to
  // 3.
  int Eval(const std::string& mover) { return evaluate ? evaluate(state, P, mover) : 0; }

  // The worst score over the replies of one opponent worker.
  int WorstReply(int n, int i) {
    // Tries the opponent worker's allowed moves directly on the shared state and keeps the lowest
    // score, the reply that hurts P most. The start value 20000000 is also the answer when the
    // worker is absent or has no allowed move, so callers must treat it as "no reply" and not as a
    // good score.
    Worker* w = WorkerOf(state.players, n, i);
    int worst = 20000000;
    if (w == nullptr) return worst;
    const int wx = w->cellX;
    const int wy = w->cellY;
    for (int a = -1; a <= 1; ++a) {
      for (int b = -1; b <= 1; ++b) {
        if (a == 0 && b == 0) continue;
        if (!ctx.CheckMoveRules(state.players, state.heights, n, i, wx, wy, a, b, false, false, false, true)) continue;
        if (!IsOnBoard(wx + a, wy + b)) continue;
        const int oldLevel = w->cellLevel;
        w->cellX = wx + a;
        w->cellY = wy + b;
        w->cellLevel = HeightOf(state.heights, w->cellX, w->cellY);
        const int newLevel = w->cellLevel;
        // Names the climbing worker as player digit followed by worker digit, for example "10" for
        // player 1, worker 0.
        const std::string mover =
            oldLevel == 2 && newLevel == 3 ? std::to_string(n) + std::to_string(i) : std::string();
        // A drop of two levels by a holder of the step-down card, such as 2 to 0, is scored as a
        // loss for P straight away, without running the evaluation.
        const int score = oldLevel - 2 == newLevel && IsCard(CardOf(state.players, n), ai_cards::CardStepDownWin)
                              ? -1000000
                              : Eval(mover);
        worst = std::min(worst, score);
        // The worker must be back on its own cell before the next direction is tried and before
        // returning, since the rule checks read the same players.
        w->cellX = wx;
        w->cellY = wy;
        w->cellLevel = HeightOf(state.heights, wx, wy);
      }
    }
    return worst;
  }

  void MarkOpponent(int dx, int dy) {
    // Compares the opponent worker's best reply with and without the mark and offers the mark only
    // for a gain of at least 300000. An unmarked worst of -1000000 against a marked worst of 0
    // qualifies; -100000 against 0 does not.
    if (ctx.MarkUsed(P) || !upper) return;
    const CellPair saved = ctx.PickedWorker();
    for (std::size_t n = 0; n < state.players.size(); ++n) {
      if (static_cast<int>(n) == P) continue;
      for (std::size_t i = 0; i < state.players[n].workers.size(); ++i) {
        if (state.players[n].workers[i] == nullptr) continue;
        ctx.SetPickedWorker({static_cast<int>(n), static_cast<int>(i)});
        const int worstMarked = WorstReply(static_cast<int>(n), static_cast<int>(i));
        // The earlier pick is restored before the second search, so that search measures the
        // position without the trial mark and the context leaves this method unchanged.
        ctx.SetPickedWorker(saved);
        const int worstUnmarked = WorstReply(static_cast<int>(n), static_cast<int>(i));
        // A worker with no reply in either search is left out, because the start value would
        // otherwise pass for a huge gain or loss.
        if (worstMarked != 20000000 && worstUnmarked != 20000000 && worstMarked >= worstUnmarked + 300000) {
          AppendPlain(dx, dy).chosenPair = V(static_cast<int>(n), static_cast<int>(i));
        }
      }
    }
  }

  void LowerNeighbourCells(int dx, int dy) {
    if (WorkerCount(state.players, P) != 2 || u == kNone) return;
    int count = 0;
    for (int a = -1; a <= 0; ++a) {
      for (int b = -1; b <= 0; ++b) {
        if (a == 0 && b == 0) continue;
        if (!ctx.HasShortActionShapedOn(state.players, state.heights, ux, uy, a, b)) continue;
        const int cx = ux + a;
        const int cy = uy + b;
        if (!IsOnBoard(cx, cy)) continue;
        const int before = Eval("");
        H(cx, cy) -= 1;
        Worker* standing = WorkerOf(state.players, SearchContext::PlayerIndexAt(state.players, cx, cy),
                                    SearchContext::WorkerIndexAt(state.players, cx, cy));
        // A worker standing on the cell sinks with it. Its stored level has to follow the height,
        // or the evaluation would see a worker floating above its cell; both are put back below.
        if (standing != nullptr) standing->cellLevel -= 1;
        const int after = Eval("");
        H(cx, cy) += 1;
        if (standing != nullptr) standing->cellLevel += 1;
        if (after >= before + 200000) {
          // The first cell that gains at least 200000 opens one extra record, and later ones join
          // that same record. Each gain is measured alone, since the height is restored in
          // between.
          if (count == 0) AppendPlain(dx, dy);
          result.back().loweredCells.push_back(V(a, b));
          ++count;
        }
      }
    }
  }

  void SwapWithOpponents(int dx, int dy) {
    // Offered only while no worker of P stands next to an opponent. The pairs are ordered, so both
    // (A, B) and (B, A) are listed: one opponent with two workers gives two records, and two
    // opponents with two workers each give 4 * 3 = 12.
    if (!upper || SearchContext::IsNextToOpponentWorker(state.players, P) || WorkerCount(state.players, P) != 2) return;
    for (std::size_t j = 0; j < state.players.size(); ++j) {
      if (static_cast<int>(j) == P) continue;
      for (std::size_t k = 0; k < state.players[j].workers.size(); ++k) {
        for (std::size_t l = 0; l < state.players.size(); ++l) {
          if (static_cast<int>(l) == P) continue;
          for (std::size_t m = 0; m < state.players[l].workers.size(); ++m) {
            if (j == l && k == m) continue;
            TurnRecord& r = AppendPlain(dx, dy);
            r.swapWithFirst = V(static_cast<int>(j), static_cast<int>(k));
            r.swapWithSecond = V(static_cast<int>(l), static_cast<int>(m));
          }
        }
      }
    }
  }

  void MoveBoth(int dx, int dy) {
    // GenerateBuilds adds no plain record for this card at the upper depths, so a build direction
    // appears there only together with a build of the other worker, up to eight records for a
    // direction.
    if (WorkerCount(state.players, P) != 2 || !upper || u == kNone) return;
    for (int a = -1; a <= 1; ++a) {
      for (int b = -1; b <= 1; ++b) {
        if ((a != 0 || b != 0) && Build(u, ux, uy, a, b)) {
          AppendPlain(dx, dy).secondBuild = V(a, b);
        }
      }
    }
  }

  void BlockerToken(int dx, int dy) {
    bool first = true;
    for (int k = -1; k <= 1; ++k) {
      for (int l = -1; l <= 1; ++l) {
        if ((k == 0 && l == 0) || !ctx.HasMoveOnto(x + k, y + l)) continue;
        if (first) {
          // The first usable cell goes into the plain record GenerateBuilds has just added, and
          // the others get records of their own. With no usable cell the plain record stays as a
          // build without a token.
          result.back().markedCellOffset = V(k, l);
          first = false;
        } else {
          AppendPlain(dx, dy).markedCellOffset = V(k, l);
        }
      }
    }
  }

  void LinkCells(int dx, int dy) {
    int count = 0;
    for (int i = -2; i <= 2; ++i) {
      for (int j = -2; j <= 2; ++j) {
        // Here i and j are board cells, not offsets, hence the 0, 0 as the starting point. The
        // move check further down needs an offset again: with the worker at x = 1, cell i = -1
        // becomes -2.
        if (!Build(workerIndex, 0, 0, i, j) || ctx.IsLinkedCell(i, j)) continue;
        if (!SearchContext::AnyWorkerWithinOne(state.players, P, i, j, true)) continue;
        if (SearchContext::AnyWorkerWithinOne(state.players, P, i, j, false)) continue;
        if (!ctx.CheckMoveRules(state.players, state.heights, P, workerIndex, x, y, i - x, j - y, false, false, true,
                               true)) {
          continue;
        }
        if (count == 0) {
          result.back().generatorCell = V(i, j);
        } else if (upper) {
          AppendPlain(dx, dy).generatorCell = V(i, j);
        }
        ++count;
      }
    }
    // When no cell met all the conditions, the first buildable cell in scan order that is not
    // linked yet is taken, so the plain record gets a cell whenever one exists.
    if (count > 0) return;
    for (int i = -2; i <= 2; ++i) {
      for (int j = -2; j <= 2; ++j) {
        if (Build(workerIndex, 0, 0, i, j) && !ctx.IsLinkedCell(i, j)) {
          result.back().generatorCell = V(i, j);
          return;
        }
      }
    }
  }

  void BlockTwoThreats(int dx, int dy) {
    const int bx = x + dx;
    const int by = y + dy;
    if (!IsOnBoard(bx, by)) return;
    // Runs between the two trial windows and raises the built cell itself, so the level is added
    // once and must be taken off again at the end.
    H(bx, by) += 1;
    const std::optional<std::vector<Vector2>> cells = AiBuildGenerator::FindThreatCells(ctx, state, P, x, y, false);
    if (cells) {
      TurnRecord& r = AppendPlain(dx, dy);
      // Looks at the first two threats only. If one of them is the built cell it is dropped and no
      // third takes its place, so the record may carry fewer than two domes.
      for (std::size_t k = 0; k < cells->size() && k < 2; ++k) {
        if (!PointIsCell((*cells)[k], bx, by)) r.domeCells.push_back((*cells)[k]);
      }
    }
    H(bx, by) -= 1;
  }

  void BlockDirection(int dx, int dy) {
    if (!upper) return;
    // Eight directions in all: (1, 1) goes into the plain record and the loop adds the other
    // seven. Below the upper depths the direction is left at its default.
    result.back().direction = {1, 1};
    for (int a = -1; a <= 1; ++a) {
      for (int b = -1; b <= 1; ++b) {
        if ((a == 0 && b == 0) || (a == 1 && b == 1)) continue;
        AppendPlain(dx, dy).direction = {a, b};
      }
    }
  }

  void NeighbourCard(bool lower) {
    for (int a = -1; a <= 1; ++a) {
      for (int b = -1; b <= 1; ++b) {
        if ((a == 0 && b == 0) || !ctx.CheckNeighbourRule(state.players, state.heights, P, x, y, a, b)) continue;
        (lower ? result.back().removeBuild : result.back().removedWorker) = {a, b};
      }
    }
  }

  void MultiBuild(int dx, int dy) {
    // An allowance of 2 adds pairs of builds, and 3 or more adds triples as well.
    const int allowance = ctx.BuildAllowance(P);
    if (!upper || allowance < 2) return;
    // Neither offset goes below the first build's, so a pair is not listed again in reverse. After
    // a first build at (0, 1) the loop tries (0, 1) again and (1, 1).
    for (int a2 = dx; a2 <= 1; ++a2) {
      for (int b2 = dy; b2 <= 1; ++b2) {
        if ((a2 == 0 && b2 == 0) || !Build(workerIndex, x, y, a2, b2)) continue;
        AppendPlain(dx, dy).multiBuildFirst = {a2, b2};
        if (!IsOnBoard(x + a2, y + b2)) continue;
        // The second build is put on the trial board while third builds are looked for, and is
        // removed before the next second build.
        H(x + a2, y + b2) += 1;
        if (allowance >= 3) {
          for (int a3 = a2; a3 <= 1; ++a3) {
            for (int b3 = b2; b3 <= 1; ++b3) {
              if ((a3 == 0 && b3 == 0) || !Build(workerIndex, x, y, a3, b3)) continue;
              TurnRecord& r = AppendPlain(dx, dy);
              r.multiBuildFirst = {a2, b2};
              r.multiBuildSecond = {a3, b3};
            }
          }
        }
        H(x + a2, y + b2) -= 1;
      }
    }
  }

  void SecondBuildElsewhere(int dx, int dy) {
    if (!upper) return;
    for (int a2 = dx; a2 <= 1; ++a2) {
      for (int b2 = dy; b2 <= 1; ++b2) {
        // Unlike MultiBuild, the cell of the first build is excluded. A first build at (1, 1)
        // therefore adds nothing here; its pairs are listed under the other directions.
        if ((a2 == 0 && b2 == 0) || (a2 == dx && b2 == dy)) continue;
        if (Build(workerIndex, x, y, a2, b2)) AppendPlain(dx, dy).secondBuildElsewhere = {a2, b2};
      }
    }
  }

  void SecondBuildInner(int dx, int dy) {
    if (!upper) return;
    for (int j = -1; j <= 1; ++j) {
      for (int k = -1; k <= 1; ++k) {
        if (j == 0 && k == 0) continue;
        // The second build must land in the middle three by three cells. For a worker at x = 2
        // that leaves j = -1 only.
        if (std::abs(x + j) > 1 || std::abs(y + k) > 1) continue;
        if (Build(workerIndex, x, y, j, k)) AppendPlain(dx, dy).secondBuildInner = {j, k};
      }
    }
  }

  void SecondBuildSameCell(int dx, int dy) {
    if (!IsOnBoard(x + dx, y + dy)) return;
    if (Build(workerIndex, x, y, dx, dy) && HeightOf(state.heights, x + dx, y + dy) <= 2) {
      AppendPlain(dx, dy).secondBuildSameCell = {dx, dy};
    }
  }

  void GroundWorkerBuilds(int dx, int dy) {
    const Worker* U = WorkerOf(state.players, P, u);
    // Applies while the unmoved worker stands on the ground. One, two and three builds by it are
    // separate records, so stopping early is an option too.
    if (U == nullptr || U->cellLevel != 0 || !upper) return;
    auto raise = [&](int a, int b, int by) {
      if (IsOnBoard(ux + a, uy + b)) H(ux + a, uy + b) += by;
    };
    for (int a1 = -1; a1 <= 1; ++a1) {
      for (int b1 = -1; b1 <= 1; ++b1) {
        if ((a1 == 0 && b1 == 0) || !Build(u, ux, uy, a1, b1)) continue;
        AppendPlain(dx, dy).otherWorkerFirstBuild = {a1, b1};
        raise(a1, b1, 1);
        for (int a2 = a1; a2 <= 1; ++a2) {
          for (int b2 = b1; b2 <= 1; ++b2) {
            if ((a2 == 0 && b2 == 0) || !Build(u, ux, uy, a2, b2)) continue;
            TurnRecord& r2 = AppendPlain(dx, dy);
            r2.otherWorkerFirstBuild = {a1, b1};
            r2.otherWorkerSecondBuild = {a2, b2};
            raise(a2, b2, 1);
            for (int a3 = a2; a3 <= 1; ++a3) {
              for (int b3 = b2; b3 <= 1; ++b3) {
                if ((a3 == 0 && b3 == 0) || !Build(u, ux, uy, a3, b3)) continue;
                TurnRecord& r3 = AppendPlain(dx, dy);
                r3.otherWorkerFirstBuild = {a1, b1};
                r3.otherWorkerSecondBuild = {a2, b2};
                r3.otherWorkerThirdBuild = {a3, b3};
              }
            }
            // The raises are undone in the reverse order of their nesting, leaving the heights as
            // they were for the next combination.
            raise(a2, b2, -1);
          }
        }
        raise(a1, b1, -1);
      }
    }
  }

  void RemoveBlock(int dx, int dy) {
    if (u == kNone) return;
    for (int j = -1; j <= 1; ++j) {
      for (int k = -1; k <= 1; ++k) {
        if ((j != 0 || k != 0) && ctx.HasShortActionTextOn(state.players, state.heights, ux, uy, j, k)) {
          // Stored as a board cell, not as an offset like the build itself, because it is counted
          // from the unmoved worker and not from the builder.
          AppendPlain(dx, dy).removedCell = {ux + j, uy + k};
        }
      }
    }
  }
};

}  // namespace

// Expects the move to be already made in `state`, with `workerIndex` naming the worker that
// builds. Options independent of a direction come first, then those of each allowed direction.
// Heights raised on the way are lowered again before the return. The result is empty when the
// worker does not exist.
std::vector<TurnRecord> AiBuildGenerator::GenerateBuilds(AiSearchState& state, int workerIndex, int depth) {
  const int P = state.currentPlayer;
  const Worker* M = WorkerOf(state.players, P, workerIndex);
  if (M == nullptr) return {};
  // With a root depth of 4, depths 4 and 3 count as upper.
  const bool upper = depth == rootDepth || depth == rootDepth - 1;
  BuildScan s{ctx_, trialBoard_, evaluate_, state, P, workerIndex, M->cellX, M->cellY, upper, CardOf(state.players, P),
              kNone, 0, 0, {}};
  const int workers = WorkerCount(state.players, P);
  if (workers >= 2) {
    // For a worker index of 1 or more the partner is worker 0.
    s.u = workerIndex == 0 ? 1 : 0;
    if (const Worker* U = WorkerOf(state.players, P, s.u)) {
      s.ux = U->cellX;
      s.uy = U->cellY;
    } else {
      s.u = kNone;
    }
  }
  auto is = [&s](auto card) { return IsCard(s.card, card); };
  const int x = s.x;
  const int y = s.y;

  // 1. Opening options.
  if (is(ai_cards::CardMultiBuild)) s.Append();
  if (is(ai_cards::CardBlockAllThreats)) {
    // This record has domes but no build offset. It appears when at least two threat entries lie
    // within one step of the moved worker.
    if (auto cells = FindThreatCells(ctx_, state, P, x, y, true)) s.Append().domeCells = *cells;
  }
  if (ctx_.HolderOf(ai_cards::CardEitherWorkerBuilds) == P && upper) {
    for (int j = 0; j < workers; ++j) {
      // The other worker builds in place of the moved one, so the offset counts from its cell and
      // `worker` tells whoever plays the record which one that is.
      const Worker* other = WorkerOf(state.players, P, j);
      if (j == workerIndex || other == nullptr) continue;
      for (int a = -1; a <= 1; ++a) {
        for (int b = -1; b <= 1; ++b) {
          if ((a != 0 || b != 0) && s.Build(j, other->cellX, other->cellY, a, b)) {
            s.AppendPlain(a, b).worker = j;
          }
        }
      }
    }
  }
  if (is(ai_cards::CardWorkerOneDomes) && workers == 2) {
    // Worker 1 makes this dome whichever worker moved, and the offset counts from its cell.
    if (const Worker* one = WorkerOf(state.players, P, 1)) {
      for (int a = -1; a <= 1; ++a) {
        for (int b = -1; b <= 1; ++b) {
          if ((a != 0 || b != 0) && s.Build(1, one->cellX, one->cellY, a, b)) s.AppendPlain(a, b).secondWorkerDome = true;
        }
      }
    }
  }

  // 2. Build directions.
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      if (dx == 0 && dy == 0 && !is(ai_cards::CardBuildUnderSelf)) continue;
      if (!s.Build(workerIndex, x, y, dx, dy)) continue;
      // Several helpers below fill in `result.back()` and rely on this record being the last one
      // when they start.
      if (!(is(ai_cards::CardMoveBoth) && workers == 2 && upper)) s.AppendPlain(dx, dy);
      // The wrapped cell serves the trial level alone; records keep the unwrapped offset dx, dy.
      const Vector2 target = BuildTargetCell(s.card, x, y, dx, dy);
      const int tx = static_cast<int>(target.x);
      const int ty = static_cast<int>(target.y);
      // A build the rules allow lies on the board; a cell that does not is
      // left alone rather than written outside the grid.
      const bool onBoard = IsOnBoard(tx, ty);
      auto trial = [&](int by) {
        if (onBoard) HeightRef(trialBoard_.heights, tx, ty) += by;
      };
      // First trial window.
      trial(1);
      if (is(ai_cards::CardMarkOpponent)) s.MarkOpponent(dx, dy);
      if (is(ai_cards::CardLowerNeighbourCells)) s.LowerNeighbourCells(dx, dy);
      if (is(ai_cards::CardSwapWithOpponents)) s.SwapWithOpponents(dx, dy);
      if (is(ai_cards::CardMoveBoth)) s.MoveBoth(dx, dy);
      if (is(ai_cards::CardBlockerToken)) s.BlockerToken(dx, dy);
      if (is(ai_cards::CardLinkCells)) s.LinkCells(dx, dy);
      trial(-1);
      // Without the trial level.
      if (is(ai_cards::CardBlockTwoThreats)) s.BlockTwoThreats(dx, dy);
      if (is(ai_cards::CardBlockDirection)) s.BlockDirection(dx, dy);
      if (is(ai_cards::CardBuildUnderNeighbour)) s.NeighbourCard(true);
      if (is(ai_cards::CardRemoveHighNeighbour)) s.NeighbourCard(false);
      // Read between the windows, so this is the height before the build: a dome is offered on
      // levels 0 and 1.
      if (is(ai_cards::CardDomeAnyLevel) && IsOnBoard(x + dx, y + dy) && HeightOf(state.heights, x + dx, y + dy) <= 1) {
        s.AppendPlain(dx, dy).domeBuild = true;
      }
      // Second trial window.
      trial(1);
      if (is(ai_cards::CardMultiBuild)) s.MultiBuild(dx, dy);
      if (is(ai_cards::CardSecondBuildElsewhere)) s.SecondBuildElsewhere(dx, dy);
      if (is(ai_cards::CardSecondBuildInner)) s.SecondBuildInner(dx, dy);
      if (is(ai_cards::CardSecondBuildSameCell)) s.SecondBuildSameCell(dx, dy);
      if (is(ai_cards::CardGroundWorkerBuilds)) s.GroundWorkerBuilds(dx, dy);
      if (is(ai_cards::CardRemoveBlock)) s.RemoveBlock(dx, dy);
      trial(-1);
    }
  }
  // The vector is a member of `s`, which a return does not move by itself; without the move all
  // records would be copied.
  return std::move(s.result);
}

}  // namespace game
