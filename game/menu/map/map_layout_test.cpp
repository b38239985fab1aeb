// What the map shows after a won stage, checked as a person meets it at the
// screen sizes people use: the node's detail reopens with the result and
// closes by itself; a won reward stage leaves the card's notice over the map,
// a won last stage the flight of the done mark. (The program's own layout
// checks reach every other screen of the map by taps; these states need a
// won match first, as does a node of three stages.)
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/protected_prefs.h"
#include "game/panels/reward_effects.h"
#include "game/testing/map_scene_fixture.h"
#include "platform/core/testing.h"
#include "platform/render/layout_audit.h"

namespace game {
namespace {

namespace cfg = map_config;
using testing::MapSceneFixture;

std::string S(std::string_view v) { return std::string(v); }

struct Size {
  int width, height;
};

std::string Faults() { return platform::AuditLayoutText(); }

class MapAfterAWin : public ::testing::TestWithParam<Size>, protected MapSceneFixture {
 protected:
  // What the match stores for a won stage of the start node.
  static void StoreWonStage(int stage) {
    const std::string stageKey =
        S(scenes::kNodeMeadow) + S(cfg::kDetailSuffix) + S(cfg::kStageSeparator) + std::to_string(stage);
    for (int s = 0; s < stage; ++s)
      app::ProtectedPrefs::SetInt(
          S(scenes::kNodeMeadow) + S(cfg::kDetailSuffix) + S(cfg::kStageSeparator) + std::to_string(s), 2);
    app::ProtectedPrefs::SetString(S(cfg::kCurrentStageKey), stageKey);
    app::ProtectedPrefs::SetString(S(cfg::kNodeKeySetting), S(scenes::kNodeMeadow) + S(cfg::kNodeKeySuffix));
    app::ProtectedPrefs::SetInt(stageKey, 2);
    app::ProtectedPrefs::SetInt(S(cfg::kStageResultKey), 1);
    app::ProtectedPrefs::SetString(S(cfg::kOpenNodeKey), S(scenes::kNodeMeadow));
    app::ProtectedPrefs::SetString(S(cfg::kLastNodeKey), S(scenes::kNodeMeadow));
  }
  void SetUp() override { platform::Screen::SetResolution(GetParam().width, GetParam().height); }
  platform::testing::ScopedEngine engine;
};

TEST_P(MapAfterAWin, TheNoticeOfTheCardWonAtTheRewardStage) {
  StoreWonStage(0);
  LoadMap();
  ASSERT_TRUE(WaitUntil([] { return platform::Object::FindObjectOfType<LanguageScaledLabel>() != nullptr; }, 3.0f));
  Wait(3.0f);  // the notice's appearance, the detail's close and the map's zoom out
  EXPECT_EQ(Detail(), nullptr);
  EXPECT_EQ(Faults(), "");
  // Its button closes it.
  const platform::Ref<platform::GameObject> ok = platform::GameObject::Find("RewardOkButton");
  ASSERT_TRUE(ok);
  platform::EventSystem::Click(ok);
  Wait(1.5f);
  EXPECT_EQ(platform::Object::FindObjectOfType<LanguageScaledLabel>(), nullptr);
  EXPECT_EQ(Faults(), "");
}

TEST_P(MapAfterAWin, TheMapAfterTheLastStageIsWon) {
  StoreWonStage(1);
  LoadMap();
  Wait(1.0f);
  EXPECT_EQ(Faults(), "");  // the done mark's flight
  Wait(4.0f);
  EXPECT_EQ(Faults(), "");
}

TEST_P(MapAfterAWin, TheDetailOfANodeOfThreeStagesItOpened) {
  StoreWonStage(1);
  LoadMap();
  ASSERT_TRUE(WaitUntil([] { return Map()->scrollEnabled && Detail() == nullptr; }, 8.0f));
  Wait(1.0f);
  ASSERT_EQ(Node(scenes::kNodeGrove)->state, 1);
  TapNode(scenes::kNodeGrove);
  ASSERT_TRUE(WaitUntil([] { return Detail() != nullptr; }, 2.0f));
  Wait(1.5f);  // the detail's intro
  ASSERT_EQ(Detail()->stageGroups.size(), 3u);
  EXPECT_EQ(Faults(), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, MapAfterAWin,
                         ::testing::Values(Size{1280, 720}, Size{1920, 1080}, Size{2560, 1440}, Size{1334, 750},
                                           Size{2048, 1536}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace game
