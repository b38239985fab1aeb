// The match overlays in the real match scene, driven as a player would:
// the options panel's buttons and sliders, the confirmations, the restart's
// cost in map mode, the rematch, and the end-of-match panel's leave flow
// through the match finder to the next scene.
#include <gtest/gtest.h>

#include <cmath>

#include "app/manager/app_manager_config.h"
#include "app/protected_prefs.h"
#include "game/names/board_config.h"
#include "game/controller/actions/card_actions_config.h"
#include "game/names/controller_config.h"
#include "game/names/end_of_match_config.h"
#include "game/controller/game_manager.h"
#include "game/controller/frame/frame_config.h"
#include "game/controller/routines/start_config.h"
#include "game/names/shared_texts.h"
#include "game/effects/board_effects.h"
#include "game/menu/overlays/confirm_overlays.h"
#include "game/menu/overlays/in_game_options_overlay.h"
#include "game/online/online_matchmaker.h"
#include "game/panels/in_game_menu_panel.h"
#include "game/panels/overlay_panels_config.h"
#include "game/panels/panel_fader.h"
#include "game/scenes/match_scene.h"
#include "game/names/scene_names.h"
#include "game/menu/map/map_config.h"
#include "game/menu/map/noise_effect_spawner.h"
#include "game/panels/reward_effects.h"
#include "match/game_match.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/core/prefs.h"
#include "platform/core/testing.h"
#include "platform/render/screen_capture.h"
#include "platform/ui/ui.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"

