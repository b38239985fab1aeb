#include "rules/views/player_view.h"

#include <memory>
#include <utility>
#include <vector>

#include "classlib/errors.h"
#include "rules/player_power.h"
#include "rules/powers/power_definition.h"

namespace rules {

namespace {

constexpr std::size_t U(int v) { return static_cast<std::size_t>(v); }

constexpr PowerId kLongMover = PowerId::THUNDER;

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

// Probe states kept per thread and refilled from probe to probe: a fresh copy
// per step would allocate its lists again every time. A step takes states
// (and records the actions it explores deeper) at the top of per-thread
// stacks and gives them all back when it ends, however it ends; a probe
// nested in an applied action (the turn-start probe of the next player) or
// in a deeper step takes the entries above.
class ScratchStates {
 public:
  ScratchStates() : stateBase_(StateTop()), deferredBase_(Deferred().size()) {}
  ~ScratchStates() { Release(); }
  ScratchStates(const ScratchStates&) = delete;
  ScratchStates& operator=(const ScratchStates&) = delete;

  // A state equal to the given one, taken from the stack.
  rules::GameState& Take(const rules::GameState& from) {
    std::vector<std::unique_ptr<rules::GameState>>& states = States();
    std::size_t& top = StateTop();
    if (top < states.size()) {
      states[top]->AssignFrom(from);
    } else {
      states.push_back(std::make_unique<rules::GameState>(from));
    }
    return *states[top++];
  }
  void Defer(const rules::GameAction* action) { Deferred().push_back(action); }
  std::size_t DeferredCount() const { return Deferred().size() - deferredBase_; }
  const rules::GameAction& DeferredAt(std::size_t k) const { return *Deferred()[deferredBase_ + k]; }
  void Release() {
    StateTop() = stateBase_;
    Deferred().resize(deferredBase_);
  }

