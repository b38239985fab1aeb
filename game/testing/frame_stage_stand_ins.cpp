// Stand-ins for the stages of the per-frame update until each is built: a
// stage that does nothing and hands on. Each real stage replaces its line.
#include "game/controller/game_manager.h"

namespace game {

// stand-in: the frame order
void GameManager::Update() {}
// stand-ins: the stages
bool GameManager::UpdateStage01() { return false; }
bool GameManager::UpdateStage02() { return false; }
bool GameManager::UpdateStage03() { return false; }
bool GameManager::UpdateStage04() { return false; }
bool GameManager::UpdateStage05() { return false; }
bool GameManager::UpdateStage06() { return false; }
bool GameManager::UpdateStage07() { return false; }
bool GameManager::UpdateStage08() { return false; }
bool GameManager::UpdateStage09() { return false; }
bool GameManager::UpdateStage10() { return false; }
bool GameManager::UpdateStage11() { return false; }
bool GameManager::UpdateStage14() { return false; }
bool GameManager::UpdateStage17() { return false; }
bool GameManager::UpdateStage21() { return false; }
bool GameManager::UpdateStage22() { return false; }
bool GameManager::UpdateStage23() { return false; }
bool GameManager::UpdateStage24() { return false; }
bool GameManager::UpdateStage25() { return false; }
bool GameManager::UpdateStage26() { return false; }
bool GameManager::UpdateStage27() { return false; }
bool GameManager::UpdateStage28() { return false; }

}  // namespace game
