// The progression map as a player meets it from a fresh profile: the start
// node is open and the others locked, a tap on the start node zooms in and
// opens its detail screen, a tap on the first stage starts a computer match
// in the match scene with the stage's settings, and the match's end is
// carried back to the map: a win records the stage, awards the card, opens
// the next stage and the next node and reveals the path to it; a loss
// leaves everything locked. What was won survives a restart.
#include <gtest/gtest.h>

#include <string>

#include "app/protected_prefs.h"
#include "game/ai/bridge_config.h"
#include "game/controller/actions/card_actions_config.h"
#include "game/names/controller_config.h"
#include "game/controller/game_manager.h"
#include "game/names/shared_texts.h"
#include "game/controller/routines/start_config.h"
#include "game/menu/map/map_names.h"
#include "game/menu/map/screen_data_asset.h"
#include "game/panels/panel_fader.h"
#include "game/panels/reward_effects.h"
#include "game/testing/map_scene_fixture.h"
#include "game/testing/map_stage_match.h"
#include "match/game_match.h"
#include "rules/game_state.h"
#include "platform/core/device_context.h"
#include "platform/core/testing.h"
#include "platform/render/screen_capture.h"
#include "game/model/match_links.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"

namespace game {
namespace {

namespace cfg = map_config;
using platform::GameObject;
using platform::Ref;
using testing::MapSceneFixture;

std::string S(std::string_view v) { return std::string(v); }

class MapFlowTest : public ::testing::Test, protected MapSceneFixture {
 protected:
  // The map from its load until the opening scroll has ended.
  void OpenMap() {
    LoadMap();
    ASSERT_TRUE(WaitUntil([] { return Map() != nullptr && Map()->scrollEnabled; }, 5.0f));
  }

  // Taps the start node and its first stage; the match scene is active
  // afterwards, with its controller.
  Ref<GameManager> StartFirstStage() {
    TapNode(scenes::kNodeMeadow);
    EXPECT_TRUE(WaitUntil([] { return Detail() != nullptr; }, 2.0f)) << "no detail screen after the tap";
    if (Detail() == nullptr) return nullptr;
    Wait(1.5f);  // the screen's intro
    TapDetail("Stage0");
    EXPECT_TRUE(WaitUntil([] { return ActiveScene() == scenes::kMatchSceneName; }, 10.0f));
    platform::Engine::RunFrames(2, kFrame);
    const Ref<GameObject> o = GameObject::Find(match::GameMatch::kControllerObjectName);
    return o != nullptr ? o->GetComponent<GameManager>() : nullptr;
  }

  // The match is decided for one side and its end presented by the
  // controller (which stores a won stage); then the end panel's way back
  // loads the map.
  // The match begins (as its start does) and shows its first prompt.
  static void BeginStageMatch(const Ref<GameManager>& gm) {
    GameObject::Find(config::kCardPanelObjectName)->GetComponent<PanelFader>()->isHidden = true;
    gm->BeginMatch(false);
    for (int i = 0; i < 240 && !gm->setup.firstPromptShown; ++i) platform::Engine::Step(kFrame);
    ASSERT_TRUE(gm->setup.firstPromptShown);
  }

  static void EndMatchAndReturn(const Ref<GameManager>& gm, bool humanWins) {
    if (!gm->setup.firstPromptShown) BeginStageMatch(gm);
    ASSERT_EQ(gm->Board().players.size(), 2u);
    ControllerFields::Board(*gm).players[0].won = humanWins;
    ControllerFields::Board(*gm).players[1].won = !humanWins;
    ControllerFields::Seats(*gm).isGameOver = true;
    Wait(1.0f);
    ASSERT_TRUE(gm->endPresentationShown);
    platform::SceneManager::LoadScene(S(scenes::kMapSceneName));
    platform::Engine::RunFrames(2, kFrame);
  }

