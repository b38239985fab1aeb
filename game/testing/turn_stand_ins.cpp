// Stand-in for the turn advance until the player-action part of the
// controller is built: the call is recorded (NeighbourCalls, "AdvanceTurn"
// with the next player and the four flags) and the turn passes to the next
// player (the next seat when none is named), with what the undo relies on: a
// fresh turn backup and a fresh opponent board copy.
#include "game/controller/card_names.h"
#include "game/controller/game_manager.h"
#include "game/testing/ai_stand_ins.h"
#include "game/testing/neighbour_calls_stand_in.h"

namespace game {

void GameManager::AdvanceTurn(int nextPlayer, bool flagA, bool flagB, bool keepClocks, bool flagD) {
  NeighbourCalls::Record("AdvanceTurn", {}, {nextPlayer, flagA, flagB, keepClocks, flagD});
  const int count = static_cast<int>(board.players.size());
  if (nextPlayer == kNone && count > 0) nextPlayer = (turn.currentPlayer + 1) % count;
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
