// The tutorial as a player meets it: the match scene in the tutorial mode,
// the opening plies played at once behind the loading notice, then the
// guided plies tapped on the board through the camera, the computer's
// scripted replies, the notices at their plies and the win at the end.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/localization/localization.h"
#include "app/localization/localization_config.h"
#include "app/protected_prefs.h"
#include "classlib/log.h"
#include "game/controller/controller_fields.h"
#include "game/names/board_config.h"
#include "game/board/cell_marker.h"
#include "game/board/board_worker.h"
#include "game/names/board_object_names.h"
#include "game/controller/actions/card_actions_config.h"
#include "game/names/controller_config.h"
#include "game/controller/game_manager.h"
#include "game/controller/presentation_config.h"
#include "game/controller/routines/start_config.h"
#include "game/names/shared_texts.h"
#include "game/effects/board_effects.h"
#include "game/effects/effect_animations.h"
#include "game/effects/effect_config.h"
#include "game/scenes/match_scene.h"
#include "game/panels/panel_fader.h"
#include "game/board/animated_popup.h"
#include "game/ui/notice_text.h"
#include "match/game_match.h"
#include "platform/audio/audio.h"
#include "platform/core/camera.h"
#include "platform/core/core.h"
#include "platform/core/input.h"
#include "platform/core/testing.h"
#include "platform/render/screen_capture.h"
#include "platform/ui/ui.h"
#include "rules/game_state.h"
#include "game/model/board_geometry_state.h"
#include "game/model/match_links.h"
#include "game/model/presentation_state.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

namespace st = routines::start;
namespace tu = routines::tutorial;
using platform::GameObject;
using platform::Ref;

std::string S(std::string_view text) { return std::string(text); }
void Store(std::string_view key, std::string_view value) { app::ProtectedPrefs::SetString(S(key), S(value)); }
std::string PlayerKey(int n, std::string_view suffix) { return S(config::kPlayerTag) + std::to_string(n) + S(suffix); }

class TutorialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rules::GameState::SetVerbose(false);
    Store(config::kPlayModeKey, config::kOfflinePlayMode);
    Store(board_config::kAnalysisFlagKey, app::prefs::kModeFlagOff);
    Store(board_config::kScriptModeKey, board_config::kScriptModeOnText);
    Store(st::kPlayerCountKey, "2");
    Store(PlayerKey(1, st::kPlayerNameSuffix), "Learner");
    Store(PlayerKey(1, st::kPlayerColourSuffix), "104219250");
    Store(PlayerKey(2, st::kPlayerColourSuffix), "255174136");
    Store(PlayerKey(1, config::card_actions::kComputerModeKeySuffix), "Person");
    Store(PlayerKey(2, st::kPlayerNameSuffix), "Guide");
    Store(PlayerKey(2, config::card_actions::kComputerModeKeySuffix), "Person");
    Store(st::kRandomSeatKey, st::kSwitchOffText);
    Store(config::kCardKeyFirst, "");
    Store(config::kCardKeySecond, "");
    app::ProtectedPrefs::SetFloat(S(effects::kSoundVolumeKey), 0.7f);
    app::Localization::SetCurrentLanguage(S(app::LocalizationConfig::BaseLanguage));
    scenes::RegisterMatchScene();
    platform::Application::set_internetReachability(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    platform::SceneManager::LoadScene(S(scenes::kMatchSceneName));
    platform::Engine::RunFrames(2);
    gm = GameObject::Find(match::GameMatch::kControllerObjectName)->GetComponent<GameManager>();
    ASSERT_TRUE(gm);
    GameObject::Find(config::kCardPanelObjectName)->GetComponent<PanelFader>()->isHidden = true;
  }
  void TearDown() override {
    GameManager::logWriter().Close();
    Store(board_config::kScriptModeKey, "");
  }

  int Ply() const {
    return gm->Links().match != nullptr && gm->Links().match->CurrentState() != nullptr
               ? gm->Links().match->CurrentState()->GetPlyCount()
               : 0;
  }
  template <class F>
  bool StepUntil(F done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      platform::Engine::Step();
    }
    return done();
  }
  // A finger's tap on a screen point of the world, through the board camera.
  void Tap(platform::Vector3 world) {
    const platform::Vector3 s = platform::Camera::main()->WorldToScreenPoint(world);
    platform::Input::InjectClick({s.x, s.y});
    platform::Engine::RunFrames(2);
  }
  void TapCell(std::string_view name) {
    const platform::Vector2 c = GameManager::NotationToCell(name);
    const int x = static_cast<int>(c.x), y = static_cast<int>(c.y);
    const float s = gm->Geometry().cellSize;
    Tap({s * static_cast<float>(x - 2), gm->GetBuildingHeight(static_cast<float>(gm->Board().heights[x][y])) + 0.1f,
         s * static_cast<float>(y - 2)});
  }
  Worker* WorkerOn(std::string_view name) {
    const platform::Vector2 c = GameManager::NotationToCell(name);
    for (const PlayerState& p : gm->Board().players) {
      for (const Ref<Worker>& w : p.workers) {
        if (w != nullptr && w->cellX == static_cast<int>(c.x) - 2 && w->cellY == static_cast<int>(c.y) - 2) return w.get();
      }
    }
    return nullptr;
  }
  void TapWorkerOn(std::string_view name) {
    Worker* w = WorkerOn(name);
    ASSERT_NE(w, nullptr) << name;
    Tap(w->transform()->position() + platform::Vector3{0.0f, 1.2f, 0.0f});
  }
  std::string NoticeText() {
    const Ref<GameObject> notice = GameObject::Find(tu::kNoticeObjectName);
    if (notice == nullptr) return "(none)";
    return notice->GetComponent<NoticeTextFormatter>()->label->text();
  }
  // Whether the shown notice, as drawn, lies over a worker's figure.
  bool NoticeCoversAWorker() {
    const Ref<GameObject> notice = GameObject::Find(tu::kNoticeObjectName);
    auto* rect = notice != nullptr ? dynamic_cast<platform::RectTransform*>(notice->transform().get()) : nullptr;
    if (rect == nullptr) return false;
    platform::Vector3 corners[4];
    rect->GetWorldCorners(corners);
    for (const PlayerState& p : gm->Board().players) {
      for (const Ref<Worker>& w : p.workers) {
        if (w == nullptr) continue;
        for (const float lift : {0.4f, 1.2f, 2.0f}) {
          const platform::Vector3 s =
              platform::Camera::main()->WorldToScreenPoint(w->transform()->position() + platform::Vector3{0, lift, 0});
          if (s.x >= corners[0].x && s.x <= corners[2].x && s.y >= corners[0].y && s.y <= corners[2].y) return true;
        }
      }
    }
    return false;
  }
  // A guide marker of the given prefab (the marker over the worker to pick,
  // the indicator of the cell to move to) is on the board.
  static bool GuideMarker(std::string_view prefab) {
    const std::string name = platform::Resources::Load<GameObject>(S(prefab))->name();
    for (const Ref<GameObject>& object : GameObject::FindGameObjectsWithTag(effects::kIndicatorTag)) {
      if (object->name().starts_with(name)) return true;
    }
    return false;
  }
  static bool MarkerShown() { return GuideMarker(effects::prefabs::kOverheadMarker); }
  // The presented board is the match's: heights and every worker's cell.
  void ExpectBoardFollowsTheMatch() {
    const match::GameSnapshot s = gm->Links().match->GetSnapshot();
    for (int x = 0; x < 5; ++x) {
      for (int y = 0; y < 5; ++y) {
        const match::CellView& cell = s.CellAt(x, y);
        EXPECT_EQ(gm->Board().heights[x][y], cell.Domed ? 4 : cell.Height) << x << "," << y;
      }
    }
    for (std::size_t p = 0; p < 2; ++p) {
      const auto& views = (*s.Workers)[p + 1];
      for (std::size_t k = 0; k < views.size(); ++k) {
        const Ref<Worker>& w = ControllerFields::Board(*gm).players[p].workers.at(k);
        ASSERT_TRUE(w) << p << "/" << k;
        EXPECT_EQ(w->cellX, views[k].X - 2);
        EXPECT_EQ(w->cellY, views[k].Y - 2);
      }
    }
  }

  platform::testing::ScopedEngine engine;
  Ref<GameManager> gm;
};

