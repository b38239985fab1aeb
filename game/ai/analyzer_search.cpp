// The analyser's evaluation, its three recursive searches (minimax with
// alpha-beta, negamax, principal variation) and the drivers that run them
// by descending null windows, iterative MTD(f) and iterative deepening.
// Every score is seen from the controller's current player.
#include <algorithm>
#include <bit>
#include <climits>
#include <stdexcept>
#include <string>

#include "game/ai/analyzer_config.h"
#include "game/ai/search_analyzer.h"
#include "platform/core/debug.h"
#include "rules/board/board_hash.h"

namespace game {

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWin = 1000000;
// One beyond kWin, so a best value starting at -kStart is replaced even by a lost line at
// -1000000, and a root whose first step loses still gets a best step.
constexpr int kStart = 1000001;

// The time-out of a timed search; only the iterative drivers catch it.
struct SearchTimeout : std::runtime_error {
  SearchTimeout() : std::runtime_error(std::string(analyzer::kTimeOutMessage)) {}
};

// Evaluate skips heights above 2 before calling this, so the last weight, 10000, stands for level
// 2. Each level weighs a hundred times the one below it.
int Power100(int h) { return h == 0 ? 1 : h == 1 ? 100 : 10000; }

}  // namespace

int SearchAnalyzer::PopCount(uint32_t mask) { return std::popcount(mask); }

// Distance from the target, worker c of bPlayer, to the nearest worker of player a. A skip of -1
// leaves no worker out, and the result is 10000 when none is left to measure. Bad indices throw
// through at().
int SearchAnalyzer::MinSquaredDistance(const AiSearchContext& b, int a, int bPlayer, int c, int skip) {
  const SearchWorker& target = b.players.at(static_cast<std::size_t>(bPlayer)).workers.at(static_cast<std::size_t>(c));
  int best = 10000;
  bool any = false;
  const std::vector<SearchWorker>& mine = b.players.at(static_cast<std::size_t>(a)).workers;
  for (int d = 0; d < static_cast<int>(mine.size()); ++d) {
    if (skip != -1 && d == skip) continue;
    const int dx = mine[static_cast<std::size_t>(d)].x - target.x;
    const int dy = mine[static_cast<std::size_t>(d)].y - target.y;
    const int squared = dx * dx + dy * dy;
    if (!any || squared < best) best = squared;
    any = true;
  }
  return best;
}

// Adds up the workers on levels 0 to 2, player p's as plus and the others' as minus. A worker on
// level 3 ends the sum at once with a win or loss, and that exit leaves evaluationSeconds
// unchanged although the call is counted.
int SearchAnalyzer::Evaluate(const AiSearchContext& b, int p) {
  ++evaluationCount;
  const Clock::time_point start = Clock::now();
  int sum = 0;
  for (int i = 0; i < static_cast<int>(b.players.size()); ++i) {
    const std::vector<SearchWorker>& workers = b.players[static_cast<std::size_t>(i)].workers;
    for (int k = 0; k < static_cast<int>(workers.size()); ++k) {
      const SearchWorker& w = workers[static_cast<std::size_t>(k)];
      const int h = b.heights[w.x][w.y];
      if (h == 3) return i == p ? kWin : -kWin;
      if (h > 2) continue;
      int factor = 1;
      // An opposing worker weighs more the farther it is from p's nearest worker. At (0, 0) and
      // (4, 4) the squared distance is 32, so the factor is 8; below 8 the integer division gives
      // at most 1, and max keeps it from reaching 0.
      if (i != p) factor = std::max(1, MinSquaredDistance(b, p, i, k, -1) / 4);
      const int base = (i == p ? 1 : -1) * Power100(h) * factor;
      for (const classlib::IntPair& n : neighbours[w.x][w.y]) {
        // Each neighbour is worth 10, even when occupied. A free one adds 1 at the same level or
        // 10 one level up, so a worker of p on level 1 beside a free level 2 cell gains 100 * 20 =
        // 2000 for it.
        int term = 10;
        if (!b.occupancy[n.First][n.Second]) {
          if (b.heights[n.First][n.Second] == h) term += 1;
          if (b.heights[n.First][n.Second] == h + 1) term += 10;
        }
        sum += base * term;
      }
    }
  }
  evaluationSeconds += std::chrono::duration<float>(Clock::now() - start).count();
  return sum;
}

