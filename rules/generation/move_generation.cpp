// Which workers move or build in a move or build phase, how one worker step
// becomes a move action, and the follow-up steps a move carries.
#include <array>
#include <bit>
#include <cstddef>
#include <memory>
#include <optional>

#include "classlib/errors.h"
#include "rules/game_state.h"
#include "rules/powers/power_definition.h"

namespace rules {

namespace {
constexpr std::size_t U(int v) { return static_cast<std::size_t>(v); }
constexpr const char* kNotOnALine = "a move target must be a neighbour or two cells away on a line";

// Whether a move of the worker on the cell can have follow-up steps at all
// (a slide rule on its owner, or linked cells in the game): most moves have
// none, and the full test needs a trial state.
inline bool FollowUpsPossible(const GameState& s, int from) {
  int o = CellCodec::WorkerOwner(s.Cells[U(from)]);
  return (s.PlayerFlags[U(o)] & player_flags::kSlide) != 0 ||
         (s.PlayerFlags[0] & game_flags::kLinkedCells) != 0;
}

// Whether a chosen one-step move of the current player (a move or line move
// action that is no continuation) from f to t, d its direction, surely has no
// follow-up steps, judged on the state before the move: the test on the
// trial state reads only the token at t, the slide bit of the mover's owner,
// the heights of t and of the cell x beyond it and whether x is blocked.
// Applying such a move keeps all of these (it rewrites only the worker bits
// of f and t, the token of f, flag words below the link and slide bits, and
// records), except that a knocking mover (26) clears the worker ahead of it,
// and that an elimination ends the test without follow-ups anyway. When it is
// not sure, the trial decides.
inline bool PlainMoveHasNoFollowUps(const GameState& s, int f, int t, int d) {
  if ((s.PlayerFlags[0] & game_flags::kLinkedCells) != 0) {
    int k = CellCodec::TokenOwner(s.Cells[U(t)]);
    if (k != 0 && s.Holds(k, PowerId::CHAIN)) return false;
  }
  int o = CellCodec::WorkerOwner(s.Cells[U(f)]);
  if ((s.PlayerFlags[U(o)] & player_flags::kSlide) == 0 || d < 0) return true;
  const int c = s.CurrentPlayer;
  if (s.PowerIdOf(c) == PowerId::GULL) return false;
  int x = BoardTables::NeighbourInDirection[U(d)][U(t)];
  if (x == -1) return true;
  if (x == f) return false;
  return CellCodec::Height(s.Cells[U(x)]) > CellCodec::Height(s.Cells[U(t)]) ||
         s.CellIsBlocked(c, x);
}

// The same test in its most frequent case, for the lean path of
// AddMoveAction (kept small, so that the path stays cheap): no slide, no
// linked token at t.
inline bool PlainMoveHasNoFollowUpsLean(const GameState& s, int f, int t) {
  if ((s.PlayerFlags[U(CellCodec::WorkerOwner(s.Cells[U(f)]))] & player_flags::kSlide) != 0)
    return false;
  int k = CellCodec::TokenOwner(s.Cells[U(t)]);
  return k == 0 || !s.Holds(k, PowerId::CHAIN);
}

// Whether the action is such a move from f to t.
inline bool IsPlainMove(const GameAction& action, int f, int t) {
  const ActionClass cls = action.Class();
  if (cls != ActionClass::kMove && cls != ActionClass::kLineMove) return false;
  const auto& move = static_cast<const MoveAction&>(action);
  return !move.ContinuationFlag && move.FromCell == f && move.ToCell == t;
}

// The follow-up steps of such a move (action) worked out on the state before
// it, where the move surely neither wins nor eliminates: then applying it
// changes no flag, result or token the steps depend on, and of the cells
// only f (left), t (entered) and, for a knocking mover (26), the worker on the
// cell ahead (knocked off). link: the linked cell stepped on to, slide: the
// end of the slide, -1 for none. False (and the trial decides) when that is
// not sure, or for a link followed by a slide (the link step may win).
bool PlanFollowUps(const GameState& s, const GameAction& action, int p, int f, int t, int d, int o,
                   int& link, int& slide) {
  const int c = s.CurrentPlayer;
  const PowerId id = s.PowerIdOf(c);
  // A climb win is tested only on reaching level 3, but these two powers
  // also win otherwise; an owner under a near ban may be eliminated.
  if (p != c || s.Result >= 1 || (s.PlayerFlags[U(c)] & GameState::kEliminated) != 0 ||
      id == PowerId::HARE || id == PowerId::TROWEL ||
      (s.PlayerFlags[U(o)] & player_flags::kNearBan) != 0 || (s.Cells[U(t)] & 7) == 3) {
    return false;
  }
  // The cell a knocking mover clears, as MoveWorker finds it.
  int knocked = -1;
  if (id == PowerId::GULL) {
    const int e = action.Class() == ActionClass::kLineMove
                      ? static_cast<const LineMoveAction&>(action).LineDirection
                      : BoardTables::DirectionTo[U(f)][U(t)];
    int n = e >= 0 ? BoardTables::NeighbourInDirection[U(e)][U(t)] : -1;
    if (n != -1) {
      int r = CellCodec::WorkerOwner(s.Cells[U(n)]);
      if (r != 0 && r != c && !s.TokenBlocksFor(c, n, false, true)) knocked = n;
    }
  }
  // Whether a worker stands on the cell after the move.
  auto occupied = [&](int x) {
    if (x == t) return true;
    if (x == f || x == knocked) return false;
    return CellCodec::HasWorker(s.Cells[U(x)]);
  };
  link = -1;
  slide = -1;
  if ((s.PlayerFlags[0] & game_flags::kLinkedCells) != 0) {
    // LinkedCell(t, false) after the move.
    int k = CellCodec::TokenOwner(s.Cells[U(t)]);
    if (k != 0 && s.Holds(k, PowerId::CHAIN) && s.TokenPairState(k) == -1) {
      const std::vector<int>& r = *s.PlayerRecords[U(k)];
      int y = t ^ r[0] ^ r[1];
      if (!occupied(y)) link = y;
    }
  }
  if ((s.PlayerFlags[U(o)] & player_flags::kSlide) == 0 || d < 0) return true;
  if (link != -1) return false;
  const auto& line = BoardTables::NeighbourInDirection[U(d)];
  int h = CellCodec::Height(s.Cells[U(t)]);
  int x = line[U(t)];
  int end = t;
  while (x != -1) {
    if (x == f || x == t) return false;
    int hx = CellCodec::Height(s.Cells[U(x)]);
    // CellIsBlocked after the move: the token and dome bits stay.
    if (hx > h || occupied(x) || s.IsTokenObstacle(p, x)) break;
    end = x;
    h = hx;
    x = line[U(x)];
  }
  if (end != t) slide = end;
  return true;
}

// A move followed by another worker's step onto its origin: the compound a
// CompoundActionBuilder makes from the two steps with the active cell set to
// the move's target (no cell list, no text), made directly.
const CompoundAction* MakeDragMove(ActionPool& pool, std::int64_t key, const GameAction* move,
                                   const GameAction* drag, int f, int t, const char* separator,
                                   const TurnPhase* phase) {
  const GameAction* const steps[2] = {move, drag};
  return pool.Make<CompoundAction>(key, steps, 2, nullptr, 0, false, f, t, t, "", 0, false,
                                   separator, phase);
}

// Powers whose moves drag another worker along.
constexpr bool DragsWorkers(PowerId id) {
  return id == PowerId::FLOCK || id == PowerId::SWARM || id == PowerId::KILN ||
         id == PowerId::FORGE;
}

// Powers whose chosen steps need more than the plain move action: a key term
// of their own for such a step (see StepKeyPowerTerm) or workers dragged.
constexpr std::array<bool, kPowerCount> kOwnStepRule = [] {
  std::array<bool, kPowerCount> table{};
  for (int k = 0; k < kPowerCount; ++k) {
    const PowerId id = static_cast<PowerId>(k);
    table[U(k)] =
        id == PowerId::GULL || id == PowerId::OWL || id == PowerId::LEVER || DragsWorkers(id);
  }
  return table;
}();
// Power ids are below kPowerCount (checked where the power table is made).
inline bool HasOwnStepRule(PowerId id) { return kOwnStepRule[IndexOf(id)]; }
}  // namespace

void GameState::AddWorkerMoves(int p, const TurnPhase& phase) {
  const PowerDefinition& d = PowerOf(p);
  int a = ActiveCell;
  if (Holds(p, PowerId::WEATHERVANE) && a >= 0) return;
  PrepareMoveContext(p);
  const WorkerRow& row = WorkerCells[U(p)];
  if (a < 0) {
    const bool plain = PlainStepContext(p);
    for (int i = 0; i < row.size(); ++i) {
      int cell = row[i];
      if (cell < 0) continue;
      if (plain) {
        AddPlainSteps(p, cell, phase);
      } else {
        GenerateGeneralSteps(p, cell, phase);
      }
    }
    return;
  }
  switch (d.Id()) {
    case PowerId::IBEX:
      GenerateWorkerSteps(p, a, PhaseById(PhaseId::END_TURN));
      return;
    case PowerId::PRISM:
      if (Phase->Is(PhaseId::MOVE)) AddPhaseAction(false, PhaseById(PhaseId::BUILD));
      GenerateWorkerSteps(p, a, phase);
      return;
    case PowerId::TONGS: {
      if (Counter(p) == 0) {
        GenerateWorkerSteps(p, a, PhaseById(PhaseId::CHECKED_MOVE));
        return;
      }
      int cells[WorkerRow::kCapacity];
      int n = 0;
      for (int i = 0; i < row.size(); ++i) {
        if ((PlayerFlags[U(p)] & (1 << i)) == 0 && row[i] >= 0) cells[n++] = row[i];
      }
      for (int i = 0; i < n; ++i) {
        GenerateWorkerSteps(p, cells[i],
                            n == 1 ? PhaseById(PhaseId::END_TURN) : PhaseById(PhaseId::MOVE));
      }
      return;
    }
    case PowerId::THUNDER: {
      // After the opening move the other worker moves once, then builds: a
      // move here that led to another move would let the turn go on without
      // end.
      int o = OtherWorkerCell(p, a);
      if (o != -1) {
        GenerateWorkerSteps(p, o, Phase->Is(PhaseId::REPEAT_MOVE) ? PhaseById(PhaseId::BUILD) : phase);
      }
      return;
    }
    default:
      GenerateWorkerSteps(p, a, phase);
      return;
  }
}

void GameState::AddWorkerBuilds(int p, int c, bool unbound, const TurnPhase& phase) {
  const PowerDefinition& d = PowerOf(p);
  const WorkerRow& row = WorkerCells[U(p)];
  if (c >= 0) {
    switch (d.Id()) {
      case PowerId::THUNDER:
        if (Counter(p) == 0) {
          GenerateWorkerBuilds(p, c, unbound, phase);
          return;
        }
        break;
      case PowerId::WINCH:
        for (int i = 0; i < row.size(); ++i) {
          if (row[i] != -1 && row[i] != c) GenerateWorkerBuilds(p, row[i], false, phase);
        }
        return;
      case PowerId::WEATHERVANE:
        if (CellCodec::WorkerOwner(Cells[U(c)]) == p) {
          GenerateWorkerBuilds(p, c, unbound, phase);
          return;
        }
        break;
      default:
        GenerateWorkerBuilds(p, c, unbound, phase);
        return;
    }
  }
  for (int i = 0; i < row.size(); ++i) {
    if (row[i] != -1) GenerateWorkerBuilds(p, row[i], false, phase);
  }
}

void GameState::AddMoveAction(int f, int t, bool ends, bool lenient, const TurnPhase* phase) {
  // The common case, kept lean: a chosen step to a neighbour that does not
  // end the turn, by a power without a step rule of its own, with no
  // follow-up steps possible.
  // (A full pool chunk or a full legal list also takes the general path, so
  // that this one calls nothing.)
  const int p = CurrentPlayer;
  const int e = BoardTables::DirectionTo[U(f)][U(t)];
  if (e == -1 || lenient || ends || HasOwnStepRule(PowerIdOf(p)) ||
      (FollowUpsPossible(*this, f) && !PlainMoveHasNoFollowUpsLean(*this, f, t)) ||
      !Pool().HasRoomFor<MoveAction>() || legalActions_.size() == legalActions_.capacity()) {
    AddMoveActionGeneral(f, t, ends, lenient, phase);
    return;
  }
  const KeyTables& keys = *Keys;
  const std::int64_t k = PositionKey ^ keys.WorkerKeys[U(p)][U(f)] ^ keys.CellKeys[U(p)][U(t)];
  legalActions_.push_back(Pool().Make<MoveAction>(k, f, t, false, phase));
}

void GameState::AddMoveActionGeneral(int f, int t, bool ends, bool lenient,
                                     const TurnPhase* phase) {
  int p = CurrentPlayer;
  const PowerId id = PowerIdOf(p);
  // StepKey, worked out here.
  const KeyTables& keys = *Keys;
  std::int64_t k = PositionKey ^ keys.WorkerKeys[U(p)][U(f)] ^ keys.CellKeys[U(p)][U(t)];
  if (ends) k ^= SideToggle();
  if (StepKeyHasPowerTerm(id)) k ^= StepKeyPowerTerm(f, t, lenient);
  int e = BoardTables::DirectionTo[U(f)][U(t)];
  if (e != -1 && !lenient && !DragsWorkers(id)) {
    const GameAction* move = Pool().Make<MoveAction>(k, f, t, false, phase);
    if (FollowUpsPossible(*this, f) &&
        !(PlainMoveHasNoFollowUps(*this, f, t, e) && PlainShortcuts())) {
      move = AttachFollowUps(p, f, t, e, move, phase);
    }
    legalActions_.push_back(move);
    return;
  }
  const GameAction* move;
  if (e == -1) {
    int m = BoardTables::CellBetween[U(f)][U(t)];
    if (m == -1) {
      if (!lenient) throw classlib::InvalidOperationError(kNotOnALine);
    } else {
      e = BoardTables::DirectionTo[U(f)][U(m)];
    }
    move = Pool().Make<LineMoveAction>(k, f, t, lenient, t, e, phase);
  } else {
    move = Pool().Make<MoveAction>(k, f, t, lenient, phase);
  }
  if (lenient) {
    // As AddStepAction for a lenient step: no follow-ups.
    legalActions_.push_back(move);
    return;
  }
  // The key of another worker's step back onto the origin f, XOR the
  // position key (as StepKey(l, f, true, false) ^ PositionKey).
  auto dragTerm = [&](int l) {
    std::int64_t d = keys.WorkerKeys[U(p)][U(l)] ^ keys.CellKeys[U(p)][U(f)];
    if (StepKeyHasPowerTerm(id)) d ^= StepKeyPowerTerm(l, f, true);
    return d;
  };
  ActionPool& pool = Pool();
  switch (id) {
    case PowerId::KILN:
    case PowerId::FORGE: {
      bool c = true;
      if ((PlayerFlags[U(p)] & player_flags::kNearBan) != 0 &&
          OpponentWorkerAdjacent(f, p, PowerId::BADGER)) {
        c = OpponentWorkerAdjacent(t, p, PowerId::BADGER);
      }
      // The neighbours with a worker that may be dragged, as bits by position
      // in the list, worked out without branches (all eight places of a
      // neighbour list are cells, the unused ones masked off); the token test
      // only rejects too.
      const TargetList& around = BoardTables::Neighbours[U(f)];
      const unsigned ownToo = static_cast<unsigned>(Holds(p, PowerId::FORGE) && c);
      unsigned draggable = 0;
      for (int i = 0; i < 8; ++i) {
        const int o = CellCodec::WorkerOwner(Cells[U(around.items[U(i)])]);
        draggable |= (static_cast<unsigned>(o != 0) & (static_cast<unsigned>(o != p) | ownToo)) << i;
      }
      draggable &= (1u << around.size()) - 1;
      while (draggable != 0) {
        const int l = around.items[U(std::countr_zero(draggable))];
        draggable &= draggable - 1;
        if (TokenBlocks(p, l)) continue;
        const GameAction* drag = pool.Make<MoveAction>(0, l, f, true, nullptr);
        AddStepAction(MakeDragMove(pool, move->KeyField() ^ dragTerm(l), move, drag, f, t,
                                   texts::kFollowUpSeparator, phase),
                      f, t, e, false, phase);
      }
      if (!c) return;
      break;
    }
    case PowerId::FLOCK: {
      bool any = false;
      const WorkerRow& row = WorkerCells[U(p)];
      // The other workers on the board, as bits by slot.
      unsigned others = 0;
      for (int i = 0; i < row.size(); ++i) {
        others |= (static_cast<unsigned>(row[i] != -1) & static_cast<unsigned>(row[i] != f)) << i;
      }
      while (others != 0) {
        const int h = row[std::countr_zero(others)];
        others &= others - 1;
        if (TokenBlocks(p, h)) continue;
        const GameAction* drag = pool.Make<MoveAction>(0, h, f, true, nullptr);
        AddStepAction(MakeDragMove(pool, move->KeyField() ^ dragTerm(h), move, drag, f, t,
                                   texts::kFollowUpSeparator, phase),
                      f, t, e, false, phase);
        any = true;
      }
      if (any) return;
      break;
    }
    case PowerId::SWARM: {
      int s = CellCodec::WorkerSlot(Cells[U(f)]);
      const WorkerRow& row = WorkerCells[U(p)];
      int partnerSlot = s ^ 2;
      int l = partnerSlot < row.size() ? row[partnerSlot] : -1;
      if (l == -1 || TokenBlocks(p, l)) return;
      const GameAction* drag = pool.Make<MoveAction>(0, l, f, true, nullptr);
      move = MakeDragMove(pool, move->KeyField() ^ dragTerm(l), move, drag, f, t,
                          texts::kDefaultJoin, phase);
      break;
    }
    default:
      break;
  }
  AddStepAction(move, f, t, e, false, phase);
}

void GameState::AddStepAction(const GameAction* action, int from, int to, int direction,
                              bool lenient, const TurnPhase* phase) {
  if (!lenient && FollowUpsPossible(*this, from)) {
    action = AttachFollowUps(CurrentPlayer, from, to, direction, action, phase);
  }
  legalActions_.push_back(action);
}

const GameAction* GameState::AttachFollowUps(int p, int f, int t, int d, const GameAction* action,
                                             const TurnPhase* phase) {
  int o = CellCodec::WorkerOwner(Cells[U(f)]);
  if ((PlayerFlags[U(o)] & player_flags::kSlide) == 0 &&
      (PlayerFlags[0] & game_flags::kLinkedCells) == 0) return action;
  // (With the plain shortcuts off, every such move takes the trial: the
  // shortcut equivalence test compares the two.)
  if (IsPlainMove(*action, f, t) && PlainMoveHasNoFollowUps(*this, f, t, d) && PlainShortcuts()) {
    return action;
  }
  return FollowUpsByTrial(p, f, t, d, o, action, phase);
}

// Kept out of line: most calls of AttachFollowUps end before it.
[[gnu::noinline]] const GameAction* GameState::FollowUpsByTrial(int p, int f, int t, int d, int o,
                                                                const GameAction* action,
                                                                const TurnPhase* phase) {
  std::array<const GameAction*, 2> extra{};
  std::size_t extraCount = 0;
  int cur = t;
  int link;
  int slide;
  if (IsPlainMove(*action, f, t) && PlainShortcuts() &&
      PlanFollowUps(*this, *action, p, f, t, d, o, link, slide)) {
    if (link != -1) {
      extra[extraCount++] = Pool().Make<MoveAction>(0, cur, link, true, nullptr);
      cur = link;
    }
    if (slide != -1) {
      extra[extraCount++] = Pool().Make<MoveAction>(0, cur, slide, true, nullptr);
      cur = slide;
    }
    if (extraCount == 0) return action;
    return BuildFollowUps(action, extra.data(), extraCount, f, t, cur, phase);
  }
  // One trial state per thread, refilled for each move: a fresh copy per move
  // would allocate its lists again every time. A nested call (the trial
  // state generating in turn) takes a copy of its own.
  thread_local std::optional<GameState> scratch;
  thread_local bool scratchInUse = false;
  // (Held by pointer: an empty optional of a state still costs clearing its
  // storage on every call.)
  std::unique_ptr<GameState> own;
  GameState* trial;
  if (!scratchInUse) {
    if (scratch) {
      scratch->AssignFrom(*this);
    } else {
      scratch.emplace(*this);
    }
    trial = &*scratch;
  } else {
    own = std::make_unique<GameState>(*this);
    trial = own.get();
  }
  struct InUse {
    bool& flag;
    bool was;
    ~InUse() { flag = was; }
  } inUse{scratchInUse, scratchInUse};
  scratchInUse = true;
  GameState& copy = *trial;
  copy.ApplyAction(*action);
  if ((copy.PlayerFlags[U(p)] & kEliminated) != 0) return action;
  // The steps after the move; the compound is built only when there are any
  // (most moves have none).
  bool extended = false;
  if ((copy.PlayerFlags[0] & game_flags::kLinkedCells) != 0) {
    int g = copy.LinkedCell(cur, false);
    if (g != -1) {
      const GameAction* step = Pool().Make<MoveAction>(0, cur, g, true, nullptr);
      copy.ApplyAction(*step);
      extra[extraCount++] = step;
      cur = g;
      extended = true;
    }
  }
  if (copy.Result < 1 && (copy.PlayerFlags[U(p)] & kEliminated) == 0 &&
      (copy.PlayerFlags[U(o)] & player_flags::kSlide) != 0 && d >= 0) {
    const auto& line = BoardTables::NeighbourInDirection[U(d)];
    int h = CellCodec::Height(copy.Cells[U(cur)]);
    int x = line[U(cur)];
    int end = cur;
    while (x != -1) {
      int hx = CellCodec::Height(copy.Cells[U(x)]);
      if (hx > h || copy.CellIsBlocked(p, x)) break;
      end = x;
      h = hx;
      x = line[U(x)];
    }
    if (end != cur) {
      extra[extraCount++] = Pool().Make<MoveAction>(0, cur, end, true, nullptr);
      cur = end;
      extended = true;
    }
  }
  if (!extended) return action;
  return BuildFollowUps(action, extra.data(), extraCount, f, t, cur, phase);
}

const GameAction* GameState::BuildFollowUps(const GameAction* action, const GameAction* const* extra,
                                            std::size_t count, int f, int t, int end,
                                            const TurnPhase* phase) {
  CompoundActionBuilder builder(Pool());
  builder.Reserve(count + 1);
  builder.Add(action);
  for (std::size_t i = 0; i < count; ++i) builder.Add(extra[i]);
  builder.ClearCells();
  std::int64_t key = action->KeyField() ^ StepKey(t, end, true, false) ^ PositionKey;
  return builder.Build(key, f, t, phase);
}

int GameState::OtherWorkerCell(int p, int cell) const {
  const WorkerRow& row = WorkerCells[U(p)];
  if (row.size() < 2) return row.size() == 1 ? row[0] : -1;
  return cell == row[0] ? row[1] : row[0];
}

bool GameState::IsTokenObstacle(int p, int cell) const {
  int w = Cells[U(cell)];
  if (CellCodec::IsDomed(w)) return true;
  int owner = CellCodec::TokenOwner(w);
  if (owner == 0) return false;
  PowerId id = Powers[U(owner)]->Id();
  return id == PowerId::GECKO || (id == PowerId::LANTERN && owner != p);
}

bool GameState::ArrivalBlocked(int p, int cell) const {
  if ((Cells[U(cell)] & kOccupiedOrDomedMask) != 0) return true;
  return TokenBlocksFor(p, cell, true, false);
}

bool GameState::NextToFogHolder(int p, int cell) const {
  const PowerDefinition* holder = &PowerDefinition::ById(PowerId::FOG);
  for (int i = 1; i <= PlayerCount; ++i) {
    if (i == p || Powers[U(i)] != holder) continue;
    for (int w : WorkerCells[U(i)]) {
      if (w >= 0 && BoardTables::Adjacent[U(cell)][U(w)]) return true;
    }
  }
  return false;
}

}  // namespace rules
