// The match scene built by its builder: the controller is there, found by
// its name, with its scene settings wired, and its entry points find the
// objects they look for.
#include <gtest/gtest.h>

#include "match/game_match.h"
#include "platform/core/core.h"
#include "platform/core/testing.h"
#include "platform/ui/ui.h"
#include "game/records/card_names.h"
#include "game/controller/game_manager.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/ai/analyzer_config.h"
#include "game/ai/search_analyzer.h"
#include "game/names/network_config.h"
#include "game/scenes/match_scene.h"
#include "game/effects/board_effects.h"
#include "game/model/presentation_state.h"
#include "game/model/scene_settings.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"

namespace game {
namespace {

using platform::GameObject;

class MatchSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scenes::RegisterMatchScene();
    platform::Application::set_internetReachability(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    platform::SceneManager::LoadScene(std::string(scenes::kMatchSceneName));
    platform::Engine::RunFrames(2);  // the scene loads at the end of a frame; Start runs in the next
    auto object = GameObject::Find(match::GameMatch::kControllerObjectName);
    ASSERT_TRUE(object);
    gm = object->GetComponent<GameManager>();
    ASSERT_TRUE(gm);
  }
  platform::testing::ScopedEngine engine;
  platform::Ref<GameManager> gm;
};

TEST_F(MatchSceneTest, HoldsTheControllerWithItsSceneSettingsWired) {
  EXPECT_EQ(platform::SceneManager::GetActiveScene().name, scenes::kMatchSceneName);
  EXPECT_TRUE(gm->Scene().blockPrefabLevel1 && gm->Scene().blockPrefabLevel2 && gm->Scene().blockPrefabLevel3);
  EXPECT_TRUE(gm->Scene().domePrefab && gm->Scene().cellPrefab && gm->Scene().cellInputTarget);
  EXPECT_TRUE(gm->Scene().reportPanel);
  EXPECT_FALSE(gm->Scene().reportPanel->activeSelf());
  EXPECT_TRUE(gm->Presentation().directionIndicatorPrefab && gm->Presentation().claimedCellsMarkerPrefab &&
              gm->Presentation().tokenCellMarkerPrefab);
  EXPECT_TRUE(gm->Presentation().claimedCellsMarker && gm->Presentation().tokenCellMarker);
  EXPECT_TRUE(gm->Presentation().playerInfoLabel && gm->Presentation().statusLabel);
  // The analyser on the controller object finds its controller and progress bar.
  auto analyzer = gm->gameObject()->GetComponent<SearchAnalyzer>();
  ASSERT_TRUE(analyzer);
  EXPECT_EQ(analyzer->searchKind, analyzer::kNegamaxKind);
  auto bridge = gm->gameObject()->GetComponent<AIEngineBridge>();
  ASSERT_TRUE(bridge);
  EXPECT_EQ(bridge->gameManager, gm);
  EXPECT_EQ(gm->FindAiBridge(), bridge);
  // The cell prefab makes tappable cells.
  auto cell = platform::Object::Instantiate(gm->Scene().cellPrefab);
  EXPECT_TRUE(cell->GetComponent<platform::Collider>());
}

TEST_F(MatchSceneTest, TheEntryPointsFindTheirObjects) {
  // Start ran: the start button is no longer interactable.
  auto start = GameObject::Find(config::kStartButtonName);
  ASSERT_TRUE(start);
  EXPECT_FALSE(start->GetComponent<platform::Button>()->interactable());
  // The value label follows the slider.
  auto canvas = GameObject::Find(config::kInterfaceRootName);
  canvas->transform()->Find(config::kValueSliderName)->gameObject()->GetComponent<platform::Slider>()->set_value(1.0f);
  gm->SetupValuePanel();
  EXPECT_EQ(canvas->transform()->Find(config::kValueLabelName)->gameObject()->GetComponent<platform::Text>()->text(),
            "1");
  // The no-descent marker is there for the match begin to hide.
  ControllerFields::Board(*gm).players.resize(2);
  ControllerFields::Board(*gm).players[0].cardName = std::string(cards::NoDescentCard.name());
  gm->BeginMatch(false);
  platform::Engine::Step();
  EXPECT_FALSE(GameObject::Find(config::kNoDescentObjectName));
}

TEST(MatchSceneOfflineTest, WithoutTheInternetAnOnlineMatchShowsThePopupBesideThePanelRoot) {
  platform::testing::ScopedEngine engine;
  scenes::RegisterMatchScene();
  platform::Application::set_internetReachability(platform::NetworkReachability::NotReachable);
  platform::SceneManager::LoadScene(std::string(scenes::kMatchSceneName));
  platform::Engine::Step();
  platform::Engine::Step();
  auto canvas = GameObject::Find(config::kInterfaceRootName);
  ASSERT_TRUE(canvas);
  bool popup = false;
  for (int i = 0; i < canvas->transform()->childCount(); ++i)
    popup |= canvas->transform()->GetChild(i)->gameObject()->name().starts_with("NoConnectionPopup");
  EXPECT_TRUE(popup);
  EXPECT_TRUE(GameObject::Find(config::kStartButtonName)->GetComponent<platform::Button>()->interactable());
}

}  // namespace
}  // namespace game
