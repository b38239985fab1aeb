// The builds of one worker after its move: a block on each neighbouring cell
// below level 3 and a dome on each neighbouring level-3 cell, with the phase
// each build leads to; the power switch at the start changes the parameters.
#include <bit>
#include <cstdint>

#include "classlib/errors.h"
#include "rules/game_state.h"
#include "rules/generation/plain_powers.h"
#include "rules/powers/power_definition.h"

namespace rules {

namespace {
// Lists the builds one worker can make and gives each its position key and next phase.
// GenerateWorkerBuilds first tries the short path: PlainBuildContext decides whether nothing
// special applies, and AddPlainBuilds then makes the list. Otherwise the power switch fills a
// BuildParameters, and one of two loops turns it into actions, the first for simple parameters and
// the second for the rest. The order of the actions matters, because moves are stored and replayed
// by their index, so a change here must keep the order the compact lists use.
std::size_t U(int v) { return static_cast<std::size_t>(v); }

// What the power switch decides and the loops read. The targets and both phases have no initial
// value, so GenerateWorkerBuilds sets them before its switch; a case then changes only what
// differs from a plain build.
struct BuildParameters {
  // The cells to build on.
  const int* targets;
  int targetCount;
  // Keeps only a pointer and a length, so the list must outlive this object. The callers here pass
  // entries of the board tables.
  void SetTargets(const TargetList& list) {
    targets = list.begin();
    targetCount = list.size();
  }
  void AllCells() {
    targets = BoardTables::CellIndices.data();
    targetCount = KeyTables::kCells;
  }
  const TurnPhase* blockPhase;
  const TurnPhase* domePhase;
  bool domesAnywhere = false;
  bool blocksAllowed = true;
  // Read only while neighbourOverride is set, since -1 must not index the adjacency table.
  int neighbourCell = -1;
  bool neighbourOverride = false;
  bool exclusion = false;
  int excludedCell = -1;
};

void SetBoth(BuildParameters& b, PhaseId id) {
  b.blockPhase = b.domePhase = &PhaseById(id);
}

}  // namespace

// Tells whether the power's case would leave the plain parameters untouched, which lets the short
// path and the compact lists serve it. It must change together with the switch below. A false
// answer only costs the longer path, as for WREN with counter 3 and no second worker.
bool GameState::BuildCaseIdleNow(int p, int w) const {
  if (!Phase->Is(PhaseId::BUILD) || w != ActiveCell || w < 0) return false;
  const int flags = PlayerFlags[U(p)];
  const int counter = flags & kCounterMask;
  const bool powerUsed = (flags & kPowerFlag) != 0;
  // Each case as the switch of GenerateWorkerBuilds reads it for this build.
  switch (PowerIdOf(p)) {
    case PowerId::WREN:
      return counter != 3;
    case PowerId::ABACUS:
      return counter < 3;
    // The reverse of the case's test: with counter 0 on the ground a build leads to another one,
    // so only then is the case active.
    case PowerId::CYCLONE:
      return counter != 0 || HeightAt(w) != 0;
    case PowerId::BEACON:
      return counter < KeyTables::kCells && CellCodec::WorkerOwner(Cells[U(counter)]) != p;
    case PowerId::FLARE:
      return counter < KeyTables::kCells && CellCodec::HasWorker(Cells[U(counter)]);
    case PowerId::QUARRY:
    case PowerId::DROUGHT:
    case PowerId::MAGPIE:
    case PowerId::PANGOLIN:
    case PowerId::QUAIL:
      return powerUsed;
    case PowerId::LEVER:
      return (flags & 0x1) == 0;
    // The first line has already required the BUILD phase and the moved worker. OSPREY differs
    // only in REPEAT_BUILD, and TRESTLE forbids blocks only to a worker that did not move.
    case PowerId::OSPREY:
    case PowerId::TRESTLE:
      return true;
    case PowerId::MALLET:
      return w != WorkerCells[U(p)][0];
    default:
      return false;
  }
}

// Every condition stands for something AddPlainBuilds does not test itself. The player must be the
// one to move because the keys and token tests there use CurrentPlayer. The climb mark is masked
// out since no build reads it, while an open interruption fails the comparison.
bool GameState::PlainBuildContext(int p, int w) const {
  int o = CellCodec::WorkerOwner(Cells[U(w)]);
  return PlainShortcuts() && p == CurrentPlayer &&
         (plain_powers::BuildsLikePlain(PowerIdOf(p)) || BuildCaseIdleNow(p, w)) &&
         (PlayerFlags[0] & ~game_flags::kClimbMark) == game_flags::kNoSharedToken &&
         (PlayerFlags[U(o)] & player_flags::kNoBlockNearHolder) == 0 &&
         (Cells[U(w)] & CellCodec::kFlag16) == 0;
}

// Expects PlainBuildContext to have passed. Each key is the current one with the old cell state
// taken out by XOR and the new one put in: a block on level 2 removes the key of state 2 and adds
// that of state 3.
void GameState::AddPlainBuilds(int w, bool unbound, const TurnPhase& phase) {
  const KeyTables& keys = *Keys;
  const int builder = unbound ? -1 : w;
  // The terms common to all targets. A named builder adds its worker key, so two workers building
  // on the same cell get different keys and neither is dropped as a duplicate.
  const std::int64_t base =
      PositionKey ^ (phase.Is(PhaseId::END_TURN) ? SideToggle() : 0) ^
      (builder != -1 ? keys.WorkerKeys[U(CurrentPlayer)][U(builder)] : 0);
  ActionPool& pool = Pool();
  for (int c : BoardTables::Neighbours[U(w)]) {
    const int word = Cells[U(c)];
    const int h = word & 7;
    if (h >= 4 || (word & CellCodec::kWorkerOwnerMask) != 0) continue;
    std::int64_t key = base ^ keys.CellKeys[U(h)][U(c)];
    if ((word & CellCodec::kTokenOwnerMask) != 0) {
      if (TokenBlocksFor(CurrentPlayer, c, false, true)) continue;
    }
    int token = CellCodec::TokenField(word) & 0xF;
    // A build removes the token on its cell, so the token's key has to leave as well.
    if (token != 0) key ^= keys.TokenKeys[U(token)][U(c)];
    if (h <= 2) {
      key ^= keys.CellKeys[U(h + 1)][U(c)];
      legalActions_.push_back(pool.Make<BuildBlockAction>(key, c, builder, &phase));
    } else {
      // A dome adds 4 to the height state, so one on level 3 gives 7.
      key ^= keys.CellKeys[7][U(c)];
      legalActions_.push_back(pool.Make<BuildDomeAction>(key, c, builder, &phase, &phase));
    }
  }
}

// The phase passed in is where an ordinary build leads; cases replace it for blocks, domes or
// both. With unbound set the actions name no builder. A case may return early when it has listed
// everything itself or the worker has nothing to build.
void GameState::GenerateWorkerBuilds(int p, int w, bool unbound, const TurnPhase& phase) {
  if (PlainBuildContext(p, w)) {
    AddPlainBuilds(w, unbound, phase);
    return;
  }
  const PowerDefinition& d = PowerOf(p);
  int flags = PlayerFlags[U(p)];
  int counter = flags & kCounterMask;
  BuildParameters b;
  b.SetTargets(BoardTables::Neighbours[U(w)]);
  b.blockPhase = b.domePhase = &phase;
  const PowerId id = d.Id();
  switch (id) {
    case PowerId::PLAIN:
      break;
    case PowerId::BEAVER:
      b.domesAnywhere = true;
      break;
    // Only the block phase changes: a dome still leads to the phase passed in, so the two kinds
    // can differ in whether they end the turn.
    case PowerId::THORN:
      b.blockPhase = &PhaseById(PhaseId::PLACE_TOKEN_NEAR);
      break;
    case PowerId::CHAIN:
      SetBoth(b, PhaseId::PLACE_TOKEN);
      break;
    case PowerId::BEACON:
      if (CellCodec::WorkerOwner(Cells[U(counter)]) == p) SetBoth(b, PhaseId::SHIFT_MARKER);
      break;
    case PowerId::FLARE:
      if (!CellCodec::HasWorker(Cells[U(counter)])) SetBoth(b, PhaseId::SHIFT_MARKER);
      break;
    case PowerId::FERRET:
      b.SetTargets(BoardTables::WrappedNeighbours[U(w)]);
      break;
    case PowerId::GECKO:
      SetBoth(b, PhaseId::PLACE_MARKER);
      break;
    case PowerId::MARTEN:
      SetBoth(b, PhaseId::PLACE_TOKEN_LOW);
      break;
    case PowerId::WREN:
      if (counter == 3 && OtherWorkerCell(CurrentPlayer, ActiveCell) >= 0) {
        SetBoth(b, PhaseId::SWITCH_AND_RESET);
      }
      break;
    case PowerId::ABACUS:
      // The threshold is also what SPEND_COUNTER relies on: it subtracts 3 and uses the result as
      // a table index, so counter 3 gives 0 but 2 would give -1.
      if (counter >= 3 && Phase->Is(PhaseId::BUILD) &&
          OtherWorkerCell(CurrentPlayer, ActiveCell) >= 0) {
        SetBoth(b, PhaseId::SPEND_COUNTER);
      }
      break;
    case PowerId::TORTOISE:
      b.blockPhase = &PhaseById(PhaseId::TOKEN_RETURN);
      break;
    case PowerId::IBEX:
      SetBoth(b, PhaseId::EXTRA_MOVE);
      break;
    case PowerId::QUARRY:
    case PowerId::DROUGHT:
      if ((flags & kPowerFlag) == 0) SetBoth(b, PhaseId::REMOVE_ANY_WORKER);
      break;
    case PowerId::OSPREY:
      // After "build again" only the other worker builds, once, with domes
      // anywhere; then the worker that moved builds as usual.
      if (Phase->Is(PhaseId::REPEAT_BUILD)) {
        if (w == ActiveCell) return;
        b.domesAnywhere = true;
        SetBoth(b, PhaseId::BUILD);
      }
      break;
    case PowerId::TRESTLE:
      b.blocksAllowed = w == ActiveCell;
      break;
    case PowerId::MALLET:
      // The worker in the first slot may dome at any level; if it did not move, it may build no
      // blocks. The other workers keep the plain rules.
      if (w == WorkerCells[U(p)][0]) {
        b.domesAnywhere = true;
        b.blocksAllowed = w == ActiveCell;
      }
      break;
    case PowerId::DRILL:
      // The build after the opposing worker's step is the turn's last.
      if (!Phase->Is(PhaseId::LAST_BUILD)) SetBoth(b, PhaseId::MOVE_OPPONENTS);
      break;
    case PowerId::GALE:
    case PowerId::BREEZE:
    case PowerId::SQUALL:
      SetBoth(b, PhaseId::MOVE_SHARED_TOKEN);
      break;
    case PowerId::CYCLONE:
      if (ActiveCell >= 0 && HeightAt(ActiveCell) == 0 && counter == 0) SetBoth(b, PhaseId::BUILD);
      break;
    case PowerId::MAGPIE: {
      const TurnPhase* q = (flags & kPowerFlag) == 0 ? &PhaseById(PhaseId::REPEAT_BUILD) : &phase;
      if (Phase->Is(PhaseId::REPEAT_BUILD)) {
        // Added before the builds, so ending the turn comes first in the list.
        AddEndTurnAction();
        b.AllCells();
        b.domesAnywhere = true;
        // The second build is the only one: block or dome, it ends the turn
        // (and uses the power).
        SetBoth(b, PhaseId::END_TURN);
      } else {
        b.blockPhase = b.domePhase = q;
      }
      break;
    }
    case PowerId::PANGOLIN:
      // With true the call only asks whether there is anything to lower. Without that answer the
      // build would lead to a phase whose sole choice is to end the turn.
      if ((flags & kPowerFlag) == 0 && AddLowerUnderWorkers(p, true)) {
        SetBoth(b, PhaseId::LOWER_UNDER_WORKER);
      }
      break;
    case PowerId::QUAIL:
      if ((flags & kPowerFlag) == 0 && AddRemoveHighNeighbour(p, true)) {
        SetBoth(b, PhaseId::REMOVE_WORKER);
      }
      break;
    case PowerId::HAMMER:
      if (AddSwaps(p, true)) SetBoth(b, PhaseId::SWAP_WORKERS);
      break;
    case PowerId::BELLOWS:
    case PowerId::SAW:
      // Counter 31 leads to another build. Any other value offers the end of the turn and leaves
      // cells out: with counter 12, BELLOWS may not build on cell 12, while SAW may not build on
      // any edge cell.
      if (counter == 31) {
        SetBoth(b, PhaseId::BUILD);
      } else {
        AddEndTurnAction();
        b.exclusion = true;
        b.excludedCell = counter;
      }
      break;
    case PowerId::AWL:
      // Counter 4 gives another build only if the other worker stands on the ground. Counter 1
      // offers the end of the turn, and a build keeps the phase passed in; other values offer the
      // end of the turn and lead to another build.
      if (counter != 4) {
        AddEndTurnAction();
        if (counter != 1) SetBoth(b, PhaseId::BUILD);
      } else {
        int other = OtherWorkerCell(p, w);
        if (other >= 0 && HeightAt(other) == 0) SetBoth(b, PhaseId::BUILD);
      }
      break;
    case PowerId::SCYTHE:
      AddEndTurnAction();
      // The mask ignores the lowest bit: counters 0 and 1 keep the phase passed in, 2 and above
      // lead to another build.
      if ((counter & 0x1E) != 0) SetBoth(b, PhaseId::BUILD);
      break;
    case PowerId::SICKLE: {
      int other = OtherWorkerCell(p, w);
      if (other < 0) break;
      b.neighbourCell = other;
      int count = 0;
      int last = -1;
      for (int n : BoardTables::Neighbours[U(other)]) {
        int h = HeightAt(n);
        if (h < 1 || h > 3 || CellCodec::HasWorker(Cells[U(n)]) || TokenBlocksFor(p, n, false, true)) {
          continue;
        }
        ++count;
        last = n;
      }
      // The count is of blocks beside the other worker that could be lowered now. With none, a new
      // block beside it creates one, so only builds there need LOWER_BLOCK. With a single one on
      // level 3, a dome on it would remove the only choice, hence the override for domes.
      if (count >= 2) {
        SetBoth(b, PhaseId::LOWER_BLOCK);
      } else if (count == 1) {
        SetBoth(b, PhaseId::LOWER_BLOCK);
        if (HeightAt(last) == 3) b.neighbourOverride = true;
      } else {
        b.neighbourOverride = true;
      }
      break;
    }
    case PowerId::TONGS:
      if (unbound && (flags & 0x10) != 0) {
        GenerateForUnusedWorkers(p);
        return;
      }
      break;
    case PowerId::VISE:
      // The calls below pass false for unbound, so this branch cannot be taken again for the same
      // builds.
      if (unbound && (flags & 0x1) == 0) {
        for (int cell : WorkerCells[U(p)]) {
          if (cell >= 0) AddWorkerBuilds(p, cell, false, PhaseById(PhaseId::BUILD));
        }
        return;
      }
      break;
    case PowerId::LEVER: {
      const TurnPhase* q = (flags & 0x1) != 0 ? &PhaseById(PhaseId::REPEAT_BUILD) : &phase;
      if (Phase->Is(PhaseId::REPEAT_BUILD)) {
        AddEndTurnAction();
        b.AllCells();
        b.domesAnywhere = true;
        // Once more means once: the extra build ends the turn.
        SetBoth(b, PhaseId::END_TURN);
      } else {
        b.blockPhase = b.domePhase = q;
      }
      break;
    }
    default:
      break;
  }

  // Unbound builds name no builder cell (TONGS and VISE reach here only so).
  int builder = unbound ? -1 : w;
  int o = CellCodec::WorkerOwner(Cells[U(w)]);
  int g = PlayerFlags[0];
  bool interruption = (g & game_flags::kInterruption) != 0;
  bool domeEnds;
  if (interruption) {
    // Otherwise a dome beside SICKLE's other worker would take END_TURN in place of
    // RETURN_PLACEMENT.
    b.neighbourOverride = false;
    domeEnds = Holds(p, PowerId::TERMITE)
                   ? counter == PowerDefinition::ById(PowerId::TERMITE).WorkerCount()
                   : true;
  } else {
    domeEnds = b.domePhase->Is(PhaseId::END_TURN);
  }
  const TurnPhase& interruptionPhase =
      interruption ? PhaseById(PhaseId::RETURN_PLACEMENT) : *b.domePhase;
  const bool blockEnds = b.blockPhase->Is(PhaseId::END_TURN);
  const bool banTest =
      (PlayerFlags[U(o)] & player_flags::kNoBlockNearHolder) != 0 && b.blocksAllowed;
  const bool twoLevels = Holds(p, PowerId::MOLE);
  const bool noLevel3Dome = (Cells[U(w)] & CellCodec::kFlag16) != 0;

  // The adders' keys, with the parts shared by every build of this call
  // worked out once.
  const KeyTables& keys = *Keys;
  // Each build applies the toggle only if its own kind ends the turn. For THORN with END_TURN
  // passed in, domes take it and blocks do not.
  const std::int64_t toggle = blockEnds || domeEnds ? SideToggle() : 0;
  const std::int64_t base =
      PositionKey ^ (builder != -1 ? keys.WorkerKeys[U(CurrentPlayer)][U(builder)] : 0);
  ActionPool& pool = Pool();

  // Most calls need none of the special rules below: a block on each free
  // cell under level 3, a dome on level 3; the same actions as the full loop.
  if (b.blocksAllowed && !b.domesAnywhere && !banTest && !b.exclusion && !b.neighbourOverride &&
      !twoLevels) {
    const std::int64_t blockBase = blockEnds ? base ^ toggle : base;
    const std::int64_t domeBase = domeEnds ? base ^ toggle : base;
    const TurnPhase* const blockPhase = b.blockPhase;
    const TurnPhase* const domePhase = b.domePhase;
    const TurnPhase* const domeInterruption = &interruptionPhase;
    // The targets free of domes and workers, as bits by position, found
    // without branches: which cells pass is hard to foresee.
    std::uint32_t open = 0;
    // Bits stand for places in the target list, not cells, so taking the lowest first keeps the
    // table's order. With targets 6, 7, 8 and a worker on 7, the mask is binary 101 and the loop
    // visits 6, then 8. The list must fit in 32 bits.
    for (int ti = 0; ti < b.targetCount; ++ti) {
      const int word = Cells[U(b.targets[ti])];
      open |= static_cast<std::uint32_t>((word & 7) < 4 && (word & CellCodec::kWorkerOwnerMask) == 0) << ti;
    }
    while (open != 0) {
      const int c = b.targets[std::countr_zero(open)];
      open &= open - 1;
      const int word = Cells[U(c)];
      const int h = word & 7;
      if ((word & CellCodec::kTokenOwnerMask) != 0 && TokenBlocksFor(p, c, false, true)) continue;
      std::int64_t cellTerm = keys.CellKeys[U(h)][U(c)];
      const int token = CellCodec::TokenField(word) & 0xF;
      if (token != 0) cellTerm ^= keys.TokenKeys[U(token)][U(c)];
      if (h <= 2) {
        const std::int64_t k = blockBase ^ cellTerm ^ keys.CellKeys[U(h + 1)][U(c)];
        legalActions_.push_back(pool.Make<BuildBlockAction>(k, c, builder, blockPhase));
      } else if (!noLevel3Dome) {
        const std::int64_t k = domeBase ^ cellTerm ^ keys.CellKeys[7][U(c)];
        legalActions_.push_back(
            pool.Make<BuildDomeAction>(k, c, builder, domePhase, domeInterruption));
      }
    }
    return;
  }

  // Takes the new height state as a parameter, so that blocks, raises and domes share one formula.
  auto key = [&](int c, int word, int h2, bool ends) {
    std::int64_t k = base ^ keys.CellKeys[U(word & 7)][U(c)] ^ keys.CellKeys[U(h2)][U(c)];
    if (ends) k ^= toggle;
    int token = CellCodec::TokenField(word) & 0xF;
    if (token != 0) k ^= keys.TokenKeys[U(token)][U(c)];
    return k;
  };
  auto block = [&](int c, int word, int h2, const TurnPhase& bp) {
    legalActions_.push_back(pool.Make<BuildBlockAction>(key(c, word, h2, blockEnds), c, builder, &bp));
  };
  auto dome = [&](int c, int word, int h2, const TurnPhase& ip) {
    legalActions_.push_back(
        pool.Make<BuildDomeAction>(key(c, word, h2, domeEnds), c, builder, b.domePhase, &ip));
  };

  // Tests the same cells in the same order as the short loop, with the extra rules applied per
  // cell. Several actions may come from one cell: the block first, then the raise or the low dome.
  for (int ti = 0; ti < b.targetCount; ++ti) {
    const int c = b.targets[ti];
    int word = Cells[U(c)];
    int h = word & 7;
    if (h >= 4 || (word & CellCodec::kWorkerOwnerMask) != 0) continue;
    if ((word & CellCodec::kTokenOwnerMask) != 0 && TokenBlocksFor(p, c, false, true)) continue;
    if (b.exclusion) {
      if (Holds(p, PowerId::BELLOWS) && c == b.excludedCell) continue;
      if (Holds(p, PowerId::SAW) && BoardTables::IsEdge[U(c)]) continue;
    }
    bool blockHere = b.blocksAllowed && !(banTest && NextToFogHolder(o, c));
    if (h <= 1) {
      if (blockHere) {
        const TurnPhase& bp =
            b.neighbourOverride && BoardTables::Adjacent[U(c)][U(b.neighbourCell)]
                ? PhaseById(PhaseId::LOWER_BLOCK)
                : *b.blockPhase;
        block(c, word, h + 1, bp);
        // Offered from level 0 or 1 only: from level 2 a rise of two would give state 4, which
        // means a dome.
        if (twoLevels) {
          legalActions_.push_back(pool.Make<RaiseCellAction>(key(c, word, h + 2, blockEnds), c, b.blockPhase));
        }
      }
      if (b.domesAnywhere) dome(c, word, h + 4, interruptionPhase);
    } else if (h == 2) {
      if (blockHere) block(c, word, 3, *b.blockPhase);
      if (b.domesAnywhere) dome(c, word, 6, interruptionPhase);
    } else if (!noLevel3Dome) {
      const TurnPhase& ip = b.neighbourOverride && BoardTables::Adjacent[U(c)][U(b.neighbourCell)]
                                ? PhaseById(PhaseId::END_TURN)
                                : interruptionPhase;
      dome(c, word, 7, ip);
    }
  }
}

// Collects the cells of opposing workers standing lower than a neighbouring worker of the player.
// A worker on the ground is skipped, as nothing is lower. A cell next to two of the player's
// workers can appear twice.
std::vector<int> GameState::LowerOpponentCells(int p) const {
  std::vector<int> cells;
  for (int a : WorkerCells[U(p)]) {
    if (a < 0) continue;
    int ha = HeightAt(a);
    if (ha <= 0) continue;
    for (int n : BoardTables::Neighbours[U(a)]) {
      int o = WorkerOwnerAt(n);
      if (o == 0 || o == p || HeightAt(n) >= ha) continue;
      if (TokenBlocksFor(p, n, false, true) || NextToFogHolder(p, n)) continue;
      cells.push_back(n);
    }
  }
  return cells;
}

// Bit i of the player's flags marks the worker in slot i as used. The workers are collected first
// because the phase depends on their number: with slots 0 and 1 on the board and bit 0 set, only
// slot 1 builds and its build ends the turn. With two left, each build leads to another, and with
// none the end of the turn is the only action added.
int GameState::GenerateForUnusedWorkers(int p) {
  int cells[WorkerRow::kCapacity];
  int n = 0;
  const WorkerRow& row = WorkerCells[U(p)];
  for (int i = 0; i < row.size(); ++i) {
    if (row[i] >= 0 && (PlayerFlags[U(p)] & (1 << i)) == 0) cells[n++] = row[i];
  }
  for (int i = 0; i < n; ++i) {
    AddWorkerBuilds(p, cells[i], false,
                    n == 1 ? PhaseById(PhaseId::END_TURN) : PhaseById(PhaseId::BUILD));
  }
  if (n == 0) AddEndTurnAction();
  return n;
}

}  // namespace rules
