#pragma once
// Drives the progression map as a person does: the map scene loaded by its
// real builder, node and stage buttons pressed through the event system,
// frames stepped for the tweens and waits, and what the map shows read back
// (node states and covers, path dots, the detail screen and its stages).
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/localization/localization.h"
#include "app/localization/localization_config.h"
#include "app/protected_prefs.h"
#include "game/menu/map/card_detail_screen.h"
#include "game/menu/map/item_state_screen.h"
#include "game/menu/map/map_config.h"
#include "game/menu/map/map_widgets.h"
#include "game/menu/map/swipe_list_screen.h"
#include "game/scenes/map_scene.h"
#include "game/scenes/match_scene.h"
#include "game/names/scene_names.h"
#include "platform/core/core.h"
#include "platform/core/events.h"

namespace game::testing {

class MapSceneFixture {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  // Registers the map and match scenes and loads the map.
  static void LoadMap() {
    app::Localization::SetCurrentLanguage(std::string(app::LocalizationConfig::BaseLanguage));
    scenes::RegisterMapScene();
    scenes::RegisterMatchScene();
    platform::SceneManager::LoadScene(std::string(scenes::kMapSceneName));
    platform::Engine::RunFrames(2, kFrame);
  }
  // Steps frames for `seconds` of game time.
  static void Wait(float seconds) {
    platform::Engine::RunFrames(static_cast<int>(seconds / kFrame + 0.5f), kFrame);
  }
  // Steps frames until the condition holds (at most `seconds` of game time).
  template <class F>
  static bool WaitUntil(F condition, float seconds) {
    for (int f = 0; f < static_cast<int>(seconds / kFrame); ++f) {
      if (condition()) return true;
      platform::Engine::Step(kFrame);
    }
    return condition();
  }
  static platform::Ref<ItemStateScreen> Node(std::string_view name) {
    const platform::Ref<platform::GameObject> o = platform::GameObject::Find(name);
    return o != nullptr ? o->GetComponent<ItemStateScreen>() : nullptr;
  }
  static platform::Ref<SwipeListScreen> Map() {
    const platform::Ref<platform::GameObject> o = platform::GameObject::Find(map_config::kMapObjectName);
    return o != nullptr ? o->GetComponent<SwipeListScreen>() : nullptr;
  }
  static platform::Ref<CardDetailScreen> Detail() { return platform::Object::FindObjectOfType<CardDetailScreen>(); }
  // A tap on a node: its button pressed through the event system.
  static void TapNode(std::string_view name) {
    platform::EventSystem::Click(platform::GameObject::Find(name));
    platform::Engine::RunFrames(1, kFrame);
  }
  // A tap on a child of the detail screen (a stage entry, an icon, close).
  static void TapDetail(std::string_view child) {
    const platform::Ref<CardDetailScreen> detail = Detail();
    ASSERT_TRUE(detail);
    const platform::Ref<platform::Transform> t = detail->transform()->Find(child);
    ASSERT_TRUE(t) << child;
    platform::EventSystem::Click(t->gameObject());
    platform::Engine::RunFrames(1, kFrame);
  }
  static int StoredNodeState(std::string_view node) {
    return app::ProtectedPrefs::GetInt(std::string(node) + std::string(map_config::kNodeKeySuffix));
  }
  static int StoredStageState(std::string_view node, int stage) {
    return app::ProtectedPrefs::GetInt(std::string(node) + std::string(map_config::kDetailSuffix) +
                                       std::string(map_config::kStageSeparator) + std::to_string(stage));
  }
  // The dots of the paths in the scene: how many pop in (scale above 0).
  static int ShownDots() {
    int shown = 0;
    for (const platform::Ref<PopInElement>& dot : platform::Object::FindObjectsOfType<PopInElement>())
      shown += dot->transform()->localScale().x > 0.0f ? 1 : 0;
    return shown;
  }
  static std::string ActiveScene() { return platform::SceneManager::GetActiveScene().name; }
};

}  // namespace game::testing
