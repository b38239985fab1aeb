// The turn-state backup: a copy of the rule state a turn changes, taken at
// every turn change and put back when the turn is taken back.
#include <algorithm>

#include "game/controller/game_manager.h"
#include "game/controller/match_steps.h"
#include "game/records/card_names.h"
#include "game/model/turn_backup.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/second_kind_card_state.h"
#include "game/model/turn_state.h"
#include "game/model/turn_switches.h"

namespace game {

void GameManager::MatchSteps::SaveTurnState(GameManager& gm) {
  TurnBackup& b = gm.turnBackup;
  b.computerFlags.assign(gm.board.players.size(), false);
  for (std::size_t i = 0; i < gm.board.players.size(); ++i) b.computerFlags[i] = gm.board.players[i].isComputer;
  b.markers = gm.markers;  // fresh copies of every list
  b.turnSwitches = gm.switches;
  b.seats = gm.seats;
  b.moveDecisionOpen = gm.busy[BusyFlag::moveDecisionOpen];
  b.buildDecisionOpen = gm.busy[BusyFlag::buildDecisionOpen];
  b.cardRules = gm.cardRules;
  b.secondKind = gm.secondKind;
  b.taken = true;
}

void GameManager::MatchSteps::RestoreTurnState(GameManager& gm, bool isUndo) {
  const TurnBackup& b = gm.turnBackup;
  // Before the first save of the match there is nothing to go back to.
  if (!b.taken) return;
  const PlayerState* current =
      gm.turn.currentPlayer >= 0 && static_cast<std::size_t>(gm.turn.currentPlayer) < gm.board.players.size()
          ? &gm.board.players[static_cast<std::size_t>(gm.turn.currentPlayer)]
          : nullptr;
  if (!isUndo || (current != nullptr && cards::Is(current->cardName, cards::HandOverCard))) {
    const std::size_t n = std::min(gm.board.players.size(), b.computerFlags.size());
    for (std::size_t i = 0; i < n; ++i) gm.board.players[i].isComputer = b.computerFlags[i];
  }
  static_cast<TurnSwitchesSaved&>(gm.switches) = b.turnSwitches;
  static_cast<SeatsSaved&>(gm.seats) = b.seats;
  gm.busy[BusyFlag::moveDecisionOpen] = b.moveDecisionOpen;
  gm.busy[BusyFlag::buildDecisionOpen] = b.buildDecisionOpen;
  static_cast<CardRuleSaved&>(gm.cardRules) = b.cardRules;
  // New copies, so that the backup stays as it is whatever the turn does next.
  gm.markers = b.markers;
  static_cast<SecondKindSaved&>(gm.secondKind) = b.secondKind;
}

}  // namespace game