  platform::testing::ScopedEngine engine;
};

TEST_F(MapFlowTest, AFreshProfileShowsTheStartNodeOpenAndTheOthersLocked) {
  OpenMap();
  EXPECT_EQ(Node(scenes::kNodeMeadow)->state, 1);
  EXPECT_FALSE(Node(scenes::kNodeMeadow)->IsCovered());
  EXPECT_EQ(Node(scenes::kNodeGrove)->state, 0);
  EXPECT_TRUE(Node(scenes::kNodeGrove)->IsCovered());
  EXPECT_TRUE(Node(scenes::kNodeGrove)->cover->blocksRaycasts());
  // The map's second challenge opens on every load.
  EXPECT_EQ(Node(scenes::kNodeLagoon)->state, 1);
  EXPECT_EQ(Node(scenes::kNodeSummit)->state, 0);
  // Both volumes start at full on the first load of the start node.
  EXPECT_EQ(app::ProtectedPrefs::GetFloat(S(cfg::kMusicVolumeKey)), 1.0f);
  // The open nodes draw their paths; the start node reveals its own at once.
  EXPECT_FALSE(Node(scenes::kNodeMeadow)->pathDots.empty());
  EXPECT_GT(ShownDots(), 0);
  // With no node opened yet the opening scroll stands on the lowest
  // available node (the map leads downwards).
  const float y = Map()->mapContent->GetComponent<platform::RectTransform>()->anchoredPosition().y;
  EXPECT_NEAR(y, SwipeListScreen::TargetYOf(*Node(scenes::kNodeLagoon)), 1.0f);

  // A locked node ignores a tap.
  TapNode(scenes::kNodeGrove);
  Wait(1.0f);
  EXPECT_EQ(Detail(), nullptr);
  EXPECT_EQ(app::ProtectedPrefs::GetString(S(cfg::kOpenNodeKey)), "");
}

TEST_F(MapFlowTest, TheStartNodesDetailShowsItsStagesAndCloses) {
  OpenMap();
  TapNode(scenes::kNodeMeadow);
  // The map zooms in before the detail opens.
  ASSERT_TRUE(WaitUntil([] { return Detail() != nullptr; }, 2.0f));
  EXPECT_NEAR(Map()->transform()->localScale().x, 5.0f, 0.01f);
  EXPECT_TRUE(Map()->detailOpen);
  EXPECT_EQ(Detail()->gameObject()->name(), S(scenes::kNodeMeadow) + S(cfg::kDetailSuffix));
  EXPECT_EQ(app::ProtectedPrefs::GetString(S(cfg::kOpenNodeKey)), scenes::kNodeMeadow);
  Wait(1.5f);
  const Ref<CardDetailScreen> detail = Detail();
  EXPECT_EQ(detail->nameText->text(), "PLAIN");
  ASSERT_EQ(detail->stageGroups.size(), 2u);
  EXPECT_TRUE(detail->stageGroups[0]->interactable());
  EXPECT_FALSE(detail->stageGroups[1]->interactable());
  EXPECT_EQ(StoredStageState(scenes::kNodeMeadow, 0), 1);
  EXPECT_EQ(StoredStageState(scenes::kNodeMeadow, 1), 0);
  EXPECT_EQ(detail->opponentLabels[0]->GetComponent<platform::Text>()->text(), "PLAIN");
  EXPECT_EQ(detail->kindBadges[1]->GetComponentInChildren<platform::Text>()->text(), "RIVER");
  // The card is of the earnable pack: the first stage of two shows the reward icon.
  EXPECT_EQ(detail->stageIcons[0]->mainTexture()->name(), "IconReward");
  EXPECT_EQ(detail->stageIcons[1]->mainTexture()->name(), "IconFinalLocked");
  // A tap on the reward icon words the notice for the card.
  TapDetail("Icon0");
  const Ref<NoticeTextFormatter> notice = platform::Object::FindObjectOfType<NoticeTextFormatter>();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->label->text(), S(notice_text_config::kHeadFirst) + S(notice_text_config::kKindTwoFirst) +
                                       S(notice_text_config::kOpenMark) + "PLAIN" + S(notice_text_config::kMiddleMark) +
                                       S(notice_text_config::kKindTwoTailFirst));

