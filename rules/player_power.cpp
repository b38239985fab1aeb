/*
 * Holds the turn rules that differ from power to power, as switches on the power's id whose
 * default branch is the ordinary rule. Many powers keep a small counter in the low five bits of
 * their player flags: SetUp gives it a first value, EndTurn advances or resets it, and the phase,
 * climb and text methods read it. The climb tests take a mutable state because they clear or set
 * move options and may set the active cell while they search. RunProbes needs a legal list that is
 * already built, and it covers the climbs that CanStepUp leaves undecided.
 */
#include "rules/player_power.h"

#include <limits>

#include "classlib/errors.h"
#include "rules/game_state.h"
#include "rules/powers/power_definition.h"
#include "rules/views/probe_views.h"

namespace rules {

namespace {

// Meant for comparisons such as "more than 1". Adding to it would overflow.
constexpr int kUnlimited = std::numeric_limits<int>::max();

// Whether some placed worker of the list has a legal single step up.
bool AnyStepUp(GameState& s, int player, const WorkerRow& cells) {
  // The flag stays cleared after the return, so a caller that still needs it must set it again.
  s.MoveOptions.MustStepUp = false;
  for (int a : cells) {
    if (a < 0) continue;
    for (int m : s.StepTargetsFrom(player, a)) {
      // The height is read at the cell that CheckStep returns, not at m, and -1 has to be ruled
      // out first because it is no cell.
      int f = s.CheckStep(player, a, m, kFreeTargetStep);
      if (f != -1 && s.HeightAt(a) < s.HeightAt(f)) return true;
    }
  }
  return false;
}

// An UPDRAFT player marked kStepUpByHolder gets the answer of the current player when that player
// holds LODESTONE. The call back into CanStepUp goes no deeper, since it returns here with
// LODESTONE's definition, which fails the UPDRAFT test.
bool CanStepUpPlain(const PowerDefinition& d, GameState& s, int player) {
  if (d.Id() == PowerId::UPDRAFT &&
      (s.PlayerFlags[static_cast<std::size_t>(player)] & player_flags::kStepUpByHolder) != 0) {
    int c = s.CurrentPlayer;
    const PowerDefinition& current = s.PowerOf(c);
    if (&current == &PowerDefinition::ById(PowerId::LODESTONE)) {
      return PlayerPower::CanStepUp(current, s, c);
    }
  }
  return AnyStepUp(s, player, s.WorkerCells[static_cast<std::size_t>(player)]);
}

}  // namespace

// How many actions a turn may hold. SLEET and THAW have no limit until their power flag is set,
// and then fall back to one.
int PlayerPower::ActionAllowance(const PowerDefinition& d, const GameState& s, int player) {
  switch (d.Id()) {
    case PowerId::MONSOON:
    case PowerId::CYCLONE:
      return 2;
    case PowerId::SLEET:
    case PowerId::THAW:
      return (s.PlayerFlags[static_cast<std::size_t>(player)] & GameState::kPowerFlag) != 0
                 ? 1
                 : kUnlimited;
    case PowerId::PLUMB:
    case PowerId::DRIZZLE:
    case PowerId::THUNDER:
    case PowerId::WHIRLWIND:
      return kUnlimited;
    default:
      return 1;
  }
}

const TurnPhase& PlayerPower::StartPhase(const PowerDefinition& d, GameState& s, int player) {
  switch (d.Id()) {
    case PowerId::TAPIR:
      // The flag is tested first, so a power already used skips the AddSpecialCellMoves call and
      // starts with the ordinary move phase.
      if ((s.PlayerFlags[static_cast<std::size_t>(player)] & GameState::kPowerFlag) == 0 &&
          s.AddSpecialCellMoves(player, true)) {
        return PhaseById(PhaseId::LEAD_MOVE);
      }
      return PhaseById(PhaseId::MOVE);
    case PowerId::THUNDER:
      return PhaseById(PhaseId::OPENING_MOVE);
    case PowerId::TORTOISE:
      return PhaseById(PhaseId::TOKEN_CHOICE);
    default:
      return PhaseById(PhaseId::MOVE);
  }
}

// Starting counters are or-ed into the flags, so they come out right only if the low bits are
// still zero. The records get their full length here: WEATHERVANE and LODESTONE have one entry per
// player.
void PlayerPower::SetUp(const PowerDefinition& d, GameState& s, int player) {
  int& flags = s.PlayerFlags[static_cast<std::size_t>(player)];
  switch (d.Id()) {
    case PowerId::TERMITE:
      flags |= d.StartWorkers();
      break;
    case PowerId::CHAIN:
      s.SetRecord(player, {0, 0});
      break;
    case PowerId::LANTERN:
      flags |= 3;
      break;
    case PowerId::GULL:
      // Only an unset current player is replaced, so a starting player chosen earlier keeps the
      // first turn.
      if (s.CurrentPlayer == 0) s.CurrentPlayer = player;
      break;
    case PowerId::GECKO:
      flags |= 31;
      break;
    case PowerId::TORTOISE:
      s.SetRecord(player, {kTortoiseRecord[0], kTortoiseRecord[1], kTortoiseRecord[2]});
      break;
    case PowerId::TAPIR:
      s.SetRecord(player, {0});
      break;
    case PowerId::WEATHERVANE:
      s.SetRecord(player, std::vector<int>(static_cast<std::size_t>(s.PlayerCount), 0));
      flags |= 31;
      break;
    case PowerId::BELLOWS:
    case PowerId::SAW:
    case PowerId::AWL:
    case PowerId::SCYTHE:
      // The end-of-turn rule doubles as the starting value: BELLOWS and SAW begin at 31, AWL at 4,
      // and SCYTHE goes from 0 to 1.
      EndTurn(d, s, player);
      break;
    case PowerId::GALE:
    case PowerId::BREEZE:
    case PowerId::SQUALL: {
      // Clearing and then or-ing gives the same cell however often it runs, so two of these powers
      // in one game still place a single shared token.
      int& cell = s.Cells[static_cast<std::size_t>(BoardTables::DirectionMarkCell[8])];
      cell = (cell & ~CellCodec::kHeightAndWorkerMask) | CellCodec::kSharedToken;
      break;
    }
    case PowerId::LODESTONE:
      s.SetRecord(player, std::vector<int>(static_cast<std::size_t>(s.PlayerCount), -1));
      break;
    default:
      break;
  }
}

namespace {

// Slides a pattern over the nine places where a 3 by 3 box fits on the 5 by 5 board. The shift k
// runs from 0 to 2 + 5 * 2 = 12, so offsets inside the first box (at most 12) end at cell 24, the
// last one. The first placement with all its cells blocked for p sets the result.
bool PatternWin(GameState& s, int p) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      int k = i + 5 * j;
      bool all = true;
      for (int offset : PlayerPower::kPatternOffsets) {
        if (!s.CellIsBlocked(p, offset + k)) {
          all = false;
          break;
        }
      }
      if (all) {
        s.Result = p;
        return true;
      }
    }
  }
  return false;
}

