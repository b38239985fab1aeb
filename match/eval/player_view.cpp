/*
 * Plays a player's possible actions out on scratch copies to learn whether the goal can be
 * reached, and can narrow the state's legal actions to match. A mode chosen from the power and its
 * flag sets how far the recursive search looks, while GoalReached and GoalValue steer its
 * verdicts. A result of 0 means the goal is met without newly setting the power flag, 1 only with
 * it newly set, 3 that the flag gets set without a goal, and 2 neither. A probe mark on the state
 * keeps the filtering pass from starting again inside itself.
 */
#include "match/eval/player_view.h"

#include <optional>
#include <vector>

#include "classlib/errors.h"
#include "rules/player_power.h"
#include "rules/powers/power_definition.h"

namespace match {

namespace {

constexpr std::size_t U(int v) { return static_cast<std::size_t>(v); }

constexpr int kDefLongMoves = 90;

bool FlagSet(const rules::GameState& s, int player) {
  return (s.PlayerFlags[U(player)] & rules::GameState::kPowerFlag) != 0;
}

// Removes the probe mark from the state when the pass ends, however it ends.
class ProbeMarkGuard {
 public:
  explicit ProbeMarkGuard(rules::GameState& s) : s_(s) { s_.TurnFlags |= PlayerView::kProbeMark; }
  ~ProbeMarkGuard() { s_.TurnFlags &= ~PlayerView::kProbeMark; }
  ProbeMarkGuard(const ProbeMarkGuard&) = delete;
  ProbeMarkGuard& operator=(const ProbeMarkGuard&) = delete;

