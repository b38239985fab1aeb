#include "rules/views/probe_views.h"

#include <cstdint>
#include <string>

#include "classlib/errors.h"
#include "rules/board/board_tables.h"
#include "rules/generation/plain_powers.h"
#include "rules/powers/power_definition.h"

namespace rules {

namespace {
std::size_t U(int v) { return static_cast<std::size_t>(v); }
}  // namespace

LinkClaimView::LinkClaimView(GameState* state, int player) : PlayerView(state, player) {
  Other = state->LinkClaimant(player);
  if (Other < 1) {
    throw classlib::NullReferenceError("no player claims a link on player " + std::to_string(player));
  }
  const std::vector<int>* record = state->Record(Other);
  if (record == nullptr) {
    throw classlib::NullReferenceError("player " + std::to_string(Other) + " has no link claim record");
  }
  if (record->empty()) {
    throw classlib::IndexOutOfRangeError("the link claim record of player " + std::to_string(Other) +
                                         " is empty");
  }
  const int c = (*record)[0];
  Entry = c;
  OwnSlot = c & 7;
  OtherSlot = (c >> 3) & 7;
  HighEntry = static_cast<unsigned>(c) > 7u;
}

void LinkClaimView::PrepareCopy(GameState& copy) {
  copy.PlayerFlags[U(Player)] ^= GameState::kProbePending;
}

namespace {
// The worker of the slot; the checked lookup (and its error) only off the row.
int SlotCell(const WorkerRow& row, int slot) { return slot >= 0 && slot < row.size() ? row[slot] : row.At(slot); }
}  // namespace

bool LinkClaimView::GoalReached(const GameState& s) const {
  const int a = SlotCell(s.WorkerCells[U(Other)], OtherSlot);
  const int b = SlotCell(s.WorkerCells[U(Player)], OwnSlot);
  if (a == -1 || b == -1) return false;
  return BoardTables::Adjacent[U(b)][U(a)];
}

namespace {

constexpr PowerId kUnlimitedMover = PowerId::THUNDER;

// The phases a path of the unlimited mover may lead to and leave the state
// in: neither ends the turn nor runs anything on the way into it.
bool QuietMovePhase(const TurnPhase* phase) {
  return phase != nullptr && (phase->Is(PhaseId::REPEAT_MOVE) || phase->Is(PhaseId::BUILD));
}

// One chosen single step of a path that has reached `at` (-1 before the
// first step): it starts there, goes to a cell that holds no worker and
// follows no climb onto level 3 (a climb there may end the game, and ends
// the path).
bool PlainStep(const GameState& s, const MoveAction& m, int& at, bool& climbed) {
  if (m.Class() != ActionClass::kMove || m.ContinuationFlag || !QuietMovePhase(m.NextPhase) || climbed) return false;
  const int f = m.FromCell;
  const int t = m.ToCell;
  if (f < 0 || f >= KeyTables::kCells || t < 0 || t >= KeyTables::kCells || f == t) return false;
  if (at != -1 && f != at) return false;
  const int w = s.Cells[U(t)];
  if (CellCodec::HasWorker(w)) return false;
  climbed = (w & 7) == 3 && (s.Cells[U(f)] & 7) < 3;
  at = t;
  return true;
}

}  // namespace

bool LinkClaimView::PlainMoverState(const GameState& s) const {
  const int p = Player;
  if (s.CurrentPlayer != p || s.PowerIdOf(p) != kUnlimitedMover || s.Result != GameBase::kNoResult) return false;
  if (!s.Phase->IsMove() || s.NoBuildMask != 0) return false;
  // The near ban may eliminate a mover; the worker-order records are
  // rewritten on each move.
  if ((s.PlayerFlags[U(p)] & (player_flags::kNearBan | player_flags::kStepUpByHolder)) != 0)
    return false;
  // A climb to the top with the link broken eliminates the mover, which the
  // goal test counts as broken too as long as the claim is the one read.
  if (Other < 1 || Other > s.PlayerCount || Other == p) return false;
  const std::vector<int>* record = s.Record(Other);
  if (record == nullptr || record->empty() || (*record)[0] != Entry) return false;
  const WorkerRow& own = s.WorkerCells[U(p)];
  const WorkerRow& other = s.WorkerCells[U(Other)];
  return OwnSlot >= 0 && OwnSlot < own.size() && OtherSlot >= 0 && OtherSlot < other.size();
}

int LinkClaimView::UnlistedValue(GameState& s, bool last, bool goalEnds, bool nextLast) const {
  if (!last && !goalEnds) return -1;
  // A list at hand (perhaps one a probe rewrote) is the one the step reads.
  if (s.LegalListBuilt()) return -1;
  // The mover's build phase lists only builds (and the elimination): with
  // the link broken none meets the goal, whatever the list (see
  // BuildLeafValue).
  if (last && PlainBuildState(s) && !GoalReached(s)) return 2;
  if (!s.Phase->Is(PhaseId::REPEAT_MOVE) || !PlainMoverState(s)) return -1;
  const int p = Player;
  const int flags = s.PlayerFlags[U(p)];
  // A flag set since the view was made makes the value hang on whether the
  // list is empty; the build restriction is left to the list.
  if (!PowerFlag && (flags & GameState::kPowerFlag) != 0) return -1;
  if ((flags & player_flags::kBuildNearHolder) != 0) return -1;
  const WorkerRow& own = s.WorkerCells[U(p)];
  if (own.size() != 2 || s.ActiveCell < 0 || (own[0] != s.ActiveCell && own[1] != s.ActiveCell)) return -1;
  if (GoalReached(s)) return -1;
  // The mover's moves there are the paths of its other worker, then the
  // phase change to building or, with a broken link, the elimination.
  const int next = s.OtherWorkerCell(p, s.ActiveCell);
  const int otherCell = s.WorkerCells[U(Other)][OtherSlot];
  if (next == -1 || next != own[OwnSlot] || otherCell == -1) return last ? 2 : -1;

  // The linked worker moves next: its landing cells, from the search that
  // lists its paths, when every path is a plain one that ends no game.
  if ((s.PlayerFlags[0] & game_flags::kLinkedCells) != 0 || (flags & player_flags::kSlide) != 0)
    return -1;
  if (plain_powers::StepsLikePlain(kUnlimitedMover)) return -1;
  if (!QuietMovePhase(&NextPhaseOf(*s.Phase))) return -1;
  for (int c = 0; c < KeyTables::kCells; ++c) {
    const int w = s.Cells[U(c)];
    if ((w & 7) == 3 && !CellCodec::HasWorker(w)) return -1;
  }
  s.PrepareMoveContext(p);
  const int reach = s.GenerateWorkerMoves(p, next, false, nullptr, nullptr);
  for (int rest = reach; rest != 0; rest &= rest - 1) {
    const int e = __builtin_ctz(static_cast<unsigned>(rest));
    if (BoardTables::Adjacent[U(e)][U(otherCell)]) return 0;
  }
  if (last) return 2;
  // No path mends the link, so each goes deeper, to a state where the other
  // worker moves next in the same phase (a last-level step worth 2, see
  // above); with the link broken the phase change is replaced by the
  // elimination, which is not probed.
  if (!nextLast || &NextPhaseOf(*s.Phase) != s.Phase || !s.LinkBroken(p)) return -1;
  return 2;
}

bool LinkClaimView::WalkPath(const GameState& s, const GameAction& a, PathEnd& out) const {
  if (a.Class() == ActionClass::kMove) {
    const auto& m = static_cast<const MoveAction&>(a);
    out.At = -1;
    out.Climbed = false;
    out.From = m.FromCell;
    return PlainStep(s, m, out.At, out.Climbed);
  }
  if (a.Class() != ActionClass::kCompound) return false;
  // A path is its prefix path (or first step) and the steps added to it;
  // the prefixes are shared by the longer paths of the same list.
  const std::size_t home = (reinterpret_cast<std::uintptr_t>(&a) >> 4) % kWalkSlots;
  std::size_t slot = kWalkSlots;
  for (std::size_t k = 0; k < kWalkSlots; ++k) {
    WalkEntry& e = walks_[(home + k) % kWalkSlots];
    if (e.Epoch != walkEpoch_) {
      slot = (home + k) % kWalkSlots;
      break;
    }
    if (e.Action == &a) {
      out = e.End;
      return e.Plain;
    }
  }
  const auto& c = static_cast<const CompoundAction&>(a);
  const StepList steps = c.Steps();
  bool plain = QuietMovePhase(c.NextPhase) && c.ActiveCell == -2 && !steps.empty() && steps[0] != nullptr &&
               WalkPath(s, *steps[0], out);
  for (std::size_t i = 1; plain && i < steps.size(); ++i) {
    plain = steps[i] != nullptr && steps[i]->Class() == ActionClass::kMove &&
            PlainStep(s, static_cast<const MoveAction&>(*steps[i]), out.At, out.Climbed);
  }
  if (slot != kWalkSlots) walks_[slot] = WalkEntry{&a, walkEpoch_, out, plain};
  return plain;
}

int LinkClaimView::ActionGoal(const GameState& s, const GameAction& a, bool goalNow, bool topClimbs,
                              int linkedCell, int otherCell) const {
  switch (a.Class()) {
    case ActionClass::kElimination:
      return kSkipped;
    case ActionClass::kSetPhase:
      return QuietMovePhase(static_cast<const SetPhaseAction&>(a).Phase) ? goalNow : kUnknown;
    case ActionClass::kMove:
    case ActionClass::kCompound: {
      PathEnd path;
      if (!WalkPath(s, a, path) || (path.Climbed && !topClimbs)) return kUnknown;
      const int from = path.From;
      if (from < 0 || from >= KeyTables::kCells) return kUnknown;
      const int w = s.Cells[U(from)];
      if (!CellCodec::HasWorker(w) || CellCodec::WorkerOwner(w) != Player) return kUnknown;
      if (from != linkedCell) return goalNow;
      return otherCell != -1 && BoardTables::Adjacent[U(path.At)][U(otherCell)];
    }
    default:
      return kUnknown;
  }
}

bool LinkClaimView::PrepareStep(const GameState& s) {
  step_.State = nullptr;
  ++walkEpoch_;
  if (!PlainMoverState(s)) return false;
  step_.State = &s;
  step_.LinkedCell = s.WorkerCells[U(Player)][OwnSlot];
  step_.OtherCell = s.WorkerCells[U(Other)][OtherSlot];
  step_.Goal = GoalReached(s);
  step_.Flagged = (s.PlayerFlags[U(Player)] & GameState::kPowerFlag) != 0;
  return true;
}

bool LinkClaimView::PredictStep(const GameState& s, const GameAction& a, bool& goal, bool& flagged) const {
  if (step_.State != &s) return false;
  // No climb to the top: the path neither wins nor eliminates, so the game
  // goes on in the same turn.
  const int g = ActionGoal(s, a, step_.Goal, false, step_.LinkedCell, step_.OtherCell);
  if (g < 0) return false;
  goal = g != 0;
  flagged = step_.Flagged;
  return true;
}

int LinkClaimView::PredictDeeper(const GameState& s, const GameAction& a, bool goal, bool flagged) const {
  if (step_.State != &s || goal || flagged) return -1;
  const TurnPhase* next = nullptr;
  if (a.Class() == ActionClass::kMove) {
    next = static_cast<const MoveAction&>(a).NextPhase;
  } else if (a.Class() == ActionClass::kCompound) {
    next = static_cast<const CompoundAction&>(a).NextPhase;
  }
  if (next == nullptr || !next->Is(PhaseId::BUILD)) return -1;
  // The rest of PlainBuildState: PlainMoverState held on S (PrepareStep).
  if (s.PlayerCount != 2 || Other != 3 - Player || s.PowerIdOf(Other) != PowerId::DROUGHT) return -1;
  if ((s.PlayerFlags[0] & game_flags::kInterruption) != 0) return -1;
  return 2;
}

bool LinkClaimView::PlainBuildState(const GameState& s) const {
  const int p = Player;
  if (s.PlayerCount != 2 || s.CurrentPlayer != p || s.Result != GameBase::kNoResult) return false;
  if (!s.Phase->Is(PhaseId::BUILD) || s.PowerIdOf(p) != kUnlimitedMover) return false;
  if (Other != 3 - p || s.PowerIdOf(Other) != PowerId::DROUGHT) return false;
  if ((s.PlayerFlags[U(p)] & GameState::kPowerFlag) != 0) return false;
  if ((s.PlayerFlags[0] & game_flags::kInterruption) != 0) return false;
  // The claim as read, so that the end of the turn reads the same link.
  const std::vector<int>* record = s.Record(Other);
  if (record == nullptr || record->empty() || (*record)[0] != Entry) return false;
  const WorkerRow& own = s.WorkerCells[U(p)];
  const WorkerRow& other = s.WorkerCells[U(Other)];
  return OwnSlot >= 0 && OwnSlot < own.size() && OtherSlot >= 0 && OtherSlot < other.size();
}

int LinkClaimView::BuildLeafValue(const GameState& s, const GameAction* const* begin,
                                  const GameAction* const* end) const {
  if (!PlainBuildState(s)) return -1;
  bool any = false;
  for (const GameAction* const* it = begin; it != end; ++it) {
    const ActionClass c = (*it)->Class();
    if (c == ActionClass::kElimination) continue;
    if (c != ActionClass::kBuildBlock && c != ActionClass::kBuildDome) return -1;
    any = true;
  }
  return any && GoalReached(s) ? 0 : 2;
}

int LinkClaimView::LeafValue(const GameState& s, const GameAction* const* begin,
                             const GameAction* const* end) const {
  if (!PlainMoverState(s)) return BuildLeafValue(s, begin, end);
  ++walkEpoch_;
  const bool goalNow = GoalReached(s);
  const bool flag = (s.PlayerFlags[U(Player)] & GameState::kPowerFlag) != 0;
  const int linkedCell = s.WorkerCells[U(Player)][OwnSlot];
  const int otherCell = s.WorkerCells[U(Other)][OtherSlot];
  bool any = false;
  bool met = false;
  for (const GameAction* const* it = begin; it != end; ++it) {
    const int g = ActionGoal(s, **it, goalNow, true, linkedCell, otherCell);
    if (g == kSkipped) continue;
    if (g == kUnknown) return -1;
    any = true;
    if (g != 0) {
      if (PowerFlag || !flag) return 0;
      met = true;
    }
  }
  if (met) return 1;
  return any && !PowerFlag && flag ? 3 : 2;
}

int StepUpView::ProbeMode(const PowerDefinition& d) const {
  if (d.Id() == PowerId::ANVIL || d.Id() == PowerId::THUNDER) return 1;
  const int m = PlayerView::ProbeMode(d);
  return m == 7 || m == 6 ? 1 : m;
}

}  // namespace rules
