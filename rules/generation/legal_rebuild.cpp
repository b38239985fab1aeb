// The legal list: built lazily, in a fixed generator order per phase, since
// the index of an action is what the history, the playouts and the searches
// store.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <unordered_map>

#include "classlib/errors.h"
#include "rules/apply/power_hooks.h"
#include "rules/game_state.h"
#include "rules/generation/plain_powers.h"
#include "rules/player_power.h"
#include "rules/powers/power_definition.h"

namespace rules {

namespace {
std::size_t U(int v) { return static_cast<std::size_t>(v); }

// The phases that add actions of their own below the moves and builds (the
// cases of the switch in GenerateLegalActions); the others skip the switch.
constexpr std::uint64_t PhaseMask(std::initializer_list<PhaseId> ids) {
  std::uint64_t mask = 0;
  for (PhaseId id : ids) mask |= std::uint64_t{1} << static_cast<int>(id);
  return mask;
}
// The phases whose list CompactEndOrAct makes.
constexpr std::uint64_t kEndOrActPhases =
    PhaseMask({PhaseId::LOWER_BLOCK, PhaseId::EXTRA_MOVE, PhaseId::PLACE_TOKEN_NEAR, PhaseId::PLACE_MARKER,
               PhaseId::TOKEN_CHOICE, PhaseId::SWAP_WORKERS});
constexpr std::uint64_t kPhasesWithOwnActions = PhaseMask({
    PhaseId::SPEND_COUNTER,     PhaseId::OPTIONAL_BUILD,     PhaseId::PLACE_TOKEN,
    PhaseId::TOKEN_CHOICE,      PhaseId::TOKEN_MOVE,         PhaseId::TOKEN_RETURN,
    PhaseId::SETUP_CHOICE,      PhaseId::RETURN_PLACEMENT,   PhaseId::LOWER_BLOCK,
    PhaseId::LOWER_UNDER_WORKER, PhaseId::PLACE_MARKER,      PhaseId::SHIFT_MARKER,
    PhaseId::MOVE_SHARED_TOKEN, PhaseId::MOVE_OPPONENTS,     PhaseId::SWAP_WORKERS,
    PhaseId::REMOVE_WORKER,     PhaseId::REMOVE_ANY_WORKER,  PhaseId::PLACE_TOKEN_LOW,
    PhaseId::MOVE_DOME,         PhaseId::PLACE_TOKEN_NEAR,
});

// The compact entries of the plain steps from each cell (the cell in the low
// byte, the target in the high one), in the order of the neighbour table,
// padded to eight with steps onto the cell itself: that cell holds the
// moving worker, so the open test refuses them, and the loops run a fixed
// count with no mispredicted exit.
constexpr std::array<std::array<std::uint16_t, 8>, 25> kPlainStepCodes = [] {
  std::array<std::array<std::uint16_t, 8>, 25> out{};
  for (std::size_t cell = 0; cell < 25; ++cell) {
    std::size_t n = 0;
    for (int t : BoardTables::Neighbours[cell]) {
      out[cell][n++] = static_cast<std::uint16_t>(cell | static_cast<std::size_t>(t) << 8);
    }
    for (; n < 8; ++n) out[cell][n] = static_cast<std::uint16_t>(cell | cell << 8);
  }
  return out;
}();
// The direction of each entry of kPlainStepCodes (8 for the padding, which
// no banned direction matches).
constexpr std::array<std::array<std::uint8_t, 8>, 25> kPlainStepDirections = [] {
  std::array<std::array<std::uint8_t, 8>, 25> out{};
  for (std::size_t cell = 0; cell < 25; ++cell) {
    std::size_t n = 0;
    for (int t : BoardTables::Neighbours[cell]) {
      out[cell][n++] = static_cast<std::uint8_t>(BoardTables::DirectionTo[cell][static_cast<std::size_t>(t)]);
    }
    for (; n < 8; ++n) out[cell][n] = game_flags::kNoSharedTokenIndex;
  }
  return out;
}();
// The neighbours of each cell padded in the same way with the cell itself,
// which holds the builder.
constexpr std::array<std::array<std::uint8_t, 8>, 25> kPaddedNeighbours = [] {
  std::array<std::array<std::uint8_t, 8>, 25> out{};
  for (std::size_t cell = 0; cell < 25; ++cell) {
    std::size_t n = 0;
    for (int t : BoardTables::Neighbours[cell]) out[cell][n++] = static_cast<std::uint8_t>(t);
    for (; n < 8; ++n) out[cell][n] = static_cast<std::uint8_t>(cell);
  }
  return out;
}();

// The powers that step as no power does, but whose step leads to a phase of
// their own (PlayerPower::PhaseAfterMove, which changes nothing; in the move
// phase it reads no move option those lists leave set): the compact list
// serves their steps, each played by its action with that phase (their step
// hooks keep them off the direct play).
constexpr bool StepPhaseOfItsOwn(PowerId id) {
  return id == PowerId::TORTOISE || id == PowerId::YAK || id == PowerId::TONGS || id == PowerId::VISE;
}
// The powers that step as no power does but for a term of their own in the
// key of a step (StepKeyPowerTerm): the compact list serves their steps,
// each played by its action with that key (their step hooks keep them off
// the direct play).
constexpr bool StepKeyOfItsOwn(PowerId id) {
  return id == PowerId::GULL || id == PowerId::OWL || id == PowerId::LEVER;
}
static_assert([] {
  for (std::size_t i = 0; i < kPowerCount; ++i) {
    const PowerId id = static_cast<PowerId>(i);
    if ((StepPhaseOfItsOwn(id) || StepKeyOfItsOwn(id)) &&
        (power_hooks::detail::kTable[i] & (power_hooks::kMoveBeforeBan | power_hooks::kMoveAfterBan)) == 0) {
      return false;
    }
  }
  return true;
}());

// The powers whose steps drag another worker onto the cell left: the compact
// list serves their move phase in a plain position (DragCompactMoves).
constexpr bool DragsWorkers(PowerId id) {
  return id == PowerId::FLOCK || id == PowerId::SWARM || id == PowerId::KILN || id == PowerId::FORGE;
}
// An entry of DragCompactMoves: the step's origin and target, and the cell of
// the dragged worker plus one (0: a step that drags none).
constexpr std::uint16_t DragEntry(int from, int to, int dragged) {
  return static_cast<std::uint16_t>(from | to << 5 | (dragged + 1) << 10);
}
// The entry of a drag list that passes the turn (no step).
constexpr std::uint16_t kDragPassEntry = 0x8000;

// The powers whose move and build phases the compact list serves: they step
// (or build there) as no power does; in the move phase the moves a power
// adds follow the plain ones as actions (CompactRebuild), in the build phase
// a power adds nothing of its own.
const std::array<bool, kPowerCount> kCompactSteps = [] {
  std::array<bool, kPowerCount> out{};
  for (std::size_t i = 0; i < out.size(); ++i) {
    const PowerId id = static_cast<PowerId>(i);
    out[i] = plain_powers::StepsLikePlain(id) || StepPhaseOfItsOwn(id) || StepKeyOfItsOwn(id);
  }
  return out;
}();
const std::array<bool, kPowerCount> kCompactBuilds = [] {
  std::array<bool, kPowerCount> out{};
  for (std::size_t i = 0; i < out.size(); ++i) {
    const PowerId id = static_cast<PowerId>(i);
    out[i] = plain_powers::BuildPhaseLikePlain(id) && plain_powers::BuildsLikePlain(id) &&
             !PlayerPower::AddsExtraBuilds(id);
  }
  return out;
}();
// The powers that add builds of their own after builds a plain player would
// make (in the build phase, or while their case is idle): the compact list
// serves the plain builds, then their own as actions (AddCompactOwnBuilds).
const std::array<bool, kPowerCount> kCompactOwnBuilds = [] {
  std::array<bool, kPowerCount> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = PlayerPower::AddsExtraBuilds(static_cast<PowerId>(i));
  return out;
}();
// The powers whose build case the compact list serves while the case is idle
// (GameState::BuildCaseIdleNow): they add no builds of their own.
const std::array<bool, kPowerCount> kCompactIdleBuilds = [] {
  std::array<bool, kPowerCount> out{};
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = !PlayerPower::AddsExtraBuilds(static_cast<PowerId>(i));
  }
  return out;
}();

// The powers whose build case in the build phase (GenerateWorkerBuilds)
// only names the phases the builds lead to: the moved worker builds on its
// neighbours as a plain one does, a block leading to the first phase, a dome
// to the second. The compact list serves their builds too (kPhasedBuilds),
// played by the action. QUARRY and DROUGHT name them while the power is
// unused (used, their case is idle). A power whose case changes must leave
// this table: the compact list test compares both paths.
struct PhasedBuild {
  bool phased = false;
  PhaseId block = PhaseId::END_TURN;
  PhaseId dome = PhaseId::END_TURN;
};
const std::array<PhasedBuild, kPowerCount> kPhasedBuilds = [] {
  std::array<PhasedBuild, kPowerCount> out{};
  auto both = [&](PowerId power, PhaseId id) { out[IndexOf(power)] = {true, id, id}; };
  both(PowerId::GECKO, PhaseId::PLACE_MARKER);
  both(PowerId::MARTEN, PhaseId::PLACE_TOKEN_LOW);
  both(PowerId::IBEX, PhaseId::EXTRA_MOVE);
  both(PowerId::DRILL, PhaseId::MOVE_OPPONENTS);
  both(PowerId::QUARRY, PhaseId::REMOVE_ANY_WORKER);
  both(PowerId::DROUGHT, PhaseId::REMOVE_ANY_WORKER);
  for (PowerId power : {PowerId::GALE, PowerId::BREEZE, PowerId::SQUALL}) both(power, PhaseId::MOVE_SHARED_TOKEN);
  out[IndexOf(PowerId::THORN)] = {true, PhaseId::PLACE_TOKEN_NEAR, PhaseId::END_TURN};
  out[IndexOf(PowerId::TORTOISE)] = {true, PhaseId::TOKEN_RETURN, PhaseId::END_TURN};
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Only powers with no builds of their own and no builder choice.
    const PowerId id = static_cast<PowerId>(i);
    if (out[i].phased && (PlayerPower::AddsExtraBuilds(id) || id == PowerId::WINCH || id == PowerId::THUNDER ||
                          id == PowerId::WEATHERVANE)) {
      out[i] = PhasedBuild{};
    }
  }
  return out;
}();

