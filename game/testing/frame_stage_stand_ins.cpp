// Stand-ins for the stages of the per-frame update until each is built: a
// stage that does nothing and hands on. Each real stage replaces its line.
#include "game/controller/game_manager.h"

namespace game {

// stand-ins: the stages
bool GameManager::UpdateStage14() { return false; }
bool GameManager::UpdateStage17() { return false; }

}  // namespace game
