// The map screen on the map scene: the scroll bounds by screen shape, a
// stored node name the map does not know, the back button, the refill unit
// and the tour of the nodes a won stage opens.
#include <gtest/gtest.h>

#include <string>

#include "app/protected_prefs.h"
#include "app/refill_service.h"
#include "game/testing/map_scene_fixture.h"
#include "platform/core/testing.h"

namespace game {
namespace {

namespace cfg = map_config;
using platform::GameObject;
using platform::Ref;
using testing::MapSceneFixture;

std::string S(std::string_view v) { return std::string(v); }

class SwipeListScreenTest : public ::testing::Test, protected MapSceneFixture {
 protected:
  float ContentY() { return Map()->mapContent->GetComponent<platform::RectTransform>()->anchoredPosition().y; }
  void SetContentY(float y) { Map()->mapContent->GetComponent<platform::RectTransform>()->set_anchoredPosition({0, y}); }
  platform::testing::ScopedEngine engine;
};

TEST_F(SwipeListScreenTest, ScrollingIsClampedByTheScreensShapeAndTheFurthestNode) {
  struct Case {
    int width, height;
    float lower;
  };
  for (const Case c : {Case{1340, 1000, -10180.0f}, Case{1920, 1080, -10610.0f}}) {
    SCOPED_TRACE(c.width);
    platform::Screen::SetResolution(c.width, c.height);
    LoadMap();
    // Before the map is placed the upper bound is the initial limit's.
    EXPECT_EQ(Map()->scrollLimit, cfg::kInitialScrollLimit);
    ASSERT_TRUE(WaitUntil([] { return Map()->scrollEnabled; }, 5.0f));
    // The furthest unlocked node stands in section 1.
    EXPECT_EQ(Map()->scrollLimit, cfg::kSectionOffsets[1]);
    const float upper = Map()->scrollLimit + 160.0f;
    SetContentY(-20000.0f);
    platform::Engine::RunFrames(1, kFrame);
    EXPECT_EQ(ContentY(), c.lower);
    EXPECT_FALSE(Map()->scrollRect->inertia());
    SetContentY(5000.0f);
    platform::Engine::RunFrames(1, kFrame);
    EXPECT_EQ(ContentY(), upper);
    EXPECT_FALSE(Map()->scrollRect->inertia());
    SetContentY((c.lower + upper) / 2.0f);
    platform::Engine::RunFrames(1, kFrame);
    EXPECT_TRUE(Map()->scrollRect->inertia());
  }
}

TEST_F(SwipeListScreenTest, ANodeNameTheMapDoesNotKnowFallsBackToTheStartNode) {
  app::ProtectedPrefs::SetString(S(cfg::kLastNodeKey), "NodeLongGone");
  app::ProtectedPrefs::SetString(S(cfg::kOpenNodeKey), "NodeLongGone");
  app::ProtectedPrefs::SetInt(S(cfg::kStageResultKey), 1);
  app::ProtectedPrefs::SetString(S(cfg::kCurrentStageKey), "NodeLongGone.card.stage0");
  LoadMap();
  ASSERT_TRUE(WaitUntil([] { return Map()->scrollEnabled; }, 5.0f));
  EXPECT_EQ(Detail(), nullptr);
  // No detail opens for it, and the map stands on the start node.
  EXPECT_NEAR(ContentY(), SwipeListScreen::TargetYOf(*Node(scenes::kNodeMeadow)), 1.0f);
  // A node outside the map's sections is placed as the start node.
  auto stray = GameObject::NewUI("Stray");
  auto node = stray->AddComponent<ItemStateScreen>();
  EXPECT_EQ(SwipeListScreen::SectionOffsetOf(*node), SwipeListScreen::SectionOffsetOf(*Node(scenes::kNodeMeadow)));
}

TEST_F(SwipeListScreenTest, BackClosesAnOpenDetailFirstThenLeavesForTheMenu) {
  platform::SceneManager::RegisterScene(S(scenes::kMenuSceneName), [] { GameObject::New("MenuMarker"); });
  LoadMap();
  ASSERT_TRUE(WaitUntil([] { return Map()->scrollEnabled; }, 5.0f));
  TapNode(scenes::kNodeMeadow);
  ASSERT_TRUE(WaitUntil([] { return Detail() != nullptr; }, 2.0f));
  const Ref<GameObject> back = GameObject::Find(scenes::kBackButtonName);
  platform::EventSystem::Click(back);
  Wait(2.0f);
  EXPECT_EQ(Detail(), nullptr);
  EXPECT_EQ(ActiveScene(), scenes::kMapSceneName);
  platform::EventSystem::Click(GameObject::Find(scenes::kBackButtonName));
  platform::Engine::RunFrames(2, kFrame);
  EXPECT_EQ(ActiveScene(), scenes::kMenuSceneName);
  EXPECT_TRUE(GameObject::Find("MenuMarker"));
}

TEST_F(SwipeListScreenTest, ARefillUnitIsSpentOnlyWhileOneIsLeft) {
  LoadMap();
  const std::string counter = app::RefillService::Settings().counterKey;
  const std::string start = app::RefillService::Settings().startTimestampKey;
  struct Case {
    int before, after;
    bool startStored;
  };
  for (const Case c : {Case{0, 0, false}, Case{-2, -2, false}, Case{3, 2, false}, Case{15, 14, true}}) {
    SCOPED_TRACE(c.before);
    app::ProtectedPrefs::SetInt(counter, c.before);
    app::ProtectedPrefs::DeleteKey(start);
    Map()->SpendRefillUnit();
    EXPECT_EQ(app::ProtectedPrefs::GetInt(counter), c.after);
    EXPECT_EQ(app::ProtectedPrefs::HasKey(start), c.startStored);
  }
}

TEST_F(SwipeListScreenTest, AfterAWonFirstStageTheMapToursTheCoveredChildrenFromTheLowest) {
  // The start node's first stage was won: both its children wait covered.
  app::ProtectedPrefs::SetInt(S(scenes::kNodeMeadow) + S(cfg::kNodeKeySuffix), 2);
  app::ProtectedPrefs::SetString(S(cfg::kLastNodeKey), S(scenes::kNodeMeadow));
  app::ProtectedPrefs::SetString(S(cfg::kOpenNodeKey), S(scenes::kNodeMeadow));
  app::ProtectedPrefs::SetString(S(cfg::kNodeKeySetting), S(scenes::kNodeMeadow) + S(cfg::kNodeKeySuffix));
  app::ProtectedPrefs::SetString(S(cfg::kCurrentStageKey),
                                 S(scenes::kNodeMeadow) + S(cfg::kDetailSuffix) + S(cfg::kStageSeparator) + "0");
  app::ProtectedPrefs::SetInt(S(cfg::kStageResultKey), 1);
  LoadMap();
  Wait(0.6f);
  ASSERT_TRUE(Map()->resultPending);
  ASSERT_TRUE(WaitUntil([] { return !Map()->tourNodes.empty(); }, 1.0f));
  // Both children are covered for their unlock: the lower one comes first.
  ASSERT_EQ(Map()->tourNodes.size(), 2u);
  EXPECT_EQ(Map()->tourNodes[0], Node(scenes::kNodeLagoon));
  EXPECT_EQ(Map()->tourNodes[1], Node(scenes::kNodeGrove));
  EXPECT_EQ(Map()->focusDuration, 2.0f);
  Wait(0.25f + 1.8f);
  EXPECT_NEAR(ContentY(), SwipeListScreen::TargetYOf(*Node(scenes::kNodeLagoon)), 1.0f);
  EXPECT_FALSE(Map()->scrollEnabled);
  Wait(1.8f);
  EXPECT_NEAR(ContentY(), SwipeListScreen::TargetYOf(*Node(scenes::kNodeGrove)), 1.0f);
  EXPECT_TRUE(Map()->scrollEnabled);
}

}  // namespace
}  // namespace game