// Removes opposing workers that stand next to and lower than a worker of p, and raises their cells
// by one. With p at height 2, a neighbour at height 1 loses its worker and becomes height 2. A
// worker on the ground can crush nothing, so height 0 is skipped early.
void CrushBelow(GameState& s, int p) {
  const WorkerRow& row = s.WorkerCells[static_cast<std::size_t>(p)];
  for (int slot = 0; slot < row.size(); ++slot) {
    int w = row[slot];
    if (w < 0) continue;
    int h = s.HeightAt(w);
    if (h == 0) continue;
    for (int n : BoardTables::Neighbours[static_cast<std::size_t>(w)]) {
      int v = s.Cells[static_cast<std::size_t>(n)];
      int o = CellCodec::WorkerOwner(v);
      if (o == 0 || o == p || CellCodec::Height(v) >= h) continue;
      if (s.TokenBlocks(p, n) || s.NextToFogHolder(p, n)) continue;
      // The cell is rebuilt from its new height, the shared token and the two marks, so the worker
      // and anything else on it are dropped. The old value v is still needed below to find the
      // slot, because cell and worker list must change together.
      s.Cells[static_cast<std::size_t>(n)] =
          (CellCodec::Height(v) + 1) |
          (v & (CellCodec::kSharedToken | CellCodec::kMark1 | CellCodec::kMark2));
      s.WorkerCells[static_cast<std::size_t>(o)].Set(CellCodec::WorkerSlot(v), -1);
    }
  }
}

