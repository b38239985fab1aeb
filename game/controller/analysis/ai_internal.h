#pragma once
// Small helpers that the analysis component, its search entries, its search
// context and the turn execution share: the players' powers for the search line and the
// controller's card turn values (the workers, cards and heights of a board in
// hand are in ai/analysis_search/search_helpers.h).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/ai/analysis_search/search_helpers.h"
#include "game/controller/game_manager.h"
#include "game/model/board_types.h"
#include "game/model/player_state.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"

namespace game::ai_internal {

// The players' powers as the rules engine names them, in seat order (the
// search line's match is made with them).
inline std::vector<std::optional<std::string>> LinePowers(const GameManager& gm) {
  std::vector<std::optional<std::string>> powers;
  for (const PlayerState& p : gm.Board().players) powers.push_back(GameManager::MapCardName(p.cardName));
  return powers;
}

// --- the controller's card turn values that the opponent reads and writes ---

// The moved-up flag of a player (two players).
inline bool PlayerCardFlag(const GameManager& gm, int p) {
  return p >= 0 && p < kPairPlayers && gm.CardRules().movedUpFlags[static_cast<std::size_t>(p)];
}
inline void SetPlayerCardFlag(GameManager& gm, int p, bool value) {
  if (p >= 0 && p < kPairPlayers) ControllerFields::CardRules(gm).movedUpFlags[static_cast<std::size_t>(p)] = value;
}
inline bool ExtraTurnPending(const GameManager& gm) { return gm.CardRules().extraTurnPending; }
inline void SetExtraTurnPending(GameManager& gm, bool value) { ControllerFields::CardRules(gm).extraTurnPending = value; }
inline bool ExtraTurnActive(const GameManager& gm) { return gm.CardRules().extraTurnActive; }
inline bool MarkUsed(const GameManager& gm, int p) {
  return p >= 0 && p < kMaxPlayers && gm.CardRules().markUsed[static_cast<std::size_t>(p)];
}
inline int BuildAllowance(const GameManager& gm, int p) {
  return p >= 0 && p < kMaxPlayers ? gm.CardRules().buildAllowance[static_cast<std::size_t>(p)] : 0;
}
// The card of the drawn option in play, or the empty text when none is drawn.
inline std::string DrawnCard(const GameManager& gm) {
  const CardOptionList& list = gm.CardRules().slotEntries;
  const int i = gm.CardRules().optionIndex;
  if (list == nullptr || i < 0 || static_cast<std::size_t>(i) >= list->size()) return {};
  return (*list)[static_cast<std::size_t>(i)].cardName;
}

}  // namespace game::ai_internal