// Scores by reachable cells instead of Evaluate's level weights. A free level 2 cell that no
// earlier worker of the player reached adds 27 for reach, 209 * 9 for its level and 30 for being
// open, 1938 in all.
int SearchAnalyzer::EvaluateMobility(const AiSearchContext& b, int p) {
  std::vector<uint32_t> masks(b.players.size(), 0u);
  int sum = 0;
  for (int i = 0; i < static_cast<int>(b.players.size()); ++i) {
    int workerCount = 0;
    int openCount = 0;
    int reach = 0;
    int levelSum = 0;
    for (const SearchWorker& w : b.players[static_cast<std::size_t>(i)].workers) {
      if (b.heights[w.x][w.y] == 3) return i == p ? kWin : -kWin;
      for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
          const int x = w.x + dx;
          const int y = w.y + dy;
          if ((dx == 0 && dy == 0) || x < 0 || x > 4 || y < 0 || y > 4) continue;
          if (b.heights[x][y] == 4) continue;
          ++openCount;
          if (b.occupancy[x][y]) continue;
          // One bit per cell, 0 to 24, as x and y run from 0 to 4. The mask keeps a cell next to
          // two workers of the same player from counting twice in reach and levelSum; openCount
          // still counts it for both.
          const uint32_t bit = 1u << (x * 5 + y);
          if ((masks[static_cast<std::size_t>(i)] & bit) != 0) continue;
          masks[static_cast<std::size_t>(i)] |= bit;
          ++reach;
          levelSum += (b.heights[x][y] + 1) * (b.heights[x][y] + 1);
        }
      }
      ++workerCount;
      ++openCount;
    }
    sum += (i == p ? 1 : -1) * (93 * workerCount + 27 * reach + 209 * levelSum + 30 * openCount);
  }
  for (std::size_t j = 0; j < masks.size(); ++j) {
    // Clears the cells that another player can also reach, so 14 points go only to cells that
    // player j alone can enter.
    uint32_t exclusive = masks[j];
    for (std::size_t o = 0; o < masks.size(); ++o)
      if (o != j) exclusive &= ~masks[o];
    sum += (static_cast<int>(j) == p ? 1 : -1) * 14 * PopCount(exclusive);
  }
  return sum;
}

// The root is never answered from the table: a run must leave its best step,
// and a second run in the same position would otherwise find none.
bool SearchAnalyzer::Probe(int depth, int& alpha, int& beta, int& value) {
  if (!hashingEnabled) return false;
  const auto found = transpositionTable.find(currentHash);
  // An entry from a shallower search is not used, because it saw fewer steps ahead than the caller
  // asks for.
  if (found == transpositionTable.end() || found->second.depth < depth) return false;
  ++tableHits;
  const TranspositionEntry& e = found->second;
  if (e.bound == 0) {
    value = e.score;
    return true;
  }
  // The window is passed by reference, so a narrowing made here stays in force for the caller even
  // when the probe returns false. With a window of (-10, 50), an entry of bound 1 and score 60
  // raises alpha to 60, which closes the window and returns 60.
  if (e.bound == 2 && e.score < beta) beta = e.score;
  if (e.bound == 1 && e.score > alpha) alpha = e.score;
  if (alpha >= beta) {
    value = e.score;
    return true;
  }
  return false;
}

void SearchAnalyzer::Store(int value, int alpha, int beta, int depth) {
  if (!hashingEnabled) return;
  const int bound = value <= alpha ? 1 : value >= beta ? 2 : 0;
  StoreTableEntry(currentHash, value, bound, depth);
}

