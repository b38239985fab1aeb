/*
 * Tells who holds a card by comparing card names, either in a given player list or through the
 * controller; a player index outside the list or a free cell counts as not holding it.
 */
#include "game/controller/analysis/card_ids.h"

#include "game/controller/game_manager.h"

namespace game::ai_cards {

bool PlayerHolds(const std::vector<PlayerState>& players, int player, CardId card) {
  if (player < 0 || static_cast<std::size_t>(player) >= players.size()) return false;
  return players[static_cast<std::size_t>(player)].cardName == card.name();
}

int HolderOf(const GameManager& gm, CardId card) { return gm.GetPlayerIndexWithCard(card.name()); }

bool OccupantHolds(const GameManager& gm, const std::vector<PlayerState>& players, int x, int y, CardId card) {
  if (gm.IsCellFree(players, x, y)) return false;
  return gm.GetOccupantAt(players, x, y) == card.name();
}

}  // namespace game::ai_cards
