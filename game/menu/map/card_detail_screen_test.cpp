// The node detail screen on the map scene: the icons and labels of two- and
// three-stage nodes, special stages, the stage notice, the background
// search that keeps stages from starting, the match set-up a stage writes
// and the match scene held back for more than four seconds.
#include <gtest/gtest.h>

#include <string>

#include "app/protected_prefs.h"
#include "game/controller/routines/start_config.h"
#include "game/names/shared_texts.h"
#include "game/menu/map/map_names.h"
#include "game/menu/menu_config.h"
#include "game/menu/map/screen_data_asset.h"
#include "game/menu/online_screens/hint_delay_screen.h"
#include "game/scenes/menu_scene.h"
#include "game/scenes/menu_screens_common.h"
#include "platform/services/social.h"
#include "game/testing/map_scene_fixture.h"
#include "platform/core/testing.h"

namespace game {
namespace {

namespace cfg = map_config;
using platform::GameObject;
using platform::Ref;
using testing::MapSceneFixture;

std::string S(std::string_view v) { return std::string(v); }

class CardDetailScreenTest : public ::testing::Test, protected MapSceneFixture {
 protected:
  void SetUp() override {
    LoadMap();
    ASSERT_TRUE(WaitUntil([] { return Map() != nullptr && Map()->scrollEnabled; }, 5.0f));
  }
  // Opens a node's detail as the map reopens it (no zoom, no result).
  Ref<CardDetailScreen> Open(std::string_view node) {
    Node(node)->OpenDetail(-1);
    platform::Engine::RunFrames(1, kFrame);
    Wait(1.5f);
    return Detail();
  }
  static std::string IconName(const Ref<CardDetailScreen>& d, int l) {
    const Ref<platform::Image>& icon = d->stageIcons[static_cast<std::size_t>(l)];
    if (icon->color().a == 0.0f) return "(hidden)";
    return icon->mainTexture() != nullptr ? icon->mainTexture()->name() : "(none)";
  }
  platform::testing::ScopedEngine engine;
};

TEST_F(CardDetailScreenTest, IconsFollowTheStagesPositionThePackAndTheStoredStates) {
  // A three-stage node of an earnable card: stage 1 is the reward stage.
  const Ref<CardDetailScreen> grove = Open(scenes::kNodeGrove);
  ASSERT_TRUE(grove);
  EXPECT_EQ(IconName(grove, 0), "IconStage");
  EXPECT_EQ(IconName(grove, 1), "IconRewardLocked");
  EXPECT_EQ(IconName(grove, 2), "IconFinalLocked");
  EXPECT_EQ(grove->nameText->text(), "HARE");
  platform::Object::DestroyImmediate(grove->gameObject());
  // A two-stage node of a card outside the pack: first set, then final set.
  const Ref<CardDetailScreen> lagoon = Open(scenes::kNodeLagoon);
  ASSERT_TRUE(lagoon);
  EXPECT_EQ(IconName(lagoon, 0), "IconStage");
  EXPECT_EQ(IconName(lagoon, 1), "IconFinalLocked");
  platform::Object::DestroyImmediate(lagoon->gameObject());
  // A three-stage node outside the pack hides its middle icon; a special
  // stage keeps its icon and shows the special label.
  const Ref<CardDetailScreen> summit = Open(scenes::kNodeSummit);
  ASSERT_TRUE(summit);
  EXPECT_EQ(IconName(summit, 1), "IconRewardLocked");  // Prism is of the pack
  EXPECT_EQ(summit->opponentLabels[1]->GetComponent<platform::Text>()->text(), cfg::kSpecialLabelFirst);
  EXPECT_EQ(summit->kindBadges[0]->GetComponentInChildren<platform::Text>()->text(), "SKY");
  platform::Object::DestroyImmediate(summit->gameObject());
  const Ref<CardDetailScreen> harbour = Open(scenes::kNodeHarbour);
  ASSERT_TRUE(harbour);
  EXPECT_EQ(IconName(harbour, 0), "IconStage");
  platform::Object::DestroyImmediate(harbour->gameObject());

  // A won first stage: its entry is ticked and disabled, the next opens.
  app::ProtectedPrefs::SetInt(S(scenes::kNodeLagoon) + S(cfg::kDetailSuffix) + S(cfg::kStageSeparator) + "0", 2);
  const Ref<CardDetailScreen> again = Open(scenes::kNodeLagoon);
  ASSERT_TRUE(again);
  EXPECT_EQ(IconName(again, 0), "IconStageWon");
  EXPECT_EQ(IconName(again, 1), "IconFinal");
  EXPECT_FALSE(again->stageGroups[0]->GetComponent<platform::Button>()->enabled());
  EXPECT_EQ(again->stageGroups[0]->transform()->GetChild(0)->GetComponent<platform::CanvasGroup>()->alpha(), 1.0f);
  EXPECT_TRUE(again->stageGroups[1]->interactable());
  EXPECT_EQ(StoredStageState(scenes::kNodeLagoon, 1), 1);
}

TEST_F(CardDetailScreenTest, TheStageNoticeWordsTheIconsMeaningAndHiddenIconsShowNone) {
  const Ref<CardDetailScreen> detail = Open(scenes::kNodeGrove);
  ASSERT_TRUE(detail);
  struct Case {
    int stage;
    int kind;
  };
  for (const Case c : {Case{0, 0}, Case{1, 2}, Case{2, 1}}) {
    SCOPED_TRACE(c.stage);
    for (const auto& n : platform::Object::FindObjectsOfType<NoticeTextFormatter>())
      platform::Object::DestroyImmediate(n->gameObject());
    TapDetail("Icon" + std::to_string(c.stage));
    const Ref<NoticeTextFormatter> notice = platform::Object::FindObjectOfType<NoticeTextFormatter>();
    ASSERT_TRUE(notice);
    const std::string& text = notice->label->text();
    if (c.kind == 0) {
      EXPECT_EQ(text, S(notice_text_config::kHeadFirst) + S(notice_text_config::kPlainFirst));
    } else {
      EXPECT_NE(text.find(c.kind == 1 ? notice_text_config::kKindOneFirst : notice_text_config::kKindTwoFirst),
                std::string::npos);
      EXPECT_NE(text.find("HARE"), std::string::npos);
    }
  }
  // A won stage's icon shows no notice.
  for (const auto& n : platform::Object::FindObjectsOfType<NoticeTextFormatter>())
    platform::Object::DestroyImmediate(n->gameObject());
  platform::Object::DestroyImmediate(detail->gameObject());
  app::ProtectedPrefs::SetInt(S(scenes::kNodeGrove) + S(cfg::kDetailSuffix) + S(cfg::kStageSeparator) + "0", 2);
  Open(scenes::kNodeGrove);
  TapDetail("Icon0");
  EXPECT_EQ(platform::Object::FindObjectOfType<NoticeTextFormatter>(), nullptr);
}

TEST_F(CardDetailScreenTest, WhileAnOnlineSearchRunsAStageShowsOneNoticeAndDoesNotStart) {
  // The online waiting screen's way back to the menu keeps the search (its
  // finder's object is there) running.
  GameObject::New(S(menu_config::kCarriedObjectSecond));
  const Ref<HintDelayScreen> role = scenes::BuildRoleScreen(scenes::AddCanvas("RoleCanvas"));
  ASSERT_TRUE(role->secondReturnButton->Press());
  LoadMap();
  ASSERT_TRUE(WaitUntil([] { return Map() != nullptr && Map()->scrollEnabled; }, 5.0f));
  ASSERT_TRUE(Open(scenes::kNodeMeadow));
  TapDetail("Stage0");
  TapDetail("Stage0");
  int notices = 0;
  for (const Ref<GameObject>& o : platform::Object::FindObjectsOfType<GameObject>())
    notices += o->name() == cfg::kSearchNoticeName ? 1 : 0;
  EXPECT_EQ(notices, 1);
  Wait(6.0f);
  EXPECT_EQ(ActiveScene(), scenes::kMapSceneName);
  EXPECT_FALSE(app::ProtectedPrefs::HasKey(S(cfg::kCurrentStageKey)));
}

TEST_F(CardDetailScreenTest, AStageWritesAComputerMatchAndTheMatchSceneWaitsMoreThanFourSeconds) {
  ASSERT_TRUE(Open(scenes::kNodeLagoon));
  TapDetail("Stage1");  // not open yet: the entry takes no taps
  Wait(0.5f);
  EXPECT_FALSE(app::ProtectedPrefs::HasKey(S(cfg::kCurrentStageKey)));
  const float started = platform::Time::time();
  TapDetail("Stage0");
  ASSERT_TRUE(WaitUntil([] { return ActiveScene() == scenes::kMatchSceneName; }, 8.0f));
  EXPECT_GT(platform::Time::time() - started, 4.0f);
  auto stored = [](std::string_view key) { return app::ProtectedPrefs::GetString(S(key)); };
  const std::string p1 = S(config::kPlayerTag) + "1", p2 = S(config::kPlayerTag) + "2";
  EXPECT_EQ(stored(p1 + S(routines::start::kPlayerColourSuffix)), "104219250");
  EXPECT_EQ(stored(p2 + S(routines::start::kPlayerColourSuffix)), "255174136");
  EXPECT_EQ(stored(config::kCardKeyFirst), "OTTER");
  EXPECT_EQ(stored(config::kCardKeySecond), "PLAIN");
  EXPECT_EQ(app::ProtectedPrefs::GetInt(S(cfg::kLevelKey)), 1);
  EXPECT_EQ(stored(cfg::kKindKey), S(cfg::kComputerTypePrefix) + "2");
  EXPECT_EQ(stored(cfg::kModeFlagKeys[4]), cfg::kTrueText);
  EXPECT_EQ(stored(cfg::kModeFlagKeys[0]), cfg::kFalseText);
  EXPECT_EQ(stored(cfg::kGameModeKey), cfg::kMapMode);
  EXPECT_EQ(stored(cfg::kLoadingCoverKey), cfg::kLoadingCoverShown);
  EXPECT_EQ(stored(cfg::kNodeKeySetting), S(scenes::kNodeLagoon) + S(cfg::kNodeKeySuffix));
}

// A long frame just before the tap (the device was busy) is no part of the
// four seconds the match scene is held back.
TEST_F(CardDetailScreenTest, TheFrameBeforeTheTapDoesNotShortenTheWait) {
  ASSERT_TRUE(Open(scenes::kNodeLagoon));
  platform::Engine::Step(3.5f);
  const float started = platform::Time::time();
  TapDetail("Stage0");
  ASSERT_TRUE(WaitUntil([] { return ActiveScene() == scenes::kMatchSceneName; }, 8.0f));
  EXPECT_GT(platform::Time::time() - started, 4.0f);
}

TEST(CardDetailLabels, KindLabelsByLanguage) {
  platform::testing::ScopedEngine engine;
  app::Localization::SetCurrentLanguage(S(app::LocalizationConfig::BaseLanguage));
  EXPECT_EQ(CardDetailScreen::StageKindLabel(1), "FOREST");
  EXPECT_EQ(CardDetailScreen::StageKindLabel(5), "EMBER");
  EXPECT_EQ(CardDetailScreen::StageKindLabel(0), "");
  EXPECT_EQ(CardDetailScreen::StageKindLabel(6), "");
  app::Localization::SetCurrentLanguage(S(app::LocalizationConfig::AlternateLanguage));
  EXPECT_EQ(CardDetailScreen::StageKindLabel(2), "FLUSS");
  app::Localization::SetCurrentLanguage("Klingon");
  EXPECT_EQ(CardDetailScreen::StageKindLabel(2), "");
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The map opened after the last stage of the start node was won, as the
// match stores it.
void StoreWonLastStage() {
  const std::string node = S(scenes::kNodeMeadow);
  app::ProtectedPrefs::SetString(S(cfg::kOpenNodeKey), node);
  app::ProtectedPrefs::SetString(S(cfg::kLastNodeKey), node);
  app::ProtectedPrefs::SetString(S(cfg::kNodeKeySetting), node + S(cfg::kNodeKeySuffix));
  const std::string stage = node + S(cfg::kDetailSuffix) + S(cfg::kStageSeparator);
  app::ProtectedPrefs::SetString(S(cfg::kCurrentStageKey), stage + "1");
  app::ProtectedPrefs::SetInt(S(cfg::kStageResultKey), 1);
  app::ProtectedPrefs::SetInt(node + S(cfg::kNodeKeySuffix), 2);
  app::ProtectedPrefs::SetInt(stage + "0", 2);
  app::ProtectedPrefs::SetInt(stage + "1", 2);
}

TEST(CardDetailResultTest, TheLastStageCompletesTheNodeFliesToItAndMarksItDoneLater) {
  platform::testing::ScopedEngine engine;
  StoreWonLastStage();
  MapSceneFixture::LoadMap();
  ASSERT_TRUE(MapSceneFixture::WaitUntil([] { return MapSceneFixture::Detail() != nullptr; }, 2.0f));
  const Ref<ItemStateScreen> node = MapSceneFixture::Node(scenes::kNodeMeadow);
  EXPECT_EQ(app::ProtectedPrefs::GetString(map_names::CompletedMarkerKey("Plain")), cfg::kTrueText);
  // The completion flies to the node; the done mark waits.
  const Ref<MoveToTargetElement> flight = platform::Object::FindObjectOfType<MoveToTargetElement>();
  ASSERT_TRUE(flight);
  EXPECT_TRUE(node->markDeferred);
  EXPECT_EQ(node->completedMark->alpha(), 0.0f);
  MapSceneFixture::Wait(3.4f);
  EXPECT_FLOAT_EQ(node->completedMark->alpha(), 1.0f);
  MapSceneFixture::Wait(1.0f);
  EXPECT_FALSE(flight);
  EXPECT_EQ(MapSceneFixture::Detail(), nullptr);
  // Other flagged cards' nodes are not done: no completion achievement.
  EXPECT_NE(app::ProtectedPrefs::GetString(S(cfg::kCompletionAchievement)), cfg::kTrueText);
}

TEST(CardDetailResultTest, TheCompletionAchievementComesWithTheLastFlaggedNode) {
  platform::testing::ScopedEngine engine;
  for (const char* card : {"Hare", "Otter", "Prism", "Gull"})
    app::ProtectedPrefs::SetString(map_names::CompletedMarkerKey(card), S(cfg::kTrueText));
  platform::Social::SetSignInAvailable(true);
  platform::Social::localUser().Authenticate([](bool) {});
  platform::Social::DeliverPending();
  StoreWonLastStage();
  MapSceneFixture::LoadMap();
  ASSERT_TRUE(MapSceneFixture::WaitUntil([] { return MapSceneFixture::Detail() != nullptr; }, 2.0f));
  platform::Social::DeliverPending();
  EXPECT_EQ(app::ProtectedPrefs::GetString(S(cfg::kCompletionAchievement)), cfg::kTrueText);
  EXPECT_EQ(platform::Social::Progress(S(cfg::kCompletionAchievement)), 100.0);
}

}  // namespace
}  // namespace game