// The powers whose build case in the build phase names the phases of the
// moved worker's plain builds by their counter (some with the end of the
// turn offered first and some cells left out), by the blocks SICKLE's other
// worker may lower, or by whether the phase the power opens has anything to
// do (HAMMER, QUAIL, PANGOLIN); the powers that add a kind of build beside
// each plain one (BEAVER's low domes, MOLE's raise by two levels); FERRET,
// whose builds reach across the board edges; and those that build with other
// workers than the moved one (WINCH; THUNDER while its counter is set; VISE
// while its first flag bit is clear). See RuledCompactBuilds.
constexpr bool RuledBuilds(PowerId id) {
  return id == PowerId::BELLOWS || id == PowerId::SAW || id == PowerId::AWL || id == PowerId::SCYTHE ||
         id == PowerId::SICKLE || id == PowerId::HAMMER || id == PowerId::QUAIL || id == PowerId::PANGOLIN ||
         id == PowerId::BEAVER || id == PowerId::MOLE || id == PowerId::WINCH || id == PowerId::THUNDER ||
         id == PowerId::FERRET || id == PowerId::VISE;
}
// What CompactBuildCase finds: the general list is needed, the ruled list
// is made, or the moved worker's plain builds are listed, then (by kind)
// played by their actions with the phases of kPhasedBuilds or followed by
// the power's own builds.
constexpr int kGeneralBuildCase = -1;
constexpr int kRuledBuildCase = 0;
constexpr int kPlainBuildCase = 1;
constexpr int kPhasedBuildCase = 2;
constexpr int kOwnBuildCase = 3;
// The entry of a ruled build list that ends the turn (no cell).
constexpr std::uint16_t kEndTurnEntry = 0xFF;
// The mark of a ruled build entry next to SICKLE's other worker where the
// phases are overridden there: a block on level 0 or 1 leads to lowering,
// a dome's interruption phase is the end of the turn.
constexpr std::uint16_t kNearOtherEntry = 0x100;
// The mark of BEAVER's dome on a cell below level 3, and of MOLE's raise of
// a ground or level-1 cell by two levels.
constexpr std::uint16_t kLowDomeEntry = 0x200;
constexpr std::uint16_t kRaiseEntry = 0x400;
// The mark of an entry of the lowering phase: the block on the cell of its
// low byte is lowered.
constexpr std::uint16_t kLowerEntry = 0x8000;
// The mark of an entry of a token or marker phase: the token or the marker
// goes on the cell of its low byte.
constexpr std::uint16_t kTokenEntry = 0x4000;
// The mark of a choice of TORTOISE's token phase.
constexpr std::uint16_t kChoiceEntry = 0x2000;
// A ruled build entry's builder cell plus one, from this bit (0: the build
// names no builder).
constexpr int kBuilderShift = 11;
// The edge cells, as bits.
constexpr std::uint32_t kEdgeCells = [] {
  std::uint32_t mask = 0;
  for (std::size_t c = 0; c < 25; ++c) {
    if (BoardTables::IsEdge[c]) mask |= 1u << c;
  }
  return mask;
}();

// Whether the build case of the player to move is, now, the plain builds of
// the moved worker that a power with a builder choice of its own makes in
// the build phase: THUNDER's once its counter is clear, VISE's once its
// first flag bit is set, TONGS's while its fifth is clear.
bool ChosenBuilderPlainNow(const GameState& s, int p, PowerId id) {
  const int flags = s.PlayerFlags[U(p)];
  switch (id) {
    case PowerId::THUNDER:
      return (flags & GameState::kCounterMask) == 0;
    case PowerId::VISE:
      return (flags & 0x1) != 0;
    case PowerId::TONGS:
      return (flags & 0x10) == 0;
    default:
      return false;
  }
}

// Whether the builds of the player to move follow kPhasedBuilds now.
bool PhasedBuildsNow(const GameState& s, int p, PowerId id) {
  if (!kPhasedBuilds[IndexOf(id)].phased) return false;
  return (id != PowerId::QUARRY && id != PowerId::DROUGHT) || (s.PlayerFlags[U(p)] & GameState::kPowerFlag) == 0;
}

// Whether the compact list serves a game-wide word other than the plain one
// in the phase: one holding the shared token's place (a direction its steps
// may not take) and, in the move phase, an open interruption (which only
// the domes' phases and plays read); no climb mark or links.
bool CompactServesGameWord(int game, const TurnPhase& phase) {
  if ((game & game_flags::kInterruption) != 0 && phase.Is(PhaseId::MOVE)) game &= ~game_flags::kInterruption;
  return game == game_flags::kNoSharedToken || (game & ~(7 << game_flags::kSharedTokenShift)) == 0;
}

// The flag bits beyond the neutral ones that the compact list serves in a
// phase, its entries then played by their actions (which read them): in the
// move phase the rules of a winning descent (read only when descents are
// tested, which none of these bits asks for), in the build phase every bit
// the builds do not read (the build restriction is applied to the list
// after it is made, see RestrictCompactBuilds; a pass the general rebuild
// would add after the builds leaves the list to it).
constexpr int kCompactMoveFlagBits =
    plain_powers::kNeutralFlagBits | player_flags::kNoEdgeWin | player_flags::kWinNearHolderOnly;
constexpr int kCompactBuildFlagBits =
    plain_powers::kBuildPhaseFlagBits;
static_assert((kCompactBuildFlagBits & plain_powers::kNeutralFlagBits) == plain_powers::kNeutralFlagBits);
bool CompactServesFlags(int flags, const TurnPhase& phase) {
  if (phase.Is(PhaseId::MOVE)) return (flags & ~kCompactMoveFlagBits) == 0;
  return phase.Is(PhaseId::BUILD) && (flags & ~kCompactBuildFlagBits) == 0;
}

// Whether RuledCompactMoves serves the words of the player to move in the
// phase: the move phase, with the flag bits ServedPlainRebuild serves there
// (the worker ban and the marker rule per worker, the step tables, the
// winning-descent rules, the build restriction and the pass after the
// moves), the near ban and the step-down ban (per target), and the
// game-wide words CompactServesGameWord takes with a climb mark beside them
// (which bars the others' climbs).
bool CompactServesRuledMoves(int flags, int game, const TurnPhase& phase) {
  constexpr int kRuledBits = plain_powers::kMovePhaseFlagBits | player_flags::kNearBan | player_flags::kNoStepDown;
  if (!phase.Is(PhaseId::MOVE) || (flags & ~kRuledBits) != 0) {
    return false;
  }
  return CompactServesGameWord(game & ~game_flags::kClimbMark, phase);
}

// PlainBuildContext for the player to move, past what CompactRebuild has
// tested (the shortcuts on, a plain power, the shared word holding nothing
// but the shared token's place, which no build reads): the builder's cell
// and its owner's ban.
bool PlainBuilder(const GameState& s, int w) {
  static_assert((game_flags::kNoSharedToken & game_flags::kClimbMark) == 0);
  const int word = s.Cells[U(w)];
  return (s.PlayerFlags[U(CellCodec::WorkerOwner(word))] & player_flags::kNoBlockNearHolder) == 0 &&
         (word & CellCodec::kFlag16) == 0;
}

// The double climb of the move options (TIDE's unused power), as
// SetMoveOptions sets it.
bool DoubleClimbOf(const GameState& s, int p) {
  return s.PowerIdOf(p) == PowerId::TIDE && (s.PlayerFlags[U(p)] & GameState::kPowerFlag) == 0;
}

// The powers a completed tower concerns: the one that counts them (a counter
// step) and the one that wins by them (TowerCountWin).
bool CountsTowers(PowerId id) { return id == PowerId::HOURGLASS || id == PowerId::CHISEL; }

bool IsBuildClass(ActionClass c) {
  return c == ActionClass::kBuildBlock || c == ActionClass::kBuildDome ||
         c == ActionClass::kRaiseCell;
}

// Keeps each key at the position of its first occurrence, holding the action
// of its last occurrence.
void Deduplicate(std::vector<const GameAction*>& list) {
  // In place: the kept prefix never overtakes the element being read. The
  // kept actions are found by a small open-addressed table of their places
  // (keys are random words, so their low bits spread well); a long list
  // takes a quadratic pass.
  constexpr std::size_t kSlots = 128;
  const std::size_t n = list.size();
  std::size_t kept = 0;
  if (n < kSlots / 2) {
    std::array<std::uint8_t, kSlots> slots{};  // place + 1, or 0 for none
    for (std::size_t i = 0; i < n; ++i) {
      const GameAction* action = list[i];
      const std::int64_t key = action->KeyField();
      std::size_t h = static_cast<std::size_t>(key) & (kSlots - 1);
      while (slots[h] != 0 && list[slots[h] - 1u]->KeyField() != key) h = (h + 1) & (kSlots - 1);
      if (slots[h] != 0) {
        list[slots[h] - 1u] = action;
      } else {
        slots[h] = static_cast<std::uint8_t>(kept + 1);
        list[kept++] = action;
      }
    }
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      const GameAction* action = list[i];
      const std::int64_t key = action->KeyField();
      std::size_t j = 0;
      while (j < kept && list[j]->KeyField() != key) ++j;
      list[j] = action;
      if (j == kept) ++kept;
    }
  }
  list.resize(kept);
}
}  // namespace

const std::vector<const GameAction*>& GameState::RebuildLegalActions() {
  if (!legalActions_.empty()) return legalActions_;
  // A decided game has no further action: a win ends the turn where it
  // happens (a climb leaves no build to make), and no resignation follows.
  if (Result != kNoResult) return legalActions_;
  // The pool was emptied with the list after the last play; actions a caller
  // still holds from a list it emptied itself stay valid until then.
  if (legalActions_.capacity() == 0) legalActions_.reserve(64);
  if (!PlainRebuild()) PlayerPower::RebuildAndProbe(PowerOf(CurrentPlayer), *this);
  if (legalActions_.empty()) AddEliminationAction();
  return legalActions_;
}

int GameState::CountLegalMoves() {
  if (compactCount_ > 0) return compactCount_;
  if (Result != kNoResult) return 0;
  if (CompactRebuild()) {
    // (The kinds with actions of the power's own come last: one test.)
    static_assert(CompactKind::kBuildsAndOwn > CompactKind::kRuledMovesAndOwn &&
                  CompactKind::kRuledMovesAndOwn > CompactKind::kMovesAndOwn);
    if (compactKind_ >= CompactKind::kMovesAndOwn) [[unlikely]] {
      if (compactKind_ != CompactKind::kBuildsAndOwn) {
        AddCompactOwnMoves();
      } else if (!AddCompactOwnBuilds()) {
        compactCount_ = 0;
        return static_cast<int>(RebuildLegalActions().size());
      }
    }
    return compactCount_;
  }
  return static_cast<int>(RebuildLegalActions().size());
}

const std::array<GameState::CompactKind, kPowerCount> GameState::kCompactMoveKinds = [] {
  std::array<CompactKind, kPowerCount> out{};
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = PlayerPower::AddsExtraMoves(static_cast<PowerId>(i)) ? CompactKind::kMovesAndOwn : CompactKind::kMoves;
  }
  return out;
}();

