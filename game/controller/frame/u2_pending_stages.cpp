/*
 * These three stages do nothing: false never ends a frame.
 */
#include "game/controller/game_manager.h"
namespace game {
bool GameManager::UpdateStage14() { return false; }
bool GameManager::UpdateStage15() { return false; }
bool GameManager::UpdateStage17() { return false; }
}  // namespace game
