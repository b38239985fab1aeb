// The actions a power gives its holder on top of the ordinary ones: set-up
// choices, extra moves after the ordinary moves and extra builds after the
// ordinary builds.
#include <array>
#include <initializer_list>

#include "classlib/errors.h"
#include "rules/game_state.h"
#include "rules/player_power.h"
#include "rules/powers/power_definition.h"

namespace rules {

namespace {
std::size_t U(int v) { return static_cast<std::size_t>(v); }

// The index is the variant number of a mark placement. The prefixes below live as long as the
// program, so the c_str() pointers handed to the actions stay valid.
constexpr const char* kMarkNames[2] = {"ring", "bar"};
// The placement texts' prefixes of the two marks, made once.
const std::string kMarkPrefixes[2] = {
    texts::kTokenOpen + std::string(kMarkNames[0]) + texts::kTokenClose,
    texts::kTokenOpen + std::string(kMarkNames[1]) + texts::kTokenClose};
constexpr const char* kCountUpText = "count up";
constexpr const char* kSaveText = "save one";
constexpr const char* kSpendTwoText = "spend two";
constexpr const char* kBuildAgainText = "build again";

const TurnPhase& P(PhaseId id) { return PhaseById(id); }

// XOR takes the old counter value's key out and puts the new one's in, so going from 3 to 4 gives
// row[3] ^ row[4] and an unchanged value gives 0. The mask keeps both indexes within 0 to 31.
std::int64_t CounterChange(const GameState& s, int p, int from, int to) {
  const auto& row = s.Keys->CounterKeys[U(p)];
  return row[U(from & 31)] ^ row[U(to & 31)];
}

// The powers with a case in AddExtraMoves / AddExtraBuilds below.
constexpr std::array<bool, kPowerCount> PowerSet(std::initializer_list<PowerId> powers) {
  std::array<bool, kPowerCount> table{};
  for (PowerId power : powers) table[IndexOf(power)] = true;
  return table;
}
// A power with a case in ExtraMovesOf but no entry here never reaches that case, because
// AddExtraMoves asks this table first. The table for builds has the same tie to ExtraBuildsOf.
constexpr std::array<bool, kPowerCount> kAddsExtraMoves =
    PowerSet({PowerId::STOAT, PowerId::RAVEN, PowerId::ABACUS, PowerId::IBEX, PowerId::TAPIR,
              PowerId::VOLE, PowerId::WALRUS, PowerId::YAK, PowerId::ZEBU, PowerId::WEATHERVANE,
              PowerId::SAPLING, PowerId::MIRROR, PowerId::PRISM, PowerId::ANVIL, PowerId::TONGS,
              PowerId::THUNDER, PowerId::LODESTONE});
constexpr std::array<bool, kPowerCount> kAddsExtraBuilds =
    PowerSet({PowerId::SPIDER, PowerId::ABACUS, PowerId::OSPREY, PowerId::TRESTLE, PowerId::MALLET,
              PowerId::RASP, PowerId::LATHE, PowerId::CYCLONE});
}  // namespace

void PlayerPower::AddFirstPlacementActions(const PowerDefinition& d, GameState& s, int p) {
  if (d.Id() != PowerId::WEATHERVANE) {
    s.AddPhaseAction(true, P(PhaseId::SETUP_NEXT));
    return;
  }
  const int v = s.Counter(p);
  for (int dir = 0; dir < 8; ++dir) {
    // From a counter of 31 the new value is the direction itself: 31 ^ 5 ^ 31 = 5.
    std::int64_t key = s.PositionKey ^ s.SideToggle() ^ CounterChange(s, p, v, v ^ dir ^ 31);
    s.AddLegalAction(s.MakeAction<DirectionChoiceAction>(key, dir, s.DirectionName(dir),
                                                                 &P(PhaseId::SETUP_NEXT)));
  }
}

// A power with several choices to make returns to SETUP_CHOICE after each, with the counter
// telling how far it has come; the last one leads to SETUP_NEXT.
void PlayerPower::AddPlacementActions(const PowerDefinition& d, GameState& s, int p) {
  const KeyTables& keys = *s.Keys;
  const int v = s.Counter(p);
  switch (d.Id()) {
    case PowerId::COMPASS:
    case PowerId::PLUMB: {
      // The counter grows by one per mark, so from 0 COMPASS places seven (0 to 6) and PLUMB five
      // (0 to 4). The side is toggled in the key only with the last.
      const bool last = v == (d.Id() == PowerId::COMPASS ? 6 : 4);
      const TurnPhase* next = last ? &P(PhaseId::SETUP_NEXT) : &P(PhaseId::SETUP_CHOICE);
      const std::int64_t base = s.PositionKey ^ (last ? s.SideToggle() : 0) ^ CounterChange(s, p, v, v + 1);
      for (int c = 0; c < KeyTables::kCells; ++c) {
        int w = s.Cells[U(c)];
        // COMPASS needs a cell without a worker, while PLUMB may mark an occupied one. Neither
        // puts a second mark on a cell, whichever variant lies there.
        if (d.Id() == PowerId::COMPASS && CellCodec::HasWorker(w)) continue;
        if ((w & (CellCodec::kMark1 | CellCodec::kMark2)) != 0) continue;
        for (int variant = 0; variant < 2; ++variant) {
          // Variant 1 has its own token keys, four rows further on: player 2 uses row 2 for the
          // first variant and row 6 for the second.
          s.AddLegalAction(s.MakeAction<PlaceTokenAction>(
              base ^ keys.TokenKeys[U(p + 4 * variant)][U(c)], c, variant,
              kMarkPrefixes[variant].c_str(), next));
        }
      }
      return;
    }
    case PowerId::BEACON:
    case PowerId::FLARE:
      for (int c = 0; c < KeyTables::kCells; ++c) {
        int w = s.Cells[U(c)];
        // A cell keeps one token: placing a second one there would merge
        // the two owners into a player number of nobody.
        if (CellCodec::HasWorker(w) || CellCodec::HasToken(w)) continue;
        // The cell's height key is exchanged for that of level 1, so the key counts the cell as
        // level 1 after the placement; if it is there already, the two terms cancel.
        std::int64_t key = s.PositionKey ^ s.SideToggle() ^ keys.TokenKeys[U(p)][U(c)] ^
                           keys.CellKeys[U(w & 7)][U(c)] ^ keys.CellKeys[1][U(c)];
        s.AddLegalAction(s.MakeAction<PlaceTokenAction>(key, c, &P(PhaseId::SETUP_NEXT)));
      }
      return;
    case PowerId::SEXTANT: {
      // The counter names the opponent who loses a worker. Counter 0 counts as 1, the holder is
      // stepped over, and a number past the last player wraps to the first opponent. With three
      // players and p = 2, counter 0 gives i = 1 and after = 3, so another choice follows; i = 3
      // gives after = 4, which makes it the last.
      int i = std::max(v, 1);
      if (i == p) ++i;
      if (i > s.PlayerCount) i = p == 1 ? 2 : 1;
      int after = i + 1 == p ? i + 2 : i + 1;
      const bool last = after > s.PlayerCount;
      for (int cell : s.WorkerCells[U(i)]) {
        if (cell < 0) continue;
        s.AddRemoveWorkerAction(p, cell, last, last ? P(PhaseId::SETUP_NEXT) : P(PhaseId::SETUP_CHOICE));
      }
      return;
    }
    default:
      s.AddPhaseAction(true, P(PhaseId::SETUP_NEXT));
      return;
  }
}

namespace {
// The body of PlayerPower::AddExtraMoves, out of line so that the powers that
// add nothing leave before any set-up.
[[gnu::noinline]] void ExtraMovesOf(const PowerDefinition& d, GameState& s, int p) {
  const KeyTables& keys = *s.Keys;
  const int v = s.Counter(p);
  const int flags = s.PlayerFlags[U(p)];
  const WorkerRow& row = s.WorkerCells[U(p)];
  switch (d.Id()) {
    case PowerId::STOAT:
      PlayerPower::AddJumpMoves(s, p, false);
      return;
    case PowerId::RAVEN:
      if (s.ActiveCell != -1) return;
      for (int t = 0; t < KeyTables::kCells; ++t) {
        if (s.HeightAt(t) != 7) continue;
        for (int w : row) {
          if (w < 0) continue;
          int hw = s.HeightAt(w);
          // A domed cell is stored as its level + 4, so the 7 looked for above is a dome on level
          // 3. The worker's key moves from w to t, and the cell it leaves gains a dome: level 2
          // becomes 6.
          std::int64_t key = s.PositionKey ^ keys.WorkerKeys[U(p)][U(w)] ^ keys.WorkerKeys[U(p)][U(t)] ^
                             keys.CellKeys[U(hw)][U(w)] ^ keys.CellKeys[U(hw + 4)][U(w)] ^
                             keys.CellKeys[7][U(t)] ^ keys.CellKeys[1][U(t)];
          s.AddLegalAction(s.MakeAction<SwapMoveAction>(
              key, w, t, s.MoveOptions.MustStepUp ? &P(PhaseId::CHECKED_MOVE) : &P(PhaseId::MOVE)));
        }
      }
      return;
    case PowerId::ABACUS:
      // The counter stops at 4. Counting up leads straight to LAST_BUILD without a move, so it is
      // not offered while a step up is compulsory. The same player goes on, hence no side toggle.
      if (!s.MoveOptions.MustStepUp && v <= 3) {
        s.AddLegalAction(s.MakeAction<CounterStepAction>(
            s.PositionKey ^ CounterChange(s, p, v, v + 1), 1, kCountUpText, &P(PhaseId::LAST_BUILD)));
      }
      return;
    case PowerId::IBEX:
      if (s.Phase->Is(PhaseId::EXTRA_MOVE)) s.AddEndTurnAction();
      return;
    case PowerId::TAPIR:
      if (s.Phase->Is(PhaseId::LEAD_MOVE)) s.AddSpecialCellMoves(p, false);
      return;
    case PowerId::VOLE:
      PlayerPower::AddSwapMoves(s, p, false);
      return;
    case PowerId::WALRUS:
      PlayerPower::AddPushMoves(s, p, false);
      return;
    case PowerId::YAK: {
      const TurnPhase& next = NextPhaseOf(*s.Phase);
      for (int e : row) {
        if (e < 0) continue;
        for (int m : s.StepTargetsFrom(p, e)) {
          // The worker on e steps onto m and pushes the dome there on to l, the next cell in line.
          // Only domes on level 1 or higher qualify (5 and up), and l has to exist and be
          // available.
          int l = BoardTables::CellBeyond[U(e)][U(m)];
          if (l == -1 || s.HeightAt(m) < 5 || s.CellUnavailable(p, l)) continue;
          int hm = s.HeightAt(m);
          int hl = s.HeightAt(l);
          // The dome's 4 leaves m and is added to l: heights 5 and 2 become 1 and 6.
          std::int64_t key = s.PositionKey ^ keys.WorkerKeys[U(p)][U(e)] ^ keys.WorkerKeys[U(p)][U(m)] ^
                             keys.CellKeys[U(hm)][U(m)] ^ keys.CellKeys[U(hm - 4)][U(m)] ^
                             keys.CellKeys[U(hl)][U(l)] ^ keys.CellKeys[U(hl + 4)][U(l)];
          s.AddLegalAction(s.MakeAction<DomeShiftAction>(key, e, m, l, &next));
        }
      }
      return;
    }
    case PowerId::ZEBU:
      if ((flags & 1) == 0) PlayerPower::AddForcedLeapMoves(s, p, false);
      return;
    case PowerId::WEATHERVANE: {
      if (s.ActiveCell == -1 && s.MoveOptions.MustStepUp) return;
      const std::vector<int>& r = *s.PlayerRecords.at(U(p));
      // The counter serves as a direction index below, and only 0 to 7 are directions.
      if (v > 7) throw classlib::IndexOutOfRangeError("direction " + std::to_string(v));
      for (int i = 1; i <= s.PlayerCount; ++i) {
        if (i == p) continue;
        const WorkerRow& other = s.WorkerCells[U(i)];
        for (int j = 0; j < other.size(); ++j) {
          int o = other[j];
          // Bit j of an opponent's record entry takes that opponent's worker j out of the choice.
          if ((r.at(U(i - 1)) & (1 << j)) != 0 || o < 0) continue;
          int t = BoardTables::NeighbourInDirection[U(v)][U(o)];
          if (t == -1 || s.TokenBlocksFor(p, o, false, false) || s.CellIsBlocked(p, t)) continue;
          s.AddMoveAction(o, t, false, true, &P(PhaseId::MOVE));
        }
      }
      // Once a worker is active, its builds join the same list, so the holder can either move
      // another opposing worker or build and end the turn.
      if (s.ActiveCell != -1) s.AddWorkerBuilds(p, -1, true, P(PhaseId::END_TURN));
      return;
    }
    case PowerId::SAPLING:
      if ((flags & GameState::kPowerFlag) != 0) return;
      for (int f : BoardTables::EdgeCells) {
        int w = s.Cells[U(f)];
        if (CellCodec::HasWorker(w) || (w & 7) != 0 || s.TokenBlocksFor(p, f, true, false)) continue;
        s.AddLegalAction(s.MakeAction<PlaceWorkerAction>(s.PlacementKey(f, true), f, &P(PhaseId::MOVE)));
      }
      return;
    case PowerId::MIRROR: {
      if ((flags & GameState::kPowerFlag) != 0) return;
      const TurnPhase* e = s.MoveOptions.MustStepUp ? &P(PhaseId::CHECKED_MOVE) : &P(PhaseId::MOVE);
      // The step-up flag is set but does not bind the moves yet. A block built beside a worker can
      // change that: a neighbour on the worker's own level 1 becomes 2, a step up. The phase after
      // the build then has to be CHECKED_MOVE.
      if ((flags & player_flags::kMustStepUp) != 0 && !s.MoveOptions.MustStepUp) {
        for (int g : row) {
          if (g < 0) continue;
          for (int n : BoardTables::Neighbours[U(g)]) {
            if (s.HeightAt(n) == s.HeightAt(g) && !CellCodec::HasWorker(s.Cells[U(n)])) e = &P(PhaseId::CHECKED_MOVE);
          }
        }
      }
      for (int g : row) {
        if (g >= 0) s.AddWorkerBuilds(p, g, false, *e);
      }
      return;
    }
    case PowerId::PRISM: {
      if ((flags & GameState::kPowerFlag) != 0) return;
      std::int64_t key = s.PositionKey;
      // One action lowers the whole board, so the key gathers the change of each cell that
      // qualifies. Ground level, a dome on the ground, the holder's own workers' cells and cells
      // blocked by a token stay as they are.
      for (int c = 0; c < KeyTables::kCells; ++c) {
        int w = s.Cells[U(c)];
        int h = w & 7;
        if (s.TokenBlocks(p, c) || h == 0 || h == 4 || CellCodec::WorkerOwner(w) == p) continue;
        // An undomed cell loses one level (3 to 2), a domed one just its dome (6 to 2).
        int lowered = h < 5 ? h - 1 : h - 4;
        key ^= keys.CellKeys[U(h)][U(c)] ^ keys.CellKeys[U(lowered)][U(c)];
      }
      s.AddLegalAction(s.MakeAction<LowerAllAction>(key));
      return;
    }
    case PowerId::ANVIL:
      // The early build leads to EXTRA_MOVE, so stopping in that phase keeps it from being offered
      // again.
      if (s.Phase->Is(PhaseId::EXTRA_MOVE) || s.MoveOptions.MustStepUp) return;
      for (int g : row) {
        if (g >= 0) s.AddWorkerBuilds(p, g, false, P(PhaseId::EXTRA_MOVE));
      }
      return;
    case PowerId::TONGS:
      if ((flags & 7) != 0 || s.MoveOptions.MustStepUp) return;
      s.GenerateForUnusedWorkers(p);
      return;
    case PowerId::THUNDER:
      if (!s.Phase->Is(PhaseId::OPENING_MOVE)) {
        // After the opening move the way on is the build phase; where the no-build mask is set or
        // the link is broken, elimination takes its place, so the player still has an action.
        if (s.NoBuildMask != 0 || s.LinkBroken(p)) {
          s.AddEliminationAction();
        } else {
          s.AddPhaseAction(false, P(PhaseId::BUILD));
        }
        return;
      }
      for (int e : row) {
        if (e < 0) continue;
        for (int m : s.StepTargetsFrom(p, e)) {
          // The opening step has to change level, up or down; a step between equal heights is not
          // offered.
          if (s.HeightAt(m) != s.HeightAt(e) && s.StepAllowed(p, e, m, true, false)) {
            s.AddMoveAction(e, m, false, false, &P(PhaseId::BUILD));
          }
        }
      }
      if (!s.MoveOptions.MustStepUp) s.AddPhaseAction(false, P(PhaseId::BUILD));
      return;
    case PowerId::LODESTONE:
      for (int i = 1; i <= s.PlayerCount; ++i) {
        if (i == p) continue;
        s.SetMoveOptions(i, s.InterruptFlags(p, i),
                         s.MoveOptions.MustStepUp ? P(PhaseId::CHECKED_MOVE) : P(PhaseId::MOVE));
        for (int e : PlayerPower::OtherWorkersMasked(s, p, i)) {
          if (e < 0 || s.TokenBlocks(p, e)) continue;
          s.GenerateWorkerSteps(p, e, P(PhaseId::BUILD));
        }
      }
      return;
    default:
      return;
  }
}
}  // namespace

bool PlayerPower::AddsExtraMoves(PowerId power) { return kAddsExtraMoves[IndexOf(power)]; }
bool PlayerPower::AddsExtraBuilds(PowerId power) { return kAddsExtraBuilds[IndexOf(power)]; }

void PlayerPower::AddExtraMoves(const PowerDefinition& d, GameState& s, int p) {
  if (kAddsExtraMoves[IndexOf(d.Id())]) ExtraMovesOf(d, s, p);
}

namespace {
// The body of PlayerPower::AddExtraBuilds, out of line so that the powers that
// add nothing leave before any set-up.
[[gnu::noinline]] void ExtraBuildsOf(const PowerDefinition& d, GameState& s, int p) {
  const int v = s.Counter(p);
  const WorkerRow& row = s.WorkerCells[U(p)];
  switch (d.Id()) {
    case PowerId::SPIDER: {
      if (row.size() < 2 || row[1] < 0) return;
      int a = row[1];
      // One bit per cell, and 25 cells fit an int. A cell beside two opposing workers is offered
      // once, and it is marked before the height test, so a rejected cell is not tested again.
      int seen = 0;
      for (int i = 1; i <= s.PlayerCount; ++i) {
        if (i == p) continue;
        for (int w : s.WorkerCells[U(i)]) {
          if (w < 0) continue;
          for (int b : BoardTables::Neighbours[U(w)]) {
            if ((seen & (1 << b)) != 0) continue;
            seen |= 1 << b;
            int h = s.HeightAt(b);
            if ((h == 1 || h == 2) && !s.CellUnavailable(p, b)) {
              s.AddMoveAction(a, b, true, true, &P(PhaseId::END_TURN));
            }
          }
        }
      }
      return;
    }
    case PowerId::ABACUS:
      if (v <= 3) {
        s.AddLegalAction(s.MakeAction<CounterStepAction>(
            s.PositionKey ^ s.SideToggle() ^ CounterChange(s, p, v, v + 1), 1, kSaveText,
            &P(PhaseId::END_TURN)));
        // Spending two (counter 3 becomes 1) hands over to the other worker, so one must be on the
        // board. The turn stays with p, so the key has no side toggle, unlike saving, which ends
        // the turn.
        if (v >= 2 && !s.Phase->Is(PhaseId::LAST_BUILD) && s.OtherWorkerCell(p, s.ActiveCell) >= 0) {
          s.AddLegalAction(s.MakeAction<CounterStepAction>(
              s.PositionKey ^ CounterChange(s, p, v, v - 2), -2, kSpendTwoText,
              &P(PhaseId::SWITCH_WORKER)));
        }
      }
      return;
    case PowerId::OSPREY:
      if (s.Phase->Is(PhaseId::BUILD)) {
        // Without this flag test, the way from BUILD to REPEAT_BUILD and back could be taken again
        // and again.
        if ((s.PlayerFlags[U(p)] & GameState::kPowerFlag) == 0) {
          s.AddLegalAction(
              s.MakeAction<BuildOptionAction>(s.PositionKey, kBuildAgainText, &P(PhaseId::REPEAT_BUILD)));
        }
      } else if (s.Phase->Is(PhaseId::REPEAT_BUILD)) {
        // One build of the other worker, then the worker that moved builds:
        // skipping leads to that build too, never past it.
        s.AddPhaseAction(false, P(PhaseId::BUILD));
        int other = s.OtherWorkerCell(p, s.ActiveCell);
        if (other >= 0) s.AddWorkerBuilds(p, other, true, P(PhaseId::BUILD));
      }
      return;
    case PowerId::TRESTLE:
      for (int w : row) {
        if (w >= 0 && w != s.ActiveCell) s.AddWorkerBuilds(p, w, true, P(PhaseId::END_TURN));
      }
      return;
    case PowerId::MALLET:
      if (row.size() > 0 && row[0] >= 0 && row[0] != s.ActiveCell) {
        s.AddWorkerBuilds(p, row[0], true, P(PhaseId::END_TURN));
      }
      return;
    case PowerId::RASP: {
      int c = s.ActiveCell;
      // The block goes under the active worker itself. Level 2 may become 3, but level 3 is out,
      // since the next piece there would be a dome.
      if (c < 0 || s.HeightAt(c) > 2 || s.NextToFogHolder(p, c)) return;
      std::int64_t key = s.BuildKey(c, s.HeightAt(c) + 1, -1, true);
      s.AddLegalAction(s.MakeAction<BuildBlockAction>(key, c, -1, &P(PhaseId::END_TURN)));
      return;
    }
    case PowerId::LATHE: {
      int c = s.ActiveCell;
      if (c < 0) return;
      for (int a : BoardTables::Neighbours[U(c)]) {
        // The target lies past a neighbour in a straight line; the neighbour itself is not tested.
        int x = BoardTables::CellBeyond[U(c)][U(a)];
        if (x == -1) continue;
        int w = s.Cells[U(x)];
        if (CellCodec::IsDomed(w) || CellCodec::HasWorker(w) || s.TokenBlocks(p, x)) continue;
        int h = w & 7;
        // Level 3 takes a dome, stored as 3 + 4 = 7, and lower levels go up by one. The fog-holder
        // test applies to blocks only, so a dome is offered without it.
        if (h == 3) {
          s.AddDomeAction(-1, x, 7, P(PhaseId::END_TURN), true, P(PhaseId::END_TURN));
        } else if (!s.NextToFogHolder(p, x)) {
          s.AddBlockAction(-1, x, h + 1, true, P(PhaseId::END_TURN));
        }
      }
      return;
    }
    case PowerId::CYCLONE:
      if (v != 0) s.AddEndTurnAction();
      return;
    default:
      return;
  }
}
}  // namespace

void PlayerPower::AddExtraBuilds(const PowerDefinition& d, GameState& s, int p) {
  if (kAddsExtraBuilds[IndexOf(d.Id())]) ExtraBuildsOf(d, s, p);
}

// With test set nothing is added, and the result tells whether some jump lands higher than it
// starts. Otherwise the jumps are added and the result is false whatever was found. The worker
// jumped over may belong to any player, the holder included.
bool PlayerPower::AddJumpMoves(GameState& s, int p, bool test) {
  for (int c : s.WorkerCells[U(p)]) {
    if (c < 0) continue;
    for (int m : s.StepTargetsFrom(p, c)) {
      if (!CellCodec::HasWorker(s.Cells[U(m)]) || s.TokenBlocks(p, m)) continue;
      int l = BoardTables::CellBeyond[U(c)][U(m)];
      int f = s.CheckStep(p, c, l, kAnyHeightStep);
      if (f == -1) continue;
      if (test) {
        if (s.HeightAt(c) < s.HeightAt(f)) return true;
      } else {
        s.AddMoveAction(c, l, false, false, &P(PhaseId::BUILD));
      }
    }
  }
  return false;
}

namespace {
// Swaps and pushes differ in where the opposing worker ends: on the vacated cell c for a swap, on
// the cell beyond m for a push, which must exist and be available. With test set it adds nothing
// and returns true at the first such move that climbs.
bool SwapOrPush(GameState& s, int p, bool test, bool push) {
  const KeyTables& keys = *s.Keys;
  const TurnPhase& next = NextPhaseOf(*s.Phase);
  for (int c : s.WorkerCells[U(p)]) {
    if (c < 0) continue;
    int h = s.HeightAt(c);
    for (int m : s.StepTargetsFrom(p, c)) {
      int o = CellCodec::WorkerOwner(s.Cells[U(m)]);
      if (o == 0 || o == p) continue;
      int b = c;
      if (push) {
        b = BoardTables::CellBeyond[U(c)][U(m)];
        if (b == -1) continue;
        if (test && !(h < s.HeightAt(m))) continue;
        if (s.CellUnavailable(p, b)) continue;
      }
      if (!s.StepAllowed(p, c, m, false, false)) continue;
      if (test) {
        if (push || h < s.HeightAt(m)) return true;
        continue;
      }
      // Player p goes from c to m and o from m to b. In a swap b is c, so the two workers trade
      // cells.
      std::int64_t key = s.PositionKey ^ keys.WorkerKeys[U(p)][U(c)] ^ keys.WorkerKeys[U(p)][U(m)] ^
                         keys.WorkerKeys[U(o)][U(m)] ^ keys.WorkerKeys[U(o)][U(b)];
      const GameAction* action =
          push ? static_cast<const GameAction*>(s.MakeAction<PushMoveAction>(key, c, m, b, &next))
               : static_cast<const GameAction*>(s.MakeAction<SwapMoveAction>(key, c, m, &next));
      s.AddStepAction(action, c, m, BoardTables::DirectionTo[U(c)][U(m)], false, &next);
    }
  }
  return false;
}
}  // namespace

bool PlayerPower::AddSwapMoves(GameState& s, int p, bool test) { return SwapOrPush(s, p, test, false); }

bool PlayerPower::AddPushMoves(GameState& s, int p, bool test) { return SwapOrPush(s, p, test, true); }

// An opposing worker next to g is moved over g to the cell on its far side. A test call adds
// nothing and asks whether such a leap would clear a cell one level up that g may then step onto.
bool PlayerPower::AddForcedLeapMoves(GameState& s, int p, bool test) {
  const TurnPhase* phase = s.MoveOptions.MustStepUp ? &P(PhaseId::CHECKED_MOVE) : &P(PhaseId::MOVE);
  bool free = false;
  // With free set, the leaping worker may stand at any height. Otherwise, and in a test, it must
  // stand exactly one level above g: for g on level 1 that is level 2, the step up its leap opens.
  if (!test) free = !s.MoveOptions.MustStepUp || s.LegalListBuilt();
  for (int g : s.WorkerCells[U(p)]) {
    if (g < 0) continue;
    int t = s.HeightAt(g);
    for (int w : BoardTables::Neighbours[U(g)]) {
      if (!free && s.HeightAt(w) != t + 1) continue;
      int o = s.WorkerOwnerAt(w);
      if (o == 0 || o == p || s.TokenBlocksFor(p, w, false, false)) continue;
      int e = BoardTables::CellBeyond[U(w)][U(g)];
      if (e == -1) continue;
      int we = s.Cells[U(e)];
      if ((we & 7) > 3 || CellCodec::HasWorker(we) || s.TokenBlocksFor(p, e, false, false)) continue;
      if (test) {
        if (s.StepAllowed(p, g, w, false, false)) return true;
        continue;
      }
      s.AddMoveAction(w, e, false, true, phase);
    }
  }
  return false;
}

// Works on a copy, so the state's row stays intact, and keeps the positions, so an index still
// names the same worker. Row {6, 12} with a record entry of 1 gives {6, -1}; callers have to skip
// the -1.
std::vector<int> PlayerPower::OtherWorkersMasked(const GameState& s, int p, int i) {
  const WorkerRow& row = s.WorkerCells[U(i)];
  std::vector<int> cells(row.begin(), row.end());
  const std::vector<int>* r = s.Record(p);
  // With no record, or one too short for player i, nothing is masked.
  if (r != nullptr && U(i - 1) < r->size()) {
    int masked = (*r)[U(i - 1)];
    if (masked >= 0 && U(masked) < cells.size()) cells[U(masked)] = -1;
  }
  return cells;
}

}  // namespace rules