// The plain playout's two hot functions start on a cache line: where they
// otherwise land follows the size of unrelated code linked before them, and
// the playout's speed moved by some 5% with it.
template <bool kServed>
[[gnu::always_inline]] inline bool GameState::CompactLists(int p, PowerId id, int game, bool byAction) {
  // (Unsigned: the entries are indexed with no widening.)
  unsigned n = 0;
  // Each candidate is written and kept by advancing the count, so that the
  // tests of a random board cost no mispredicted branches; a token next to
  // the worker (rare) sends its targets through the token test.
  if (Phase->Is(PhaseId::MOVE) && ActiveCell < 0 && kCompactSteps[IndexOf(id)]) {
    MoveOptions = MoveOptionFlags{};
    for (int cell : WorkerCells[U(p)]) {
      if (cell < 0) continue;
      const int highest = (Cells[U(cell)] & 7) + 1;
      const bool plainTargets = (Cells[U(cell)] & CellCodec::kStepMarks) == 0;
      const unsigned first = n;
      int seen = 0;
      if (plainTargets) {
        // A target is open when it holds no worker, dome or upper mark (bits
        // 2 to 5) and is at most one level up. With those bits clear its low
        // six bits are its height (0 to 3), so one comparison with the
        // highest level it may have (at most 3) tells both.
        const unsigned reach = static_cast<unsigned>(std::min(highest, 3));
        const std::array<std::uint16_t, 8>& steps = kPlainStepCodes[U(cell)];
        const int token = kServed ? game & game_flags::kSharedTokenField : game_flags::kNoSharedToken;
        if (token == game_flags::kNoSharedToken) {
          for (const std::uint16_t code : steps) {
            const int w = Cells[code >> 8];
            seen |= w;
            compactMoves_[n] = code;
            n += static_cast<unsigned>(static_cast<unsigned>(w & 0x3F) <= reach);
          }
        } else {
          // The shared token bans the steps in its direction.
          const unsigned banned = static_cast<unsigned>(token >> game_flags::kSharedTokenShift);
          const std::array<std::uint8_t, 8>& directions = kPlainStepDirections[U(cell)];
          for (std::size_t i = 0; i < 8; ++i) {
            const int w = Cells[steps[i] >> 8];
            seen |= w;
            compactMoves_[n] = steps[i];
            n += static_cast<unsigned>(static_cast<unsigned>(w & 0x3F) <= reach) &
                 static_cast<unsigned>(directions[i] != banned);
          }
        }
      }
      if (!plainTargets || (seen & CellCodec::kTokenOwnerMask) != 0) {
        n = first;
        const TargetList& targets = plainTargets ? BoardTables::Neighbours[U(cell)] : StepTargetsFrom(p, cell);
        const int banned = (game & game_flags::kSharedTokenField) >> game_flags::kSharedTokenShift;
        for (int t : targets) {
          if (t < 0) continue;
          const int w = Cells[U(t)];
          if ((w & 0x3C) != 0 || (w & 7) > highest) continue;
          if (kServed && BoardTables::DirectionTo[U(cell)][U(t)] == banned) continue;
          if ((w & CellCodec::kTokenOwnerMask) != 0 && TokenBlocksFor(p, t, true, false)) continue;
          compactMoves_[n++] = static_cast<std::uint16_t>(cell | t << 8);
        }
      }
    }
    // (A power's own moves are added by CountLegalMoves.)
    compactKind_ = kCompactMoveKinds[IndexOf(id)];
    if (kServed && byAction) {
      compactKind_ =
          compactKind_ == CompactKind::kMoves ? CompactKind::kMovesByAction : CompactKind::kRuledMovesAndOwn;
    }
  } else if (Phase->Is(PhaseId::BUILD) && ActiveCell >= 0) {
    // (The powers that build as a plain player does take one test.)
    int buildCase = kPlainBuildCase;
    if (!kCompactBuilds[IndexOf(id)]) [[unlikely]] {
      buildCase = CompactBuildCase(p, id);
      if (buildCase < kPlainBuildCase) return buildCase == kRuledBuildCase;
    }
    if (!PlainBuilder(*this, ActiveCell)) return false;
    int seen = 0;
    for (const std::uint8_t c : kPaddedNeighbours[U(ActiveCell)]) {
      const int word = Cells[c];
      seen |= word;
      compactMoves_[n] = c;
      n += static_cast<unsigned>((word & 0x3C) == 0);
    }
    if ((seen & CellCodec::kTokenOwnerMask) != 0) {
      n = 0;
      for (int c : BoardTables::Neighbours[U(ActiveCell)]) {
        const int word = Cells[U(c)];
        if ((word & 7) >= 4 || (word & CellCodec::kWorkerOwnerMask) != 0) continue;
        if ((word & CellCodec::kTokenOwnerMask) != 0 && TokenBlocksFor(p, c, false, true)) continue;
        compactMoves_[n++] = static_cast<std::uint16_t>(c);
      }
    }
    if (buildCase == kPlainBuildCase) {
      compactKind_ = kServed && byAction ? CompactKind::kBuildsByAction : CompactKind::kBuilds;
    } else {
      compactKind_ = buildCase == kOwnBuildCase ? CompactKind::kBuildsAndOwn : CompactKind::kPhasedBuilds;
    }
  } else if (!kServed && Phase->Is(PhaseId::MOVE) && ActiveCell < 0 && DragsWorkers(id)) {
    return DragCompactMoves(p, id);
  } else if (!kServed && Phase->Is(PhaseId::MOVE) && ActiveCell < 0 && id == PowerId::FERRET) {
    return CompactWrappedSteps(p);
  } else if (Phase->Is(PhaseId::PLACE_TOKEN_LOW)) {
    return CompactLowTokens();
  } else if (!kServed && (kEndOrActPhases >> Phase->IdValue() & 1) != 0) {
    return CompactEndOrAct(p, id);
  } else {
    // (Tested last: the plain phases are the frequent ones.)
    return Phase->IsPlacement() && CompactPlacements(p);
  }
  compactCount_ = static_cast<int>(n);
  return n > 0;
}

__attribute__((aligned(64))) bool GameState::CompactRebuild() {
  // The cases of PlainRebuild for a power without extra moves or builds
  // there; the tests and the order are those of AddPlainSteps and
  // AddPlainBuilds.
  const int p = CurrentPlayer;
  const PowerId id = PowerIdOf(p);
  if (!PlainShortcuts()) return false;
  if ((PlayerFlags[U(p)] & ~plain_powers::kNeutralFlagBits) != 0 ||
      PlayerFlags[0] != game_flags::kNoSharedToken) [[unlikely]] {
    return ServedCompactRebuild();
  }
  return CompactLists<false>(p, id, game_flags::kNoSharedToken, false);
}

bool GameState::ServedCompactRebuild() {
  const int p = CurrentPlayer;
  const int game = PlayerFlags[0];
  const bool flagged = (PlayerFlags[U(p)] & ~plain_powers::kNeutralFlagBits) != 0;
  // The lowering phase reads neither the build restriction (it lists no
  // builds) nor the game-wide word's shared token, interruption or climb
  // mark.
  if (Phase->Is(PhaseId::LOWER_BLOCK) &&
      (PlayerFlags[U(p)] & ~(plain_powers::kNeutralFlagBits | player_flags::kBuildNearHolder)) == 0 &&
      (game & ~(game_flags::kSharedTokenField | game_flags::kInterruption | game_flags::kClimbMark)) == 0) {
    return CompactEndOrAct(p, PowerIdOf(p));
  }
  if ((game != game_flags::kNoSharedToken && !CompactServesGameWord(game, *Phase)) ||
      (flagged && !CompactServesFlags(PlayerFlags[U(p)], *Phase))) {
    const PowerId id = PowerIdOf(p);
    if (ActiveCell < 0 && kCompactSteps[IndexOf(id)] && CompactServesRuledMoves(PlayerFlags[U(p)], game, *Phase)) {
      return RuledCompactMoves(p, id, game);
    }
    // The pass that the general rebuild adds after the moves, for a power
    // that drags workers along.
    if (game == game_flags::kNoSharedToken && Phase->Is(PhaseId::MOVE) && ActiveCell < 0 && DragsWorkers(id) &&
        (PlayerFlags[U(p)] & ~(plain_powers::kNeutralFlagBits | player_flags::kTowerTokenPass)) == 0) {
      if (!DragCompactMoves(p, id)) return false;
      if (PassAllowed(p) && &PlayerPower::StartPhase(PowerOf(p), *this, p) == Phase) {
        if (static_cast<std::size_t>(compactCount_) >= compactMoves_.size()) {
          compactCount_ = 0;
          return false;
        }
        compactMoves_[U(compactCount_++)] = kDragPassEntry;
      }
      return true;
    }
    // The flags that bar the plain moves and builds leave the placements.
    return Phase->IsPlacement() && CompactPlacements(p);
  }
  if (!CompactLists<true>(p, PowerIdOf(p), game, flagged)) return false;
  if (!Phase->Is(PhaseId::BUILD)) return true;
  if ((PlayerFlags[U(p)] & player_flags::kTowerTokenPass) != 0 && PassAllowed(p) &&
      &PlayerPower::StartPhase(PowerOf(p), *this, p) == Phase) {
    compactCount_ = 0;
    return false;
  }
  if ((PlayerFlags[U(p)] & player_flags::kBuildNearHolder) == 0) return true;
  return RestrictCompactBuilds(p);
}

bool GameState::RestrictCompactBuilds(int p) {
  // As RestrictBuildsNearHolder narrows the general list: where some builds
  // are next to the holder's workers and some are not, only those next to
  // them stay (the end of the turn stays too). A list with builds of the
  // power's own after the plain ones is left to the general rebuild.
  if (compactKind_ == CompactKind::kBuildsAndOwn) {
    compactCount_ = 0;
    return false;
  }
  int h = -1;
  const PowerDefinition* holder = &PowerDefinition::ById(PowerId::MAGNET);
  for (int i = 1; i <= PlayerCount; ++i) {
    if (i != p && Powers[U(i)] == holder) h = i;
  }
  if (h < 0) return true;
  std::uint32_t near = 0;
  for (int w : WorkerCells[U(h)]) {
    if (w >= 0) near |= static_cast<std::uint32_t>(BoardTables::NeighbourMask[U(w)]);
  }
  // (Every entry but the end of the turn is a build on the cell of its low
  // byte.)
  const unsigned n = static_cast<unsigned>(compactCount_);
  bool any = false;
  bool all = true;
  for (unsigned i = 0; i < n; ++i) {
    const int cell = compactMoves_[i] & 0xFF;
    if (cell == kEndTurnEntry) continue;
    const bool m = ((near >> cell) & 1u) != 0;
    any = any || m;
    all = all && m;
  }
  if (!any || all) return true;
  unsigned kept = 0;
  for (unsigned i = 0; i < n; ++i) {
    const int cell = compactMoves_[i] & 0xFF;
    if (cell != kEndTurnEntry && ((near >> cell) & 1u) == 0) continue;
    compactMoves_[kept++] = compactMoves_[i];
  }
  compactCount_ = static_cast<int>(kept);
  return true;
}