// Player p wins when an opposing worker stands exactly between the first two workers of p, as on
// cells 10, 11 and 12 of one row with the opponent on 11. Both workers must be on the board, and a
// token that blocks p on the middle cell prevents the win.
void EnclosureWin(GameState& s, int p) {
  const WorkerRow& row = s.WorkerCells[static_cast<std::size_t>(p)];
  if (row.size() < 2) return;
  int a = row[0];
  int b = row[1];
  if (a == -1 || b == -1 || s.PassAllowed(p)) return;
  for (int m : BoardTables::Neighbours[static_cast<std::size_t>(a)]) {
    if (BoardTables::CellBeyond[static_cast<std::size_t>(a)][static_cast<std::size_t>(m)] != b) continue;
    int o = s.WorkerOwnerAt(m);
    if (o != 0 && o != p && !s.TokenBlocks(p, m)) {
      s.Result = p;
      return;
    }
  }
}

void RemoveSharedToken(GameState& s) {
  int& g = s.PlayerFlags[0];
  int i = (g & game_flags::kSharedTokenField) >> game_flags::kSharedTokenShift;
  if (i > game_flags::kNoSharedTokenIndex) i = game_flags::kNoSharedTokenIndex;
  s.Cells[static_cast<std::size_t>(BoardTables::DirectionMarkCell[static_cast<std::size_t>(i)])] ^=
      CellCodec::kSharedToken;
  // The position field keeps a valid index (the centre) once the token is gone.
  g = (g & ~game_flags::kSharedTokenField) | game_flags::kNoSharedToken;
}

// Player e is left out by number, so the answer does not depend on whether its eliminated flag has
// been set yet.
bool OtherHolderInPlay(const GameState& s, int e, PowerId power) {
  for (int i = 1; i <= s.PlayerCount; ++i) {
    if (i == e || (s.PlayerFlags[static_cast<std::size_t>(i)] & GameState::kEliminated) != 0) continue;
    if (s.Holds(i, power)) return true;
  }
  return false;
}

}  // namespace

// Applies what a power does when its turn closes. This can end the game, as LYNX and KESTREL set
// the result here, so a caller has to look at the result afterwards.
void PlayerPower::EndTurn(const PowerDefinition& d, GameState& s, int player) {
  const int counter = s.Counter(player);
  switch (d.Id()) {
    case PowerId::LYNX:
      if (!s.PassAllowed(player)) PatternWin(s, player);
      break;
    case PowerId::WREN:
      // Counts its own turns 0 to 3. The fourth turn (with its bonus turn,
      // whose counter reads kWrenBonusTurn, or without one) starts the count
      // again, so the bonus comes every fourth turn.
      s.SetCounterBits(player, counter >= 3 ? 0 : counter + 1);
      break;
    case PowerId::SCYTHE:
      s.SetCounterBits(player, counter + 1);
      break;
    case PowerId::PANGOLIN: {
      if (s.ActiveCell == -1) break;
      // Clears the player's own tokens around the worker that was not active. With no active cell,
      // or no second worker on the board, the tokens stay.
      int other = s.OtherWorkerCell(player, s.ActiveCell);
      if (other < 0) break;
      for (int n : BoardTables::Neighbours[static_cast<std::size_t>(other)]) {
        int& w = s.Cells[static_cast<std::size_t>(n)];
        if (CellCodec::TokenOwner(w) == player) w &= ~CellCodec::kTokenMask;
      }
      break;
    }
    case PowerId::SALAMANDER:
      CrushBelow(s, player);
      break;
    case PowerId::ZEBU:
    case PowerId::TONGS:
    case PowerId::VISE:
    case PowerId::SLEET:
    case PowerId::THUNDER:
    case PowerId::CYCLONE:
      // The climb tests of ZEBU, TONGS, VISE and THUNDER answer no on a used counter, so this
      // reset opens them again for the next turn.
      s.SetCounterBits(player, 0);
      break;
    case PowerId::BELLOWS:
    case PowerId::SAW:
      s.SetCounterBits(player, 31);
      break;
    case PowerId::AWL:
      s.SetCounterBits(player, 4);
      break;
    case PowerId::KESTREL:
      EnclosureWin(s, player);
      break;
    default:
      break;
  }
}