namespace game {
namespace {

namespace cfg = overlays;
namespace st = routines::start;
using C = app::AppManagerConfig;
using platform::GameObject;
using platform::Ref;

std::string S(std::string_view text) { return std::string(text); }
void Store(std::string_view key, std::string_view value) { app::ProtectedPrefs::SetString(S(key), S(value)); }
std::string Stored(std::string_view key) { return app::ProtectedPrefs::GetString(S(key)); }
std::string Online(std::string_view key) { return app::ProtectedPrefsCopy::GetString(S(key)); }
std::string PlayerKey(int n, std::string_view suffix) { return S(config::kPlayerTag) + std::to_string(n) + S(suffix); }

// Frames of real time (the overlays' waits count it while the game is paused).
void RunFor(float seconds) { platform::Engine::RunFrames(static_cast<int>(std::ceil(seconds / 0.02f)) + 1, 0.02f); }

class OverlaysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An offline match of two people, as the set-up screens store it.
    Store(config::kPlayModeKey, config::kOfflinePlayMode);
    Store(board_config::kAnalysisFlagKey, app::prefs::kModeFlagOff);
    Store(st::kPlayerCountKey, "2");
    for (int n : {1, 2}) {
      Store(PlayerKey(n, st::kPlayerNameSuffix), n == 1 ? "Ann" : "Ben");
      Store(PlayerKey(n, st::kPlayerColourSuffix), n == 1 ? "255128000" : "000128255");
      Store(PlayerKey(n, config::card_actions::kComputerModeKeySuffix), "Person");
    }
    Store(st::kRandomSeatKey, st::kSwitchOffText);
    Store(st::kReportEligibleKey, app::prefs::kModeFlagOff);
    Store(config::kCardKeyFirst, "First");
    Store(config::kCardKeySecond, "Second");
    Store(cfg::kCardChoiceKey, "First|Second");
    platform::PlayerPrefs::SetString(S(C::SoundSwitchKey), S(C::BoolTrueText));
    if (!platform::RuntimeManager::HasEvent(S(cfg::kClickSound)))
      platform::RuntimeManager::RegisterEvent({S(cfg::kClickSound), 0.2, false, {}});
    scenes::RegisterMatchScene();
    for (std::string_view scene : {config::kMainMenuScene, scenes::kMapSceneName})
      platform::SceneManager::RegisterScene(S(scene), [] {});
    platform::Application::set_internetReachability(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    platform::SceneManager::LoadScene(S(scenes::kMatchSceneName));
    platform::Engine::RunFrames(2);
    gm = GameObject::Find(match::GameMatch::kControllerObjectName)->GetComponent<GameManager>();
    ASSERT_TRUE(gm);
    GameObject::Find(config::kCardPanelObjectName)->GetComponent<PanelFader>()->isHidden = true;
    gm->BeginMatch(false);
    ASSERT_TRUE(StepToFirstPrompt());
    options = GameObject::Find(cfg::kOptionsOverlayName)->GetComponent<InGameOptionsOverlay>();
    ASSERT_TRUE(options);
  }
  void TearDown() override {
    platform::Time::set_timeScale(1.0f);
    GameManager::logWriter().Close();
  }
  // Whether a new match's set-up began within the time (its first prompt
  // is taken down while it sets up).
  bool Restarts(float seconds) {
    bool began = false;
    for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
      platform::Engine::Step(0.02f);
      began |= !gm->setup.firstPromptShown;
    }
    return began;
  }
  bool StepToFirstPrompt(int maxFrames = 200) {
    return platform::Engine::RunUntil([&] { return gm->setup.firstPromptShown; }, maxFrames);
  }
  // A map stage's match: the controller's flag now, the stored one for the
  // matches that follow.
  void MapMode() {
    Store(st::kReportEligibleKey, app::prefs::kModeFlagOn);
    ControllerFields::Seats(*gm).reportEligible = true;
  }
  // The match finder of the scene, which performs the exit after a leave.
  void AddMatchFinder() { GameObject::New("MatchFinder")->AddComponent<OnlineMatchmaker>(); }
  // The newest object under the canvas whose name starts so.
  static Ref<GameObject> Under(std::string_view name) {
    const Ref<GameObject> canvas = GameObject::Find(cfg::kCanvasName);
    for (int i = canvas->transform()->childCount() - 1; i >= 0; --i) {
      const Ref<GameObject> child = canvas->transform()->GetChild(i)->gameObject();
      if (child->name().starts_with(name)) return child;
    }
    return nullptr;
  }
  // The match ends with player 1's win; the controller's end panel opens
  // 3 s later.
  Ref<GameObject> EndTheMatch() {
    ControllerFields::Board(*gm).players[0].won = true;
    ControllerFields::Board(*gm).players[1].isComputer = true;  // a map stage is played against the computer
    gm->endPresentationShown = false;
    ControllerFields::Seats(*gm).isGameOver = true;
    RunFor(3.6f);
    return Under("EndPanel");
  }
  static bool Press(const Ref<GameObject>& overlay, std::string_view button) {
    const Ref<platform::Transform> t = overlay->transform()->Find(button);
    return t != nullptr && t->GetComponent<platform::Button>()->Press();
  }
  void OpenOptions() {
    ASSERT_TRUE(options->openButton->Press());
    RunFor(0.55f);
    ASSERT_TRUE(options->isOpen);
  }
  float Alpha() const { return options->GetComponent<platform::CanvasGroup>()->alpha(); }
  float BoxY() const { return options->transform()->GetChild(1)->GetComponent<platform::RectTransform>()->anchoredPosition().y; }
  static bool Shown(const Ref<platform::Button>& b) { return b->gameObject()->activeSelf(); }

  platform::testing::ScopedEngine engine;
  Ref<GameManager> gm;
  Ref<InGameOptionsOverlay> options;
};