TEST_F(TutorialTest, FastForwardsTheOpeningThenGuidesTheFirstPly) {
  gm->BeginMatch(false);
  // The fast-forward: muted and still, behind the loading notice.
  bool quietSeen = false;
  ASSERT_TRUE(StepUntil(
      [&] {
        if (gm->Presentation().sequenceFastForwarding) {
          float bus = 1.0f;
          platform::RuntimeManager::GetBus(S(tu::kMasterBus)).getVolume(bus);
          quietSeen = quietSeen || (bus == 0.0f && BoardEffects::AnimationSpeed == 0.0f &&
                                    EffectAnimations::AnimationSpeed == 0.0f && AnimatedPopup::StartCount == 0);
        }
        return gm->Presentation().sequenceHandedOver;
      },
      3000));
  const std::vector<std::string> script = gm->Support().sequenceList;
  ASSERT_EQ(script.size(), 33u);
  EXPECT_TRUE(quietSeen);
  EXPECT_EQ(Ply(), tu::kFastForwardPlies);
  // The hand-over: sound and speeds back, the stored volume never touched,
  // the second player the computer.
  float bus = 0.0f;
  platform::RuntimeManager::GetBus(S(tu::kMasterBus)).getVolume(bus);
  EXPECT_EQ(bus, 1.0f);
  EXPECT_FLOAT_EQ(app::ProtectedPrefs::GetFloat(S(effects::kSoundVolumeKey)), 0.7f);
  EXPECT_EQ(BoardEffects::AnimationSpeed, 1.0f);
  EXPECT_EQ(EffectAnimations::AnimationSpeed, 1.0f);
  EXPECT_EQ(AnimatedPopup::StartCount, 3);
  EXPECT_FALSE(gm->Board().players[0].isComputer);
  EXPECT_TRUE(gm->Board().players[1].isComputer);
  EXPECT_EQ(gm->Links().match->GetHistoryCopy(), std::vector<std::string>(script.begin(), script.begin() + 24));
  ASSERT_TRUE(StepUntil([&] { return !gm->IsInputBlocked(false); }, 600));
  ExpectBoardFollowsTheMatch();

  // The guide at ply 24: the first notice and the marker over the scripted
  // worker (c3), none over the other one; the script's cell filter refuses a
  // tap on the other worker.
  ASSERT_TRUE(StepUntil([&] { return MarkerShown() && NoticeText() == tu::kNoticesFirst[0]; }, 600));
  const std::string& move = script[24];
  Worker* scripted = WorkerOn(move.substr(0, 2));
  ASSERT_NE(scripted, nullptr);
  bool overScripted = false;
  for (const Ref<GameObject>& marker : GameObject::FindGameObjectsWithTag(effects::kIndicatorTag)) {
    const platform::Vector3 at = marker->transform()->position();
    const platform::Vector3 w = scripted->transform()->position();
    overScripted = overScripted || (std::abs(at.x - w.x) < 0.01f && std::abs(at.z - w.z) < 0.01f && at.y > w.y);
  }
  EXPECT_TRUE(overScripted);
  const int tapsBefore = WorkerOn("d1")->tapCalls;
  TapWorkerOn("d1");
  EXPECT_EQ(WorkerOn("d1")->tapCalls, tapsBefore + 1);  // the tap reached the piece
  EXPECT_EQ(gm->Turn().selectedWorker, kNone);            // and was refused
  platform::ScreenCapture::CaptureScreenshot("tutorial_guide.png");
  ASSERT_FALSE(platform::ScreenCapture::written().empty());
}

