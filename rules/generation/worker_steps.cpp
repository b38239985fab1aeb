// Where a worker may step: the move options prepared for the player, the
// target lists by step variant, the legality test of one step and the
// generator of a worker's one-step moves.
#include <array>
#include <bit>
#include <cstdint>
#include <type_traits>

#include "classlib/errors.h"
#include "rules/game_state.h"
#include "rules/generation/plain_powers.h"
#include "rules/player_power.h"
#include "rules/powers/power_definition.h"

namespace rules {

namespace {
constexpr std::size_t U(int v) { return static_cast<std::size_t>(v); }

// The move options the step test reads after the climb test, as bits of the
// option bytes taken as one word: any of them set takes the full tests.
static_assert(sizeof(MoveOptionFlags) == sizeof(std::uint64_t));
constexpr std::uint64_t kTestedOptions = [] {
  MoveOptionFlags o;
  o.StepDownCheck = o.StepUpCheck = o.NearBanCheck = o.MustStepUp = o.WorkerBanCheck = true;
  return std::bit_cast<std::uint64_t>(o);
}();

// Powers whose action allowance can exceed one step (see
// PlayerPower::ActionAllowance); every other power steps once.
constexpr std::array<bool, kPowerCount> kSeveralSteps = [] {
  std::array<bool, kPowerCount> table{};
  for (PowerId id : {PowerId::PLUMB, PowerId::MONSOON, PowerId::DRIZZLE, PowerId::SLEET,
                     PowerId::THAW, PowerId::THUNDER, PowerId::CYCLONE, PowerId::WHIRLWIND})
    table[IndexOf(id)] = true;
  return table;
}();
// Power ids are below kPowerCount (checked where the power table is made).
inline bool MayTakeSeveralSteps(PowerId id) { return kSeveralSteps[IndexOf(id)]; }

// The phase after a step by power (see GenerateGeneralSteps).
constexpr std::array<int, kPowerCount> kPhaseRule = [] {
  std::array<int, kPowerCount> table{};
  for (int& rule : table) rule = GameState::kGivenPhase;
  table[IndexOf(PowerId::TORTOISE)] = table[IndexOf(PowerId::YAK)] = GameState::kOriginPhase;
  table[IndexOf(PowerId::TONGS)] = table[IndexOf(PowerId::VISE)] = GameState::kStepPhase;
  return table;
}();

// Powers whose chosen steps AddMoveAction does not make as plain move
// actions (a key term of their own or dragged workers), as its lean test
// reads them; the open-steps test compares the steps made here with its.
constexpr std::array<bool, kPowerCount> kOwnStepRule = [] {
  std::array<bool, kPowerCount> table{};
  for (PowerId id : {PowerId::GULL, PowerId::OWL, PowerId::FLOCK, PowerId::SWARM, PowerId::KILN,
                     PowerId::FORGE, PowerId::LEVER})
    table[IndexOf(id)] = true;
  return table;
}();
inline bool HasOwnStepRule(PowerId id) { return kOwnStepRule[IndexOf(id)]; }

// Every place of every step target list, used or not, holds a cell, and every
// target is in a direction from its cell: the open-step test reads all eight
// places, and AddMoveAction makes a line move only for a target in no
// direction.
constexpr bool TargetListsOnBoard() {
  for (const CellTargetTable* table : StepTables) {
    for (int cell = 0; cell < KeyTables::kCells; ++cell) {
      const TargetList& list = (*table)[U(cell)];
      for (int i = 0; i < 8; ++i) {
        const int t = list.items[U(i)];
        if (t < 0 || t >= KeyTables::kCells) return false;
        if (i < list.size() && BoardTables::DirectionTo[U(cell)][U(t)] == -1) return false;
      }
    }
  }
  return true;
}
static_assert(TargetListsOnBoard());

// The tests of CheckStep after the climb test. The base level is the level
// a climb or descent is measured from: the origin's, or the target's own
// for a dome.
[[gnu::noinline]] int CheckStepTail(const GameState& state, int player, int from, int to, bool pathStep,
                                    int fromWord, int toWord) {
  const int fromLevel = fromWord & 7;
  const int toLevel = toWord & 7;
  const int baseLevel = toLevel < 4 ? fromLevel : toLevel;
  const MoveOptionFlags& options = state.MoveOptions;
  if (toLevel <= baseLevel && options.MustStepUp && !pathStep) {
    PowerId id = state.PowerIdOf(player);
    if (!((id == PowerId::TONGS || id == PowerId::VISE) &&
          (state.PlayerFlags[U(player)] & player_flags::kCounter) == 0))
      return -1;
  }
  const int banned = state.PlayerFlags[0] & game_flags::kSharedTokenField;
  if (banned < game_flags::kNoSharedToken) {
    int direction = BoardTables::DirectionTo[U(from)][U(to)];
    if (direction == -1) {
      int between = BoardTables::CellBetween[U(from)][U(to)];
      if (between != -1) direction = BoardTables::DirectionTo[U(from)][U(between)];
    }
    if (direction != -1 && banned == direction << 3) return -1;
  }
  if ((toWord & CellCodec::kTokenOwnerMask) != 0 && state.TokenBlocksFor(player, to, true, false)) return -1;
  const bool thunder = pathStep && state.Holds(player, PowerId::THUNDER);
  const bool upChecked = options.StepUpCheck || thunder;
  if (toLevel > baseLevel && upChecked && (state.PlayerFlags[0] & game_flags::kClimbMark) != player) return -1;
  if (!pathStep && (toWord & CellCodec::kWorkerOwnerMask) == 0 && options.NearBanCheck &&
      (state.PowerOf(player).ExemptFlags() & exempt_flags::kNearBan) == 0) {
    if (!state.NearBanAllows(player, to, CellCodec::WorkerSlot(fromWord))) return -1;
  }
  const bool downChecked = options.StepDownCheck || thunder;
  if (toLevel < baseLevel && downChecked) {
    if (!(toLevel < baseLevel - 1 && state.Holds(player, PowerId::HARE)) &&
        state.StepWins(player, to, CellCodec::TokenField(fromWord))) {
      return -1;
    }
  }
  if (pathStep) return to;
  if (options.WorkerBanCheck && state.WorkerBanned(player, CellCodec::WorkerSlot(fromWord))) return -1;
  if ((state.PlayerFlags[U(player)] & player_flags::kFlankBan) != 0 && state.IsFlankedByMarkers(player, from)) return -1;
  return to;
}
}  // namespace

void GameState::PrepareMoveContext(int p) { SetMoveOptions(p, PlayerFlags[U(p)], *Phase); }

void GameState::SetMoveOptions(int p, int f, const TurnPhase& phase) {
  int g = PlayerFlags[0];
  MoveOptionFlags& o = MoveOptions;
  o.StepDownCheck = (f & player_flags::kNoStepDown) != 0 || phase.Is(PhaseId::REPEAT_MOVE);
  o.WorkerBanCheck = (f & player_flags::kHighestWorkerBan) != 0;
  int mark = g & game_flags::kClimbMark;
  o.StepUpCheck = (mark != 0 && mark != p) || phase.Is(PhaseId::EXTRA_MOVE) ||
                  phase.Is(PhaseId::REPEAT_MOVE);
  o.ExtraStepFlag = false;
  if (phase.Is(PhaseId::CHECKED_MOVE)) {
    o.MustStepUp = true;
  } else if ((f & player_flags::kMustStepUp) != 0 && !o.StepUpCheck) {
    o.MustStepUp = false;
    o.MustStepUp = PowerMustStepUp(p);
  } else {
    o.MustStepUp = false;
  }
  o.DoubleClimb = PowerIdOf(p) == PowerId::TIDE && (f & kPowerFlag) == 0;
  o.NearBanCheck = (f & player_flags::kNearBan) != 0;
}

const CellTargetTable& GameState::SelectStepTable(int p, int cell, bool force, int f) const {
  int w = Cells[U(cell)];
  bool diagonal = true;
  bool orthogonal = true;
  bool bit15 = (w & CellCodec::kFlag15) != 0;
  bool bit17 = (w & CellCodec::kMark1) != 0;
  bool bit18 = (w & CellCodec::kMark2) != 0;
  if (bit15 || bit17 || bit18 || force) {
    orthogonal = !(bit15 || force);
    if ((f & player_flags::kMarkedSteps) != 0) {
      diagonal = !bit17;
      orthogonal = orthogonal && bit17;
    }
  }
  if ((f & player_flags::kThornSteps) != 0) {
    int owner = CellCodec::TokenOwner(w);
    if (owner != 0 && PowerIdOf(owner) == PowerId::THORN) {
      if (CellCodec::TokenSlot(w) == 0) {
        orthogonal = false;
      } else {
        diagonal = false;
      }
    }
  }
  int variant =
      (diagonal ? 1 : 0) + (orthogonal ? 2 : 0) + (PowerIdOf(p) == PowerId::FERRET ? 4 : 0);
  return *StepTables[U(variant)];
}

const TargetList& GameState::StepTargetsFrom(int p, int cell) const {
  // Plain cells of a player whose flags change no step direction take the
  // plain neighbour list directly.
  int w = Cells[U(cell)];
  int f = PlayerFlags[U(p)];
  if ((w & CellCodec::kStepMarks) == 0 &&
      (f & (player_flags::kThornSteps | player_flags::kMarkedSteps)) == 0 &&
      PowerIdOf(p) != PowerId::FERRET) {
    return BoardTables::Neighbours[U(cell)];
  }
  return SelectStepTable(p, cell, false, f)[U(cell)];
}

int GameState::CheckStep(int player, int from, int to, StepTest test) const {
  if (to < 0) return -1;
  // Every test below rejects on its own and changes nothing, so the cheap
  // tests of the two cell words come first, and the common case (no move
  // option, token, banned direction or marker rule) ends here; the rest of
  // the tests are out of line.
  const int toWord = Cells[U(to)];
  const int toLevel = toWord & 7;
  if (toLevel >= 4 && !test.pathStep) return -1;
  if (test.targetMustBeFree && (toWord & CellCodec::kWorkerOwnerMask) != 0) return -1;
  const int fromWord = Cells[U(from)];
  const int fromLevel = fromWord & 7;
  // The level a climb is measured from: the origin's, or a dome's own.
  const int baseLevel = toLevel < 4 ? fromLevel : toLevel;
  if (toLevel > baseLevel + 1 && !test.anyClimb && !Holds(player, PowerId::WEDGE)) {
    if (!(toLevel == baseLevel + 2 && MoveOptions.DoubleClimb && test.doubleClimb)) return -1;
  }
  // Directions are 0-7; a banned-direction field of 8 or more bans none.
  const bool optionTests = (std::bit_cast<std::uint64_t>(MoveOptions) & kTestedOptions) != 0;
  if (!test.pathStep && !optionTests && (toWord & CellCodec::kTokenOwnerMask) == 0 &&
      (PlayerFlags[0] & game_flags::kSharedTokenField) >= game_flags::kNoSharedToken &&
      (PlayerFlags[U(player)] & player_flags::kFlankBan) == 0) {
    return to;
  }
  return CheckStepTail(*this, player, from, to, test.pathStep, fromWord, toWord);
}

bool GameState::PlainStepContext(int p) const {
  // A power that steps as a plain player does, no rule of another power
  // switched on in the player's word, nothing game-wide (no climb mark, no
  // blocked direction, no links), and move options that test nothing beyond
  // the ordinary climb.
  const MoveOptionFlags& o = MoveOptions;
  return PlainShortcuts() && p == CurrentPlayer &&
         plain_powers::StepsLikePlainNow(PowerIdOf(p), PlayerFlags[U(p)]) &&
         (PlayerFlags[U(p)] & ~plain_powers::kNeutralFlagBits) == 0 &&
         PlayerFlags[0] == game_flags::kNoSharedToken && !o.StepDownCheck && !o.StepUpCheck &&
         !o.MustStepUp && !o.NearBanCheck && !o.WorkerBanCheck;
}

void GameState::AddPlainSteps(int p, int cell, const TurnPhase& phase) {
  const KeyTables& keys = *Keys;
  const int hf = Cells[U(cell)] & 7;
  // One level up at most (or the power's own climb); none while another
  // player's climb mark bars it.
  const int highest =
      MoveOptions.StepUpCheck ? hf : plain_powers::ClimbLimit(PowerIdOf(p), hf, MoveOptions.DoubleClimb);
  const std::int64_t base = PositionKey ^ keys.WorkerKeys[U(p)][U(cell)];
  const auto& arrival = keys.CellKeys[U(p)];
  ActionPool& pool = Pool();
  // A worker whose cell carries a step-direction mark, or whose flag word
  // changes the directions, steps by its table.
  const TargetList& targets =
      ((Cells[U(cell)] & CellCodec::kStepMarks) |
       (PlayerFlags[U(p)] & (player_flags::kThornSteps | player_flags::kMarkedSteps))) == 0
          ? BoardTables::Neighbours[U(cell)]
          : StepTargetsFrom(p, cell);
  for (int t : targets) {
    if (t < 0) continue;
    const int w = Cells[U(t)];
    // A dome or a worker on the target, or a climb too high.
    if ((w & 0x3C) != 0 || (w & 7) > highest) continue;
    if ((w & CellCodec::kTokenOwnerMask) != 0 && TokenBlocksFor(p, t, true, false)) continue;
    legalActions_.push_back(pool.Make<MoveAction>(base ^ arrival[U(t)], cell, t, false, &phase));
  }
}

void GameState::GenerateWorkerSteps(int p, int cell, const TurnPhase& phase) {
  if (PlainStepContext(p)) {
    AddPlainSteps(p, cell, phase);
    return;
  }
  GenerateGeneralSteps(p, cell, phase);
}

void GameState::GenerateGeneralSteps(int p, int cell, const TurnPhase& phase) {
  const PowerDefinition& d = PowerOf(p);
  if (MayTakeSeveralSteps(d.Id()) && PlayerPower::ActionAllowance(d, *this, p) >= 2) {
    GenerateWorkerMoves(p, cell, false, nullptr, &phase);
    return;
  }
  // Only these powers change the phase after a step.
  const PowerId id = d.Id();
  const bool plainNext =
      id != PowerId::TORTOISE && id != PowerId::YAK && id != PowerId::TONGS && id != PowerId::VISE;
  // For TORTOISE and YAK the phase after a step depends on its origin alone (and
  // working it out changes nothing): it is worked out once, at the first step.
  const bool originOnly = id == PowerId::TORTOISE || id == PowerId::YAK;
  const TargetList& targets = StepTargetsFrom(p, cell);
  if (PlainShortcuts()) {
    AddOpenSteps(p, cell, targets, phase, kPhaseRule[IndexOf(id)]);
    return;
  }
  const TurnPhase* originNext = nullptr;
  for (int t : targets) {
    if (CheckStep(p, cell, t, kOrdinaryStep) == -1) continue;
    const TurnPhase* next = &phase;
    if (!plainNext) {
      if (!originOnly) {
        next = &PlayerPower::PhaseAfterMove(d, *this, p, cell, t, phase);
      } else {
        if (originNext == nullptr) {
          originNext = &PlayerPower::PhaseAfterMove(d, *this, p, cell, t, phase);
        }
        next = originNext;
      }
    }
    AddMoveAction(cell, t, false, false, next);
  }
}

void GameState::AddOpenSteps(int p, int cell, const TargetList& targets, const TurnPhase& phase,
                             int phaseRule) {
  // The climb CheckStep allows; a target above level 3 is a dome, so that a
  // cell word whose low bits (height, dome, worker) exceed it is closed.
  const int hf = Cells[U(cell)] & 7;
  const int climb = Holds(p, PowerId::WEDGE) ? 3 : hf + (MoveOptions.DoubleClimb ? 2 : 1);
  const int highest = climb < 3 ? climb : 3;
  const int c = CurrentPlayer;
  // The steps AddMoveAction makes as plain move actions: no step rule of the
  // mover's own, no slide of the worker's owner (every step target is in a
  // direction from the cell); a target with a token takes the full tests.
  const bool lean =
      !HasOwnStepRule(PowerIdOf(c)) &&
      (PlayerFlags[U(CellCodec::WorkerOwner(Cells[U(cell)]))] & player_flags::kSlide) == 0;
  // With a move option or the marker rule on, every open target takes the
  // full tests; a banned direction closes its target (fields of 8 or more
  // ban none).
  const bool allTested = (std::bit_cast<std::uint64_t>(MoveOptions) & kTestedOptions) != 0 ||
                         (PlayerFlags[U(p)] & player_flags::kFlankBan) != 0;
  const int banned = PlayerFlags[0] & game_flags::kSharedTokenField;
  const int bannedDirection =
      banned < game_flags::kNoSharedToken ? banned >> game_flags::kSharedTokenShift : -2;
  const auto& direction = BoardTables::DirectionTo[U(cell)];
  // The open targets, as bits by position in the list, worked out without
  // branches: all eight places of the list are cells (see
  // TargetListsOnBoard), the unused ones masked off.
  unsigned open = 0;
  auto scan = [&](auto withBan) {
    for (int i = 0; i < 8; ++i) {
      const std::size_t t = U(targets.items[U(i)]);
      const int w = Cells[t];
      // (The sign of the difference: below the limit.)
      unsigned ok = static_cast<unsigned>((w & 0x3F) - (highest + 1)) >> 31;
      if constexpr (decltype(withBan)::value) {
        ok &= static_cast<unsigned>(direction[t] != bannedDirection);
      }
      open |= ok << i;
    }
  };
  if (bannedDirection >= 0) {
    scan(std::true_type{});
  } else {
    scan(std::false_type{});
  }
  open &= (1u << targets.size()) - 1;
  const KeyTables& keys = *Keys;
  const std::int64_t base = PositionKey ^ keys.WorkerKeys[U(c)][U(cell)];
  const auto& arrival = keys.CellKeys[U(c)];
  const TurnPhase* next = phaseRule == kGivenPhase ? &phase : nullptr;
  const PowerDefinition& d = PowerOf(p);
  while (open != 0) {
    const int i = std::countr_zero(open);
    open &= open - 1;
    const int t = targets[i];
    // A target with a token (rare) takes the full tests, as any does under a
    // move option or the marker rule.
    const bool tested = allTested || (Cells[U(t)] & CellCodec::kTokenOwnerMask) != 0;
    if (tested && CheckStep(p, cell, t, kOrdinaryStep) == -1) continue;
    if (next == nullptr || phaseRule == kStepPhase) {
      next = &PlayerPower::PhaseAfterMove(d, *this, p, cell, t, phase);
    }
    if (lean && !tested) {
      legalActions_.push_back(Pool().Make<MoveAction>(base ^ arrival[U(t)], cell, t, false, next));
    } else {
      AddMoveAction(cell, t, false, false, next);
    }
  }
}

// Of the word v only the bit 0x80 is read: the multi-step mask search asks
// once per cell with 0 and applies that bit itself.
bool GameState::StepWins(int p, int b, int v) const {
  int f = PlayerFlags[U(p)];
  if ((f & player_flags::kWinNearHolderOnly) != 0 && !OpponentWorkerAdjacent(b, p, PowerId::ROPE))
    return false;
  if ((f & player_flags::kNoEdgeWin) != 0 && BoardTables::IsEdge[U(b)]) return false;
  if (PassAllowed(p)) return false;
  if (Phase->Is(PhaseId::MOVE_OPPONENTS)) return false;
  return (v & 0x80) == 0;
}

bool GameState::OpponentWorkerAdjacent(int cell, int p, PowerId power) const {
  const PowerDefinition* holder = &PowerDefinition::ById(power);
  for (int i = 1; i <= PlayerCount; ++i) {
    if (i == p || Powers[U(i)] != holder) continue;
    for (int w : WorkerCells[U(i)]) {
      if (w >= 0 && BoardTables::Adjacent[U(cell)][U(w)]) return true;
    }
  }
  return false;
}

bool GameState::NearBanAllows(int p, int cell, int v) const {
  if ((PlayerFlags[U(p)] & player_flags::kNearBan) == 0 ||
      OpponentWorkerAdjacent(cell, p, PowerId::BADGER))
    return true;
  const PowerDefinition* holder = &PowerDefinition::ById(PowerId::BADGER);
  for (int i = 1; i <= PlayerCount; ++i) {
    if (i != p && Powers[U(i)] == holder && (PlayerFlags[U(i)] & (1 << v)) != 0) return false;
  }
  return true;
}

bool GameState::NearBanAllowsAt(int p, int cell) const {
  return NearBanAllows(p, cell, CellCodec::WorkerSlot(Cells[U(cell)]));
}

bool GameState::WorkerBanned(int p, int v) const {
  const PowerDefinition* holder = &PowerDefinition::ById(PowerId::HAIL);
  for (int i = 1; i <= PlayerCount; ++i) {
    if (i != p && Powers[U(i)] == holder && (PlayerFlags[U(i)] & (1 << v)) != 0) return true;
  }
  return false;
}

int GameState::NearBannedWorkerMask(int p) const {
  int mask = 0;
  const WorkerRow& row = WorkerCells[U(p)];
  for (int i = 0; i < row.size(); ++i) {
    if (row[i] != -1 && OpponentWorkerAdjacent(row[i], p, PowerId::BADGER)) mask |= 1 << i;
  }
  return mask;
}

bool GameState::CellUnavailable(int p, int cell) const {
  int w = Cells[U(cell)];
  if ((w & CellCodec::kDomeBit) != 0 || (w & CellCodec::kWorkerOwnerMask) != 0) return true;
  return TokenBlocksFor(p, cell, false, true);
}

bool GameState::PowerMustStepUp(int p) { return PlayerPower::CanStepUp(PowerOf(p), *this, p); }

bool GameState::IsFlankedByMarkers(int p, int cell) const {
  const PowerDefinition* holder = &PowerDefinition::ById(PowerId::WEAVER);
  for (int n : BoardTables::Neighbours[U(cell)]) {
    int o = CellCodec::WorkerOwner(Cells[U(n)]);
    if (o == 0 || o == p || Powers[U(o)] != holder) continue;
    int r = BoardTables::CellBeyond[U(n)][U(cell)];
    if (r != -1 && CellCodec::WorkerOwner(Cells[U(r)]) == o) return true;
  }
  return false;
}

}  // namespace rules