void PlayerPower::OnEliminated(const PowerDefinition& d, GameState& s, int player) {
  switch (d.Id()) {
    case PowerId::OTTER:
      s.ClearClimbMark(player);
      break;
    case PowerId::GALE:
    case PowerId::SQUALL:
      if (!OtherHolderInPlay(s, player, PowerId::BREEZE)) RemoveSharedToken(s);
      break;
    case PowerId::BREEZE:
      if (!OtherHolderInPlay(s, player, PowerId::GALE)) RemoveSharedToken(s);
      break;
    default:
      break;
  }
}

// Gives an AND mask for cell values. -129 is ~128 and clears bit 7, -65 is ~64 and clears bit 6,
// and -1 has all bits set and changes nothing.
int PlayerPower::EliminationCellMask(const PowerDefinition& d) {
  switch (d.Id()) {
    case PowerId::SEXTANT:
      return -129;
    case PowerId::QUARRY:
      return -65;
    default:
      return -1;
  }
}


// Chooses the phase that follows a step from one cell to another. Powers without a rule here get
// the phase the caller passed as next.
const TurnPhase& PlayerPower::PhaseAfterMove(const PowerDefinition& d, GameState& s, int player,
                                             int from, int to, const TurnPhase& next) {
  switch (d.Id()) {
    case PowerId::TORTOISE:
      return CellCodec::HasToken(s.Cells[static_cast<std::size_t>(from)])
                 ? next
                 : PhaseById(PhaseId::TOKEN_MOVE);
    case PowerId::YAK:
      return s.AddDomeMoves(true, from) ? PhaseById(PhaseId::MOVE_DOME) : next;
    case PowerId::TONGS: {
      int placed = 0;
      for (int c : s.WorkerCells[static_cast<std::size_t>(player)]) placed += c != -1 ? 1 : 0;
      if (placed == 1) return PhaseById(PhaseId::OPTIONAL_BUILD);
      // The low three counter bits pick the entry, so the table needs eight of them. If the entry
      // e is 2, three workers on the board end the turn and any other number above one gives
      // another move. An entry of 0 falls through to the tests below.
      int e = d.CounterTable()[static_cast<std::size_t>(
          s.PlayerFlags[static_cast<std::size_t>(player)] & 7)];
      if (e != 0) return placed == e + 1 ? PhaseById(PhaseId::END_TURN) : PhaseById(PhaseId::MOVE);
      // While a step up is demanded, a first step that does not climb leads to the checked move.
      // From height 1 to 1 gives CHECKED_MOVE, and from 1 to 2 gives MOVE_OR_BUILD.
      if (s.MoveOptions.MustStepUp && !(s.HeightAt(from) < s.HeightAt(to))) {
        return PhaseById(PhaseId::CHECKED_MOVE);
      }
      return PhaseById(PhaseId::MOVE_OR_BUILD);
    }
    case PowerId::VISE: {
      const WorkerRow& row = s.WorkerCells[static_cast<std::size_t>(player)];
      // Bit 0 of the counter set, or fewer than two workers on the board, means no second move,
      // and the turn goes on with next.
      if ((s.PlayerFlags[static_cast<std::size_t>(player)] & 1) != 0 || row.size() < 2 ||
          row[0] == -1 || row[1] == -1) {
        return next;
      }
      if (s.MoveOptions.MustStepUp && !(s.HeightAt(from) < s.HeightAt(to))) {
        return PhaseById(PhaseId::CHECKED_MOVE);
      }
      return PhaseById(PhaseId::MOVE);
    }
    default:
      return next;
  }
}

// SLEET and THAW may go on even when their allowance has dropped to one, and THUNDER only once its
// counter has left zero although its allowance has no limit. That is why these are not left to the
// default comparison.
bool PlayerPower::MayContinueAfterMove(const PowerDefinition& d, const GameState& s, int player) {
  switch (d.Id()) {
    case PowerId::SLEET:
    case PowerId::THAW:
      return true;
    case PowerId::THUNDER:
      return s.Counter(player) != 0;
    case PowerId::IBEX:
      return s.Phase->Is(PhaseId::MOVE);
    default:
      return ActionAllowance(d, s, player) > 1;
  }
}