TEST_F(OverlaysTest, TheOptionsPanelPausesTheMatchAndResumeLetsItRunAgain) {
  EXPECT_EQ(Alpha(), 0.0f);
  EXPECT_EQ(BoxY(), cfg::kBoxHiddenY);
  OpenOptions();
  EXPECT_EQ(platform::Time::timeScale(), 0.0f);
  EXPECT_NEAR(Alpha(), 1.0f, 1e-4f);
  EXPECT_NEAR(BoxY(), 0.0f, 1e-3f);
  // A match of two people offers the restart and the rematch, no cost.
  EXPECT_TRUE(Shown(options->restartButton));
  EXPECT_TRUE(Shown(options->rematchButton));
  EXPECT_FALSE(Shown(options->restartCostButton));
  const float gameTime = platform::Time::time();
  RunFor(1.0f);
  EXPECT_EQ(platform::Time::time(), gameTime);  // paused
  const std::string shot = [] {
    platform::ScreenCapture::CaptureScreenshot("options_open");
    return platform::ScreenCapture::written().empty() ? std::string() : platform::ScreenCapture::written().back();
  }();
  RunFor(0.05f);
  EXPECT_FALSE(shot.empty());

  ASSERT_TRUE(options->resumeButton->Press());
  RunFor(0.55f);
  EXPECT_FALSE(options->isOpen);
  EXPECT_EQ(platform::Time::timeScale(), 1.0f);
  EXPECT_NEAR(Alpha(), 0.0f, 1e-4f);
  EXPECT_NEAR(BoxY(), cfg::kBoxHiddenY, 1e-3f);
  // Closed, the panel's buttons have no actions.
  options->resumeButton->Press();
  RunFor(0.1f);
  EXPECT_FALSE(options->isOpen);
}

TEST_F(OverlaysTest, ThePanelWaitsForTheCameraAndAPublicOnlineMatchIsNeverPaused) {
  BoardEffects::cameraReady = false;
  platform::Engine::Step();
  EXPECT_FALSE(options->openButton->Press());
  EXPECT_NEAR(options->openButton->targetGraphic()->color().a, 0.75f, 1e-4f);
  BoardEffects::cameraReady = true;
  platform::Engine::Step();
  EXPECT_EQ(options->openButton->targetGraphic()->color().a, 1.0f);

  ControllerFields::Seats(*gm).isOnline = true;
  app::ProtectedPrefsCopy::SetString(S(config::kPrivateMatchKey), "off");
  OpenOptions();
  EXPECT_EQ(platform::Time::timeScale(), 1.0f);
  // Online: no restart of any kind.
  EXPECT_FALSE(Shown(options->restartButton) || Shown(options->rematchButton) || Shown(options->restartCostButton));
  options->resumeButton->Press();
  RunFor(0.55f);
  // A friend match pauses.
  app::ProtectedPrefsCopy::SetString(S(config::kPrivateMatchKey), S(config::kPrivateMatchOn));
  OpenOptions();
  EXPECT_EQ(platform::Time::timeScale(), 0.0f);
}

TEST_F(OverlaysTest, TheVolumeSlidersStoreTheSquareAndShowTheRoot) {
  options->soundSlider->set_value(0.5f);
  EXPECT_FLOAT_EQ(app::ProtectedPrefs::GetFloat(S(C::SoundVolumeKey)), 0.25f);
  EXPECT_TRUE(options->previewPlaying);  // one preview at a time
  options->soundSlider->set_value(0.6f);
  RunFor(0.7f);
  EXPECT_FALSE(options->previewPlaying);  // ended by the sound or by 0.6 s in all
  options->musicSlider->set_value(0.2f);
  EXPECT_NEAR(app::ProtectedPrefs::GetFloat(S(C::MusicVolumeKey)), 0.04f, 1e-6f);
  app::ProtectedPrefs::SetFloat(S(C::SoundVolumeKey), 0.25f);
  options->gameObject()->SetActive(false);
  options->gameObject()->SetActive(true);
  EXPECT_FLOAT_EQ(options->soundSlider->value(), 0.5f);
  EXPECT_NEAR(options->musicSlider->value(), 0.2f, 1e-6f);
}