bool GameState::RuledCompactMoves(int p, PowerId id, int game) {
  // As ServedPlainRebuild and AddPlainSteps list the steps: the move
  // options of the general rebuild (which the power's own moves read too),
  // a banned or flanked worker left out, no climb under another player's
  // climb mark, the step table of a marked cell or of changed directions,
  // the shared token's direction barred, a near ban's targets, and the
  // descents the step-down ban bars (as the step test finds them).
  PrepareMoveContext(p);
  const int f = PlayerFlags[U(p)];
  const bool nearBan = MoveOptions.NearBanCheck && (PowerOf(p).ExemptFlags() & exempt_flags::kNearBan) == 0;
  const int banned = (game & game_flags::kSharedTokenField) >> game_flags::kSharedTokenShift;
  unsigned n = 0;
  for (int cell : WorkerCells[U(p)]) {
    if (cell < 0) continue;
    const int word = Cells[U(cell)];
    if (MoveOptions.WorkerBanCheck && WorkerBanned(p, CellCodec::WorkerSlot(word))) continue;
    if ((f & player_flags::kFlankBan) != 0 && IsFlankedByMarkers(p, cell)) continue;
    const int hf = word & 7;
    const int highest = MoveOptions.StepUpCheck ? hf : std::min(hf + 1, 3);
    const TargetList& targets =
        ((word & CellCodec::kStepMarks) | (f & (player_flags::kThornSteps | player_flags::kMarkedSteps))) == 0
            ? BoardTables::Neighbours[U(cell)]
            : StepTargetsFrom(p, cell);
    for (int t : targets) {
      if (t < 0) continue;
      const int w = Cells[U(t)];
      if ((w & 0x3C) != 0 || (w & 7) > highest) continue;
      if (BoardTables::DirectionTo[U(cell)][U(t)] == banned) continue;
      if ((w & CellCodec::kTokenOwnerMask) != 0 && TokenBlocksFor(p, t, true, false)) continue;
      if (nearBan && !NearBanAllows(p, t, CellCodec::WorkerSlot(word))) continue;
      const int ht = w & 7;
      if (MoveOptions.StepDownCheck && ht < hf && !(ht < hf - 1 && Holds(p, PowerId::HARE)) &&
          StepWins(p, t, CellCodec::TokenField(word))) {
        continue;
      }
      compactMoves_[n++] = static_cast<std::uint16_t>(cell | t << 8);
    }
  }
  // The build restriction and the pass follow the power's own moves
  // (AddCompactOwnMoves), so a list that may hold them takes that kind.
  compactKind_ = kCompactMoveKinds[IndexOf(id)] == CompactKind::kMovesAndOwn ||
                         (f & (player_flags::kBuildNearHolder | player_flags::kTowerTokenPass)) != 0
                     ? CompactKind::kRuledMovesAndOwn
                     : CompactKind::kMovesByAction;
  compactCount_ = static_cast<int>(n);
  return n > 0;
}

void GameState::AddCompactOwnMoves() {
  // The power's own moves, made as PlainRebuild makes them after the plain
  // steps; the list is empty here, so they are all its additions.
  const int p = CurrentPlayer;
  PlayerPower::AddExtraMoves(PowerOf(p), *this, p);
  FinishPlainRebuild(p);
  compactExtras_.assign(legalActions_.begin(), legalActions_.end());
  legalActions_.clear();
  compactPlainCount_ = static_cast<unsigned>(compactCount_);
  compactCount_ += static_cast<int>(compactExtras_.size());
}

bool GameState::DragCompactMoves(int p, PowerId id) {
  // As AddWorkerMoves, AddOpenSteps and AddMoveActionGeneral list them in a
  // plain position (no move option, no follow-up steps): each worker's open
  // steps in the order of its target list, a target with a token through
  // the step test; for each step, the workers it may drag (KILN and FORGE:
  // the neighbours of the origin, opposing ones or, for FORGE, any, then the
  // step alone; FLOCK: each other own worker, or the step alone without
  // one; SWARM: the partner worker, or no step without it).
  MoveOptions = MoveOptionFlags{};
  const WorkerRow& row = WorkerCells[U(p)];
  unsigned n = 0;
  for (int i = 0; i < row.size(); ++i) {
    const int cell = row[i];
    if (cell < 0) continue;
    const int highest = std::min((Cells[U(cell)] & 7) + 1, 3);
    for (int t : StepTargetsFrom(p, cell)) {
      const int w = Cells[U(t)];
      if ((w & 0x3F) > highest) continue;
      if ((w & CellCodec::kTokenOwnerMask) != 0 && CheckStep(p, cell, t, kOrdinaryStep) == -1) continue;
      // A step gives at most nine entries; a list that might not fit is
      // left to the general one.
      if (n + 9 > compactMoves_.size()) return false;
      switch (id) {
        case PowerId::KILN:
        case PowerId::FORGE:
          for (int l : BoardTables::Neighbours[U(cell)]) {
            const int o = CellCodec::WorkerOwner(Cells[U(l)]);
            if (o == 0 || (o == p && id != PowerId::FORGE) || TokenBlocks(p, l)) continue;
            compactMoves_[n++] = DragEntry(cell, t, l);
          }
          compactMoves_[n++] = DragEntry(cell, t, -1);
          break;
        case PowerId::FLOCK: {
          bool any = false;
          for (int h : row) {
            if (h == -1 || h == cell || TokenBlocks(p, h)) continue;
            compactMoves_[n++] = DragEntry(cell, t, h);
            any = true;
          }
          if (!any) compactMoves_[n++] = DragEntry(cell, t, -1);
          break;
        }
        default: {
          const int partner = CellCodec::WorkerSlot(Cells[U(cell)]) ^ 2;
          const int l = partner < row.size() ? row[partner] : -1;
          if (l != -1 && !TokenBlocks(p, l)) compactMoves_[n++] = DragEntry(cell, t, l);
          break;
        }
      }
    }
  }
  compactKind_ = CompactKind::kDragMoves;
  compactCount_ = static_cast<int>(n);
  return n > 0;
}

bool GameState::CompactEndOrAct(int p, PowerId id) {
  // The end of the turn first, then the phase's actions as the general
  // rebuild lists them: in the lowering phase (AddLowerNextToOther) each
  // block next to the other worker, in IBEX's extra move (AddWorkerMoves,
  // GenerateWorkerSteps and AddOpenSteps, then its own end of the turn
  // after them) the moved worker's steps that climb nothing, which end the
  // turn; in THORN's token phase and the marker phase
  // (AddNearTokenPlacements, AddMarkerPlacements) each cell the token or the
  // marker may take (a marked entry); in HAMMER's swap phase (AddSwaps) each
  // swap, its cells and partner. TORTOISE's token phase
  // (AddChoicePairActions) offers no end of the turn, only its choices.
  unsigned n = 0;
  if (Phase->Is(PhaseId::TOKEN_CHOICE)) {
    // (A record too short for the choices is left to the general list.)
    const std::vector<int>* r = Record(p);
    if (r == nullptr || r->size() < 3) return false;
    const ChoiceKeys keys = ChoicePairKeys(p);
    // The choice's bits: the first worker's switch (4), the second's (2),
    // the lowering (1); counting up gives the order of the general list.
    for (int choice = 0; choice < 8; ++choice) {
      if (((choice & 4) != 0 && keys.returns[0] == 0) || ((choice & 2) != 0 && keys.returns[1] == 0) ||
          ((choice & 1) != 0 && keys.lower == 0)) {
        continue;
      }
      compactMoves_[n++] = static_cast<std::uint16_t>(choice | kChoiceEntry);
    }
  } else if (!Phase->Is(PhaseId::LOWER_BLOCK) && !Phase->Is(PhaseId::EXTRA_MOVE)) {
    compactMoves_[n++] = kEndTurnEntry;
    const int a = ActiveCell;
    switch (Phase->Id()) {
      case PhaseId::SWAP_WORKERS: {
        // (A swap's sequence number is its place after the end of the turn.)
        std::array<SwapChoice, kMaxSwaps> swaps;
        const int count = ListSwaps(p, swaps, false);
        if (count + 1 > static_cast<int>(compactMoves_.size())) return false;
        for (int i = 0; i < count; ++i) {
          const SwapChoice& c = swaps[U(i)];
          compactMoves_[n++] = static_cast<std::uint16_t>(c.first | c.second << 5 | c.partner << 10);
        }
        break;
      }
      case PhaseId::PLACE_TOKEN_NEAR:
        if (a < 0) break;
        if (4 * CellCodec::WorkerSlot(Cells[U(a)]) + p >= 12) return false;
        for (int g : BoardTables::Neighbours[U(a)]) {
          if (CellIsBlocked(p, g) || CellCodec::HasToken(Cells[U(g)])) continue;
          compactMoves_[n++] = static_cast<std::uint16_t>(g | kTokenEntry);
        }
        break;
      default: {
        // (A marker cell off the key table is left to the general list.)
        const int v = Counter(p);
        if (a < 0) break;
        if (v != 31 && v >= KeyTables::kCells) return false;
        for (int g : BoardTables::Neighbours[U(a)]) {
          const int w = Cells[U(g)];
          if (CellCodec::IsDomed(w) || CellCodec::HasWorker(w) || CellCodec::HasToken(w)) continue;
          compactMoves_[n++] = static_cast<std::uint16_t>(g | kTokenEntry);
        }
        break;
      }
    }
  } else if (Phase->Is(PhaseId::LOWER_BLOCK)) {
    compactMoves_[n++] = kEndTurnEntry;
    const int other = OtherWorkerCell(p, ActiveCell);
    if (other >= 0) {
      for (int c : BoardTables::Neighbours[U(other)]) {
        const int w = Cells[U(c)];
        const int h = w & 7;
        if (h < 1 || h > 3 || CellCodec::HasWorker(w) || TokenBlocks(p, c)) continue;
        compactMoves_[n++] = static_cast<std::uint16_t>(c | kLowerEntry);
      }
    }
  } else {
    const int a = ActiveCell;
    if (id != PowerId::IBEX || a < 0) return false;
    // The extra move climbs nothing (the step-up test of the phase); no
    // other move option may be set.
    PrepareMoveContext(p);
    const MoveOptionFlags& o = MoveOptions;
    if (o.StepDownCheck || o.MustStepUp || o.NearBanCheck || o.WorkerBanCheck) return false;
    const int hf = Cells[U(a)] & 7;
    const int highest = o.StepUpCheck ? hf : plain_powers::ClimbLimit(id, hf, o.DoubleClimb);
    const TargetList& targets =
        (Cells[U(a)] & CellCodec::kStepMarks) == 0 ? BoardTables::Neighbours[U(a)] : StepTargetsFrom(p, a);
    for (int t : targets) {
      if (t < 0) continue;
      const int w = Cells[U(t)];
      if ((w & 0x3C) != 0 || (w & 7) > highest) continue;
      if ((w & CellCodec::kTokenOwnerMask) != 0 && TokenBlocksFor(p, t, true, false)) continue;
      compactMoves_[n++] = static_cast<std::uint16_t>(a | t << 8);
    }
    compactMoves_[n++] = kEndTurnEntry;
  }
  compactKind_ = CompactKind::kEndOrAct;
  compactCount_ = static_cast<int>(n);
  return true;
}