namespace {

// Powers with several steps a turn: some worker has a path that goes up.
bool CanStepUpInSeries(const PowerDefinition& d, GameState& s, int p) {
  s.MoveOptions.MustStepUp = false;
  for (int a : s.WorkerCells[static_cast<std::size_t>(p)]) {
    if (a < 0) continue;
    int n = s.GenerateWorkerMoves(p, a, true, nullptr, nullptr);
    if (n <= 0) continue;
    // Without a one-time power flag, one worker with a positive result is enough. With it, only a
    // result of 1 counts, and ExtraStepFlag is switched on before that test. Results of 2 and then
    // 1 give true, while 2 and then 3 give false with the flag left on.
    if ((d.Flags() & GameState::kPowerFlag) == 0) return true;
    s.MoveOptions.ExtraStepFlag = true;
    if (n < 2) return true;
  }
  return false;
}

// VISE: the two workers side by side one level apart, the lower able to
// climb onto the higher one's cell and the higher one able to step on.
bool PairStepUp(const PowerDefinition& d, GameState& s, int p) {
  if (s.Counter(p) != 0) return false;
  const WorkerRow& row = s.WorkerCells[static_cast<std::size_t>(p)];
  if (CanStepUpPlain(d, s, p)) return true;
  if (row.size() < 2) return false;
  int a = row[0];
  int b = row[1];
  if (a == -1 || b == -1 || !BoardTables::Adjacent[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)]) {
    return false;
  }
  int ha = s.HeightAt(a);
  int hb = s.HeightAt(b);
  // The levels must differ by exactly one: heights 1 and 2 go on, while 1 and 3 or two equal
  // heights fail.
  if (ha - hb != 1 && hb - ha != 1) return false;
  s.MoveOptions.MustStepUp = false;
  int hi = ha > hb ? a : b;
  int lo = ha > hb ? b : a;
  if (!s.StepAllowed(p, lo, hi, false, false)) return false;
  for (int m : s.StepTargetsFrom(p, hi)) {
    if (s.StepAllowed(p, hi, m, true, false)) {
      // Set only on success, and it names the higher worker, whose cell the lower one needs.
      s.ActiveCell = hi;
      return true;
    }
  }
  return false;
}

// Tries the plain steps first and runs the power's own generator only when none of them climbs.
// Passing the generator as a pointer lets four powers share this order.
bool PlainOr(const PowerDefinition& d, GameState& s, int p, bool (*generator)(GameState&, int, bool)) {
  if (CanStepUpPlain(d, s, p)) return true;
  s.MoveOptions.MustStepUp = false;
  return generator(s, p, true);
}

}  // namespace