// After the set-up screens the card pair panel shows as the match scene
// starts and slides away only once the tutorial has begun; the match's
// introduction does not wait for it, so the opening is played and the
// first notice shows within seconds.
TEST_F(TutorialTest, TheCardPanelTheSetUpLeavesShownDoesNotHoldTheTutorialBack) {
  Store(panel_fader_config::kGameModeKey, panel_fader_config::kPlayMode);
  Store(panel_fader_config::kLoadingCoverKey, panel_fader_config::kLoadingCoverShown);
  platform::SceneManager::LoadScene(S(scenes::kMatchSceneName));
  platform::Engine::RunFrames(2);
  gm = GameObject::Find(match::GameMatch::kControllerObjectName)->GetComponent<GameManager>();
  ASSERT_TRUE(gm);
  const Ref<PanelFader> panel = GameObject::Find(config::kCardPanelObjectName)->GetComponent<PanelFader>();
  EXPECT_FALSE(panel->isHidden);
  ASSERT_TRUE(StepUntil([&] { return NoticeText() == tu::kNoticesFirst[0]; }, 900))
      << "ply " << Ply() << ", panel hidden " << panel->isHidden;
  EXPECT_TRUE(panel->isHidden);
  EXPECT_EQ(Ply(), tu::kFastForwardPlies);
  EXPECT_TRUE(MarkerShown());
}

// The guided phase ply by ply, the match played as the guide expects: the
// notices at their plies, the indicator of the move cell once the worker is
// picked, the glowing build cell, and the notices removed on the computer's
// turns. Each frame runs one routine, as the per-frame update does.
TEST_F(TutorialTest, TheNoticesAndMarkersFollowThePlies) {
  // A phone-sized landscape screen, where the board leaves the least room.
  platform::Screen::SetResolution(1280, 720, false);
  gm->BeginMatch(false);
  ASSERT_TRUE(StepUntil([&] { return gm->Presentation().sequenceHandedOver && !gm->IsInputBlocked(false); }, 3000));
  const std::vector<std::string> script = gm->Support().sequenceList;
  // The computer's replies are played here by the test, ply by ply.
  ControllerFields::Board(*gm).players[1].isComputer = false;
  ASSERT_TRUE(StepUntil([&] { return NoticeText() == tu::kNoticesFirst[0]; }, 60));
  EXPECT_FALSE(NoticeCoversAWorker());
  // The scripted worker picked: notice 2 and the indicator over the move cell.
  Worker* w = WorkerOn(script[24].substr(0, 2));
  ASSERT_NE(w, nullptr);
  for (const Ref<GameObject>& marker : GameObject::FindGameObjectsWithTag(effects::kIndicatorTag))
    platform::Object::DestroyImmediate(marker);  // the pick sweeps the guide's markers
  ControllerFields::Turn(*gm).selectedWorker = w->index;
  ASSERT_TRUE(StepUntil([&] { return NoticeText() == tu::kNoticesFirst[1]; }, 10));
  ASSERT_TRUE(StepUntil([&] { return GuideMarker(effects::prefabs::kTaggedMoveTargetIndicator); }, 10));
  // The move played: notice 3 and the build cell's glow turns red.
  auto play = [&](int ply) {
    for (const Ref<GameObject>& marker : GameObject::FindGameObjectsWithTag(effects::kIndicatorTag))
      platform::Object::DestroyImmediate(marker);
    gm->Links().match->PlayMove(script[static_cast<std::size_t>(ply)]);
  };
  play(24);
  ASSERT_TRUE(StepUntil([&] { return NoticeText() == tu::kNoticesFirst[2]; }, 10));
  EXPECT_FALSE(NoticeCoversAWorker());
  const platform::Vector2 build = GameManager::NotationToCell(std::string_view(script[25]).substr(5, 2));
  const Ref<GameObject> cell =
      GameObject::Find(config::CellObjectName(static_cast<int>(build.x) + 1, static_cast<int>(build.y) + 1));
  ASSERT_TRUE(cell);
  const Ref<platform::Transform> glow = cell->GetComponent<CellMarker>()->glow->transform();
  ASSERT_TRUE(StepUntil(
      [&] {
        return glow->GetChild(0)->GetComponent<platform::ParticleSystem>()->main().startColor().color() ==
               platform::Color{1.0f, 0.0f, 0.0f, 1.0f};
      },
      10));
  ControllerFields::Turn(*gm).selectedWorker = kNone;
  // The computer's turn removes the notice and puts the red glow out;
  // player 1's next move brings notice 4.
  play(25);
  ControllerFields::Turn(*gm).currentPlayer = 1;
  ASSERT_TRUE(StepUntil([&] { return NoticeText() == "(none)"; }, 10));
  ASSERT_TRUE(StepUntil(
      [&] {
        return glow->GetChild(0)->GetComponent<platform::ParticleSystem>()->main().startColor().color() ==
               platform::Color::white();
      },
      10));
  EXPECT_FALSE(cell->GetComponent<CellMarker>()->glow->isPlaying());
  play(26);
  play(27);
  ControllerFields::Turn(*gm).currentPlayer = 0;
  ASSERT_TRUE(StepUntil([&] { return NoticeText() == tu::kNoticesFirst[3]; }, 10));
  EXPECT_FALSE(NoticeCoversAWorker());
  for (int ply = 28; ply < 32; ++ply) {
    ControllerFields::Turn(*gm).currentPlayer = ply % 4 < 2 ? 0 : 1;
    play(ply);
    platform::Engine::RunFrames(3);
    if (ply + 1 == 30) {
      EXPECT_EQ(NoticeText(), "(none)");
    }
  }
  ControllerFields::Turn(*gm).currentPlayer = 0;
  ASSERT_TRUE(StepUntil([&] { return NoticeText() == tu::kNoticesFirst[4]; }, 10));
  play(32);
  ASSERT_TRUE(StepUntil([&] { return NoticeText() == tu::kNoticesFirst[5]; }, 10));
  EXPECT_EQ(gm->Links().match->GetHistoryCopy(), script);
  EXPECT_EQ(gm->Links().match->GetSnapshot().Winner, 1);
  // At the script's end no further guide marker appears.
  platform::Engine::RunFrames(5);
  EXPECT_FALSE(MarkerShown());
}

