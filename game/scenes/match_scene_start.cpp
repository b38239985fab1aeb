/*
 * Starts the match once through the GameManager found beside it.
 */
#include "game/scenes/match_scene_start.h"

#include "game/controller/game_manager.h"

namespace game::scenes {

void MatchSceneStart::Start() {
  if (begun) return;
  if (const auto gm = GetComponent<GameManager>()) {
    // Left false when no controller is found, so a later call can still begin.
    begun = true;
    gm->BeginMatch(false);
  }
}

}  // namespace game::scenes