// Tells whether the player could climb now. The answer can leave changes in the state: MustStepUp
// is cleared by the searches, and ActiveCell or ExtraStepFlag may be set.
bool PlayerPower::CanStepUp(const PowerDefinition& d, GameState& s, int player) {
  switch (d.Id()) {
    case PowerId::STOAT:
      return PlainOr(d, s, player, &PlayerPower::AddJumpMoves);
    case PowerId::VOLE:
      return PlainOr(d, s, player, &PlayerPower::AddSwapMoves);
    case PowerId::WALRUS:
      return PlainOr(d, s, player, &PlayerPower::AddPushMoves);
    case PowerId::ZEBU:
      if ((s.PlayerFlags[static_cast<std::size_t>(player)] & 1) != 0) return false;
      return PlainOr(d, s, player, &PlayerPower::AddForcedLeapMoves);
    case PowerId::TONGS:
      // Only the definition is borrowed from VISE. The counter and the workers read are still
      // those of this player.
      return PairStepUp(PowerDefinition::ById(PowerId::VISE), s, player);
    case PowerId::VISE:
      return PairStepUp(d, s, player);
    case PowerId::DRILL: {
      // ClimbTestPlayer, when set, names the player whose workers are tried, but the steps are
      // still checked as steps of this player.
      int t = s.ClimbTestPlayer != 0 ? s.ClimbTestPlayer : player;
      const WorkerRow& row = s.WorkerCells[static_cast<std::size_t>(t)];
      if (!s.Holds(t, PowerId::LANTERN)) return AnyStepUp(s, player, row);
      // A copy is masked, so the state's own row stays as it is. Workers hidden by a blocking
      // token become -1, which AnyStepUp skips.
      WorkerRow masked = row;
      for (int i = 0; i < row.size(); ++i) {
        if (row[i] < 0 || s.TokenBlocksFor(player, row[i], false, false)) masked.Set(i, -1);
      }
      return AnyStepUp(s, player, masked);
    }
    case PowerId::THUNDER:
      if (s.Counter(player) != 0) return false;
      return CanStepUpPlain(d, s, player);
    case PowerId::LODESTONE: {
      if (CanStepUpPlain(d, s, player)) return true;
      for (int i = 1; i <= s.PlayerCount; ++i) {
        if (i == player) continue;
        // The workers of each other player are tried as if this player moved them. The player's
        // own row is skipped because the plain test above has covered it.
        std::vector<int> cells = OtherWorkersMasked(s, player, i);
        WorkerRow row;
        row.Reset(static_cast<int>(cells.size()));
        for (std::size_t k = 0; k < cells.size(); ++k) row.Set(static_cast<int>(k), cells[k]);
        if (AnyStepUp(s, player, row)) return true;
      }
      return false;
    }
    default:
      // False here does not mean that no climb exists. RunProbes decides these cases with
      // StepUpView, so this test has to come before the searches below.
      if (StepUpByProbe(d, s, player)) return false;
      if (ActionAllowance(d, s, player) > 1) return CanStepUpInSeries(d, s, player);
      return CanStepUpPlain(d, s, player);
  }
}

// Tells whether the climb question is left to a probe. TAPIR does so in its lead move only. Others
// need the second flag, and if they have a one-time power flag, it must still be unused.
bool PlayerPower::StepUpByProbe(const PowerDefinition& d, const GameState& s, int player) {
  if (d.Id() == PowerId::TAPIR) return s.Phase->Is(PhaseId::LEAD_MOVE);
  if ((d.SecondFlags() & second_flags::kStepUpByProbe) == 0) return false;
  if ((d.Flags() & GameState::kPowerFlag) == 0) return true;
  return (s.PlayerFlags[static_cast<std::size_t>(player)] & GameState::kPowerFlag) == 0;
}

bool PlayerPower::ProbeAllowed(const PowerDefinition& d, const GameState& s) {
  if (d.Id() == PowerId::THUNDER) return s.Phase->Is(PhaseId::OPENING_MOVE);
  return true;
}

// The list has to be generated first, because RunProbes returns at once when none is built.
void PlayerPower::RebuildAndProbe(const PowerDefinition& d, GameState& s) {
  s.GenerateLegalActions(s.CurrentPlayer);
  RunProbes(d, s, s.CurrentPlayer, 0);
}

void PlayerPower::RunProbes(const PowerDefinition& d, GameState& s, int player, int mode) {
  // A state that carries the probe mark starts no probes of its own.
  if ((s.TurnFlags & PlayerView::kProbeMark) != 0) return;
  // An empty list has nothing to probe, and the probe would rebuild it from
  // the rebuild that called this hook.
  if (!s.LegalListBuilt()) return;
  // Both conditions below test this copy of the flags, so a change made by the first probe does
  // not alter whether kMustStepUp counts for the second. Both probes can run in one call, the link
  // claim first.
  const int flags = s.PlayerFlags[static_cast<std::size_t>(player)];
  if ((flags & GameState::kProbePending) != 0 && ProbeAllowed(d, s)) {
    LinkClaimView view(&s, player);
    view.ProbeOutcomeDetailed(mode);
  }
  if ((flags & player_flags::kMustStepUp) != 0 && StepUpByProbe(d, s, player)) {
    StepUpView view(&s, player);
    view.ProbeOutcomeDetailed(0);
  }
}