 private:
  rules::GameState& s_;
};

}  // namespace

PlayerView::PlayerView(rules::GameState* state, int player) : State(state), Player(player) {
  if (state == nullptr) throw classlib::NullReferenceError("a player view needs a state");
  if (player < 0 || player >= static_cast<int>(state->PlayerFlags.size())) {
    throw classlib::IndexOutOfRangeError("no flag word for player " + std::to_string(player));
  }
  // Read once, after the range check, and not refreshed here: probes compare successors with it to
  // see whether the flag was set along the way.
  PowerFlag = FlagSet(*state, player);
}

void PlayerView::PrepareCopy(rules::GameState&) {}

int PlayerView::ProbeMode(const rules::PowerDefinition& definition) const {
  // A set flag overrides the definition, so power 86 has mode 2 only while its flag is clear.
  if (FlagSet(*State, Player)) return 5;
  switch (definition.Id()) {
    case 13:
    case 41:
      return 7;
    case 46:
    case 47:
      return 6;
    case 35:
    case 48:
    case 52:
    case 56:
    case 57:
    case 58:
    case 59:
      return 5;
    case 76:
    case 77:
      return 4;
    case 86:
      return 2;
    default:
      return 1;
  }
}

int PlayerView::ProbeOutcome() {
  // The mark goes on the copy, so the viewed state is left unchanged.
  rules::GameState copy(*State);
  PrepareCopy(copy);
  copy.TurnFlags |= kProbeMark;
  return ProbeActions(copy, ProbeMode(State->PowerOf(Player)), nullptr);
}

int PlayerView::ProbeActions(rules::GameState& s, int m, const rules::GameAction* single) {
  const int depth = s.PlyCount - State->PlyCount;
  if (depth >= kLongMovePlies && s.Holds(Player, kDefLongMoves)) return 2;
  if (depth >= kMaxProbePlies) return 2;
  if (m == 0) return 2;
  bool recurse = true;
  int next = m;
  int a0 = 0;
  int a1 = 0;
  // Modes 1 to 4 count down: 3 leads to 2 and then 1, three actions in all, and 4 goes straight to
  // 1. Modes 5 to 7 keep their number and run until the turn ends or a ply limit is hit.
  switch (m) {
    case 1:
      recurse = false;
      break;
    case 2:
    case 4:
      next = 1;
      break;
    case 3:
      next = 2;
      break;
    case 5:
    case 7:
      a0 = 1;
      a1 = GoalValue();
      break;
    default:
      break;
  }

  // A given action becomes a list of one; deeper calls pass null and try every action.
  const rules::GameAction* const* begin = &single;
  const rules::GameAction* const* end = &single + 1;
  if (single == nullptr) {
    const std::vector<rules::GameAction*>& list = s.RebuildLegalActions();
    begin = list.data();
    end = list.data() + list.size();
  }

  bool found = false;
  bool flagSeen = false;
  // One successor state for the whole loop, reset from S for each action: a
  // fresh copy per action would allocate its lists again every time.
  std::optional<rules::GameState> scratch;
  for (const rules::GameAction* const* it = begin; it != end; ++it) {
    const rules::GameAction& a = **it;
    if (a.ActionCode() == rules::codes::kElimination) continue;
    if (scratch) {
      scratch->AssignFrom(s);
    } else {
      scratch.emplace(s);
    }
    rules::GameState& c = *scratch;
    c.Apply(a);
    // The depth tests at the top read this count.
    c.PlyCount += 1;
    bool same = recurse && c.Result == rules::GameBase::kNoResult && s.TurnCount == c.TurnCount;
    if (m == 5 && same && (a.Class() == rules::ActionClass::kMove || a.Class() == rules::ActionClass::kLineMove)) {
      same = static_cast<const rules::MoveAction&>(a).Continuation();
    }
    const bool goal = GoalReached(c);
    const int value = goal ? a1 : a0;
    bool deeper = false;
    // Modes 5 and 7 look past a miss, and past a goal if GoalValue is not zero. Mode 6 looks only
    // past goals, modes 2 to 4 only past misses. A goal that is looked past does not count itself;
    // the deeper result does.
    if (value != 0 && same) {
      deeper = true;
    } else if (goal) {
      if (m == 6 && same) {
        deeper = true;
      } else if (PowerFlag) {
        return 0;
      } else if (FlagSet(c, Player)) {
        // The search goes on, since a later action may still give 0.
        found = true;
      } else {
        return 0;
      }
    } else if (same && m != 6) {
      deeper = true;
    }
    if (deeper) {
      const int r = ProbeActions(c, next, nullptr);
      if (r == 1) found = true;
      if (r == 0) return 0;
    }
    if (!PowerFlag && FlagSet(c, Player)) flagSeen = true;
  }
  return found ? 1 : flagSeen ? 3 : 2;
}

int PlayerView::EffectiveMode(const rules::PowerDefinition& definition) const {
  const int m = ProbeMode(definition);
  const rules::GameState& s = *State;
  switch (m) {
    // A mode of 0 makes the caller skip filtering. Mode 1 therefore filters only in the power's
    // start phase.
    case 1:
      return s.Phase == &rules::PlayerPower::StartPhase(definition, *State, Player) ? 1 : 0;
    case 2:
      return s.Phase->IsMove() ? 3 : 0;
    case 3:
      return 3;
    case 4:
      if (!s.Phase->IsMove()) return 0;
      return (s.TurnFlags & 1) != 0 ? 1 : 4;
    case 5:
      return (s.TurnFlags & 1) != 0 ? 0 : 5;
    default:
      return m;
  }
}

void PlayerView::ProbeOutcomeDetailed(int keepAll) {
  rules::GameState& s = *State;
  if ((s.TurnFlags & kProbeMark) != 0) return;
  const int m = EffectiveMode(s.PowerOf(Player));
  if (m == 0) return;
  // The actions stay in the state's pool; only the list is rewritten.
  const std::vector<rules::GameAction*> actions = s.RebuildLegalActions();
  std::vector<rules::GameAction*> met;
  std::vector<rules::GameAction*> plain;
  std::vector<rules::GameAction*> eliminations;
  bool allClear = true;
  {
    // Successors are copied from s, so they carry the mark too.
    ProbeMarkGuard mark(s);
    for (rules::GameAction* a : actions) {
      switch (ProbeActions(s, m, a)) {
        case 0:
          allClear = false;
          met.push_back(a);
          break;
        case 1:
          met.push_back(a);
          break;
        case 2:
          (a->ActionCode() == rules::codes::kElimination ? eliminations : plain).push_back(a);
          break;
        default:
          break;
      }
    }
  }
  // With nothing met, a keepAll of 0 leaves the list alone; any other value leaves just the
  // eliminations.
  if (met.empty() && keepAll == 0) return;
  std::vector<rules::GameAction*> list = met;
  list.insert(list.end(), eliminations.begin(), eliminations.end());
  // Plain actions survive only beside met ones and only if none scored 0. With results 1, 2 and 3
  // and KeepOthers true, the first two stay and the third is dropped.
  if (allClear && !met.empty() && KeepOthers()) list.insert(list.end(), plain.begin(), plain.end());
  s.LegalActions = std::move(list);
  s.KeyCache.clear();
  s.HasKeyCache = false;
}

}  // namespace match
