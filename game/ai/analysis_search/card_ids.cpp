/*
 * Compares a player's card by name text, after a range check that keeps kNone-like negative
 * indexes out.
 */
#include "game/ai/analysis_search/card_ids.h"

namespace game::ai_cards {

bool PlayerHolds(const std::vector<PlayerState>& players, int player, CardId card) {
  if (player < 0 || static_cast<std::size_t>(player) >= players.size()) return false;
  return players[static_cast<std::size_t>(player)].cardName == card.name();
}

}  // namespace game::ai_cards