namespace {

namespace power_texts {
constexpr const char* kEliminated = "out of the game";
constexpr const char* kPowerFlagLabel = "power ";
constexpr const char* kPowerFlagStates[2] = {"ready", "used"};
constexpr const char* kSeparator = ", ";
constexpr const char* kClimbMark = "climbed last turn";
constexpr const char* kWorkersLeft = "workers to place: ";
constexpr const char* kTowerTokens = "tower tokens: ";
constexpr const char* kSaved = "saved: ";
constexpr const char* kToward = "toward ";
constexpr const char* kTokenToward = "token toward ";
constexpr const char* kLinkHeld = "held ";
constexpr const char* kLinkFrom = " from ";
constexpr const char* kPlaceMark = " to place a mark";
constexpr const char* kPlacePlumb = " to place a plumb mark";
constexpr const char* kPlaceBeacon = " to place the beacon";
constexpr const char* kChooseSeal = " to choose a worker to seal";
constexpr const char* kFirstWorker = " (first worker)";
constexpr const char* kWorkerOrder[2] = {" (first pair", " (second pair"};
constexpr const char* kWorkerSide[2] = {", left)", ", right)"};
constexpr const char* kTurnWords[2] = {" turn", " turns"};
}  // namespace power_texts

// Keeps the line up to the separator before the phase text, then appends.
void CutAndAppend(std::string& line, const TurnPhase& phase, const char* literal) {
  // The extra one is the separator. With the line "P1 move" and the phase text "move", k is 5 and
  // "P1" remains. A line shorter than k becomes empty, which avoids an unsigned wrap-around.
  std::size_t k = phase.Text().size() + 1;
  line = line.substr(0, line.size() >= k ? line.size() - k : 0) + literal;
}

}  // namespace

void PlayerPower::AdjustStatusText(const PowerDefinition& d, const GameState& s, int player,
                                   const TurnPhase& phase, std::string& line) {
  namespace t = power_texts;
  const bool setup = phase.Is(PhaseId::SETUP_CHOICE);
  const bool placement = phase.Is(PhaseId::PLACEMENT);
  const WorkerRow& row = s.WorkerCells[static_cast<std::size_t>(player)];
  switch (d.Id()) {
    case PowerId::COMPASS:
      if (setup) CutAndAppend(line, phase, t::kPlaceMark);
      break;
    case PowerId::PLUMB:
      if (setup) CutAndAppend(line, phase, t::kPlacePlumb);
      break;
    case PowerId::BEACON:
    case PowerId::FLARE:
      if (setup) CutAndAppend(line, phase, t::kPlaceBeacon);
      break;
    case PowerId::SEXTANT:
      if (setup) CutAndAppend(line, phase, t::kChooseSeal);
      break;
    case PowerId::NEWT:
    case PowerId::MALLET:
      if (placement && row.size() > 0 && row[0] == -1) line += t::kFirstWorker;
      break;
    case PowerId::SWARM:
      if (placement) {
        // The first free slot tells which worker comes next: slots 0 and 1 are the first pair, 2
        // and 3 the second, and odd slots are the right one. Slot 2 gives " (second pair, left)".
        int n = row.FirstFree();
        line += t::kWorkerOrder[n > 1 ? 1 : 0];
        line += t::kWorkerSide[n % 2 == 1 ? 1 : 0];
      }
      break;
    case PowerId::WEATHERVANE: {
      // Replaces the whole line, not just its end, and leaves it alone when there is no text.
      std::optional<std::string> kinds = s.ActionKindsText(false);
      if (kinds) line = *kinds;
      break;
    }
    case PowerId::SCYTHE:
      if (!placement) {
        int c = s.Counter(player);
        line += t::kWorkerOrder[0];
        line += std::to_string(c);
        line += t::kTurnWords[c == 1 ? 0 : 1];
      }
      break;
    default:
      break;
  }
}