bool GameState::CompactWrappedSteps(int p) {
  // As GenerateGeneralSteps and AddOpenSteps list FERRET's steps in a plain
  // position: each worker's open targets of its step table (across the
  // edges), a target with a token through the step test's token rule.
  MoveOptions = MoveOptionFlags{};
  unsigned n = 0;
  for (int cell : WorkerCells[U(p)]) {
    if (cell < 0) continue;
    const int highest = std::min((Cells[U(cell)] & 7) + 1, 3);
    for (int t : StepTargetsFrom(p, cell)) {
      if (t < 0) continue;
      const int w = Cells[U(t)];
      if ((w & 0x3F) > highest) continue;
      if ((w & CellCodec::kTokenOwnerMask) != 0 && TokenBlocksFor(p, t, true, false)) continue;
      compactMoves_[n++] = static_cast<std::uint16_t>(cell | t << 8);
    }
  }
  compactKind_ = CompactKind::kMovesByAction;
  compactCount_ = static_cast<int>(n);
  return n > 0;
}

bool GameState::CompactLowTokens() {
  // As AddLowestTokenPlacements: the free cells (no worker, no token) of the
  // lowest level that has one, in cell order. The phase adds nothing else
  // (no pass starts there, no build to restrict).
  for (int level = 0; level < 4; ++level) {
    unsigned n = 0;
    for (int c = 0; c < KeyTables::kCells; ++c) {
      const int w = Cells[U(c)];
      if ((w & 7) != level || CellCodec::HasWorker(w) || CellCodec::HasToken(w)) continue;
      compactMoves_[n++] = static_cast<std::uint16_t>(c);
    }
    if (n > 0) {
      compactKind_ = CompactKind::kLowTokens;
      compactCount_ = static_cast<int>(n);
      return true;
    }
  }
  return false;
}

int GameState::CompactBuildCase(int p, PowerId id) {
  // An idle case builds as a plain one (QUARRY and DROUGHT once used, for
  // one); so do THUNDER, VISE and TONGS where their case names no other
  // builder. (The powers of each test below are apart: the idle ones add no
  // builds of their own, the ruled and the phased ones neither.)
  if (kCompactIdleBuilds[IndexOf(id)] && BuildCaseIdleNow(p, ActiveCell)) return kPlainBuildCase;
  const bool chosenPlain = ChosenBuilderPlainNow(*this, p, id);
  if (RuledBuilds(id) && !chosenPlain) {
    return PlainBuilder(*this, ActiveCell) && RuledCompactBuilds(p, id) ? kRuledBuildCase : kGeneralBuildCase;
  }
  if (kCompactOwnBuilds[IndexOf(id)]) return OwnBuildsNow(p, id) ? kOwnBuildCase : kGeneralBuildCase;
  if (PhasedBuildsNow(*this, p, id)) return kPhasedBuildCase;
  return chosenPlain ? kPlainBuildCase : kGeneralBuildCase;
}

bool GameState::RuledCompactBuilds(int p, PowerId id) {
  // As GenerateWorkerBuilds reads these cases: the counter names the phase
  // both kinds of build lead to, whether the end of the turn comes first
  // and which cells are left out (BELLOWS: the counter's cell; SAW: the
  // edge); HAMMER's, QUAIL's and PANGOLIN's phase holds where it has an
  // action to offer; BEAVER and MOLE add their own kind of build after each
  // block (on a cell below level 3, or on the ground or level 1); WINCH
  // builds with each worker that did not move, THUNDER and VISE with each
  // worker (AddWorkerBuilds), naming the builder, VISE's builds leading to
  // another build; FERRET's targets are the cells next to the builder
  // across the edges.
  const int counter = PlayerFlags[U(p)] & kCounterMask;
  const bool powerUsed = (PlayerFlags[U(p)] & kPowerFlag) != 0;
  PhaseId next = PhaseId::END_TURN;
  bool endFirst = false;
  std::uint32_t excluded = 0;
  // SICKLE: the cells next to its other worker whose phases are overridden.
  std::uint32_t nearOther = 0;
  std::uint16_t extra = 0;
  bool chosenBuilders = false;
  switch (id) {
    case PowerId::SICKLE: {
      const int other = OtherWorkerCell(p, ActiveCell);
      if (other < 0) break;
      int count = 0;
      int last = -1;
      for (int c : BoardTables::Neighbours[U(other)]) {
        const int h = HeightAt(c);
        if (h < 1 || h > 3 || CellCodec::HasWorker(Cells[U(c)]) || TokenBlocksFor(p, c, false, true)) continue;
        ++count;
        last = c;
      }
      // (A single top block to lower, rare, overrides the phases of the
      // lowering case: the general list makes those.)
      if (count == 1 && HeightAt(last) == 3) return false;
      if (count >= 1) next = PhaseId::LOWER_BLOCK;
      if (count == 0) nearOther = static_cast<std::uint32_t>(BoardTables::NeighbourMask[U(other)]);
      break;
    }
    case PowerId::BELLOWS:
    case PowerId::SAW:
      if (counter == 31) {
        next = PhaseId::BUILD;
      } else {
        endFirst = true;
        excluded = id == PowerId::SAW ? kEdgeCells : counter < 25 ? 1u << counter : 0u;
      }
      break;
    case PowerId::AWL:
      if (counter != 4) {
        endFirst = true;
        if (counter != 1) next = PhaseId::BUILD;
      } else {
        const int other = OtherWorkerCell(p, ActiveCell);
        if (other >= 0 && HeightAt(other) == 0) next = PhaseId::BUILD;
      }
      break;
    case PowerId::SCYTHE:
      endFirst = true;
      if ((counter & 0x1E) != 0) next = PhaseId::BUILD;
      break;
    case PowerId::HAMMER:
      if (AddSwaps(p, true)) next = PhaseId::SWAP_WORKERS;
      break;
    case PowerId::QUAIL:
      if (!powerUsed && AddRemoveHighNeighbour(p, true)) next = PhaseId::REMOVE_WORKER;
      break;
    case PowerId::PANGOLIN:
      if (!powerUsed && AddLowerUnderWorkers(p, true)) next = PhaseId::LOWER_UNDER_WORKER;
      break;
    case PowerId::BEAVER:
      extra = kLowDomeEntry;
      break;
    case PowerId::MOLE:
      extra = kRaiseEntry;
      break;
    case PowerId::VISE:
      next = PhaseId::BUILD;
      chosenBuilders = true;
      break;
    case PowerId::WINCH:
    case PowerId::THUNDER:
      chosenBuilders = true;
      break;
    case PowerId::FERRET:
      break;
    default:
      return false;
  }
  // The builders: the moved worker naming none, or the chosen ones (each a
  // worker of the player, so that its block ban is the one PlainBuilder
  // read; a worker on a cell that bars level-3 domes takes the general list).
  int builders[WorkerRow::kCapacity];
  int builderCount = 0;
  if (chosenBuilders) {
    for (int w : WorkerCells[U(p)]) {
      if (w == -1 || (id == PowerId::WINCH && w == ActiveCell)) continue;
      if ((Cells[U(w)] & CellCodec::kFlag16) != 0) return false;
      builders[builderCount++] = w;
    }
  } else {
    builders[builderCount++] = ActiveCell;
  }
  unsigned n = 0;
  if (endFirst) compactMoves_[n++] = kEndTurnEntry;
  for (int b = 0; b < builderCount; ++b) {
    const int from = builders[b];
    const std::uint16_t named = chosenBuilders ? static_cast<std::uint16_t>((from + 1) << kBuilderShift) : 0;
    const TargetList& targets =
        id == PowerId::FERRET ? BoardTables::WrappedNeighbours[U(from)] : BoardTables::Neighbours[U(from)];
    for (int c : targets) {
      const int word = Cells[U(c)];
      if ((word & 7) >= 4 || (word & CellCodec::kWorkerOwnerMask) != 0 || ((excluded >> c) & 1u) != 0) continue;
      if ((word & CellCodec::kTokenOwnerMask) != 0 && TokenBlocksFor(p, c, false, true)) continue;
      const std::uint16_t entry =
          static_cast<std::uint16_t>(c | named | (((nearOther >> c) & 1u) != 0 ? kNearOtherEntry : 0));
      compactMoves_[n++] = entry;
      // A low dome below level 3, a raise from the ground or level 1.
      if (extra != 0 && (word & 7) <= (extra == kLowDomeEntry ? 2 : 1)) compactMoves_[n++] = entry | extra;
    }
  }
  compactKind_ = CompactKind::kRuledBuilds;
  compactBuildPhase_ = next;
  compactCount_ = static_cast<int>(n);
  return n > 0;
}

void GameState::PlayRuledBuild(int index, int entry) {
  // As GenerateWorkerBuilds makes the build: the turn passes (and the key
  // takes the side change) only where the phase of the case ends it.
  const TurnPhase& end = PhaseById(PhaseId::END_TURN);
  if (entry == kEndTurnEntry) {
    const SetPhaseAction action(PositionKey ^ SideToggle(), &end);
    ApplyGuarded(index, action);
    return;
  }
  const KeyTables& keys = *Keys;
  const int m = entry & 0xFF;
  const bool near = (entry & kNearOtherEntry) != 0;
  const int builder = (entry >> kBuilderShift) - 1;
  const int word = Cells[U(m)];
  const int h = word & 7;
  const int token = CellCodec::TokenField(word) & 0xF;
  const TurnPhase& next = PhaseById(compactBuildPhase_);
  std::int64_t key = PositionKey ^ (next.Is(PhaseId::END_TURN) ? SideToggle() : 0) ^ keys.CellKeys[U(h)][U(m)];
  if (token != 0) key ^= keys.TokenKeys[U(token)][U(m)];
  if (builder >= 0) key ^= keys.WorkerKeys[U(CurrentPlayer)][U(builder)];
  if ((entry & kRaiseEntry) != 0) {
    const RaiseCellAction raise(key ^ keys.CellKeys[U(h + 2)][U(m)], m, &next);
    ApplyGuarded(index, raise);
    return;
  }
  if ((entry & kLowDomeEntry) != 0) {
    const BuildDomeAction dome(key ^ keys.CellKeys[U(h + 4)][U(m)], m, builder, &next, &next);
    ApplyGuarded(index, dome);
    return;
  }
  if (h <= 2) {
    const TurnPhase& phase = near && h <= 1 ? PhaseById(PhaseId::LOWER_BLOCK) : next;
    if (builder < 0 && PlayQuietBlock(index, m, phase, key ^ keys.CellKeys[U(h + 1)][U(m)])) return;
    const BuildBlockAction build(key ^ keys.CellKeys[U(h + 1)][U(m)], m, builder, &phase);
    ApplyGuarded(index, build);
    return;
  }
  const BuildDomeAction build(key ^ keys.CellKeys[7][U(m)], m, builder, &next, near ? &end : &next);
  ApplyGuarded(index, build);
}

