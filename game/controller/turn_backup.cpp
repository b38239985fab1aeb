// The turn-state backup: a copy of the rule state a turn changes, taken at
// every turn change and put back when the turn is taken back.
#include <algorithm>

#include "game/controller/game_manager.h"
#include "game/records/card_names.h"
#include "game/controller/state/turn_backup.h"
#include "game/controller/state/board_state.h"
#include "game/controller/state/busy_flags.h"
#include "game/controller/state/card_rule_state.h"
#include "game/controller/state/seat_state.h"
#include "game/controller/state/second_kind_card_state.h"
#include "game/controller/state/turn_state.h"
#include "game/controller/state/turn_switches.h"

namespace game {

void GameManager::SaveTurnState() {
  TurnBackup& b = turnBackup;
  b.computerFlags.assign(board.players.size(), false);
  for (std::size_t i = 0; i < board.players.size(); ++i) b.computerFlags[i] = board.players[i].isComputer;
  b.markers = markers;  // fresh copies of every list
  b.turnSwitches = switches;
  b.seats = seats;
  b.moveDecisionOpen = busy[BusyFlag::moveDecisionOpen];
  b.buildDecisionOpen = busy[BusyFlag::buildDecisionOpen];
  b.cardRules = cardRules;
  b.secondKind = secondKind;
  b.taken = true;
}

void GameManager::RestoreTurnState(bool isUndo) {
  const TurnBackup& b = turnBackup;
  // Before the first save of the match there is nothing to go back to.
  if (!b.taken) return;
  const PlayerState* current =
      turn.currentPlayer >= 0 && static_cast<std::size_t>(turn.currentPlayer) < board.players.size()
          ? &board.players[static_cast<std::size_t>(turn.currentPlayer)]
          : nullptr;
  if (!isUndo || (current != nullptr && cards::Is(current->cardName, cards::HandOverCard))) {
    const std::size_t n = std::min(board.players.size(), b.computerFlags.size());
    for (std::size_t i = 0; i < n; ++i) board.players[i].isComputer = b.computerFlags[i];
  }
  cardRules.cardTurnSwitchK = false;
  cardRules.cardTurnSwitchL = false;
  // A worker chosen for a card step is chosen again after a restore.
  cardRules.workerChoiceFlagA = false;
  cardRules.workerChoiceFlagB = false;
  static_cast<TurnSwitchesSaved&>(switches) = b.turnSwitches;
  static_cast<SeatsSaved&>(seats) = b.seats;
  busy[BusyFlag::moveDecisionOpen] = b.moveDecisionOpen;
  busy[BusyFlag::buildDecisionOpen] = b.buildDecisionOpen;
  static_cast<CardRuleSaved&>(cardRules) = b.cardRules;
  // New copies, so that the backup stays as it is whatever the turn does next.
  markers = b.markers;
  static_cast<SecondKindSaved&>(secondKind) = b.secondKind;
}

}  // namespace game