TEST_F(OverlaysTest, LeavingARunningMatchAsksFirstAndTheConfirmationLeavesThroughTheMatchFinder) {
  AddMatchFinder();
  OpenOptions();
  ASSERT_TRUE(options->leaveButton->Press());
  platform::Engine::Step();
  Ref<GameObject> confirm = Under("LeaveConfirm");
  ASSERT_TRUE(confirm);
  RunFor(0.55f);
  EXPECT_NEAR(confirm->GetComponent<platform::CanvasGroup>()->alpha(), 1.0f, 1e-4f);  // faded in while paused
  // Declining: time runs again while the options stay open.
  ASSERT_TRUE(Press(confirm, "Decline"));
  EXPECT_EQ(platform::Time::timeScale(), 1.0f);
  RunFor(0.55f);
  EXPECT_FALSE(confirm);
  EXPECT_TRUE(options->isOpen);

  ASSERT_TRUE(options->leaveButton->Press());
  platform::Engine::Step();
  confirm = Under("LeaveConfirm");
  ASSERT_TRUE(confirm);
  ASSERT_TRUE(Press(confirm, "Confirm"));
  EXPECT_TRUE(Press(confirm, "Confirm"));  // ignored: the leave runs once
  EXPECT_EQ(Stored(cfg::kCardChoiceKey), "");
  RunFor(0.3f);
  EXPECT_EQ(Online(config::kReturnDestinationKey), "");  // not yet: the panel fades first
  RunFor(0.3f);
  // The match finder saw the leave and loaded the menu.
  RunFor(0.1f);
  EXPECT_EQ(platform::SceneManager::GetActiveScene().name, config::kMainMenuScene);
  EXPECT_EQ(platform::Time::timeScale(), 1.0f);
}

TEST_F(OverlaysTest, AMapStageRestartCostsItsUnitsOnceAndRematchCostsNothing) {
  MapMode();
  app::ProtectedPrefs::SetInt(S(cfg::kStageCostKey), 3);
  app::ProtectedPrefs::SetInt(S(cfg::kRefillCounterKey), 2);
  OpenOptions();
  EXPECT_TRUE(Shown(options->restartCostButton));
  EXPECT_FALSE(Shown(options->restartButton) || Shown(options->rematchButton));
  EXPECT_EQ(options->costLabel->text(), S(cfg::kCostPrefix) + "3");
  EXPECT_FALSE(options->restartCostButton->Press());  // 2 units are not enough
  options->resumeButton->Press();
  RunFor(0.55f);
  // Refilled: the button can be pressed again on the next opening.
  app::ProtectedPrefs::SetInt(S(cfg::kRefillCounterKey), 5);
  GameObject::New(S(cfg::kSpendSourceName));
  GameObject::New(S(cfg::kSpendTargetName));
  OpenOptions();
  ASSERT_TRUE(options->restartCostButton->Press());
  platform::Engine::Step();
  Ref<GameObject> confirm = Under("RestartConfirm");
  ASSERT_TRUE(confirm);
  ASSERT_TRUE(Press(confirm, "Confirm"));
  Press(confirm, "Confirm");  // a second tap spends nothing more
  Press(confirm, "Decline");
  EXPECT_EQ(app::ProtectedPrefs::GetInt(S(cfg::kRefillCounterKey)), 2);
  platform::Engine::Step();
  const auto spender = platform::Object::FindObjectOfType<NoiseEffectSpawner>();
  ASSERT_TRUE(spender);
  // Three tokens fly, the first showing the third sprite.
  ASSERT_EQ(spender->items.size(), 3u);
  EXPECT_EQ(spender->items[0]->GetComponent<OptionSwitcher>()->shownIndex, 2);
  EXPECT_FALSE(Restarts(2.3f));  // the new match starts 2.5 s after the confirmation
  EXPECT_TRUE(confirm);
  EXPECT_TRUE(Restarts(1.0f));
  EXPECT_FALSE(confirm);
  EXPECT_FALSE(options->isOpen);
  EXPECT_EQ(platform::Time::timeScale(), 1.0f);
  ASSERT_TRUE(StepToFirstPrompt());

  // A rematch exchanges the stored cards and spends nothing.
  OpenOptions();
  EXPECT_FALSE(Shown(options->rematchButton));  // not offered in map mode
  options->Rematch();
  platform::Engine::Step();
  confirm = Under("RestartConfirm");
  ASSERT_TRUE(confirm);
  ASSERT_TRUE(Press(confirm, "Confirm"));
  RunFor(0.6f);
  EXPECT_EQ(app::ProtectedPrefs::GetInt(S(cfg::kRefillCounterKey)), 2);
  EXPECT_EQ(Stored(config::kCardKeyFirst), "Second");
  EXPECT_EQ(Stored(config::kCardKeySecond), "First");
  EXPECT_EQ(platform::Time::timeScale(), 1.0f);
}