// Settles the node and returns true, or returns false with the generated steps moved into `steps`,
// which is then not empty; the callers divide by its size. `sign` turns a score of the
// controller's player into the view the caller works in; minimax passes 1.
bool SearchAnalyzer::EarlyEnd(AiSearchContext& b, int depth, int alpha, int beta, int sign, int& value,
                              std::vector<StepRecord>& steps) {
  const int p = ControllerPlayer();
  if (depth == 0) {
    value = Evaluate(b, p) * sign;
    Store(value, alpha, beta, 0);
    return true;
  }
  int f = 0;
  for (std::size_t i = 0; i < b.players.size(); ++i) {
    for (const SearchWorker& w : b.players[i].workers) {
      if (b.heights[w.x][w.y] == 3) f = static_cast<int>(i) == p ? 1 : -1;
    }
  }
  if (f != 0) {
    value = f * kWin * sign;
    Store(value, alpha, beta, depth);
    return true;
  }
  // Comes after the level 3 scan, so a finished game is scored as won or lost before any steps are
  // made for it. A side with no step loses.
  std::optional<std::vector<StepRecord>> generated = GenerateSteps(b, b.currentPlayer, depth);
  if (!generated || generated->empty()) {
    value = (b.currentPlayer == p ? -kWin : kWin) * sign;
    Store(value, alpha, beta, depth);
    return true;
  }
  steps = std::move(*generated);
  return false;
}

// The key holds the kind of step and the current hash, so the callers undo the step first.
// Otherwise the entry would be filed under the position after the step and not the one it was
// chosen in.
void SearchAnalyzer::RecordCutoff(const StepRecord& s) {
  if (cutoffTableEnabled) cutoffTable[CutoffKey(s.kind, currentHash)] = s;
}

// Scores and window keep the view of the controller's player throughout. Whether a node takes the
// maximum or the minimum follows from the side to move and not from the depth, since a step need
// not pass the turn.
int SearchAnalyzer::MinimaxSearch(AiSearchContext& b, int root, int depth, int alpha, int beta) {
  int value = 0;
  if (depth != root && Probe(depth, alpha, beta, value)) return value;
  std::vector<StepRecord> steps;
  if (EarlyEnd(b, depth, alpha, beta, 1, value, steps)) return value;
  const bool atRoot = depth == root;
  const float increment = 100.0f / static_cast<float>(steps.size());
  if (atRoot) SetProgress(0.0f);
  const bool maximising = b.currentPlayer == ControllerPlayer();
  int best = maximising ? -kStart : kStart;
  for (const StepRecord& s : steps) {
    MakeMove(b, s);
    const int w = MinimaxSearch(b, root, depth - 1, alpha, beta);
    if (maximising) {
      best = std::max(best, w);
      // Has to run before alpha is raised to best on the next line; after that, best > alpha could
      // never hold and no step would be recorded.
      if (atRoot && best > alpha) bestStep = StepRecord::CopyFrom(s);
      alpha = std::max(alpha, best);
    } else {
      best = std::min(best, w);
      if (atRoot && best < beta) bestStep = StepRecord::CopyFrom(s);
      beta = std::min(beta, best);
    }
    if (atRoot) SetProgress(progress + increment);
    UnmakeMove(b, s);
    if (alpha >= beta) {
      RecordCutoff(s);
      break;
    }
  }
  Store(best, alpha, beta, depth);
  if (atRoot) SetProgress(100.0f);
  return best;
}