bool GameState::OwnBuildsNow(int p, PowerId id) const {
  // The build cases PlainRebuild serves for these powers.
  return kCompactOwnBuilds[IndexOf(id)] &&
         ((plain_powers::BuildPhaseLikePlain(id) && plain_powers::BuildsLikePlain(id)) ||
          BuildCaseIdleNow(p, ActiveCell));
}

bool GameState::AddCompactOwnBuilds() {
  // The power's own builds, made as PlainRebuild makes them after the plain
  // ones. The general list keeps one action per key (Deduplicate): where one
  // of them shares its key with another build, the full list is made.
  const int p = CurrentPlayer;
  PlayerPower::AddExtraBuilds(PowerOf(p), *this, p);
  const std::size_t extras = legalActions_.size();
  if (extras != 0) {
    const KeyTables& keys = *Keys;
    const std::int64_t base = PositionKey ^ SideToggle();
    for (std::size_t i = 0; i < extras; ++i) {
      const std::int64_t key = legalActions_[i]->KeyField();
      for (std::size_t j = 0; j < i; ++j) {
        if (legalActions_[j]->KeyField() == key) {
          legalActions_.clear();
          return false;
        }
      }
      for (int e = 0; e < compactCount_; ++e) {
        const int m = compactMoves_[U(e)];
        const int word = Cells[U(m)];
        const int h = word & 7;
        const int token = CellCodec::TokenField(word) & 0xF;
        std::int64_t own = base ^ keys.CellKeys[U(h)][U(m)] ^ keys.CellKeys[h <= 2 ? U(h + 1) : 7][U(m)];
        if (token != 0) own ^= keys.TokenKeys[U(token)][U(m)];
        if (own == key) {
          legalActions_.clear();
          return false;
        }
      }
    }
  }
  compactExtras_.assign(legalActions_.begin(), legalActions_.end());
  legalActions_.clear();
  compactPlainCount_ = static_cast<unsigned>(compactCount_);
  compactCount_ += static_cast<int>(extras);
  return true;
}

bool GameState::CompactPlacements(int p) {
  // A placement phase adds nothing beside the placements (no pass, no
  // actions of its own), so only a probe could change the list.
  const int f = PlayerFlags[U(p)];
  if ((f & kProbePending) != 0 ||
      ((f & player_flags::kMustStepUp) != 0 && PlayerPower::StepUpByProbe(PowerOf(p), *this, p))) {
    return false;
  }
  unsigned cells = 0;
  if (!FreePlacementCells(p, cells) || cells == 0) return false;
  int n = 0;
  for (; cells != 0; cells &= cells - 1) {
    compactMoves_[U(n++)] = static_cast<std::uint16_t>(std::countr_zero(cells));
  }
  compactKind_ = CompactKind::kPlacements;
  compactCount_ = n;
  return true;
}

[[gnu::always_inline]] inline bool GameState::PlayPlainStep(int index) {
  // A step that does not win, of a power without a hook there: as
  // ApplyAction and MoveWorker play it. The build phase the step leads to
  // needs nothing of AdvancePhase: no undo save, no phase step.
  const KeyTables& keys = *Keys;
  const int c = CurrentPlayer;
  const int m = compactMoves_[U(index)];
  const std::uint8_t hooks = power_hooks::Of(PowerIdOf(c));
  const bool lean = (hooks & (power_hooks::kMoveBeforeBan | power_hooks::kMoveAfterBan)) == 0;
  const int from = m & 0xFF;
  const int to = m >> 8;
  const int o = Cells[U(from)];
  const int L = Cells[U(to)];
  const int hf = o & 7;
  const int ht = L & 7;
  if (!lean || (ht == 3 && hf < 3) || (PlayerFlags[U(c)] & player_flags::kStepUpByHolder) != 0) return false;
  const std::int64_t key = PositionKey ^ keys.WorkerKeys[U(c)][U(from)] ^ keys.CellKeys[U(c)][U(to)];
  const int slot = CellCodec::WorkerSlot(o);
  ActiveCell = to;
  Cells[U(from)] = o & ~CellCodec::kClearWorkerMask;
  Cells[U(to)] = (L & ~CellCodec::kWorkerMask) | (o & CellCodec::kWorkerMask) | (o & CellCodec::kTravellingFlags);
  WorkerCells[U(CellCodec::WorkerOwner(o))].Set(slot, to);
  TurnFlags |= ht > hf ? 3 : 1;
  NoBuildMask &= ~(1 << slot);
  Phase = &PhaseById(PhaseId::BUILD);
  undoRecordsArmed_ = false;
  FinishCompactPlay(index, key);
  return true;
}

bool GameState::PlayQuietBlock(int index, int m, const TurnPhase& next, std::int64_t key) {
  // (LANTERN's blocks take its counter; MAGPIE's second build its power.)
  const PowerId id = PowerIdOf(CurrentPlayer);
  if (power_hooks::Has(id, power_hooks::kAfterBuild) || id == PowerId::LANTERN || id == PowerId::MAGPIE) {
    return false;
  }
  // The phases AdvancePhase acts on.
  switch (next.Id()) {
    case PhaseId::END_TURN:
    case PhaseId::QUIET_END:
    case PhaseId::SWITCH_AND_RESET:
    case PhaseId::SWITCH_WORKER:
    case PhaseId::MOVE_OPPONENTS:
    case PhaseId::SETUP_NEXT:
    case PhaseId::SETUP_START:
    case PhaseId::START_TURN:
      return false;
    default:
      break;
  }
  const int word = Cells[U(m)];
  Cells[U(m)] = (word & CellCodec::kWorkerMask) | ((word & 7) + 1) | (word & CellCodec::kUpperMarks);
  Phase = &next;
  undoRecordsArmed_ = false;
  FinishCompactPlay(index, key);
  return true;
}

// How a player's turn starts after a plain build of the player before: in
// the move phase (0), in a first phase of its power's own that StartPhase
// names without looking at the board (1), or by the build's action (2).
constexpr std::array<std::uint8_t, kPowerCount> kStartAfterBuild = [] {
  std::array<std::uint8_t, kPowerCount> out{};
  out[IndexOf(PowerId::THUNDER)] = 1;
  out[IndexOf(PowerId::TORTOISE)] = 1;
  out[IndexOf(PowerId::TAPIR)] = 2;
  return out;
}();

template <bool kOwnRules>
[[gnu::always_inline]] inline void GameState::PlayPassingBuild(int index, int m, int word, int next, PowerId nextId) {
  const KeyTables& keys = *Keys;
  const int c = CurrentPlayer;
  const int h = word & 7;
  // The new height state: a block on top, or the dome on a third level (7).
  const int raised = h == 3 ? 7 : h + 1;
  std::int64_t key = PositionKey ^ keys.SideKeys[U(c)] ^ keys.SideKeys[U(next)] ^ keys.CellKeys[U(h)][U(m)] ^
                     keys.CellKeys[U(raised)][U(m)];
  const int token = CellCodec::TokenField(word) & 0xF;
  if (token != 0) key ^= keys.TokenKeys[U(token)][U(m)];
  if (h == 3) {
    // As the dome action places it: the token goes, and a tower is complete.
    Cells[U(m)] = (word & CellCodec::kUpperMarks) | raised;
    ++CompleteTowers;
  } else {
    Cells[U(m)] = (word & CellCodec::kWorkerMask) | raised | (word & CellCodec::kUpperMarks);
  }
  // The counter as the end of the turn sets it, first, as AdvancePhase
  // plays it (no link is tested there: a pending link probe bars the list).
  if (kOwnRules && power_hooks::Has(PowerIdOf(c), power_hooks::kCounterEndTurn)) {
    PlayerPower::EndTurn(PowerOf(c), *this, c);
  }
  PlayerFlags[U(c)] &= ~kProbePending;
  ActiveCell = -1;
  CurrentPlayer = next;
  ++TurnCount;
  if ((TurnFlags & turn_flags::kKeepOnPass) == 0) TurnFlags = 0;
  // The next player's first phase, as StartPhase names it.
  if (!kOwnRules) {
    Phase = &PhaseById(PhaseId::MOVE);
  } else {
    Phase = &PhaseById(nextId == PowerId::THUNDER    ? PhaseId::OPENING_MOVE
                       : nextId == PowerId::TORTOISE ? PhaseId::TOKEN_CHOICE
                                                     : PhaseId::MOVE);
  }
  undoRecordsArmed_ = false;
  FinishCompactPlay(index, key);
}

void GameState::PlayOwnRulesBuild(int index, int m, int word, int next, PowerId nextId) {
  const std::uint8_t hooks = power_hooks::Of(PowerIdOf(CurrentPlayer));
  if ((hooks & (power_hooks::kEndTurn | power_hooks::kCounterEndTurn)) == power_hooks::kEndTurn ||
      kStartAfterBuild[IndexOf(nextId)] == 2) {
    PlayCompactByAction(index);
    return;
  }
  PlayPassingBuild<true>(index, m, word, next, nextId);
}