TEST_F(TutorialTest, ALanguageWithoutNoticesShowsThemEmptyAndARestartKeepsOneScript) {
  app::Localization::SetCurrentLanguage("Klingon");
  gm->BeginMatch(false);
  ASSERT_TRUE(StepUntil([&] { return gm->Presentation().sequenceHandedOver && MarkerShown(); }, 3000));
  platform::Engine::RunFrames(2);
  EXPECT_EQ(NoticeText(), "");
  EXPECT_EQ(gm->Support().sequenceList.size(), 33u);
  app::Localization::SetCurrentLanguage(S(app::LocalizationConfig::BaseLanguage));
  gm->BeginMatch(false);
  ASSERT_TRUE(StepUntil([&] { return gm->Support().sequenceList.size() == 33u && Ply() >= 24; }, 3000));
  EXPECT_EQ(gm->Support().sequenceList.size(), 33u);
}

TEST_F(TutorialTest, AScriptedTextTheMatchRefusesEndsTheFastForwardAndRestoresTheSound) {
  classlib::LogCapture log;
  gm->BeginMatch(false);
  ASSERT_TRUE(StepUntil([&] { return gm->Support().sequenceList.size() == 33u; }, 100));
  ControllerFields::Support(*gm).sequenceList[6] = "a1->a2";  // no worker there
  ASSERT_TRUE(StepUntil([&] { return gm->Presentation().sequenceHandedOver; }, 3000));
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, tu::kPlyFailed));
  EXPECT_EQ(Ply(), 6);
  float bus = 0.0f;
  platform::RuntimeManager::GetBus(S(tu::kMasterBus)).getVolume(bus);
  EXPECT_EQ(bus, 1.0f);
  EXPECT_EQ(BoardEffects::AnimationSpeed, 1.0f);
  EXPECT_FLOAT_EQ(app::ProtectedPrefs::GetFloat(S(effects::kSoundVolumeKey)), 0.7f);
  EXPECT_FALSE(gm->Presentation().sequenceFastForwarding);
}

}  // namespace
}  // namespace game