// Each score is seen from the side to move, with `sign` at 1 for the controller's player. The
// clock is checked at each node, but the time-out is thrown only once a best step is held, so a
// stopped search has something to play.
int SearchAnalyzer::NegamaxSearch(AiSearchContext& b, int root, int depth, int alpha, int beta, int sign) {
  if ((searchKind == analyzer::kIterativeMtdfKind || searchKind == analyzer::kIterativeDeepeningKind) && timeLimit != 0 &&
      SecondsSince(searchStart) >= timeLimit && bestStep) {
    throw SearchTimeout();
  }
  const Clock::time_point nodeStart = Clock::now();
  // Counts nodes by remaining depth, depth 1 in slot 0, and leaves out depths outside 1 to 8.
  // Nodes answered early are counted too, but add no time to depthSeconds.
  if (depth >= 1 && depth <= 8) ++depthNodeCounts[static_cast<std::size_t>(depth - 1)];
  int value = 0;
  if (depth != root && Probe(depth, alpha, beta, value)) return value;
  std::vector<StepRecord> steps;
  if (EarlyEnd(b, depth, alpha, beta, sign, value, steps)) return value;
  const bool atRoot = depth == root;
  const float increment = 100.0f / static_cast<float>(steps.size());
  if (atRoot) SetProgress(0.0f);
  int best = -kStart;
  for (const StepRecord& s : steps) {
    const int side = b.currentPlayer;
    MakeMove(b, s);
    // Score, window and sign are turned round only when the step passes the turn. If the same
    // player goes on, negating would treat their own next step as the opponent's.
    const int e = b.currentPlayer == side ? NegamaxSearch(b, root, depth - 1, alpha, beta, sign)
                                          : -NegamaxSearch(b, root, depth - 1, -beta, -alpha, -sign);
    if (atRoot) {
      SetProgress(progress + increment);
      if (e > best) bestStep = StepRecord::CopyFrom(s);
    }
    best = std::max(best, e);
    alpha = std::max(alpha, e);
    UnmakeMove(b, s);
    if (alpha >= beta) {
      RecordCutoff(s);
      break;
    }
  }
  Store(best, alpha, beta, depth);
  if (atRoot) SetProgress(100.0f);
  if (depth >= 1 && depth <= 8) {
    depthSeconds[static_cast<std::size_t>(depth - 1)] +=
        std::chrono::duration<float>(Clock::now() - nodeStart).count();
  }
  return best;
}

int SearchAnalyzer::PrincipalVariationSearch(AiSearchContext& b, int root, int depth, int alpha, int beta, int sign) {
  // The window as it came in, before Probe or the loop can raise it. The bound stored at the end
  // is judged against this value.
  const int alpha0 = alpha;
  int value = 0;
  if (depth != root && Probe(depth, alpha, beta, value)) return value;
  std::vector<StepRecord> steps;
  if (EarlyEnd(b, depth, alpha, beta, sign, value, steps)) return value;
  const bool atRoot = depth == root;
  const float increment = 100.0f / static_cast<float>(steps.size());
  if (atRoot) SetProgress(0.0f);
  int t = alpha;
  for (std::size_t j = 0; j < steps.size(); ++j) {
    const StepRecord& s = steps[j];
    const int side = b.currentPlayer;
    MakeMove(b, s);
    int a = 0;
    if (b.currentPlayer == side) {
      a = PrincipalVariationSearch(b, root, depth - 1, t, beta, sign);
    } else if (j > 0) {
      // Later steps are first tried with a window one wide, which only asks whether they beat t.
      // With t = 10 the child gets (-11, -10). Only an answer between t and beta is searched
      // again, with the wider window that starts at the value just found.
      const int e = PrincipalVariationSearch(b, root, depth - 1, -t - 1, -t, -sign);
      a = -e;
      if (t < a && a < beta) a = -PrincipalVariationSearch(b, root, depth - 1, -beta, e, -sign);
    } else {
      a = -PrincipalVariationSearch(b, root, depth - 1, -beta, -t, -sign);
    }
    if (a > t) {
      if (atRoot) bestStep = StepRecord::CopyFrom(s);
      t = a;
    }
    if (t < beta) {
      if (atRoot) SetProgress(progress + increment);
      UnmakeMove(b, s);
      continue;
    }
    UnmakeMove(b, s);
    RecordCutoff(s);
    break;
  }
  if (hashingEnabled) {
    // Matches the way Probe reads the numbers: 2 is an upper bound, 1 a lower bound, 0 an exact
    // score.
    const int bound = t <= alpha0 ? 2 : t >= beta ? 1 : 0;
    StoreTableEntry(currentHash, t, bound, depth);
  }
  if (atRoot) SetProgress(100.0f);
  return t;
}

