// Stand-ins for the turn advance and the match begin until the player-action
// and match-begin parts of the controller are built: what the undo relies on
// of them (the same player's turn starts again with a fresh turn backup and
// a fresh opponent board copy; a match that has not begun begins).
#include "game/controller/card_names.h"
#include "game/controller/game_manager.h"
#include "game/testing/ai_stand_ins.h"

namespace game {

void GameManager::AdvanceTurn(int nextPlayer, bool /*flagA*/, bool /*flagB*/, bool /*keepClocks*/, bool /*flagD*/) {
  if (nextPlayer != kNone) turn.currentPlayer = nextPlayer;
  cardRules.taggedObjectCounts = kSlotStartCounts;
  if (AIController* ai = dynamic_cast<AIController*>(support.aiController.get()); ai != nullptr) {
    ai->SyncFromGame(board.heights, board.players);
  }
  const bool handOverKeepsBackup = turn.currentPlayer != kNone && IsValidPlayer(turn.currentPlayer) &&
                                   cards::Is(board.players[static_cast<std::size_t>(turn.currentPlayer)].cardName,
                                             cards::HandOverCard) &&
                                   cardRules.handOverSwitch;
  if (!handOverKeepsBackup) SaveTurnState();
  ResetCardTurnState(false);
  links.turnUntouched = true;
  links.turnChangeSwitch = true;
}

}  // namespace game