  TapDetail(cfg::kCloseButtonName);
  EXPECT_FALSE(Map()->detailOpen);
  Wait(2.0f);  // the fade, then the map's 1.5 s zoom out
  EXPECT_EQ(Detail(), nullptr);
  EXPECT_NEAR(Map()->transform()->localScale().x, 1.0f, 0.01f);
  EXPECT_EQ(app::ProtectedPrefs::GetString(S(cfg::kOpenNodeKey)), "");
  EXPECT_EQ(app::ProtectedPrefs::GetString(S(cfg::kLastNodeKey)), scenes::kNodeMeadow);
}

TEST_F(MapFlowTest, AWonStageAwardsTheCardOpensTheNextNodeAndRevealsThePath) {
  OpenMap();
  platform::ScreenCapture::CaptureScreenshot(engine.dataFolder() + "/map_fresh.png");
  Ref<GameManager> gm = StartFirstStage();
  ASSERT_TRUE(gm);
  BeginStageMatch(gm);
  ASSERT_FALSE(HasFatalFailure());
  // The match scene reads the stage's match: the local person against the
  // computer at the stage's level, both with the node's cards, in map mode.
  ASSERT_EQ(gm->Board().players.size(), 2u);
  EXPECT_FALSE(gm->Board().players[0].isComputer);
  EXPECT_TRUE(gm->Board().players[1].isComputer);
  EXPECT_EQ(gm->Board().players[0].displayName, cfg::kDefaultPlayerName);
  EXPECT_TRUE(gm->Seats().reportEligible);
  EXPECT_FALSE(gm->Seats().isOnline);
  EXPECT_EQ(app::ProtectedPrefs::GetString(S(config::kCardKeyFirst)), "PLAIN");
  EXPECT_EQ(app::ProtectedPrefs::GetString(S(cfg::kCurrentStageKey)),
            S(scenes::kNodeMeadow) + S(cfg::kDetailSuffix) + S(cfg::kStageSeparator) + "0");
  EXPECT_EQ(app::ProtectedPrefs::GetString(S(config::kPlayerTag) + "2" +
                                           S(config::card_actions::kComputerModeKeySuffix)),
            bridge::kModes[0]);
  // The whole match through the board: the person places, moves and builds
  // by taps (the steps a deeper search than the computer's finds), the
  // computer plays its own turns. A lost stage is played again from the map,
  // as a player would, and leaves the next node locked.
  bool won = false;
  for (int attempt = 0; attempt < 3 && !won; ++attempt) {
    if (attempt > 0) {
      platform::SceneManager::LoadScene(S(scenes::kMapSceneName));
      platform::Engine::RunFrames(2, kFrame);
      ASSERT_TRUE(WaitUntil([] { return Map() != nullptr && Map()->scrollEnabled; }, 5.0f));
      EXPECT_EQ(StoredNodeState(scenes::kNodeGrove), 0);
      EXPECT_TRUE(Node(scenes::kNodeGrove)->IsCovered());
      gm = StartFirstStage();
      ASSERT_TRUE(gm);
      BeginStageMatch(gm);
      ASSERT_FALSE(HasFatalFailure());
    }
    testing::MapStageMatch play(*gm);
    play.UseSearch(5);
    // The computer thinks in real time on its own thread: on a loaded
    // machine its turns span many more frames, so the bound is generous.
    ASSERT_TRUE(play.PlayToEnd(80000));
    for (const std::string& m : play.missed()) ADD_FAILURE() << "a tap played another step: " << m;
    EXPECT_TRUE(gm->Links().match->CurrentState()->IsGameOver());
    EXPECT_GE(play.taps(), static_cast<int>(gm->Links().match->GetHistoryCopy().size() / 2));
    won = gm->Board().players[0].won;
    // The controller presents the end (and stores a won stage).
    ASSERT_TRUE(WaitUntil([&gm] { return gm->endPresentationShown; }, 10.0f));
  }
  ASSERT_TRUE(won) << "the computer won the stage three times";
  platform::ScreenCapture::CaptureScreenshot(engine.dataFolder() + "/map_stage_won.png");
  EXPECT_EQ(app::ProtectedPrefs::GetInt(S(cfg::kStageResultKey)), 1);
  // The end panel's way back loads the map.
  platform::SceneManager::LoadScene(S(scenes::kMapSceneName));
  platform::Engine::RunFrames(2, kFrame);
  // The match stored the win; the map reopens the node's detail with it.
  ASSERT_TRUE(WaitUntil([] { return Detail() != nullptr; }, 2.0f));
  EXPECT_TRUE(Map()->resultPending);
  EXPECT_EQ(app::ProtectedPrefs::GetInt(S(cfg::kStageResultKey)), 0);
  EXPECT_EQ(StoredStageState(scenes::kNodeMeadow, 0), 2);
  EXPECT_EQ(StoredStageState(scenes::kNodeMeadow, 1), 1);
  // The first of two stages is the reward stage: the card is earned.
  EXPECT_EQ(app::ProtectedPrefs::GetString(map_names::EarnedMarkerKey("Plain")), cfg::kTrueText);
  const Ref<LanguageScaledLabel> reward = platform::Object::FindObjectOfType<LanguageScaledLabel>();
  ASSERT_TRUE(reward);
  EXPECT_EQ(reward->shownName, "PLAIN");
  // A won stage marks the node done, which opens its locked successor.
  EXPECT_EQ(StoredNodeState(scenes::kNodeMeadow), 2);
  EXPECT_EQ(StoredNodeState(scenes::kNodeGrove), 1);
  EXPECT_EQ(Node(scenes::kNodeGrove)->state, 1);
  // The detail closes by itself and the map tours the opened node.
  ASSERT_TRUE(WaitUntil([] { return Detail() == nullptr; }, 4.0f));
  ASSERT_TRUE(WaitUntil([] { return !Node(scenes::kNodeGrove)->IsCovered(); }, 8.0f))
      << "the newly opened node stays covered";
  ASSERT_TRUE(WaitUntil([] { return Map()->scrollEnabled; }, 8.0f));
  EXPECT_FALSE(Node(scenes::kNodeGrove)->cover->blocksRaycasts());
  // Every dot of the path to it has popped in.
  for (const Ref<PopInElement>& dot : Node(scenes::kNodeMeadow)->pathDots[0])
    EXPECT_NEAR(dot->transform()->localScale().x, 0.5f, 1e-4);
  platform::ScreenCapture::CaptureScreenshot(engine.dataFolder() + "/map_after_win.png");

  // The opened node takes taps now.
  TapNode(scenes::kNodeGrove);
  ASSERT_TRUE(WaitUntil([] { return Detail() != nullptr; }, 2.0f));
  EXPECT_EQ(Detail()->stageGroups.size(), 3u);
}

TEST_F(MapFlowTest, ALostStageLeavesTheNextNodeLocked) {
  OpenMap();
  const Ref<GameManager> gm = StartFirstStage();
  ASSERT_TRUE(gm);
  EndMatchAndReturn(gm, false);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(WaitUntil([] { return Map() != nullptr && Map()->scrollEnabled; }, 5.0f));
  EXPECT_FALSE(Map()->resultPending);
  EXPECT_EQ(StoredStageState(scenes::kNodeMeadow, 0), 1);
  EXPECT_EQ(StoredNodeState(scenes::kNodeMeadow), 1);
  EXPECT_EQ(StoredNodeState(scenes::kNodeGrove), 0);
  EXPECT_TRUE(Node(scenes::kNodeGrove)->IsCovered());
  EXPECT_NE(app::ProtectedPrefs::GetString(map_names::EarnedMarkerKey("Plain")), cfg::kTrueText);
}

TEST(MapRestartTest, WhatWasWonSurvivesARestart) {
  platform::testing::ScopedDevice device("map");
  auto inDevice = [&device](auto f) {
    platform::DeviceScope scope(*device);
    f();
  };
  inDevice([] {
    MapSceneFixture::LoadMap();
    ASSERT_TRUE(MapSceneFixture::WaitUntil([] { return MapSceneFixture::Map()->scrollEnabled; }, 5.0f));
    // The stage won as the match stores it.
    app::ProtectedPrefs::SetString(S(cfg::kOpenNodeKey), S(scenes::kNodeMeadow));
    app::ProtectedPrefs::SetString(S(cfg::kLastNodeKey), S(scenes::kNodeMeadow));
    app::ProtectedPrefs::SetString(S(cfg::kNodeKeySetting), S(scenes::kNodeMeadow) + S(cfg::kNodeKeySuffix));
    app::ProtectedPrefs::SetString(S(cfg::kCurrentStageKey),
                                   S(scenes::kNodeMeadow) + S(cfg::kDetailSuffix) + S(cfg::kStageSeparator) + "0");
    app::ProtectedPrefs::SetInt(S(cfg::kStageResultKey), 1);
    app::ProtectedPrefs::SetInt(S(scenes::kNodeMeadow) + S(cfg::kNodeKeySuffix), 2);
    app::ProtectedPrefs::SetInt(S(scenes::kNodeMeadow) + S(cfg::kDetailSuffix) + S(cfg::kStageSeparator) + "0", 2);
    platform::SceneManager::LoadScene(S(scenes::kMapSceneName));
    MapSceneFixture::Wait(8.0f);
    EXPECT_EQ(MapSceneFixture::StoredNodeState(scenes::kNodeGrove), 1);
  });
  device.Restart();
  inDevice([] {
    MapSceneFixture::LoadMap();
    ASSERT_TRUE(MapSceneFixture::WaitUntil([] { return MapSceneFixture::Map()->scrollEnabled; }, 5.0f));
    EXPECT_EQ(MapSceneFixture::Node(scenes::kNodeMeadow)->state, 2);
    EXPECT_EQ(MapSceneFixture::Node(scenes::kNodeGrove)->state, 1);
    EXPECT_FALSE(MapSceneFixture::Node(scenes::kNodeGrove)->IsCovered());
    EXPECT_EQ(app::ProtectedPrefs::GetString(map_names::EarnedMarkerKey("Plain")), cfg::kTrueText);
    EXPECT_EQ(MapSceneFixture::StoredStageState(scenes::kNodeMeadow, 1), 1);
    EXPECT_EQ(MapSceneFixture::Detail(), nullptr);
  });
}

}  // namespace
}  // namespace game