TEST_F(OverlaysTest, ARestartThatCostsMoreThanTheCounterHoldsSpendsNothing) {
  MapMode();
  app::ProtectedPrefs::SetInt(S(cfg::kStageCostKey), 3);
  app::ProtectedPrefs::SetInt(S(cfg::kRefillCounterKey), 1);
  Ref<GameObject> confirm = platform::Object::Instantiate(platform::Resources::Load<GameObject>(S(cfg::kRestartConfirmPrefab)),
                                          GameObject::Find(cfg::kCanvasName)->transform(), false);
  platform::Engine::Step();
  ASSERT_TRUE(Press(confirm, "Confirm"));
  EXPECT_EQ(app::ProtectedPrefs::GetInt(S(cfg::kRefillCounterKey)), 1);
  RunFor(0.6f);
  EXPECT_FALSE(confirm);
  EXPECT_TRUE(gm->setup.firstPromptShown);  // the match goes on
}

TEST_F(OverlaysTest, AfterTheEndThePanelsActAtOnceAndLeavingGoesBackToTheMap) {
  AddMatchFinder();
  MapMode();
  app::ProtectedPrefs::SetInt(S(cfg::kStageCostKey), 3);
  app::ProtectedPrefs::SetInt(S(cfg::kRefillCounterKey), 5);
  Ref<GameObject> panel = EndTheMatch();
  ASSERT_TRUE(panel);
  auto menu = panel->GetComponent<InGameMenuPanel>();
  ASSERT_TRUE(menu);
  // Map mode: the map's play-again button is the one shown.
  EXPECT_TRUE(menu->mapPlayAgainButton->gameObject()->activeSelf());
  EXPECT_FALSE(menu->playAgainButton->gameObject()->activeSelf());
  RunFor(3.0f);
  EXPECT_NEAR(menu->GetComponent<platform::CanvasGroup>()->alpha(), 1.0f, 1e-4f);
  EXPECT_NEAR(menu->titleObject->transform()->localScale().x, 1.0f, 1e-3f);
  EXPECT_NEAR(menu->leftFigure->GetComponent<platform::RectTransform>()->anchoredPosition().x, -175.0f, 1e-2f);
  // Play again: the panel goes and a new match starts, nothing spent.
  ASSERT_TRUE(menu->mapPlayAgainButton->Press());
  RunFor(0.1f);
  EXPECT_FALSE(panel);
  EXPECT_EQ(app::ProtectedPrefs::GetInt(S(cfg::kRefillCounterKey)), 5);
  ASSERT_TRUE(StepToFirstPrompt());

  // Over again: a restart from the options asks nothing and costs nothing.
  ASSERT_TRUE(EndTheMatch());
  OpenOptions();
  ASSERT_TRUE(options->restartCostButton->Press());
  platform::Engine::Step();
  EXPECT_FALSE(Under("RestartConfirm"));
  EXPECT_EQ(app::ProtectedPrefs::GetInt(S(cfg::kRefillCounterKey)), 5);
  RunFor(0.6f);
  EXPECT_FALSE(options->isOpen);
  ASSERT_TRUE(StepToFirstPrompt());

  // Over once more: leaving from the end panel goes straight to the map.
  panel = EndTheMatch();
  ASSERT_TRUE(panel);
  menu = panel->GetComponent<InGameMenuPanel>();
  ASSERT_TRUE(menu->leaveButton->Press());
  EXPECT_EQ(Online(config::kReturnDestinationKey), scenes::kMapSceneName);
  EXPECT_EQ(Stored(cfg::kCardChoiceKey), "");
  RunFor(0.1f);
  EXPECT_EQ(platform::SceneManager::GetActiveScene().name, scenes::kMapSceneName);
}

