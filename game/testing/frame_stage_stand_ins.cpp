// Stand-ins for the stages of the per-frame update until each is built: a
// stage that does nothing and hands on. Each real stage replaces its line.
#include "game/controller/game_manager.h"

namespace game {

// stand-ins: the stages
bool GameManager::UpdateStage12() { return false; }
bool GameManager::UpdateStage13() { return false; }
bool GameManager::UpdateStage14() { return false; }
bool GameManager::UpdateStage15() { return false; }
bool GameManager::UpdateStage16() { return false; }
bool GameManager::UpdateStage17() { return false; }
bool GameManager::UpdateStage18() { return false; }
bool GameManager::UpdateStage19() { return false; }
bool GameManager::UpdateStage20() { return false; }

}  // namespace game
