// Changing the rules state by one action: the effect of each action code on
// the cells, workers, flag words, records, counters and phase.
#include <typeinfo>

#include "classlib/errors.h"
#include "rules/apply/class_codes.h"
#include "rules/apply/power_hooks.h"
#include "rules/game_state.h"
#include "rules/powers/power_definition.h"

namespace rules {

namespace {
// Applies one action to the rules state: the action's class gives a code, and the code picks the
// effect on cells, workers, counters and phase. Codes that belong to player powers go on to
// ApplyPowerAction; the rest are handled here. A cell word holds the height in bits 0 to 2, the
// worker's owner from bit 3, its slot from bit 6 and the marks from bit 9. Both builds finish in
// AfterBuild, which adds what the builder's power does. A TERMITE interruption parks the current
// player in a record, and EndInterruption later hands the turn back.
std::size_t U(int v) { return static_cast<std::size_t>(v); }

constexpr const char* kUnknownBefore = "cannot apply action of class ";
constexpr const char* kUnknownMiddle = " (\"";
constexpr const char* kUnknownAfter = "\")";

// The class check is what makes the static_cast valid: an action of class none names its own code,
// which could be a known one although the object is not a T.
template <class T>
const T& As(const GameAction& action, ActionClass expected) {
  if (action.Class() != expected) {
    throw classlib::InvalidCastError("the action does not have the class of its code");
  }
  return static_cast<const T&>(action);
}

// A move of the class kMove or kLineMove (the class given).
[[gnu::always_inline]] inline void ApplyStepMove(GameState& g, const MoveAction& move, ActionClass cls) {
  int s = move.FromCell;
  int t = move.ToCell;
  // Destination and Direction of the two classes, read directly.
  int destination;
  int direction;
  // A line move brings its own via cell and direction; a plain move looks its direction up from
  // its two cells.
  if (cls == ActionClass::kLineMove) {
    const auto& line = static_cast<const LineMoveAction&>(move);
    destination = line.Via;
    direction = line.LineDirection;
  } else {
    destination = t;
    direction = BoardTables::DirectionTo[U(s)][U(t)];
  }
  g.ActiveCell = t;
  // Read before ClearWorker, so that MoveWorker gets the origin word as it stood with the worker
  // on it.
  int o = g.Cells[U(s)];
  g.ClearWorker(s);
  g.MoveWorker(s, o, t, destination, direction, move.ContinuationFlag);
  g.Phase = move.NextPhase;
}
}  // namespace

void GameState::ApplyAction(const GameAction& action) {
  const int c = CurrentPlayer;
  // The classes played most often name their code without the virtual call.
  const ActionClass cls = action.Class();
  int code;
  switch (cls) {
    case ActionClass::kMove:
    case ActionClass::kLineMove:
      code = codes::kMove;
      break;
    case ActionClass::kBuildBlock:
      code = codes::kBuildBlock;
      break;
    case ActionClass::kBuildDome:
      code = codes::kBuildDome;
      break;
    default:
      code = class_codes::CodeOf(action);
      break;
  }
  switch (code) {
    case codes::kMove:
      if (cls != ActionClass::kMove && cls != ActionClass::kLineMove) {
        throw classlib::InvalidCastError("the action does not have the class of its code");
      }
      ApplyStepMove(*this, static_cast<const MoveAction&>(action), cls);
      return;
    case codes::kBuildBlock: {
      const auto& build = As<BuildBlockAction>(action, ActionClass::kBuildBlock);
      int t = build.Cell;
      int w = Cells[U(t)];
      // The marks are shifted down to bit 0, so a player number can be joined to them directly:
      // for player 2 and no marks, k becomes 2 and lands in bit 10.
      int k = (w & CellCodec::kUpperMarks) >> 9;
      if (Holds(c, PowerId::LANTERN)) {
        int n = Counter(c);
        if (n > 0) {
          SetCounterBits(c, n - 1);
          k |= c;
        }
      }
      // The worker bits stay and the height grows by one, 2 to 3 for example. The sum has to fit
      // three bits, or it would run into the owner field.
      Cells[U(t)] = (w & CellCodec::kWorkerMask) | ((w & 7) + 1) | (k << 9);
      // MAGPIE's second build uses its once-per-game power, a block as much
      // as a dome.
      if (Phase->Is(PhaseId::REPEAT_BUILD) && Holds(c, PowerId::MAGPIE)) {
        PlayerFlags[U(c)] |= kPowerFlag;
        SetCounterBits(c, Counter(c) + 1);
      }
      AfterBuild(build.SecondCell, t, *build.NextPhase);
      return;
    }
    case codes::kBuildDome: {
      const auto& build = As<BuildDomeAction>(action, ActionClass::kBuildDome);
      int t = build.Cell;
      int w = Cells[U(t)];
      // A dome adds 4 to the height, so 3 becomes 7, the value of a complete tower; 1 becomes 5
      // and counts as none. Worker bits are dropped.
      Cells[U(t)] = (w & CellCodec::kUpperMarks) | ((w & 7) + 4);
      if ((w & 7) == 3) {
        ++CompleteTowers;
        CountCompletedTower();
        // A win has already set Result and the END_TURN phase; going on to AfterBuild would
        // overwrite that phase.
        if (TowerCountWin()) return;
      }
      if (Phase->Is(PhaseId::REPEAT_BUILD)) {
        PlayerFlags[U(c)] |= kPowerFlag;
        if (Holds(c, PowerId::MAGPIE)) SetCounterBits(c, Counter(c) + 1);
      }
      AfterBuild(build.SecondCell, t, *build.AfterBuildPhase);
      if ((PlayerFlags[0] & game_flags::kInterruption) == 0) return;
      int r = build.AfterBuildPhase->Code();
      int d = c - 2;
      // Walks backwards from the player before the builder and ends with the builder: with three
      // players and builder 1 the order is 3, 2, 1. Each TERMITE holder with workers left records
      // who was current before it, so the records form a chain. If 3 and 2 both qualify, 2 places
      // first, then 3, then the turn returns to 1. Only the first record keeps the phase code of
      // the build; later ones get RETURN_PLACEMENT.
      for (int i = 1; i <= PlayerCount; ++i) {
        int p = ((d + PlayerCount) % PlayerCount + PlayerCount) % PlayerCount + 1;
        --d;
        if (Holds(p, PowerId::TERMITE) && Counter(p) != PowerOf(p).WorkerCount()) {
          SetRecord(p, {CurrentPlayer, r, t});
          r = PhaseById(PhaseId::RETURN_PLACEMENT).Code();
          CurrentPlayer = p;
        }
      }
      Phase = build.InterruptionPhase;
      return;
    }
    case codes::kPlaceWorker: {
      const auto& place = As<PlaceWorkerAction>(action, ActionClass::kPlaceWorker);
      const TurnPhase* d = place.NextPhase;
      const PowerDefinition& def = PowerOf(c);
      int t = place.Cell;
      int w = Cells[U(t)];
      int n;
      if (Holds(c, PowerId::SAPLING) && d != nullptr &&
          (d->Is(PhaseId::MOVE) || d->Is(PhaseId::CHECKED_MOVE))) {
        // The extra worker takes the slot just past the starting ones, so the end-of-setup test
        // below does not match it.
        n = def.StartWorkers();
        ActiveCell = t;
        PlayerFlags[U(c)] |= kPowerFlag;
        Phase = d;
      } else if (Holds(c, PowerId::TERMITE) && PlayerRecords[U(c)] != nullptr) {
        // The counter is the next free slot here. It is raised before the loop, so this placement
        // already counts when looking for holders with workers left.
        n = Counter(c);
        SetCounterBits(c, n + 1);
        bool open = false;
        for (int i = 1; i <= PlayerCount; ++i) {
          if (Holds(i, PowerId::TERMITE) && Counter(i) != PowerOf(i).WorkerCount()) open = true;
        }
        // XOR clears the bit because it is still set while an interruption runs; it goes only when
        // no holder has a worker left to place.
        if (!open) PlayerFlags[0] ^= game_flags::kInterruption;
        Phase = d;
      } else {
        n = WorkerCells[U(c)].FirstFree();
      }
      WorkerCells[U(c)].Set(n, t);
      // Only even slots (0, 2 and so on) can take the power's flag; f is shifted to the mark bits
      // when the cell is written.
      int f = (n & 1) != 0 ? 0 : (def.SecondFlags() & second_flags::kFlagEvenWorkers) << 4;
      bool anyNewt = false;
      for (const PowerDefinition* power : Powers) {
        if (power != nullptr && power->Is(PowerId::NEWT)) anyNewt = true;
      }
      // With NEWT in play, every placed worker gets this bit except the one in slot 0 of a NEWT
      // player.
      if (anyNewt && (n != 0 || !Holds(c, PowerId::NEWT))) f |= 0x40;
      Cells[U(t)] = (w & ~CellCodec::kHeightAndWorkerMask) | n << 6 | (w & 7) | f << 9 | c << 3;
      if (n == def.StartWorkers() - 1) {
        AdvanceTurn();
        ++TurnCount;
        TurnFlags = 0;
        // The turn has already advanced, so this looks at the next player. A worker in its slot 0
        // means placement has come full circle; otherwise the phase stays and that player places.
        if (WorkerCells[U(CurrentPlayer)][0] != -1) Phase = &NextPhaseOf(*Phase);
      } else {
        EndInterruption();
      }
      return;
    }
    case codes::kSetPhase: {
      const auto& set = As<SetPhaseAction>(action, ActionClass::kSetPhase);
      Phase = set.Phase;
      // A TERMITE holder may end its interruption with a phase change instead of a placement, so
      // the turn is handed back here too.
      EndInterruption();
      return;
    }
    case codes::kCompound: {
      const auto& compound = As<CompoundAction>(action, ActionClass::kCompound);
      // Most steps are moves: applied here, without a pass through the
      // dispatch above.
      for (const GameAction* step : compound.Steps()) {
        const ActionClass k = step->Class();
        if (k == ActionClass::kMove || k == ActionClass::kLineMove) {
          ApplyStepMove(*this, static_cast<const MoveAction&>(*step), k);
        } else {
          ApplyAction(*step);
        }
      }
      // Set after the steps, since each of them wrote its own phase.
      Phase = compound.NextPhase;
      // -2 keeps the active cell left by the last step, while -1 is a value that gets stored.
      if (compound.ActiveCell != -2) ActiveCell = compound.ActiveCell;
      return;
    }
    case codes::kElimination:
      EliminatePlayer(c);
      Phase = &PhaseById(PhaseId::END_TURN);
      return;
    case codes::kPass:
    case codes::kSwitchChoice:
    case codes::kMarkerSetup:
    case codes::kRemoval:
    case codes::kPlaceToken:
    case codes::kSwapMove:
    case codes::kCounterStep:
    case codes::kPushMove:
    case codes::kDomeShift:
    case codes::kRaiseCell:
    case codes::kLowerBlock:
    case codes::kRemoveHighWorker:
    case codes::kShiftMarker:
    case codes::kPlaceMarker:
    case codes::kMoveSharedToken:
    case codes::kSwapWorkers:
    case codes::kLowerAll:
    case codes::kBuildOption:
    case codes::kCarryMove:
    case codes::kDirectionChoice:
      ApplyPowerAction(action, code);
      return;
    default:
      throw classlib::NotSupportedError(kUnknownBefore + std::string(typeid(action).name()) +
                                        kUnknownMiddle + action.Describe(*this) + kUnknownAfter);
  }
}

// Here b is the builder's cell or -1 for none, t the cell built on and q the next phase. Powers
// without the table bit take the short way out.
void GameState::AfterBuild(int b, int t, const TurnPhase& q) {
  const int c = CurrentPlayer;
  if (!power_hooks::Has(PowerIdOf(c), power_hooks::kAfterBuild)) {
    if (b != -1) ActiveCell = b;
    Phase = &q;
    return;
  }
  if (b != -1) {
    if (Holds(c, PowerId::MIRROR)) PlayerFlags[U(c)] |= kPowerFlag;
    ActiveCell = b;
  }
  Phase = &q;
  if (q.Is(PhaseId::END_TURN)) {
    if (Holds(c, PowerId::WEATHERVANE)) SetRecord(c, std::vector<int>(U(PlayerCount), 0));
  } else if (q.Is(PhaseId::BUILD)) {
    switch (PowerIdOf(c)) {
      case PowerId::BELLOWS:
      case PowerId::SAW:
        SetCounterBits(c, t);
        break;
      case PowerId::AWL:
        // The switch to the other worker depends on the count before this build, so it comes ahead
        // of the decrement.
        if (Counter(c) == 4) ActiveCell = OtherWorkerCell(c, ActiveCell);
        SetCounterBits(c, Counter(c) - 1);
        break;
      case PowerId::TONGS:
        // These bits lie in the low part of the flag word, shared with the counter: a builder in
        // slot 1 adds 2 and 16, which reads as 18 from an empty counter.
        PlayerFlags[U(c)] |= (1 << CellCodec::WorkerSlot(Cells[U(b)])) | 0x10;
        break;
      case PowerId::VISE:
        ActiveCell = OtherWorkerCell(c, ActiveCell);
        SetCounterBits(c, Counter(c) ^ 1);
        // Without a second worker there is nobody to build next, so the turn ends instead.
        if (ActiveCell == -1) Phase = &PhaseById(PhaseId::END_TURN);
        break;
      case PowerId::CYCLONE:
        PlayerFlags[U(c)] |= 1;
        break;
      default:
        break;
    }
  }
  switch (PowerIdOf(c)) {
    case PowerId::TORTOISE:
      if (Phase->Is(PhaseId::TOKEN_RETURN)) {
        const std::vector<int>& rec = *PlayerRecords[U(c)];
        // The first three entries are kept and the built cell becomes the fourth; at() throws on a
        // shorter record.
        SetRecord(c, {rec.at(0), rec.at(1), rec.at(2), t});
      }
      break;
    case PowerId::SCYTHE:
      SetCounterBits(c, Counter(c) - 1);
      break;
    default:
      break;
  }
}

// Needs at least five complete towers and the flag in the shared word. The first CHISEL holder by
// player number decides: if it may pass, nobody wins here. Callers that get true must leave Phase
// alone.
bool GameState::TowerCountWin() {
  if (CompleteTowers <= 4 || (PlayerFlags[0] & game_flags::kNoSharedToken) == 0) return false;
  for (int p = 1; p <= PlayerCount; ++p) {
    if (!Holds(p, PowerId::CHISEL)) continue;
    if (PassAllowed(p)) return false;
    Result = p;
    Phase = &PhaseById(PhaseId::END_TURN);
    return true;
  }
  return false;
}

void GameState::EndInterruption() {
  const int c = CurrentPlayer;
  if (Holds(c, PowerId::TERMITE) && PlayerRecords[U(c)] != nullptr) {
    CurrentPlayer = PlayerRecords[U(c)]->at(0);
    // The reset below bypasses SetRecord, so the records are kept for undo first.
    KeepRecordsForUndo();
    PlayerRecords[U(c)].reset();
  }
}

// Players count from 1, so an excluded value of 0 leaves nobody out. The result is -1 when no one
// has the power.
int GameState::PlayerWithDefinition(int excluded, PowerId power) const {
  // Powers are registry members: comparing ids compares identities.
  for (int p = 1; p <= PlayerCount; ++p) {
    if (p != excluded && PowerIdOf(p) == power) return p;
  }
  return -1;
}

void GameState::AddToCounter(int player, int delta) {
  int v = Counter(player);
  int n = v + delta;
  // Capped here because SetCounterBits would turn 32 into 0.
  if (n >= 31) n = 31;
  SetCounterBits(player, n);
}

void GameState::SetCounterBits(int player, int value) {
  // The counter stays inside its five bits: a step past 31 or below 0 wraps
  // within them instead of reaching the flag bits above.
  int& word = PlayerFlags[U(player)];
  int v = word & kCounterMask;
  // XOR with old and new value swaps just the counter: from 5 to 3 it flips 6, and 5 ^ 6 is 3.
  word ^= v ^ (value & kCounterMask);
}

// A player who holds HOURGLASS is excluded, so its own pass does not cost it a count.
void GameState::SpendTowerToken(int player) {
  int holder = PlayerWithDefinition(player, PowerId::HOURGLASS);
  if (holder > 0) AddToCounter(holder, -1);
}

void GameState::CountCompletedTower() {
  int holder = PlayerWithDefinition(0, PowerId::HOURGLASS);
  if (holder > 0) AddToCounter(holder, 1);
}

void GameState::ClearClimbMark(int player) {
  // The field holds a player number, so XOR with that same number empties it; another player's
  // mark stays.
  if ((PlayerFlags[0] & game_flags::kClimbMark) == player) PlayerFlags[0] ^= player;
}

}  // namespace rules