TEST_F(OverlaysTest, LeaveOnTheEndPanelOfARunningMatchOnlyAsks) {
  auto prefab = platform::Resources::Load<GameObject>(S(config::frame::kWinPanel));
  auto panel = platform::Object::Instantiate(prefab, GameObject::Find(cfg::kCanvasName)->transform(), false);
  RunFor(0.1f);
  auto menu = panel->GetComponent<InGameMenuPanel>();
  // Disabled and enabled again, the play-again button keeps one action.
  panel->SetActive(false);
  panel->SetActive(true);
  EXPECT_EQ(menu->playAgainButton->onClick().listenerCount(), 1);
  ASSERT_TRUE(menu->leaveButton->Press());
  platform::Engine::Step();
  EXPECT_FALSE(panel);
  EXPECT_TRUE(Under("LeaveConfirm"));
  EXPECT_EQ(Online(config::kReturnDestinationKey), "");
  EXPECT_EQ(Stored(cfg::kCardChoiceKey), "First|Second");
}

TEST_F(OverlaysTest, TheRestarterStartsANewMatchWithTheCardsExchangedWhenAskedTo) {
  auto restarter = GameObject::New("Restarter")->AddComponent<MatchRestarter>();
  restarter->Restart(0);
  EXPECT_TRUE(Restarts(0.5f));
  ASSERT_TRUE(StepToFirstPrompt());
  EXPECT_EQ(Stored(config::kCardKeyFirst), "First");
  restarter->RestartSwapped();
  EXPECT_TRUE(Restarts(0.5f));
  EXPECT_EQ(Stored(config::kCardKeyFirst), "Second");
  EXPECT_EQ(Stored(config::kCardKeySecond), "First");
  EXPECT_TRUE(restarter);  // the restarter stays
}

TEST_F(OverlaysTest, ThePauseOverlayFadesInGameTimeAndItsCloseLetsTheGameRun) {
  auto pause = platform::Object::Instantiate(platform::Resources::Load<GameObject>(S(cfg::kPausePrefab)),
                                             GameObject::Find(cfg::kCanvasName)->transform(), false);
  platform::Time::set_timeScale(0.0f);
  RunFor(0.6f);
  const auto group = pause->GetComponent<platform::CanvasGroup>();
  EXPECT_EQ(group->alpha(), 0.0f);  // its fade follows the paused game time
  ASSERT_TRUE(Press(pause, "Close"));
  EXPECT_EQ(platform::Time::timeScale(), 1.0f);
  Press(pause, "Close");  // ignored
  RunFor(0.45f);
  EXPECT_TRUE(pause);
  RunFor(0.1f);
  EXPECT_FALSE(pause);
}

TEST_F(OverlaysTest, ALongPreviewSoundLocksFurtherPreviewsForSixTenthsOfASecondInAll) {
  platform::RuntimeManager::RegisterEvent({S(cfg::kClickSound), 5.0, false, {}});
  const std::size_t before = platform::RuntimeManager::Count("start", S(cfg::kClickSound));
  options->soundSlider->set_value(0.3f);
  options->soundSlider->set_value(0.4f);  // locked: no second preview
  RunFor(0.5f);
  EXPECT_TRUE(options->previewPlaying);
  EXPECT_EQ(platform::RuntimeManager::Count("start", S(cfg::kClickSound)) - before, 1u);
  RunFor(0.15f);
  EXPECT_FALSE(options->previewPlaying);
  options->soundSlider->set_value(0.5f);
  EXPECT_EQ(platform::RuntimeManager::Count("start", S(cfg::kClickSound)) - before, 2u);
  platform::RuntimeManager::RegisterEvent({S(cfg::kClickSound), 0.2, false, {}});
}

}  // namespace
}  // namespace game