__attribute__((aligned(64))) void GameState::PlayCompactMove(int index) {
  // The entries played here directly, as ApplyAction, MoveWorker,
  // AfterBuild and AdvancePhase play the action AddPlainSteps or
  // AddPlainBuilds makes for them: a step that does not win and a block (or
  // a dome that no power counts) of a power without a hook there, followed by a plain turn pass (no near ban,
  // no record, nothing that can fail). The others go by the action
  // (PlayCompactByAction, out of line so that this path stays lean).
  const int c = CurrentPlayer;
  const int m = compactMoves_[U(index)];
  const PowerId id = PowerIdOf(c);
  const std::uint8_t hooks = power_hooks::Of(id);
  if (compactKind_ == CompactKind::kMoves) {
    if (!PlayPlainStep(index)) PlayCompactByAction(index);
    return;
  }
  if (compactKind_ != CompactKind::kBuilds) {
    PlayCompactByAction(index);
    return;
  }
  const int word = Cells[U(m)];
  const int h = word & 7;
  // The next player, as NextPlayer finds it when the seat after this one is
  // still in the game.
  int next = c >= PlayerCount ? 1 : c + 1;
  if ((PlayerFlags[U(next)] & kEliminated) != 0) next = NextPlayer();
  const PowerId nextId = PowerIdOf(next);
  const int start = kStartAfterBuild[IndexOf(nextId)];
  // A start of turn that AdvancePhase would change: a worker left unbuilt,
  // a ban or probe of the next player to set (the end-of-turn rules and the
  // starts of the next player's own go to PlayOwnRulesBuild). A dome is
  // played here when no power counts the towers it completes (two players,
  // neither holding one).
  if ((hooks & power_hooks::kAfterBuild) != 0 || id == PowerId::LANTERN ||
      (h == 3 && (PlayerCount != 2 || CountsTowers(PowerIdOf(1)) || CountsTowers(PowerIdOf(2)))) ||
      NoBuildMask != 0 || Result != kNoResult ||
      (PlayerFlags[U(next)] & (player_flags::kNearBan | player_flags::kHighestWorkerBan | kProbePending)) != 0) {
    PlayCompactByAction(index);
    return;
  }
  if (((hooks & power_hooks::kEndTurn) | start) != 0) {
    PlayOwnRulesBuild(index, m, word, next, nextId);
    return;
  }
  PlayPassingBuild<false>(index, m, word, next, nextId);
}

void GameState::PlayCompactByAction(int index) {
  // The action AddPlacements, AddPlainSteps or AddPlainBuilds makes for the
  // entry, made for this play only; a move of the power's own is played as
  // listed. The plain steps of a list with the power's own moves after them
  // are played as those of a plain list where they can be.
  if (compactKind_ == CompactKind::kMovesAndOwn && static_cast<unsigned>(index) < compactPlainCount_ &&
      PlayPlainStep(index)) {
    return;
  }
  if (compactKind_ >= CompactKind::kMovesAndOwn &&
      static_cast<unsigned>(index) >= compactPlainCount_) {
    ApplyGuarded(index, *compactExtras_[static_cast<std::size_t>(index) - compactPlainCount_]);
    return;
  }
  const KeyTables& keys = *Keys;
  const int c = CurrentPlayer;
  const int m = compactMoves_[U(index)];
  if (compactKind_ == CompactKind::kPlacements) {
    const PlaceWorkerAction place(PositionKey ^ SideToggle() ^ keys.WorkerKeys[U(c)][U(m)], m, nullptr);
    ApplyGuarded(index, place);
    return;
  }
  if (compactKind_ == CompactKind::kLowTokens) {
    const PlaceTokenAction place(PositionKey ^ SideToggle() ^ keys.TokenKeys[U(c)][U(m)], m,
                                 &PhaseById(PhaseId::END_TURN));
    ApplyGuarded(index, place);
    return;
  }
  if (compactKind_ == CompactKind::kEndOrAct) {
    const TurnPhase& end = PhaseById(PhaseId::END_TURN);
    if (m == kEndTurnEntry) {
      const SetPhaseAction action(PositionKey ^ SideToggle(), &end);
      ApplyGuarded(index, action);
    } else if (Phase->Is(PhaseId::SWAP_WORKERS)) {
      const int first = m & 0x1F;
      const int second = (m >> 5) & 0x1F;
      const int partner = m >> 10;
      const SwapWorkersAction swap(SwapKey(c, partner, first, second), index - 1, SwapText(c, first, second), first,
                                   second);
      ApplyGuarded(index, swap);
    } else if ((m & kChoiceEntry) != 0) {
      const ChoiceKeys choices = ChoicePairKeys(c);
      const bool a = (m & 4) != 0;
      const bool b = (m & 2) != 0;
      const bool d = (m & 1) != 0;
      const SwitchChoiceAction choice(
          PositionKey ^ (a ? choices.returns[0] : 0) ^ (b ? choices.returns[1] : 0) ^ (d ? choices.lower : 0),
          std::array<bool, 2>{a, b}, d);
      ApplyGuarded(index, choice);
    } else if ((m & kTokenEntry) != 0) {
      const int g = m & 0xFF;
      const int p = c;
      if (Phase->Is(PhaseId::PLACE_MARKER)) {
        const int v = Counter(p);
        const std::int64_t base =
            PositionKey ^ SideToggle() ^ (v != 31 ? keys.TokenKeys[U(p)][U(v)] : 0) ^ keys.TokenKeys[U(p)][U(g)];
        const PlaceMarkerAction place(base, v == 31 ? -1 : v, g, &end);
        ApplyGuarded(index, place);
      } else {
        const int code = 4 * CellCodec::WorkerSlot(Cells[U(ActiveCell)]) + p;
        const PlaceTokenAction place(PositionKey ^ SideToggle() ^ keys.TokenKeys[U(code)][U(g)], g, &end);
        ApplyGuarded(index, place);
      }
    } else if ((m & kLowerEntry) != 0) {
      const LowerBlockAction lower(LowerKey(m & 0xFF, true), m & 0xFF, &end);
      ApplyGuarded(index, lower);
    } else {
      // (A step that ends the turn keeps the key of one that does not, as
      // AddPlainSteps makes it.)
      const int from = m & 0xFF;
      const int to = m >> 8;
      const MoveAction move(PositionKey ^ keys.WorkerKeys[U(c)][U(from)] ^ keys.CellKeys[U(c)][U(to)], from, to,
                            false, &end);
      ApplyGuarded(index, move);
    }
    return;
  }
  const PowerId id = PowerIdOf(c);
  const std::uint8_t hooks = power_hooks::Of(id);
  if (compactKind_ == CompactKind::kDragMoves) {
    // The step, and the compound of it and the dragged worker's step onto
    // its origin, as AddMoveActionGeneral makes them; or the pass, as
    // AddPassAction makes it.
    if (m == kDragPassEntry) {
      const PassAction pass(PositionKey ^ keys.SideKeys[U(c)] ^ keys.SideKeys[U(NextPlayer())]);
      ApplyGuarded(index, pass);
      return;
    }
    const int from = m & 0x1F;
    const int to = (m >> 5) & 0x1F;
    const int dragged = (m >> 10) - 1;
    const std::int64_t key = PositionKey ^ keys.WorkerKeys[U(c)][U(from)] ^ keys.CellKeys[U(c)][U(to)];
    const TurnPhase* build = &PhaseById(PhaseId::BUILD);
    const MoveAction move(key, from, to, false, build);
    if (dragged < 0) {
      ApplyGuarded(index, move);
      return;
    }
    const MoveAction drag(0, dragged, from, true, nullptr);
    const GameAction* const steps[2] = {&move, &drag};
    const CompoundAction both(key ^ keys.WorkerKeys[U(c)][U(dragged)] ^ keys.CellKeys[U(c)][U(from)], steps, 2,
                              nullptr, 0, false, from, to, to, "", 0, false,
                              id == PowerId::SWARM ? texts::kDefaultJoin : texts::kFollowUpSeparator, build);
    ApplyGuarded(index, both);
    return;
  }
  if (compactKind_ == CompactKind::kMoves || compactKind_ == CompactKind::kMovesAndOwn ||
      compactKind_ == CompactKind::kRuledMovesAndOwn ||
      compactKind_ == CompactKind::kMovesByAction) {
    const int from = m & 0xFF;
    const int to = m >> 8;
    std::int64_t key = PositionKey ^ keys.WorkerKeys[U(c)][U(from)] ^ keys.CellKeys[U(c)][U(to)];
    if (StepKeyOfItsOwn(id)) key ^= StepKeyPowerTerm(from, to, false);
    const TurnPhase& build = PhaseById(PhaseId::BUILD);
    const MoveAction move(key, from, to, false,
                          StepPhaseOfItsOwn(id) ? &PlayerPower::PhaseAfterMove(PowerOf(c), *this, c, from, to, build)
                                                : &build);
    ApplyGuarded(index, move);
    return;
  }
  if (compactKind_ == CompactKind::kRuledBuilds) {
    PlayRuledBuild(index, m);
    return;
  }
  const int word = Cells[U(m)];
  const int h = word & 7;
  const int token = CellCodec::TokenField(word) & 0xF;
  if (compactKind_ == CompactKind::kPhasedBuilds) {
    // As GenerateWorkerBuilds makes the build: the turn passes (and the key
    // takes the side change) only where the build ends it.
    const PhasedBuild& rule = kPhasedBuilds[IndexOf(id)];
    const TurnPhase& next = PhaseById(h <= 2 ? rule.block : rule.dome);
    std::int64_t key = PositionKey ^ (next.Is(PhaseId::END_TURN) ? SideToggle() : 0) ^ keys.CellKeys[U(h)][U(m)];
    if (token != 0) key ^= keys.TokenKeys[U(token)][U(m)];
    if (h <= 2) {
      if (PlayQuietBlock(index, m, next, key ^ keys.CellKeys[U(h + 1)][U(m)])) return;
      const BuildBlockAction build(key ^ keys.CellKeys[U(h + 1)][U(m)], m, -1, &next);
      ApplyGuarded(index, build);
      return;
    }
    const BuildDomeAction build(key ^ keys.CellKeys[7][U(m)], m, -1, &next, &next);
    ApplyGuarded(index, build);
    return;
  }
  const bool lean = (hooks & power_hooks::kAfterBuild) == 0 && id != PowerId::LANTERN &&
                    compactKind_ == CompactKind::kBuilds;
  const TurnPhase& end = PhaseById(PhaseId::END_TURN);
  std::int64_t key = PositionKey ^ SideToggle() ^ keys.CellKeys[U(h)][U(m)];
  if (token != 0) key ^= keys.TokenKeys[U(token)][U(m)];
  if (!lean || h == 3) {
    if (h <= 2) {
      const BuildBlockAction build(key ^ keys.CellKeys[U(h + 1)][U(m)], m, -1, &end);
      ApplyGuarded(index, build);
      return;
    }
    const BuildDomeAction build(key ^ keys.CellKeys[7][U(m)], m, -1, &end, &end);
    ApplyGuarded(index, build);
    return;
  }
  // The block as AfterBuild places it; the turn passes in AdvancePhase,
  // which runs the next player's start of turn: kept safe by the undo save.
  const BuildBlockAction build(key ^ keys.CellKeys[U(h + 1)][U(m)], m, -1, &end);
  SaveForUndo(build);
  try {
    Cells[U(m)] = (word & CellCodec::kWorkerMask) | (h + 1) | (word & CellCodec::kUpperMarks);
    Phase = &end;
    AdvancePhase();
  } catch (const std::exception& e) {
    RestoreFromUndo();
    ReportFailedAction(e);
  }
  FinishPlay(index, build.KeyField());
}

