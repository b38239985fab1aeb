// Carrying one worker from a cell to another and everything the move itself
// triggers: the climb bits, the power rules that react to a move or to a
// displacement, the near-ban test at the arrival cell and the climb win.
#include "rules/apply/power_hooks.h"
#include "rules/game_state.h"
#include "rules/player_power.h"
#include "rules/powers/power_definition.h"

namespace rules {

namespace {
// A -1 would become a huge index here, so cells that may be -1 are tested before they reach U.
std::size_t U(int v) { return static_cast<std::size_t>(v); }
}  // namespace

// Puts token o on t, then takes one of three paths: a step runs the power rules and the win test,
// a displaced opposing worker runs the displacement rules and returns before that test, and a
// displaced own worker can win only if t is linked back to f. d is the cell whose height TIDE and
// WEDGE compare; e is the direction GULL looks along, negative for none.
void GameState::MoveWorker(int f, int o, int t, int d, int e, bool displaced) {
  const int c = CurrentPlayer;
  const int L = Cells[U(t)];
  const int p = CellCodec::WorkerOwner(o);
  const int j = CellCodec::WorkerSlot(o);
  // Both heights are the low three bits of values read before the write, so o must still carry the
  // height of the cell left.
  const int hf = o & 7;
  const int ht = L & 7;
  Cells[U(t)] = (L & ~CellCodec::kWorkerMask) | (o & CellCodec::kWorkerMask) |
                (o & CellCodec::kTravellingFlags);
  const int A = CellCodec::TokenField(Cells[U(t)]);
  // Must precede the power rules: ANT counts the mover at its new cell.
  WorkerCells[U(p)].Set(j, t);

  bool test = false;
  const PowerId id = PowerIdOf(c);
  // Most powers have no case below: one table entry tells which switch runs.
  const std::uint8_t hooks = power_hooks::Of(id);
  if (!displaced) {
    // A climb sets values 1 and 2, other steps just 1. The OR keeps an earlier climb recorded
    // through later steps.
    TurnFlags |= ht > hf ? 3 : 1;
    if ((hooks & power_hooks::kMoveBeforeBan) != 0) {
      switch (id) {
        case PowerId::TORTOISE: {
          const std::vector<int>& r = *PlayerRecords[U(c)];
          SetRecord(c, {r.at(0), r.at(1), r.at(2), j, f});
          break;
        }
        case PowerId::YAK:
          SetCounterBits(c, f);
          break;
        case PowerId::SLEET:
          // The first step sets bit 1; a further one finds it set and raises kPowerFlag instead.
          PlayerFlags[U(c)] |= (PlayerFlags[U(c)] & 1) != 0 ? kPowerFlag : 1;
          break;
        case PowerId::THUNDER:
          if (hf == ht && Counter(c) != BoardTables::CounterCap) SetCounterBits(c, Counter(c) + 1);
          break;
        case PowerId::LEVER:
          SetCounterBits(c, hf > ht ? 1 : 0);
          break;
        default:
          break;
      }
    }
    // Settled before the win test, because a bit left in NoBuildMask turns a win into elimination
    // further down. A barred worker that cannot continue loses at once.
    if ((PlayerFlags[U(p)] & player_flags::kNearBan) == 0 || NearBanAllowsAt(p, t)) {
      NoBuildMask &= ~(1 << j);
    } else if (!PlayerPower::MayContinueAfterMove(PowerOf(c), *this, c)) {
      EliminatePlayer(c);
      return;
    } else {
      NoBuildMask |= 1 << j;
    }
    if ((PlayerFlags[U(c)] & player_flags::kStepUpByHolder) != 0 && c == p) {
      for (int i = 1; i <= PlayerCount; ++i) {
        if ((PowerOf(i).Flags() & player_flags::kStepUpByHolder) == 0) continue;
        const std::vector<int>& r = *PlayerRecords[U(i)];
        // Compared first so that a writable record is requested only when the slot changes.
        if (r.at(U(c - 1)) != j) WritableRecord(i, true)[U(c - 1)] = j;
      }
    }
    const bool win = ht == 3 && hf < 3 && p == c;
    if ((hooks & power_hooks::kMoveAfterBan) == 0) {
      test = win;
    } else {
      switch (id) {
        case PowerId::HARE:
          // Dropping two levels also qualifies: from 3 to 1 the difference is 2.
          test = win || hf - ht > 1;
          break;
        case PowerId::OTTER:
          ClearClimbMark(c);
          if (hf < ht) PlayerFlags[0] |= c;
          test = win;
          break;
        case PowerId::ANT:
          if (win) {
            int count = 0;
            for (int w : WorkerCells[U(c)]) count += (w >= 0 && HeightAt(w) == 3) ? 1 : 0;
            // The climb counts only if a second own worker already stands at height 3.
            test = count >= 2;
          }
          break;
        case PowerId::TIDE:
          if (HeightAt(d) == hf + 2) PlayerFlags[U(c)] |= kPowerFlag;
          test = win;
          break;
        case PowerId::TROWEL: {
          const WorkerRow& row = WorkerCells[U(c)];
          int q = (j ^ 1) < row.size() ? row[j ^ 1] : -1;
          // The other worker must be adjacent and at the same height: height 1 with two players,
          // any height with three.
          test = win || (q != -1 && HeightAt(q) == ht && (ht == 1 || PlayerCount == 3) &&
                         BoardTables::Adjacent[U(t)][U(q)]);
          break;
        }
        case PowerId::GULL: {
          int n = e >= 0 ? BoardTables::NeighbourInDirection[U(e)][U(t)] : -1;
          if (n != -1) {
            int r = CellCodec::WorkerOwner(Cells[U(n)]);
            if (r != 0 && r != c && !TokenBlocksFor(c, n, false, true)) {
              int slot = CellCodec::WorkerSlot(Cells[U(n)]);
              ClearWorker(n);
              WorkerCells[U(r)].Set(slot, -1);
            }
          }
          test = win;
          break;
        }
        case PowerId::OWL:
          // The cell left gets c as its worker owner unless a token already has an owner there.
          if (CellCodec::TokenOwner(Cells[U(f)]) == 0) {
            Cells[U(f)] = (Cells[U(f)] & ~CellCodec::kWorkerMask) | c << 9;
          }
          test = win;
          break;
        case PowerId::TONGS:
          PlayerFlags[U(c)] |= 1 << j;
          test = win;
          break;
        case PowerId::VISE: {
          SetCounterBits(c, Counter(c) ^ 1);
          const WorkerRow& row = WorkerCells[U(c)];
          int q = (j ^ 1) < row.size() ? row[j ^ 1] : -1;
          if (q >= 0) ActiveCell = q;
          test = win;
          break;
        }
        case PowerId::WEDGE:
          // With d equal to t, a climb from 2 to 3 passes and one from 1 to 3 does not.
          test = win && HeightAt(d) == hf + 1;
          break;
        default:
          test = win;
          break;
      }
    }
  } else if (p != c) {
    if ((hooks & power_hooks::kDisplacing) == 0) return;
    switch (id) {
      case PowerId::TAPIR: {
        PlayerFlags[U(c)] |= kPowerFlag;
        const std::vector<int>* r = Record(c);
        int r0 = r != nullptr && !r->empty() ? (*r)[0] : 0;
        // Five bits per player: slot 1 of player 2 sets bit 5 * 1 + 1 = 6, value 64.
        SetRecord(c, {r0 | 1 << (5 * (p - 1) + j)});
        ActiveCell = -1;
        break;
      }
      case PowerId::WEATHERVANE: {
        WritableRecord(c, true).at(U(p - 1)) |= 1 << j;
        break;
      }
      case PowerId::ZEBU:
        PlayerFlags[U(c)] |= 1;
        ActiveCell = BoardTables::CellBetween[U(f)][U(t)];
        break;
      default:
        break;
    }
    return;
  } else {
    if (id == PowerId::VISE) {
      const WorkerRow& row = WorkerCells[U(c)];
      int q = (j ^ 1) < row.size() ? row[j ^ 1] : -1;
      if (q >= 0) ActiveCell = q;
    }
    if (LinkedCell(t, false) != f) return;
    Result = 0;
    // Unlike a step, this needs no lower start, so moving from 3 to 3 also qualifies.
    if (ht == 3) {
      test = true;
    } else if (Holds(c, PowerId::TROWEL)) {
      const WorkerRow& row = WorkerCells[U(c)];
      int q = (j ^ 1) < row.size() ? row[j ^ 1] : -1;
      test = q != -1 && HeightAt(q) == ht && (ht == 1 || PlayerCount == 3) &&
             BoardTables::Adjacent[U(t)][U(q)];
    }
  }
  if (!test) return;
  if (!StepWins(p, t, A)) return;
  // Reaching a winning cell while barred from building or with a broken link eliminates the mover
  // instead.
  if (NoBuildMask != 0 || LinkBroken(c)) {
    EliminatePlayer(c);
    PlayerFlags[U(CurrentPlayer)] &= ~kProbePending;
    return;
  }
  Result = p;
}

void GameState::StepWorker(int f, int o, int t, bool displaced) {
  MoveWorker(f, o, t, t, BoardTables::DirectionTo[U(f)][U(t)], displaced);
}

void GameState::StepAnyWorker(int f, int o, int t) {
  StepWorker(f, o, t, CellCodec::WorkerOwner(o) != CurrentPlayer);
}

// With two players the claimant is the opponent: 3 - 1 = 2 and 3 - 2 = 1.
int GameState::LinkClaimant(int player) const {
  if (PlayerCount == 2) return 3 - player;
  // Only the chaining power (DROUGHT) claims links; it is refused in
  // three-player games, so this serves hand-built positions only.
  return PlayerWithDefinition(player, PowerId::DROUGHT);
}

// Without a pending probe nothing is broken. Otherwise the claimant's first record entry names two
// workers: bits 3 to 5 its own slot, bits 0 to 2 the slot of a. The value 8 means slot 1 against
// slot 0. A missing record or worker counts as broken, as do workers that are not adjacent.
bool GameState::LinkBroken(int a) const {
  if ((PlayerFlags[U(a)] & kProbePending) == 0) return false;
  int b = LinkClaimant(a);
  if (b < 1 || b > PlayerCount || PlayerRecords[U(b)] == nullptr) return true;
  int r = PlayerRecords[U(b)]->at(0);
  if ((r & 0x80) != 0 && (PlayerFlags[U(a)] & kPowerFlag) == 0) return false;
  int u = WorkerCells[U(b)][(r >> 3) & 7];
  int v = WorkerCells[U(a)][r & 7];
  if (u == -1 || v == -1) return true;
  return !BoardTables::Adjacent[U(v)][U(u)];
}

}  // namespace rules
