// The effects of the action codes that belong to player powers.
#include <algorithm>
#include <array>

#include "classlib/errors.h"
#include "rules/game_state.h"
#include "rules/powers/power_definition.h"

namespace rules {

namespace {
// Carries out the action codes of player powers on the current player's flag word, counter, record
// and workers, and on the cells. ApplyAction passes the action with its code; each case checks the
// class, changes the state and as a rule ends by setting the next phase. Cases that complete a
// tower return early when TowerCountWin reports a win, so that its END_TURN phase stands. Several
// cases reuse the low five bits of the flag word for a cell or direction instead of a count.
// Worker moves go through ClearWorker with StepWorker or MoveWorker, where the order matters.
std::size_t U(int v) { return static_cast<std::size_t>(v); }

// Actions of class none name their code themselves, so the class is compared before the cast; a
// mismatch throws before the case has changed anything.
template <class T>
const T& As(const GameAction& action, ActionClass expected) {
  if (action.Class() != expected) {
    throw classlib::InvalidCastError("the action does not have the class of its code");
  }
  return static_cast<const T&>(action);
}

// Takes one block or a dome away: a dome on the ground stays.
int LoweredHeight(int h) { return h < 5 ? h - 1 : h - 4; }
}  // namespace

void GameState::ApplyPowerAction(const GameAction& action, int code) {
  const int c = CurrentPlayer;
  // An alias of the word that SetCounterBits writes, so counter and flag changes in one case act
  // on the same value.
  int& flags = PlayerFlags[U(c)];
  switch (code) {
    case codes::kPass:
      As<PassAction>(action, ActionClass::kPass);
      Phase = &PhaseById(PhaseId::QUIET_END);
      SpendTowerToken(c);
      // Runs after the phase is set: a win replaces QUIET_END with END_TURN, and the result needs
      // no check because nothing below touches the phase.
      TowerCountWin();
      if (Holds(c, PowerId::OTTER)) ClearClimbMark(c);
      return;
    case codes::kSwitchChoice: {
      const auto& a = As<SwitchChoiceAction>(action, ActionClass::kSwitchChoice);
      if (a.AnySet()) {
        const std::vector<int>& r = *PlayerRecords.at(U(c));
        // Copied out so the steps below work from the old values. Entries 0 and 1 are the cells
        // the two workers return to, entry 2 the marked block; -1 means used up.
        const std::array<int, 3> rec = {r.at(0), r.at(1), r.at(2)};
        std::array<int, 3> n = rec;
        if (a.LowerSwitch) {
          int& cell = Cells.at(U(rec[2]));
          // Token and height are cleared together, then the height goes back one lower, 2 to 1,
          // and never below 0.
          cell = (cell & ~(CellCodec::kTokenMask | CellCodec::kHeightMask)) |
                 std::max((cell & 7) - 1, 0);
          n[2] = -1;
        }
        for (int i = 0; i < 2; ++i) {
          if (!a.WorkerSwitches[U(i)]) continue;
          int from = WorkerCells[U(c)].At(i);
          StepWorker(from, Cells.at(U(from)), rec[U(i)], true);
          ClearWorker(from);
          // The token goes only after the worker has stepped back onto its cell, and the -1 below
          // stops it from being used again.
          Cells.at(U(rec[U(i)])) &= ~CellCodec::kTokenMask;
          n[U(i)] = -1;
        }
        SetRecord(c, {n[0], n[1], n[2]});
      }
      Phase = &PhaseById(PhaseId::MOVE);
      return;
    }
    case codes::kMarkerSetup: {
      const auto& a = As<MarkerSetupAction>(action, ActionClass::kMarkerSetup);
      // The old token is cleared first, so a marker set again on the same cell does not mix its
      // old and new bits. Player 2 with value 3 adds 2 << 9 and 3 << 11, together 7168.
      if (a.OldCell != -1) Cells.at(U(a.OldCell)) &= ~CellCodec::kTokenMask;
      Cells.at(U(a.NewCell)) |= c << 9 | a.MarkerValue << 11;
      WritableRecord(c, false).assign(a.Record.begin(), a.Record.end());
      Phase = a.NextPhase;
      return;
    }
    case codes::kRemoval: {
      const auto& a = As<RemovalAction>(action, ActionClass::kRemoval);
      const int t = a.Cell;
      const int w = Cells.at(U(t));
      switch (PowerIdOf(c)) {
        case PowerId::SEXTANT: {
          Cells[U(t)] |= CellCodec::kFlag16;
          int o = CellCodec::WorkerOwner(w);
          // Stores the player number after the worker's owner, skipping the current player: for
          // player 2, an owner of 1 gives 3.
          SetCounterBits(c, o + 1 == c ? o + 2 : o + 1);
          break;
        }
        case PowerId::QUARRY:
          Cells[U(t)] |= CellCodec::kFlag15;
          flags |= kPowerFlag;
          break;
        case PowerId::YAK: {
          // The old tower is taken off the count before the new one is added, so TowerCountWin
          // sees the net number. The counter holds the cell that receives the dome.
          if ((w & 7) == 7) --CompleteTowers;
          Cells[U(t)] ^= CellCodec::kDomeBit;
          int m = Counter(c);
          int& target = Cells.at(U(m));
          target = (target & CellCodec::kUpperMarks) | ((target & 7) + 4);
          if ((target & 7) == 7) {
            ++CompleteTowers;
            if (TowerCountWin()) return;
          }
          break;
        }
        case PowerId::PRISM:
          flags |= kPowerFlag;
          CompleteTowers = 0;
          for (int i = 0; i < KeyTables::kCells; ++i) {
            // The chosen cell and those shielded by a token keep their height.
            if (i == t || TokenBlocksFor(c, i, false, true)) continue;
            int h = Cells[U(i)] & 7;
            if (h != 0 && h != 4) Cells[U(i)] = (Cells[U(i)] & ~7) | LoweredHeight(h);
          }
          break;
        case PowerId::DROUGHT: {
          flags |= kPowerFlag;
          int slot = CellCodec::WorkerSlot(w);
          const std::vector<int>* r = Record(c);
          // Two picks share one record entry: the first stores its slot times 8, the second adds
          // its own slot and flags the owner of the second worker. Slots 1 and 2 give 8 | 2, which
          // is 10.
          if (r == nullptr) {
            SetRecord(c, {slot << 3});
          } else {
            PlayerFlags.at(U(CellCodec::WorkerOwner(w))) |= kProbePending;
            SetRecord(c, {r->at(0) | slot});
          }
          break;
        }
        default:
          break;
      }
      Phase = a.NextPhase;
      return;
    }
    case codes::kPlaceToken: {
      const auto& a = As<PlaceTokenAction>(action, ActionClass::kPlaceToken);
      const int t = a.Cell;
      const int w = Cells.at(U(t));
      switch (PowerIdOf(c)) {
        case PowerId::THORN: {
          // The token's slot is the slot of the worker that built.
          const int slot = (Cells.at(U(ActiveCell)) >> 4) & 0x1C;
          // The builder's slot moves from bit 6 to bit 2, next to the player number: slot 1 of
          // player 1 gives (1 | 4) << 9, which is 2560.
          Cells[U(t)] = (w & 7) | (w & CellCodec::kUpperMarks) | (c | slot) << 9;
          break;
        }
        case PowerId::COMPASS:
        case PowerId::PLUMB:
          Cells[U(t)] |= a.Variant != 0 ? CellCodec::kMark1 : CellCodec::kMark2;
          SetCounterBits(c, Counter(c) + 1);
          break;
        case PowerId::BEACON:
        case PowerId::FLARE:
          // The cell number is joined into the low bits, which gives the right cell only if they
          // were empty. The cell itself ends with height 1 whatever it had before.
          flags |= t;
          Cells[U(t)] = (w & ~CellCodec::kHeightAndWorkerMask) | c << 9 | 1;
          break;
        case PowerId::CHAIN: {
          int r = TokenPairState(c);
          const std::vector<int>& rec = *PlayerRecords.at(U(c));
          // The pair keeps the entry that TokenPairState does not name and takes the new cell
          // second: state 0 keeps entry 1.
          SetRecord(c, {rec.at(U(1 - r)), t});
          Cells[U(t)] = (w & CellCodec::kMarksAndHeight) | c << 9;
          break;
        }
        default:
          Cells[U(t)] = (w & CellCodec::kMarksAndHeight) | c << 9;
          break;
      }
      Phase = a.NextPhase;
      return;
    }
    case codes::kSwapMove: {
      const auto& a = As<SwapMoveAction>(action, ActionClass::kSwapMove);
      const int s = a.FromCell;
      const int t = a.ToCell;
      const int wt = Cells.at(U(t));
      const int ws = Cells.at(U(s));
      if (PowerIdOf(c) == PowerId::RAVEN) {
        int j = CellCodec::WorkerSlot(ws);
        // This power writes both cells directly: the origin gains 4 in height, 2 to 6 for example,
        // and the target is set to height 1 with the worker and its travelling flags.
        WorkerCells[U(c)].Set(j, t);
        Cells[U(s)] =
            (ws & ~(CellCodec::kWorkerMask | CellCodec::kTokenMask | CellCodec::kTravellingFlags)) +
            4;
        Cells[U(t)] = (wt & ~(CellCodec::kTravellingFlags | CellCodec::kHeightAndWorkerMask)) |
                        (ws & CellCodec::kTravellingFlags) | j << 6 | c << 3 | 1;
      } else {
        // Both words were saved above, so both cells can be emptied before either worker arrives;
        // clearing later would remove a worker that had just stepped in.
        ClearWorker(t);
        ClearWorker(s);
        StepWorker(t, wt, s, true);
        StepWorker(s, ws, t, false);
      }
      ActiveCell = t;
      Phase = a.NextPhase;
      return;
    }
    case codes::kCounterStep: {
      const auto& a = As<CounterStepAction>(action, ActionClass::kCounterStep);
      Phase = a.NextPhase;
      // Unlike AddToCounter there is no cap: 30 plus 3 wraps to 1.
      SetCounterBits(c, Counter(c) + a.Step);
      return;
    }
    case codes::kPushMove: {
      const auto& a = As<PushMoveAction>(action, ActionClass::kPushMove);
      const int s = a.FromCell;
      const int t = a.ToCell;
      const int wt = Cells.at(U(t));
      const int ws = Cells.at(U(s));
      // The pushed worker leaves first and its cell is cleared before the mover enters. Clearing
      // after the mover's step would take the mover off again.
      StepWorker(t, wt, a.PushCell, true);
      ClearWorker(t);
      StepWorker(s, ws, t, false);
      ClearWorker(s);
      ActiveCell = t;
      Phase = a.NextPhase;
      return;
    }
    case codes::kDomeShift: {
      const auto& a = As<DomeShiftAction>(action, ActionClass::kDomeShift);
      const int s = a.FromCell;
      const int t = a.ToCell;
      // A complete tower stops counting once its dome leaves: 7 becomes 3.
      if ((Cells.at(U(t)) & 7) == 7) --CompleteTowers;
      Cells[U(t)] ^= CellCodec::kDomeBit;
      int& other = Cells.at(U(a.OtherCell));
      other = (other & CellCodec::kUpperMarks) | ((other & 7) + 4);
      // Noted now but counted after the worker has moved, so a win found below leaves the move
      // finished.
      const bool tower = (other & 7) == 7;
      StepWorker(s, Cells.at(U(s)), t, true);
      ClearWorker(s);
      ActiveCell = t;
      if (tower) {
        ++CompleteTowers;
        if (TowerCountWin()) return;
      }
      Phase = a.NextPhase;
      return;
    }
    case codes::kRaiseCell: {
      const auto& a = As<RaiseCellAction>(action, ActionClass::kRaiseCell);
      int& w = Cells.at(U(a.Cell));
      // Two levels at once, 0 to 2 or 1 to 3; worker bits are dropped.
      w = (w & CellCodec::kMarksAndHeight) + 2;
      Phase = a.NextPhase;
      return;
    }
    case codes::kLowerBlock: {
      const auto& a = As<LowerBlockAction>(action, ActionClass::kLowerBlock);
      int& cell = Cells.at(U(a.Cell));
      const int w = cell;
      const int k = (w & CellCodec::kUpperMarks) >> 9;
      if (Holds(c, PowerId::PANGOLIN)) {
        flags |= kPowerFlag;
        // This power takes the whole height away, where the other branch takes one level, 3 to 2.
        // That branch needs a height of at least 1, since -1 would set every bit of the word.
        cell = (w & CellCodec::kWorkerMask) | k << 9;
      } else {
        cell = (w & CellCodec::kWorkerMask) | ((w & 7) - 1) | k << 9;
      }
      Phase = a.NextPhase;
      return;
    }
    case codes::kRemoveHighWorker: {
      const auto& a = As<RemoveHighWorkerAction>(action, ActionClass::kRemoveHighWorker);
      const int w = Cells.at(U(a.Cell));
      ClearWorker(a.Cell);
      // Owner and slot come from the word saved before the clear; -1 marks the worker as off the
      // board.
      WorkerCells.at(U(CellCodec::WorkerOwner(w))).Set(CellCodec::WorkerSlot(w), -1);
      if (Holds(c, PowerId::QUAIL)) flags |= kPowerFlag;
      Phase = a.NextPhase;
      return;
    }
    case codes::kShiftMarker: {
      const auto& a = As<ShiftMarkerAction>(action, ActionClass::kShiftMarker);
      const int s = a.FromCell;
      const int t = a.ToCell;
      const int ws = Cells.at(U(s));
      const int w = Cells.at(U(t));
      const int o = CellCodec::WorkerOwner(ws);
      const int j = CellCodec::WorkerSlot(ws);
      // Owner 0 means nobody stands on the marker, so there is no worker cell to update.
      if (o != 0) WorkerCells[U(o)].Set(j, t);
      // One level travels with the marker: the origin loses it, and the target gains it along with
      // the worker's slot and owner.
      Cells[U(s)] = ((ws & 7) - 1) | (ws & CellCodec::kUpperMarks);
      // The low bits hold the marker's cell, and XOR with both cells replaces it: moving from 6 to
      // 7 flips 1, and 6 ^ 1 is 7.
      flags ^= t ^ s;
      Cells[U(t)] = (((w & CellCodec::kMarksAndHeight) | j << 6) + 1) | o << 3 | c << 9;
      Phase = a.NextPhase;
      return;
    }
    case codes::kPlaceMarker: {
      const auto& a = As<PlaceMarkerAction>(action, ActionClass::kPlaceMarker);
      int s = a.FromCell;
      const int t = a.ToCell;
      if (s < 0) {
        // With no marker out the field is expected to hold 31, so the XOR below leaves the new
        // cell: 31 ^ 31 ^ 12 is 12.
        s = 31;
      } else {
        Cells.at(U(s)) &= CellCodec::kMarksAndHeight;
      }
      flags ^= s ^ t;
      Cells.at(U(t)) = (Cells[U(t)] & CellCodec::kMarksAndHeight) | c << 9;
      Phase = a.NextPhase;
      return;
    }
    case codes::kMoveSharedToken: {
      const auto& a = As<MoveSharedTokenAction>(action, ActionClass::kMoveSharedToken);
      int& g = PlayerFlags[0];
      int e = (g & game_flags::kSharedTokenField) >> game_flags::kSharedTokenShift;
      // Checked before anything is written, since e indexes the table of mark cells.
      if (e > 8) throw classlib::IndexOutOfRangeError("shared token position " + std::to_string(e));
      g = (g & ~game_flags::kSharedTokenField) | a.Direction << game_flags::kSharedTokenShift;
      // Uses the old position read above, as the field already holds the new one. Clearing before
      // setting also keeps the token when both cells are the same.
      Cells[U(BoardTables::DirectionMarkCell[U(e)])] ^= CellCodec::kSharedToken;
      Cells[U(a.FromCell)] |= CellCodec::kSharedToken;
      Phase = a.NextPhase;
      return;
    }
    case codes::kSwapWorkers: {
      const auto& a = As<SwapWorkersAction>(action, ActionClass::kSwapWorkers);
      const int x = a.FirstCell;
      const int y = a.SecondCell;
      const int wa = WorkerCells[U(c)].At(0);
      const int wb = WorkerCells[U(c)].At(1);
      // All four words are read, then all four cells cleared, before anyone steps: each worker's
      // target is another's origin.
      const int ox = Cells.at(U(x)), oy = Cells.at(U(y)), oa = Cells.at(U(wa)), ob = Cells.at(U(wb));
      ClearWorker(x);
      ClearWorker(y);
      ClearWorker(wa);
      ClearWorker(wb);
      StepWorker(wa, oa, x, true);
      StepWorker(wb, ob, y, true);
      StepWorker(x, ox, wa, true);
      StepWorker(y, oy, wb, true);
      Phase = &PhaseById(PhaseId::END_TURN);
      return;
    }
    case codes::kLowerAll:
      As<LowerAllAction>(action, ActionClass::kLowerAll);
      Phase = &PhaseById(PhaseId::MOVE);
      flags |= kPowerFlag;
      CompleteTowers = 0;
      for (int i = 0; i < KeyTables::kCells; ++i) {
        // Shielded cells, and cells where the player's own worker stands, keep their height.
        if (TokenBlocksFor(c, i, false, true)) continue;
        int w = Cells[U(i)];
        int h = w & 7;
        if (h == 0 || h == 4 || CellCodec::WorkerOwner(w) == c) continue;
        Cells[U(i)] = (w & ~7) | LoweredHeight(h);
      }
      return;
    case codes::kBuildOption: {
      const auto& a = As<BuildOptionAction>(action, ActionClass::kBuildOption);
      Phase = a.NextPhase;
      // Taking the option already uses up this power, before any build follows.
      if (PowerIdOf(c) == PowerId::OSPREY) flags |= kPowerFlag;
      return;
    }
    case codes::kCarryMove: {
      const auto& a = As<CarryMoveAction>(action, ActionClass::kCarryMove);
      const int s = a.FromCell;
      const int t = a.ToCell;
      const int m = a.CarriedBits;
      ActiveCell = t;
      const int ws = Cells.at(U(s));
      // The origin is cleared only if the carried worker is the one standing there; another worker
      // found on that cell stays.
      if ((ws & kWorkerBitsMask) == m) ClearWorker(s);
      // A blocked arrival puts no worker on the target, yet the active cell and phase still
      // change.
      if (!ArrivalBlocked(c, t)) {
        MoveWorker(s, (ws & ~kWorkerBitsMask) | m, t, a.Destination(), a.Direction(), a.Continuation());
      }
      if (Holds(c, PowerId::THAW)) flags |= kPowerFlag;
      Phase = a.NextPhase;
      return;
    }
    case codes::kDirectionChoice: {
      const auto& a = As<DirectionChoiceAction>(action, ActionClass::kDirectionChoice);
      Phase = a.NextPhase;
      // Works like the marker's cell: from an empty field of 31 the XOR leaves the direction, as
      // 31 ^ (5 ^ 31) is 5.
      flags ^= a.Direction ^ 0x1F;
      return;
    }
    default:
      // ApplyAction lists the codes it forwards, so a code added there needs a case here or it
      // ends in this error.
      throw classlib::NotSupportedError("no effect for action code " +
                                        std::to_string(action.ActionCode()));
  }
}

}  // namespace rules
