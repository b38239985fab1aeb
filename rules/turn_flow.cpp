// What happens after every action: the end-of-turn hook, elimination, the
// turn pass, the set-up steps and the phase in which the next turn starts.
#include "classlib/errors.h"
#include "rules/apply/power_hooks.h"
#include "rules/game_state.h"
#include "rules/player_power.h"
#include "rules/powers/power_definition.h"
#include "rules/views/probe_views.h"

namespace rules {

namespace {
bool IsEliminated(const GameState& s, int player) {
  return (s.PlayerFlags[static_cast<std::size_t>(player)] & GameState::kEliminated) != 0;
}

// Whether the position offers its player anything but the resignation
// (worked out on a copy, so the state's own legal list stays untouched).
bool HasActionBesidesResign(const GameState& s) {
  GameState copy(s);
  const auto& list = copy.RebuildLegalActions();
  return !(list.size() == 1 && list[0]->ActionCode() == codes::kElimination);
}
}  // namespace

int GameState::NextPlayer() const {
  // Bounded: with every player out the current player is returned.
  int p = CurrentPlayer;
  for (int i = 0; i < PlayerCount; ++i) {
    p = p >= PlayerCount ? 1 : p + 1;
    if (!IsEliminated(*this, p)) return p;
  }
  return CurrentPlayer;
}

void GameState::AdvancePhase() {
  const PowerDefinition* def = Powers[static_cast<std::size_t>(CurrentPlayer)];
  if (Phase->Is(PhaseId::END_TURN) && power_hooks::Has(def->Id(), power_hooks::kEndTurn)) {
    PlayerPower::EndTurn(*def, *this, CurrentPlayer);
  }
  if (Phase->Is(PhaseId::QUIET_END)) Phase = &PhaseById(PhaseId::END_TURN);

  bool countTurn = false;
  bool bonusTurn = false;
  switch (Phase->Id()) {
    case PhaseId::END_TURN:
      // (LinkBroken is false without a pending probe; tested here first.)
      if (NoBuildMask != 0 ||
          ((PlayerFlags[static_cast<std::size_t>(CurrentPlayer)] & kProbePending) != 0 &&
           LinkBroken(CurrentPlayer))) {
        // The player is out (its resignation may have put it out already).
        // With two players that decides the game; with more the others play
        // on, so its turn ends here as any turn does and the next player's
        // begins, instead of leaving the player that is out on turn with
        // nothing but a resignation that changes nothing.
        if (!IsEliminated(*this, CurrentPlayer)) EliminatePlayer(CurrentPlayer);
        if (Result != kNoResult) return;
        NoBuildMask = 0;
      }
      PlayerFlags[static_cast<std::size_t>(CurrentPlayer)] &= ~kProbePending;
      if (Result > 0) return;
      ActiveCell = -1;
      Phase = &NextPhaseOf(*Phase);
      AdvanceTurn();
      countTurn = true;
      break;
    case PhaseId::SWITCH_AND_RESET:
    case PhaseId::SWITCH_WORKER:
      ActiveCell = OtherWorkerCell(CurrentPlayer, ActiveCell);
      if (Phase->Is(PhaseId::SWITCH_AND_RESET)) {
        PlayerFlags[static_cast<std::size_t>(CurrentPlayer)] &= ~kCounterMask;
        if (def->Id() == PowerId::WREN) {
          SetCounterBits(CurrentPlayer, PlayerPower::kWrenBonusTurn);
          bonusTurn = true;
        }
      }
      Phase = &NextPhaseOf(*Phase);
      countTurn = true;
      break;
    case PhaseId::MOVE_OPPONENTS:
      countTurn = true;
      break;
    default:
      break;
  }
  if (countTurn) {
    ++TurnCount;
    if ((TurnFlags & turn_flags::kKeepOnPass) == 0) TurnFlags = 0;
  }

  if (Phase->Is(PhaseId::SETUP_NEXT)) {
    int c = PlayerFlags[0] & game_flags::kSetupCountdown;
    if (c == 1) {
      Phase = WorkerCells[1][0] == -1 ? &PhaseById(PhaseId::PLACEMENT) : &PhaseById(PhaseId::START_TURN);
    } else {
      Phase = &PhaseById(PhaseId::SETUP_CHOICE);
    }
    PlayerFlags[0] = (PlayerFlags[0] & ~game_flags::kSetupCountdown) |
                     ((c - 1) & game_flags::kSetupCountdown);
    ++TurnCount;
    if ((TurnFlags & turn_flags::kKeepOnPass) == 0) TurnFlags = 0;
    AdvanceTurn();
  }

  if (Phase->Is(PhaseId::SETUP_START)) {
    int w = WorkerCells[1][0];
    int mask =
        w == -1 ? second_flags::kChoiceBeforePlacement : second_flags::kChoiceAfterPlacement;
    int a = 0;
    for (int i = 1; i <= PlayerCount; ++i) {
      if ((Powers[static_cast<std::size_t>(i)]->SecondFlags() & mask) != 0) a = PlayerCount;
    }
    PlayerFlags[0] |= a;
    if (a >= 1) {
      Phase = &PhaseById(PhaseId::SETUP_CHOICE);
    } else if (w == -1) {
      Phase = &PhaseById(PhaseId::PLACEMENT);
    } else {
      Phase = &PhaseById(PhaseId::START_TURN);
    }
  }

  if (Phase->Is(PhaseId::START_TURN)) {
    int p = CurrentPlayer;
    def = Powers[static_cast<std::size_t>(p)];
    int flags = PlayerFlags[static_cast<std::size_t>(p)];
    if ((flags & player_flags::kNearBan) != 0 && def->Id() != PowerId::KILN &&
        def->Id() != PowerId::FORGE) {
      for (int j = 1; j <= PlayerCount; ++j) {
        if (j == p || !Holds(j, PowerId::BADGER)) continue;
        int& word = PlayerFlags[static_cast<std::size_t>(j)];
        word = (word & ~kCounterMask) | (NearBannedWorkerMask(p) & kCounterMask);
      }
    }
    if ((flags & player_flags::kHighestWorkerBan) != 0) {
      int best = -1;
      int candidate = -1;
      const WorkerRow& row = WorkerCells[static_cast<std::size_t>(p)];
      for (int slot = 0; slot < row.size(); ++slot) {
        int cell = row[slot];
        if (cell < 0) continue;
        int h = HeightAt(cell);
        if (h > best) {
          best = h;
          candidate = slot;
        } else if (h == best) {
          candidate = -1;
        }
      }
      for (int i = 1; i <= PlayerCount; ++i) {
        if (i == p || !Holds(i, PowerId::HAIL)) continue;
        int& word = PlayerFlags[static_cast<std::size_t>(i)];
        word &= ~kCounterMask;
        if (candidate >= 0) word |= 1 << candidate;
      }
    }
    Phase = &PlayerPower::StartPhase(*def, *this, p);
    if ((PlayerFlags[static_cast<std::size_t>(p)] & kProbePending) != 0) ProbeAfterTurn(p);
    if (bonusTurn && !HasActionBesidesResign(*this)) {
      // A bonus turn whose worker cannot act is no turn: the player's turn
      // ends as if it had none, rather than leaving it only a resignation.
      --TurnCount;
      Phase = &PhaseById(PhaseId::END_TURN);
      AdvancePhase();
      return;
    }
  }
}

void GameState::EliminatePlayer(int p) {
  PlayerFlags[static_cast<std::size_t>(p)] |= kEliminated;
  const PowerDefinition* d = Powers[static_cast<std::size_t>(p)];
  int alive = 0;
  int same = 0;
  for (int i = 1; i <= PlayerCount; ++i) {
    if (IsEliminated(*this, i)) continue;
    ++alive;
    if (Powers[static_cast<std::size_t>(i)] == d) ++same;
  }
  if (alive == 1) {
    Result = NextPlayer();
    return;
  }
  if (alive == 0) {
    // Nobody is left (only possible when a single player remained): the game
    // ends without a winner instead of searching for a next player forever.
    Result = kNoPlayerLeft;
    return;
  }
  PlayerPower::OnEliminated(*d, *this, p);
  for (int i = 1; i <= PlayerCount; ++i) {
    if (same == 0 || (same == 1 && Powers[static_cast<std::size_t>(i)] == d)) {
      PlayerFlags[static_cast<std::size_t>(i)] &= ~(d->Flags() & ~player_flags::kOwnBits);
    }
  }
  if (same == 0) PlayerFlags[0] &= ~d->GameFlags();
  WorkerRow& row = WorkerCells[static_cast<std::size_t>(p)];
  for (int slot = 0; slot < row.size(); ++slot) {
    int cell = row[slot];
    if (cell == -1) continue;
    ClearWorker(cell);
    row.Set(slot, -1);
  }
  int mask = PlayerPower::EliminationCellMask(*d);
  for (int& w : Cells) {
    int f = CellCodec::TokenField(w) & mask;
    if ((f & 3) == p) f &= ~0xF;
    w = f << 9 | (w & CellCodec::kHeightAndWorkerMask);
  }
}

void GameState::ProbeAfterTurn(int p) {
  if ((PlayerFlags[static_cast<std::size_t>(p)] & kProbePending) == 0) return;
  LinkClaimView view(this, p);
  switch (view.ProbeOutcome()) {
    case 0:
      // The link can be kept without the power's second state: the claim
      // stands as it is.
      break;
    case 1: {
      // Only reachable with the second state: the claim is marked as held.
      const std::vector<int>& record = *Record(view.Other);
      SetRecord(view.Other, {record.at(0) | 0x80});
      break;
    }
    default:
      // The link cannot be kept this turn: the claim lapses.
      PlayerFlags[static_cast<std::size_t>(p)] &= ~kProbePending;
      break;
  }
}

}  // namespace rules

