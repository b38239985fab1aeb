/*
 * Looks the HUD up by name on each call and does nothing when object or component is missing.
 */
#include "game/controller/match_hud.h"

#include "game/names/board_config.h"

namespace game {

void MatchHud::RefreshSceneTurnIndicator() {
  if (auto object = platform::GameObject::Find(board_config::kHudObjectName)) {
    if (auto hud = object->GetComponent<MatchHud>()) hud->RefreshTurnIndicator();
  }
}

}  // namespace game
