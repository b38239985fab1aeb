// Stand-ins for the members of the player actions that the after-step handler
// and the queued-step pass call and that are built beside them: the play and
// log of a move text, and the card follow-up after a pass.
#include <string>

#include "game/controller/actions/handler_config.h"
#include "game/controller/game_manager.h"
#include "game/testing/ai_stand_ins.h"
#include "game/testing/neighbour_calls_stand_in.h"

namespace game {

// stand-in: built by group A
void GameManager::PlayAndLog(std::string_view text, std::string_view logPrefix) {
  links.turnUntouched = false;
  PlayerActions::RefreshTurnIndicator();
  links.match->PlayMove(text);
  if (const platform::Ref<AIEngineBridge> bridge = FindAiBridge()) {
    if (bridge->match1 != nullptr) bridge->match1->PlayMove(text);
  }
  RefreshWorkerAnimations();
  AddLogLine(std::string(logPrefix) + std::string(text) + std::string(handler::kLogStatusLead) +
             links.match->GetSnapshot().StatusText + std::string(handler::kLogLineTail));
}

}  // namespace game
