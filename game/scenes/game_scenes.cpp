/*
 * Collects the separate scene registrations behind one call and picks the scene to start in from
 * the engine's build list. Registration has to come first, because the choice sees only scenes
 * already in that list.
 */
#include "game/scenes/game_scenes.h"

#include <string>

#include "game/scenes/card_selection_scene.h"
#include "game/scenes/map_scene.h"
#include "game/scenes/match_scene.h"
#include "game/scenes/match_setup_scene.h"
#include "game/scenes/menu_scene.h"
#include "game/scenes/player_setup_scene.h"
#include "game/scenes/pre_match_scene.h"
#include "game/scenes/records_scene.h"
#include "game/scenes/title_scene.h"
#include "game/names/scene_names.h"
#include "platform/core/scene.h"

namespace game::scenes {

void RegisterGameScenes() {
  // The title first: the build list's first scene is where the game starts.
  RegisterTitleScene();
  RegisterMenuScene();
  RegisterMatchSetupScene();
  RegisterPlayerSetupScene();
  RegisterMapScene();
  RegisterRecordsScene();
  RegisterCardSelectionScene();
  RegisterMatchScene();
  RegisterPreMatchScene();
}

// The title is searched for through the whole list before the menu is considered, so a menu with a
// lower index does not win over it. With neither present the scene at index 0 is taken, and an
// empty list gives an empty string.
std::string FirstSceneName() {
  const int count = platform::SceneManager::sceneCountInBuildSettings();
  for (int i = 0; i < count; ++i)
    if (platform::SceneManager::GetSceneNameByBuildIndex(i) == kTitleSceneName) return std::string(kTitleSceneName);
  for (int i = 0; i < count; ++i)
    if (platform::SceneManager::GetSceneNameByBuildIndex(i) == kMenuSceneName) return std::string(kMenuSceneName);
  return count > 0 ? platform::SceneManager::GetSceneNameByBuildIndex(0) : std::string();
}

}  // namespace game::scenes
