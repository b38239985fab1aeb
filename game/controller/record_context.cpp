// The record reader's view of the controller: the cards its classification
// rules ask about, read from the controller as it stands.
#include "game/controller/game_manager.h"
#include "game/records/game_record_reader.h"
#include "match/game_match.h"
#include "game/model/match_links.h"
#include "game/model/board_state.h"
#include "game/model/turn_state.h"

namespace game {

RecordContext RecordContext::FromController(const GameManager& gm) {
  RecordContext c;
  const auto& players = gm.Board().players;
  const int cur = gm.Turn().currentPlayer;
  c.hasCurrentPlayer = cur != kNone;
  if (cur >= 0 && cur < static_cast<int>(players.size())) c.currentPlayerCard = players[static_cast<std::size_t>(cur)].cardName;
  if (gm.Links().match != nullptr) {
    const int mover = gm.Links().match->GetSnapshot().CurrentPlayer - 1;
    if (mover >= 0 && mover < static_cast<int>(players.size())) {
      c.playerToMoveCard = players[static_cast<std::size_t>(mover)].cardName;
    }
  }
  const GameManager* manager = &gm;
  c.holds = [manager](std::string_view card) { return manager->GetPlayerIndexWithCard(card) != kNone; };
  return c;
}

}  // namespace game