// An eliminated player gets that text alone. Otherwise the power flag and the state text are
// joined, as in "power used, saved: 2", and the separator appears only when both parts exist.
std::string PlayerPower::DescribeForPlayer(const PowerDefinition& d, const GameState& s, int player) {
  namespace t = power_texts;
  int f = s.PlayerFlags[static_cast<std::size_t>(player)];
  if ((f & GameState::kEliminated) != 0) return t::kEliminated;
  std::string r;
  if ((d.Flags() & GameState::kPowerFlag) != 0) {
    r = std::string(t::kPowerFlagLabel) + t::kPowerFlagStates[(f & GameState::kPowerFlag) != 0 ? 1 : 0];
  }
  std::string state = StateText(d, s, player, f);
  if (!state.empty()) {
    if (!r.empty()) r += t::kSeparator;
    r += state;
  }
  return r;
}

// An empty result means there is nothing to show, and DescribeForPlayer then adds no separator.
std::string PlayerPower::StateText(const PowerDefinition& d, const GameState& s, int p, int f) {
  namespace t = power_texts;
  const int c = f & 31;
  switch (d.Id()) {
    case PowerId::OTTER:
      if (p == s.CurrentPlayer) return "";
      return (s.PlayerFlags[0] & game_flags::kClimbMark) == p ? t::kClimbMark : "";
    case PowerId::TERMITE:
      return t::kWorkersLeft + std::to_string(d.WorkerCount() - c);
    case PowerId::HOURGLASS:
      return t::kTowerTokens + std::to_string(c);
    case PowerId::ABACUS:
      return t::kSaved + std::to_string(c);
    case PowerId::WEATHERVANE:
      // 31 is the value given at set-up and stands for no direction, so it must not reach
      // DirectionName.
      if (c == 31) return "";
      return t::kToward + s.DirectionName(c);
    case PowerId::SCYTHE:
      // EndTurn has already added one for the coming turn, so the number shown off turn is one
      // lower. After set-up the counter is 1, which reads as 0 saved until the player's turn
      // comes.
      return t::kSaved + std::to_string(p == s.CurrentPlayer ? c : c - 1);
    case PowerId::GALE:
    case PowerId::BREEZE:
    case PowerId::SQUALL: {
      int i = (s.PlayerFlags[0] & game_flags::kSharedTokenField) >> game_flags::kSharedTokenShift;
      if (i >= game_flags::kNoSharedTokenIndex) return "";
      return t::kTokenToward + s.DirectionName(i);
    }
    case PowerId::DROUGHT: {
      // The player bound by this player's claim.
      int o = -1;
      for (int i = 1; i <= s.PlayerCount; ++i) {
        if (i != p && s.LinkClaimant(i) == p &&
            (s.PlayerFlags[static_cast<std::size_t>(i)] & GameState::kProbePending) != 0) {
          o = i;
          break;
        }
      }
      if (o < 1) return "";
      const std::vector<int>* record = s.Record(p);
      // A claim without a record is an error in the state, and throwing here keeps the read of
      // entry 0 below from going out of range.
      if (record == nullptr || record->empty()) {
        throw classlib::IndexOutOfRangeError("the link record of player " + std::to_string(p) + " is empty");
      }
      // One number packs the link: bits 0-2 are the bound player's worker slot, bits 3-5 this
      // player's slot, and bit 7 says held. For 0x8A that is slot 2 of the bound player, slot 1 of
      // this player, and held.
      int v = (*record)[0];
      std::string text = (v & 0x80) != 0 ? t::kLinkHeld : "";
      text += t::kToward;
      text += s.CellName(s.WorkerCells[static_cast<std::size_t>(o)].At(v & 7));
      text += t::kLinkFrom;
      text += s.CellName(s.WorkerCells[static_cast<std::size_t>(p)].At((v >> 3) & 7));
      return text;
    }
    default:
      return "";
  }
}

// Table 1 serves the powers not listed. The highest index used is 6, so SlotTables must hold at
// least seven tables.
const std::vector<int>& PlayerPower::WorkerSlotTable(const PowerDefinition& d) {
  const auto& tables = PowerDefinition::SlotTables();
  switch (d.Id()) {
    case PowerId::PANGOLIN:
      return tables[0];
    case PowerId::BEACON:
    case PowerId::FLARE:
      return tables[2];
    case PowerId::LANTERN:
      return tables[3];
    case PowerId::GECKO:
      return tables[4];
    case PowerId::TORTOISE:
      return tables[5];
    case PowerId::THORN:
      return tables[6];
    default:
      return tables[1];
  }
}

}  // namespace rules