bool GameState::PlainRebuild() {
  // The ordinary move and build phases of a player whose power steps or
  // builds there as no power does, in a plain position (no blocked
  // direction, no links, no interruption): the generators run directly,
  // followed by the power's extra moves or builds as the general rebuild
  // appends them. No probe runs: the flag word holds no probe mark.
  const int p = CurrentPlayer;
  const PowerId id = PowerIdOf(p);
  if (!PlainShortcuts()) return false;
  if ((PlayerFlags[U(p)] & ~plain_powers::kNeutralFlagBits) != 0 ||
      PlayerFlags[0] != game_flags::kNoSharedToken) {
    return ServedPlainRebuild();
  }
  if (Phase->Is(PhaseId::MOVE) && ActiveCell < 0 && plain_powers::StepsLikePlainNow(id, PlayerFlags[U(p)])) {
    MoveOptions = MoveOptionFlags{};
    MoveOptions.DoubleClimb = DoubleClimbOf(*this, p);
    const TurnPhase& next = PhaseById(PhaseId::BUILD);
    for (int cell : WorkerCells[U(p)]) {
      if (cell >= 0) AddPlainSteps(p, cell, next);
    }
    if (id != PowerId::PLAIN) PlayerPower::AddExtraMoves(PowerOf(p), *this, p);
    return true;
  }
  if (Phase->Is(PhaseId::BUILD) && ActiveCell >= 0 &&
      (plain_powers::BuildPhaseLikePlain(id) || BuildCaseIdleNow(p, ActiveCell)) &&
      PlainBuildContext(p, ActiveCell)) {
    AddPlainBuilds(ActiveCell, true, PhaseById(PhaseId::END_TURN));
    if (id != PowerId::PLAIN) {
      const std::size_t count = legalActions_.size();
      PlayerPower::AddExtraBuilds(PowerOf(p), *this, p);
      if (legalActions_.size() != count) Deduplicate(legalActions_);
    }
    return true;
  }
  return false;
}

bool GameState::ServedPlainRebuild() {
  // As PlainRebuild, for the flag bits and the climb mark the shortcuts also
  // serve: a climb mark only bars the climbs of the others; a worker ban or
  // the marker rule takes a worker's steps away; the build restriction and
  // the pass come after the moves or builds, as in the general rebuild.
  const int p = CurrentPlayer;
  const PowerId id = PowerIdOf(p);
  const int f = PlayerFlags[U(p)];
  if ((PlayerFlags[0] & ~game_flags::kClimbMark) != game_flags::kNoSharedToken) return false;
  if (Phase->Is(PhaseId::MOVE) && ActiveCell < 0 && plain_powers::StepsLikePlainNow(id, f) &&
      (f & ~plain_powers::kMovePhaseFlagBits) == 0) {
    PrepareMoveContext(p);
    const TurnPhase& next = PhaseById(PhaseId::BUILD);
    for (int cell : WorkerCells[U(p)]) {
      if (cell < 0) continue;
      if (MoveOptions.WorkerBanCheck && WorkerBanned(p, CellCodec::WorkerSlot(Cells[U(cell)]))) continue;
      if ((f & player_flags::kFlankBan) != 0 && IsFlankedByMarkers(p, cell)) continue;
      AddPlainSteps(p, cell, next);
    }
    if (id != PowerId::PLAIN) PlayerPower::AddExtraMoves(PowerOf(p), *this, p);
    FinishPlainRebuild(p);
    return true;
  }
  if (Phase->Is(PhaseId::BUILD) && ActiveCell >= 0 &&
      (plain_powers::BuildPhaseLikePlain(id) || BuildCaseIdleNow(p, ActiveCell)) &&
      (f & ~plain_powers::kBuildPhaseFlagBits) == 0 && PlainBuildContext(p, ActiveCell)) {
    AddPlainBuilds(ActiveCell, true, PhaseById(PhaseId::END_TURN));
    if (id != PowerId::PLAIN) {
      const std::size_t count = legalActions_.size();
      PlayerPower::AddExtraBuilds(PowerOf(p), *this, p);
      if (legalActions_.size() != count) Deduplicate(legalActions_);
    }
    FinishPlainRebuild(p);
    return true;
  }
  return false;
}

void GameState::FinishPlainRebuild(int p) {
  if ((PlayerFlags[U(p)] & player_flags::kBuildNearHolder) != 0) RestrictBuildsNearHolder(p);
  if (PassAllowed(p) && &PlayerPower::StartPhase(PowerOf(p), *this, p) == Phase) AddPassAction(p);
}

void GameState::GenerateLegalActions(int p) {
  const TurnPhase& phase = *Phase;
  const PowerDefinition& d = PowerOf(p);
  if (phase.IsPlacement()) AddPlacements(p);
  if (phase.IsMove()) {
    AddWorkerMoves(p, NextPhaseOf(phase));
    PlayerPower::AddExtraMoves(d, *this, p);
  }
  if (phase.IsBuild()) {
    AddWorkerBuilds(p, ActiveCell, true, NextPhaseOf(phase));
    std::size_t count = legalActions_.size();
    PlayerPower::AddExtraBuilds(d, *this, p);
    if (legalActions_.size() != count) Deduplicate(legalActions_);
    // DRILL's build beside the opposing worker it moved: where that worker
    // leaves nothing to build on, the turn ends rather than the holder
    // being left to resign.
    if (legalActions_.empty() && phase.Is(PhaseId::LAST_BUILD) && d.Is(PowerId::DRILL)) AddEndTurnAction();
  }
  int flags = PlayerFlags[U(p)];
  if ((flags & player_flags::kBuildNearHolder) != 0) RestrictBuildsNearHolder(p);
  if (PassAllowed(p) && &PlayerPower::StartPhase(d, *this, p) == Phase) AddPassAction(p);

  // A phase given a case here is added to kPhasesWithOwnActions too.
  if ((kPhasesWithOwnActions >> phase.IdValue() & 1) == 0) return;
  switch (phase.Id()) {
    case PhaseId::SPEND_COUNTER: {
      int v = Counter(p);
      std::int64_t key = PositionKey ^ Keys->CounterKeys[U(p)][U(v)] ^
                         Keys->CounterKeys[U(p)][U(v - 3)];
      legalActions_.push_back(Pool().Make<CounterStepAction>(key, -3, texts::kSpendCounterText,
                                                            &PhaseById(PhaseId::SWITCH_WORKER)));
      AddEndTurnAction();
      break;
    }
    case PhaseId::OPTIONAL_BUILD:
      AddEndTurnAction();
      break;
    case PhaseId::PLACE_TOKEN:
      AddTokenPlacements(p);
      break;
    case PhaseId::TOKEN_CHOICE:
      AddChoicePairActions(p);
      break;
    case PhaseId::TOKEN_MOVE:
      AddRecordMoveAction(p);
      break;
    case PhaseId::TOKEN_RETURN:
      AddRecordReturnAction(p);
      break;
    case PhaseId::SETUP_CHOICE:
      if (WorkerCells[1][0] == -1) {
        PlayerPower::AddFirstPlacementActions(d, *this, p);
      } else {
        PlayerPower::AddPlacementActions(d, *this, p);
      }
      break;
    case PhaseId::RETURN_PLACEMENT:
      AddReturnPlacements(p);
      break;
    case PhaseId::LOWER_BLOCK:
      AddLowerNextToOther(p, OtherWorkerCell(p, ActiveCell));
      break;
    case PhaseId::LOWER_UNDER_WORKER:
      AddEndTurnAction();
      AddLowerUnderWorkers(p, false);
      break;
    case PhaseId::PLACE_MARKER:
      AddMarkerPlacements(p, ActiveCell);
      break;
    case PhaseId::SHIFT_MARKER:
      AddMarkerShifts(p);
      break;
    case PhaseId::MOVE_SHARED_TOKEN:
      AddSharedTokenMoves(p);
      break;
    case PhaseId::MOVE_OPPONENTS:
      AddOpposingWorkerMoves(p);
      break;
    case PhaseId::SWAP_WORKERS:
      AddEndTurnAction();
      AddSwaps(p, false);
      break;
    case PhaseId::REMOVE_WORKER:
      AddEndTurnAction();
      AddRemoveHighNeighbour(p, false);
      break;
    case PhaseId::REMOVE_ANY_WORKER:
      AddWorkerRemovals(p);
      break;
    case PhaseId::PLACE_TOKEN_LOW:
      AddLowestTokenPlacements();
      break;
    case PhaseId::MOVE_DOME:
      AddPhaseAction(false, PhaseById(PhaseId::BUILD));
      AddDomeMoves(false, Counter(p));
      break;
    case PhaseId::PLACE_TOKEN_NEAR:
      AddNearTokenPlacements(p);
      break;
    default:
      break;
  }
}

void GameState::AddEliminationAction() {
  legalActions_.push_back(Pool().Make<EliminationAction>(PositionKey ^ SideToggle()));
}

bool GameState::PassAllowed(int p) const {
  if ((PlayerFlags[U(p)] & player_flags::kTowerTokenPass) == 0) return false;
  const PowerDefinition* holder = &PowerDefinition::ById(PowerId::HOURGLASS);
  for (int i = 1; i <= PlayerCount; ++i) {
    if (i == p || Powers[U(i)] != holder) continue;
    return Counter(i) != 0;
  }
  return false;
}

void GameState::AddPassAction(int p) {
  std::int64_t key = PositionKey ^ Keys->SideKeys[U(p)] ^ Keys->SideKeys[U(NextPlayer())];
  legalActions_.push_back(Pool().Make<PassAction>(key));
}

void GameState::RestrictBuildsNearHolder(int p) {
  int h = -1;
  const PowerDefinition* holder = &PowerDefinition::ById(PowerId::MAGNET);
  for (int i = 1; i <= PlayerCount; ++i) {
    if (i != p && Powers[U(i)] == holder) h = i;
  }
  if (h < 0) return;
  // The cells next to the holder's workers, as a bit set.
  std::uint32_t near = 0;
  for (int w : WorkerCells[U(h)]) {
    if (w >= 0) near |= static_cast<std::uint32_t>(BoardTables::NeighbourMask[U(w)]);
  }
  bool any = false;
  bool all = true;
  for (const GameAction* action : legalActions_) {
    if (!IsBuildClass(action->Class())) continue;
    bool m = ((near >> static_cast<const TargetCellAction*>(action)->Cell) & 1u) != 0;
    any = any || m;
    all = all && m;
  }
  if (!any || all) return;
  // Keep the other actions and the builds next to the holder, in order.
  std::size_t kept = 0;
  for (const GameAction* action : legalActions_) {
    if (IsBuildClass(action->Class()) &&
        ((near >> static_cast<const TargetCellAction*>(action)->Cell) & 1u) == 0) {
      continue;
    }
    legalActions_[kept++] = action;
  }
  legalActions_.resize(kept);
}

}  // namespace rules