// Starts at the highest value, kWin, and asks each time whether the score reaches g. The first
// window is (999999, 1000000); if the search returns 300, the next is (299, 300), and a result
// equal to g ends the run.
int SearchAnalyzer::RunDescendingSearch(int depth) {
  int g = kWin;
  // Each null window below the last value either confirms it or lowers it;
  // the repetitions are bounded for a position whose values never settle.
  for (int round = 0; round < analyzer::kDescentRepetitions; ++round) {
    if (hashingEnabled) currentHash = rootHash;
    AiSearchContext copy = CopyBoard(driverBoard);
    const int v = MinimaxSearch(copy, depth, depth, g - 1, g);
    if (v == g) return g;
    g = v;
  }
  platform::Debug::LogWarning(std::string(analyzer::kDescentBound));
  return g;
}

// Closes in on the score from both sides with windows one wide. From g = 0 the first window is
// (-1, 0); a result of 50 becomes the lower bound, the next window is (50, 51), and a result of 50
// again brings the upper bound down to meet it.
int SearchAnalyzer::Mtdf(int g, int depth) {
  int upper = kWin;
  int lower = -kWin;
  while (lower < upper) {
    if (hashingEnabled) currentHash = rootHash;
    // When g is the lower bound, testing g again could not move either bound, so the test goes one
    // higher.
    const int beta = g == lower ? g + 1 : g;
    AiSearchContext copy = CopyBoard(driverBoard);
    g = NegamaxSearch(copy, depth, depth, beta - 1, beta, 1);
    if (g >= beta) {
      lower = g;
    } else {
      upper = g;
    }
  }
  return g;
}

int SearchAnalyzer::RunIterativeMtdf() { return RunIterative(true); }
int SearchAnalyzer::RunIterativeDeepening() { return RunIterative(false); }

// Searches depth 1, 2 and so on up to searchDepth. In the MTD(f) mode each depth starts from the
// score of the one before. A throw inside the search leaves g at its last finished value, as the
// assignment never happens.
int SearchAnalyzer::RunIterative(bool mtdf) {
  int g = 0;
  std::optional<StepRecord> earlier;
  for (int i = 1; i <= searchDepth; ++i) {
    tableHits = cutoffHits = 0;
    try {
      if (mtdf) {
        g = Mtdf(g, i);
      } else {
        AiSearchContext copy = CopyBoard(driverBoard);
        g = NegamaxSearch(copy, i, i, -kWin, kWin, 1);
      }
      // Reached only when the iteration finished, so a step found half-way through a deeper search
      // cannot replace it.
      earlier = bestStep;
    } catch (const std::exception&) {
      // The search stopped half-way on its own copy: the hash is taken again
      // from the position searched, and the last finished iteration's step
      // holds (in the first iteration, the step found so far).
      currentHash = static_cast<int64_t>(rules::BoardHash::HashOfBoardText(BoardToText(driverBoard)));
      if (earlier) bestStep = earlier;
    }
    platform::Debug::Log(std::string(mtdf ? analyzer::kTableHitsMtdf : analyzer::kTableHitsDeepening) +
                         std::to_string(tableHits));
    platform::Debug::Log(std::string(mtdf ? analyzer::kCutoffHitsMtdf : analyzer::kCutoffHitsDeepening) +
                         std::to_string(cutoffHits));
    platform::Debug::Log(std::string(analyzer::kIterationText) + std::to_string(i) +
                         std::string(analyzer::kElapsedText) + std::to_string(SecondsSince(searchStart)) +
                         std::string(analyzer::kLimitText) + std::to_string(timeLimit) +
                         std::string(analyzer::kStepText) +
                         std::string(bestStep ? analyzer::kStepFound : analyzer::kNoStepFound));
    // Also ends the loop after a time-out, since the throw needs the same three conditions.
    // Without a best step the search goes on past the limit.
    if (timeLimit != 0 && SecondsSince(searchStart) >= timeLimit && bestStep) return g;
  }
  return g;
}

}  // namespace game
