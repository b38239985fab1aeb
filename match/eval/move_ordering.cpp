// The order in which the searches try the legal moves: a few set-up and
// repeat phases answer with one forced move; otherwise a random permutation,
// optionally sorted so that promising kinds of action come first.
#include <atomic>
#include <functional>
#include <thread>

#include "classlib/system_random.h"
#include "match/eval/ai_evaluator.h"
#include "match/eval/eval_tables.h"
#include "classlib/random_util.h"
#include "rules/game_state.h"
#include "rules/powers/power_definition.h"

namespace match {

namespace {

using rules::CellCodec;
using rules::GameState;
namespace codes = rules::codes;

constexpr std::size_t U(int v) { return static_cast<std::size_t>(v); }

constexpr rules::PhaseId kPhaseChoice = rules::PhaseId::SETUP_CHOICE;
constexpr rules::PhaseId kPhaseRepeatBuild = rules::PhaseId::REPEAT_BUILD;
constexpr rules::PhaseId kPhaseRepeatMove = rules::PhaseId::REPEAT_MOVE;
constexpr rules::PowerId kWindPower = rules::PowerId::WEATHERVANE;
constexpr int kChoiceFive = 5;
constexpr int kChoiceSix = 6;
constexpr rules::PowerId kDefSecondBuild = rules::PowerId::MAGPIE;
constexpr rules::PowerId kDefBothWorkers = rules::PowerId::VISE;
constexpr int kEarlyPlies = 9;

// A generator for each thread that asks for a random order, so that searches
// on several threads never share one.
classlib::SystemRandom& ThreadRandom() {
  // The serial moves on once for each thread that gets here, so threads that start in the same
  // clock tick still mix different values into their seeds. The final mask clears the sign bit,
  // which keeps the seed non-negative.
  static std::atomic<int> serial{0};
  thread_local classlib::SystemRandom random(static_cast<int>(
      static_cast<unsigned>(classlib::SystemRandom::TickCount()) ^
      static_cast<unsigned>(std::hash<std::thread::id>{}(std::this_thread::get_id())) ^
      static_cast<unsigned>(serial.fetch_add(0x9E3779B9, std::memory_order_relaxed))) & 0x7FFFFFFF);
  return random;
}

int Level(const GameState& s, int cell) { return CellCodec::Height(s.Cells[U(cell)]); }
int Owner(const GameState& s, int cell) { return CellCodec::WorkerOwner(s.Cells[U(cell)]); }

// The index of the first legal action with one of the codes, or -1.
int FirstWithCode(const std::vector<const rules::GameAction*>& list, int a, int b) {
  // List order decides, not the order of a and b; a caller that wants one code passes it twice.
  for (std::size_t i = 0; i < list.size(); ++i) {
    const int code = list[i]->ActionCode();
    if (code == a || code == b) return static_cast<int>(i);
  }
  return -1;
}

void Single(std::vector<int>& order, int index) {
  order.clear();
  order.push_back(index);
}

}  // namespace

// Draws from the calling thread's generator, so two calls on one position may differ; the overload
// that takes a seeded generator gives a repeatable order.
std::vector<int> AIEvaluator::OrderMoves(rules::GameState& state) const {
  std::vector<int> order;
  OrderMoves(state, ThreadRandom(), order);
  return order;
}

// Fills order with indices into the state's legal action list, so the result holds only while that
// list is unchanged. A forced answer is one index even when many moves are legal, so its size need
// not equal the move count.
void AIEvaluator::OrderMoves(rules::GameState& s, classlib::SystemRandom& random, std::vector<int>& order) const {
  const std::vector<const rules::GameAction*>& list = s.LegalActions();
  const int n = static_cast<int>(list.size());
  if (n == 1) {
    Single(order, 0);
    return;
  }
  const int c = s.CurrentPlayer;
  const rules::PhaseId v = s.Phase->Id();
  if (v == kPhaseChoice && s.PowerIdOf(c) == kWindPower) {
    int k = kChoiceSix;
    // With two players 3 - c turns 1 into 2 and 2 into 1. The player count is tested first so that
    // PowerOf is not asked about player 0 when player 3 is to move.
    if (s.PlayerCount == 2 && IsChoiceFivePower(s.PowerOf(3 - c).DefinitionIndex())) k = kChoiceFive;
    // Only when the set-up offers that option; otherwise the moves are open.
    if (k < n) {
      Single(order, k);
      return;
    }
  } else if (v == kPhaseRepeatBuild) {
    // The other player is 3 - c; with a third player to move there is none.
    const int other = 3 - c;
    if (s.PlyCount <= kEarlyPlies && other >= 1 && other <= s.PlayerCount && s.Holds(c, kDefSecondBuild) &&
        !s.Holds(other, kDefBothWorkers)) {
      const int k = FirstWithCode(list, codes::kSetPhase, codes::kSetPhase);
      if (k >= 0) {
        Single(order, k);
        return;
      }
    }
  } else if (v == kPhaseRepeatMove) {
    const rules::WorkerRow& row = s.WorkerCells[U(c)];
    const bool placed = row.size() >= 2 && row[0] >= 0 && row[1] >= 0;
    const int flags = s.PlayerFlags[U(c)];
    const int z = flags & GameState::kCounterMask;
    const int holderRules = rules::player_flags::kStepUpByHolder | rules::player_flags::kNearBan;
    // The order stays random only with both workers placed and a low counter: z of 0 or 1, or
    // exactly 2 while a holder rule is set. So z = 2 with neither flag, z = 3 or a worker cell of
    // -1 takes the forced action, if the list has one.
    if (!(placed && (z < 2 || (z == 2 && (flags & holderRules) != 0)))) {
      const int k = FirstWithCode(list, codes::kSetPhase, codes::kElimination);
      if (k >= 0) {
        Single(order, k);
        return;
      }
    }
  }

  order.resize(U(n));
  std::span<const int32_t> perm = classlib::RandomUtil::RandomPermutation(random, n, std::span<int32_t>(order));
  // The returned span may already view order's own storage; copying is needed only when it does
  // not.
  if (perm.data() != order.data()) std::copy(perm.begin(), perm.end(), order.begin());
  if (!weights_.SmartOrdering ||
      (v != rules::PhaseId::PLACEMENT && v != rules::PhaseId::MOVE && v != rules::PhaseId::BUILD)) {
    return;
  }

  // Slots before front hold promoted entries, slots after back demoted ones. Entries move by swaps
  // alone, so order stays a permutation.
  int front = 0;
  int back = n - 1;
  int k = 0;
  while (k <= back) {
    const rules::GameAction& a = *list[U(order[U(k)])];
    enum { kLeave, kPromote, kDemote } verdict = kLeave;
    bool skipLimit = false;
    switch (a.ActionCode()) {
      case codes::kMove: {
        const int to = a.To(s);
        const int from = a.From(s);
        // Reaching level 3 comes first and a step down goes last. The sign of from is tested
        // before it is used as a board index.
        if (Level(s, to) == 3) {
          verdict = kPromote;
        } else if (from >= 0 && Level(s, to) < Level(s, from)) {
          verdict = kDemote;
        }
        break;
      }
      case codes::kBuildBlock: {
        // While front equals k the entry is passed over unjudged and front stays, so the next
        // promotion swaps it further back.
        if (front == k) break;
        const int t = a.To(s);
        const int m = Level(s, t);
        bool own = false;
        bool foreign = false;
        for (int x : EvalTables::Neighbours[U(t)]) {
          const int owner = Owner(s, x);
          // Only neighbours no higher than the target count. For a target on level 1, workers on
          // levels 0 and 1 matter and one on level 2 does not.
          if (Level(s, x) > m) continue;
          if (owner == c) own = true;
          if (owner != 0 && owner != c) foreign = true;
        }
        if (own && !foreign) verdict = kPromote;
        break;
      }
      case codes::kBuildDome: {
        if (front == k) break;
        const int t = a.To(s);
        const int m = Level(s, t);
        verdict = kDemote;
        for (int x : EvalTables::Neighbours[U(t)]) {
          const int owner = Owner(s, x);
          // A dome is worth trying early if an opponent stands at least one level below the
          // target: for a target on level 3, an opponent on level 2 promotes it (2 + 1 <= 3), one
          // on level 3 does not.
          if (owner != 0 && owner != c && Level(s, x) + 1 <= m) verdict = kPromote;
        }
        break;
      }
      case codes::kPlaceWorker: {
        if (front == k) break;
        const int t = a.To(s);
        // Cells with fewer than 8 neighbours lie on the edge and keep their random place. Inner
        // cells are promoted unless one of the mover's own workers is adjacent.
        if (EvalTables::Neighbours[U(t)].size() < 8) {
          skipLimit = true;
          break;
        }
        verdict = kPromote;
        for (int x : EvalTables::Neighbours[U(t)]) {
          if (Owner(s, x) == c) verdict = kLeave;
        }
        break;
      }
      case codes::kSetPhase:
        verdict = kDemote;
        break;
      default:
        verdict = kPromote;
        break;
    }
    if (verdict == kPromote) {
      Swap(order, k, front);
      front += 1;
    } else if (verdict == kDemote) {
      Swap(order, k, back);
      back -= 1;
    }
    if (!skipLimit && front >= weights_.PromoteLimit) break;
    k += 1;
  }
}

}  // namespace match