 private:
  static std::vector<std::unique_ptr<rules::GameState>>& States() {
    thread_local std::vector<std::unique_ptr<rules::GameState>> states;
    return states;
  }
  static std::size_t& StateTop() {
    thread_local std::size_t top = 0;
    return top;
  }
  static std::vector<const rules::GameAction*>& Deferred() {
    thread_local std::vector<const rules::GameAction*> deferred;
    return deferred;
  }
  std::size_t stateBase_;
  std::size_t deferredBase_;
};

// The actions one probe step looks at: the given one, or the state's whole
// legal list.
std::pair<const rules::GameAction* const*, const rules::GameAction* const*> ActionsToProbe(
    rules::GameState& s, const rules::GameAction* const& single) {
  if (single != nullptr) return {&single, &single + 1};
  const std::vector<const rules::GameAction*>& list = s.LegalActions();
  return {list.data(), list.data() + list.size()};
}

}  // namespace

PlayerView::PlayerView(rules::GameState* state, int player) : State(state), Player(player) {
  if (state == nullptr) throw classlib::NullReferenceError("a player view needs a state");
  if (player < 0 || player >= static_cast<int>(state->PlayerFlags.size())) {
    throw classlib::IndexOutOfRangeError("no flag word for player " + std::to_string(player));
  }
  PowerFlag = FlagSet(*state, player);
}

void PlayerView::PrepareCopy(rules::GameState&) {}

int PlayerView::LeafValue(const rules::GameState&, const rules::GameAction* const*,
                          const rules::GameAction* const*) const {
  return -1;
}

int PlayerView::UnlistedValue(rules::GameState&, bool, bool, bool) const { return -1; }

bool PlayerView::PredictStep(const rules::GameState&, const rules::GameAction&, bool&, bool&) const {
  return false;
}

bool PlayerView::PrepareStep(const rules::GameState&) { return false; }

int PlayerView::PredictDeeper(const rules::GameState&, const rules::GameAction&, bool, bool) const { return -1; }

int PlayerView::ProbeMode(const rules::PowerDefinition& definition) const {
  if (FlagSet(*State, Player)) return 5;
  switch (definition.Id()) {
    case PowerId::BEACON:
    case PowerId::IBEX:
      return 7;
    case PowerId::QUAIL:
    case PowerId::SALAMANDER:
      return 6;
    case PowerId::RAVEN:
    case PowerId::TAPIR:
    case PowerId::ZEBU:
    case PowerId::WEATHERVANE:
    case PowerId::SAPLING:
    case PowerId::MIRROR:
    case PowerId::PRISM:
      return 5;
    case PowerId::TONGS:
    case PowerId::VISE:
      return 4;
    case PowerId::THUNDER:
      return 2;
    default:
      return 1;
  }
}

int PlayerView::ProbeOutcome() {
  ScratchStates scratch;
  rules::GameState& copy = scratch.Take(*State);
  PrepareCopy(copy);
  copy.TurnFlags |= kProbeMark;
  return ProbeActions(copy, ProbeMode(State->PowerOf(Player)), nullptr);
}

PlayerView::StepPlan PlayerView::PlanStep(int m) const {
  StepPlan plan;
  plan.Next = m;
  switch (m) {
    case 1:
      plan.Recurse = false;
      break;
    case 2:
    case 4:
      plan.Next = 1;
      break;
    case 3:
      plan.Next = 2;
      break;
    case 5:
    case 7:
      plan.OnMiss = 1;
      plan.OnGoal = GoalValue();
      break;
    default:
      break;
  }
  return plan;
}

PlayerView::StepOutcome PlayerView::ClassifyStep(const rules::GameState& s, const rules::GameState& c,
                                                 const rules::GameAction& a, int m,
                                                 const StepPlan& plan) const {
  return Classify(c.Result == rules::GameBase::kNoResult && s.TurnCount == c.TurnCount, GoalReached(c),
                  FlagSet(c, Player), a, m, plan);
}

PlayerView::StepOutcome PlayerView::Classify(bool open, bool goal, bool flagged, const rules::GameAction& a,
                                             int m, const StepPlan& plan) const {
  bool same = plan.Recurse && open;
  if (m == 5 && same && (a.Class() == rules::ActionClass::kMove || a.Class() == rules::ActionClass::kLineMove)) {
    same = static_cast<const rules::MoveAction&>(a).Continuation();
  }
  const int value = goal ? plan.OnGoal : plan.OnMiss;
  if (value != 0 && same) return StepOutcome::kDeeper;
  if (goal) {
    if (m == 6 && same) return StepOutcome::kDeeper;
    if (PowerFlag || !flagged) return StepOutcome::kMet;
    return StepOutcome::kMetFlagged;
  }
  if (same && m != 6) return StepOutcome::kDeeper;
  return StepOutcome::kNothing;
}

bool PlayerView::BelowReach(const rules::GameState& s) const {
  const int depth = s.PlyCount - State->PlyCount;
  if (depth >= kLongMovePlies && s.Holds(Player, kLongMover)) return false;
  return depth < kMaxProbePlies;
}

int PlayerView::ProbeActions(rules::GameState& s, int m, const rules::GameAction* single) {
  if (!BelowReach(s) || m == 0) return 2;
  const StepPlan plan = PlanStep(m);
  const bool leafShortcut = !plan.Recurse && single == nullptr && Shortcuts;
  // Modes 5 and 7 go deeper from a goal successor, mode 6 from any.
  const bool goalEnds = plan.Recurse && plan.OnGoal == 0 && m != 6;
  if (single == nullptr && Shortcuts && (leafShortcut || goalEnds)) {
    const int v = UnlistedValue(s, leafShortcut, goalEnds, goalEnds && !PlanStep(plan.Next).Recurse);
    if (v >= 0) return v;
  }

  const auto [begin, end] = ActionsToProbe(s, single);
  if (leafShortcut) {
    const int v = LeafValue(s, begin, end);
    if (v >= 0) return v;
  }

  // The value does not depend on the order in which the successors are
  // looked at: it is 0 as soon as any successor, at any depth, meets the goal
  // with the flag clear, and otherwise every successor is explored and only
  // or-ed together. So every direct successor is tested first, and the
  // deeper probes, which rebuild whole legal lists, run (in action order)
  // only when none of them settles the value. Their successors are applied
  // again then, but for the last one applied, which is still at hand: two
  // states per step, however many actions go deeper.
  ScratchStates scratch;
  rules::GameState* work = nullptr;
  bool workHoldsLastDeferred = false;
  bool found = false;
  bool flagSeen = false;
  bool predict = Shortcuts && PrepareStep(s);
  // A known successor whose deeper step is a last-level one is probed at
  // once: the deeper step is cheap, and often settles the value.
  const bool descendAtOnce = predict && plan.Recurse && !PlanStep(plan.Next).Recurse;
  rules::GameState* again = nullptr;
  try {
    for (const rules::GameAction* const* it = begin; it != end; ++it) {
      const rules::GameAction& a = **it;
      if (a.ActionCode() == rules::codes::kElimination) continue;
      workHoldsLastDeferred = false;
      bool goal = false;
      bool flagged = false;
      if (predict && PredictStep(s, a, goal, flagged)) {
        // Known without applying: a successor to go deeper into is applied
        // now or with the others below.
        switch (Classify(true, goal, flagged, a, m, plan)) {
          case StepOutcome::kMet:
            return 0;
          case StepOutcome::kMetFlagged:
            found = true;
            break;
          case StepOutcome::kDeeper: {
            if (!descendAtOnce) {
              scratch.Defer(&a);
              continue;
            }
            const int known = PredictDeeper(s, a, goal, flagged);
            if (known >= 0) {
              if (known == 0) return 0;
              if (known == 1) found = true;
              if (!PowerFlag && flagged) flagSeen = true;
              continue;
            }
            if (again == nullptr) {
              again = &scratch.Take(s);
            } else {
              again->TakeBack(s);
            }
            again->ApplyLookAheadKeepingSource(a);
            const int r = ProbeActions(*again, plan.Next, nullptr);
            if (r == 0) return 0;
            if (r == 1) found = true;
            if (!PowerFlag && FlagSet(*again, Player)) flagSeen = true;
            // The deeper step noted its own state.
            predict = PrepareStep(s);
            continue;
          }
          case StepOutcome::kNothing:
            break;
        }
        if (!PowerFlag && flagged) flagSeen = true;
        continue;
      }
      if (work == nullptr) {
        work = &scratch.Take(s);
      } else {
        work->TakeBack(s);
      }
      rules::GameState& c = *work;
      c.ApplyLookAheadKeepingSource(a);
      switch (ClassifyStep(s, c, a, m, plan)) {
        case StepOutcome::kMet:
          return 0;
        case StepOutcome::kMetFlagged:
          found = true;
          break;
        case StepOutcome::kDeeper:
          scratch.Defer(&a);
          workHoldsLastDeferred = true;
          continue;
        case StepOutcome::kNothing:
          break;
      }
      if (!PowerFlag && FlagSet(c, Player)) flagSeen = true;
    }
  } catch (const std::exception&) {
    // A failing action: probe again in action order, so that the same error
    // comes out, or the value the ordered probe finds before reaching it.
    scratch.Release();
    return ProbeActionsInOrder(s, m, single);
  }
  const std::size_t deferred = scratch.DeferredCount();
  for (std::size_t k = 0; k < deferred; ++k) {
    rules::GameState* c = work;
    if (k + 1 < deferred || !workHoldsLastDeferred) {
      if (again == nullptr) {
        again = &scratch.Take(s);
      } else {
        again->TakeBack(s);
      }
      again->ApplyLookAheadKeepingSource(scratch.DeferredAt(k));
      c = again;
    }
    const int r = ProbeActions(*c, plan.Next, nullptr);
    if (r == 1) found = true;
    if (r == 0) return 0;
    if (!PowerFlag && FlagSet(*c, Player)) flagSeen = true;
  }
  return found ? 1 : flagSeen ? 3 : 2;
}

int PlayerView::ProbeActionsInOrder(rules::GameState& s, int m, const rules::GameAction* single) {
  if (!BelowReach(s) || m == 0) return 2;
  const StepPlan plan = PlanStep(m);

  const auto [begin, end] = ActionsToProbe(s, single);

  ScratchStates scratch;
  rules::GameState* work = nullptr;
  bool found = false;
  bool flagSeen = false;
  for (const rules::GameAction* const* it = begin; it != end; ++it) {
    const rules::GameAction& a = **it;
    if (a.ActionCode() == rules::codes::kElimination) continue;
    if (work == nullptr) {
      work = &scratch.Take(s);
    } else {
      work->TakeBack(s);
    }
    rules::GameState& c = *work;
    c.ApplyLookAheadKeepingSource(a);
    switch (ClassifyStep(s, c, a, m, plan)) {
      case StepOutcome::kMet:
        return 0;
      case StepOutcome::kMetFlagged:
        found = true;
        break;
      case StepOutcome::kDeeper: {
        const int r = ProbeActionsInOrder(c, plan.Next, nullptr);
        if (r == 1) found = true;
        if (r == 0) return 0;
        break;
      }
      case StepOutcome::kNothing:
        break;
    }
    if (!PowerFlag && FlagSet(c, Player)) flagSeen = true;
  }
  return found ? 1 : flagSeen ? 3 : 2;
}

int PlayerView::EffectiveMode(const rules::PowerDefinition& definition) const {
  const int m = ProbeMode(definition);
  const rules::GameState& s = *State;
  switch (m) {
    case 1:
      return s.Phase == &rules::PlayerPower::StartPhase(definition, *State, Player) ? 1 : 0;
    case 2:
      return s.Phase->IsMove() ? 3 : 0;
    case 3:
      return 3;
    case 4:
      if (!s.Phase->IsMove()) return 0;
      return (s.TurnFlags & turn_flags::kMoved) != 0 ? 1 : 4;
    case 5:
      return (s.TurnFlags & turn_flags::kMoved) != 0 ? 0 : 5;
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
  const std::vector<const rules::GameAction*> actions = s.LegalActions();
  std::vector<const rules::GameAction*> met;
  std::vector<const rules::GameAction*> plain;
  std::vector<const rules::GameAction*> eliminations;
  bool allClear = true;
  {
    ProbeMarkGuard mark(s);
    for (const rules::GameAction* a : actions) {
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
  if (met.empty() && keepAll == 0) return;
  std::vector<const rules::GameAction*> list = met;
  list.insert(list.end(), eliminations.begin(), eliminations.end());
  if (allClear && !met.empty() && KeepOthers()) list.insert(list.end(), plain.begin(), plain.end());
  s.ReplaceLegalActions(std::move(list));
}

}  // namespace rules
