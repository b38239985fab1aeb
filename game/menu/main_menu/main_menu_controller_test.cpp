// The mode menu as a player uses it: from the title screen's play button
// into the menu, through its intro, and through each of the three mode
// buttons to where it leads (the set-up scene, the online menu in the same
// scene, the card-detail scene), with the settings each choice stores, the
// music it switches and the press that comes during the intro.
#include <gtest/gtest.h>

#include "app/protected_prefs.h"
#include "game/menu/main_menu/main_menu_controller.h"
#include "game/menu/menu_config.h"
#include "game/scenes/menu_scene.h"
#include "game/names/scene_names.h"
#include "game/scenes/title_scene.h"
#include "game/testing/menu_screens_fixture.h"
#include "game/menu/online_menu/online_menu_screen.h"
#include "platform/audio/emitter.h"

namespace game {
namespace {

namespace cfg = menu_config;
using app::ProtectedPrefs;
using platform::Ref;
using testing::MenuScreensFixture;

std::string S(std::string_view v) { return std::string(v); }
std::string Get(std::string_view key) { return ProtectedPrefs::GetString(S(key)); }

class MainMenuControllerTest : public ::testing::Test {
 protected:
  void EnterMenu() {
    fx.Enter(scenes::kMenuSceneName);
    menu = MenuScreensFixture::Find<MainMenuController>(scenes::kMenuControllerName);
    ASSERT_NE(menu, nullptr);
  }
  static Ref<platform::StudioEventEmitter> Music(std::string_view name) {
    return MenuScreensFixture::Find<platform::StudioEventEmitter>(name);
  }
  static bool Blocked() {
    return MenuScreensFixture::Find<platform::Image>(cfg::kInputBlockerName)->raycastTarget();
  }
  static Ref<platform::Button> Button(std::string_view name) { return MenuScreensFixture::Find<platform::Button>(name); }
  void ExpectModeSettings(bool cardDetail) {
    EXPECT_EQ(Get(cfg::kOnlineModeKey), cfg::kModeFlagOff);
    EXPECT_EQ(Get(cfg::kLocalMatchModeKey), cfg::kModeFlagOn);
    EXPECT_EQ(Get(cfg::kCardDealModeKey), cfg::kModeFlagOff);
    EXPECT_EQ(Get(cfg::kAnalysisFlagKey), cfg::kModeFlagOff);
    EXPECT_EQ(Get(cfg::kCardDetailModeKey), cardDetail ? cfg::kModeFlagOn : cfg::kModeFlagOff);
  }
  MenuScreensFixture fx;
  Ref<MainMenuController> menu;
};

TEST_F(MainMenuControllerTest, FromTheTitleThroughTheCentreButtonToTheSetUpScene) {
  fx.Enter(scenes::kTitleSceneName);
  fx.Seconds(9.0f);  // banks loaded, intro over, the play button usable
  ASSERT_TRUE(MenuScreensFixture::Press(scenes::kTitlePlayButtonName));
  fx.Frames(2);
  ASSERT_EQ(MenuScreensFixture::ActiveScene(), scenes::kMenuSceneName);
  menu = MenuScreensFixture::Find<MainMenuController>(scenes::kMenuControllerName);
  ASSERT_NE(menu, nullptr);
  // The music objects came along from the title scene.
  EXPECT_TRUE(Music(cfg::kMenuMusicName)->IsPlaying());
  // The intro raises the buttons; they take presses after 1.25 s.
  EXPECT_FALSE(menu->choiceReady);
  EXPECT_NEAR(menu->centreModeButton->localPosition().y, menu->centreHome.y + 2200, 1.0f);
  fx.Seconds(1.3f);
  EXPECT_TRUE(menu->choiceReady);
  EXPECT_NEAR(menu->centreModeButton->localPosition().y, menu->centreHome.y, 0.5f);
  EXPECT_FLOAT_EQ(menu->infoGroup->alpha(), 1.0f);

  const std::string picture = MenuScreensFixture::Capture("mode_menu.png");
  EXPECT_FALSE(picture.empty());
  menu->optionToggle->set_isOn(true);
  ASSERT_TRUE(MenuScreensFixture::Press(scenes::kCentreModeButtonName));
  EXPECT_EQ(app::ProtectedPrefsCopy::GetString(S(cfg::kGuidedSwitchKey)), cfg::kGuidedOnText);
  EXPECT_FLOAT_EQ(menu->homeButton->gameObject()->GetComponent<platform::CanvasGroup>()->alpha(), 0.0f);
  EXPECT_TRUE(Blocked());
  ExpectModeSettings(false);
  EXPECT_EQ(Get(cfg::kGameModeKey), cfg::kMainMenuMode);
  // The menu music moves to its second layer.
  EXPECT_TRUE(Music(cfg::kMenuMusicName)->IsPlaying());
  float layer = -1;
  Music(cfg::kMenuMusicName)->EventInstance().getParameterByName(S(cfg::kMusicLayerParameter), layer);
  EXPECT_FLOAT_EQ(layer, 1.0f);
  // The load is held while the button flies forward, then the set-up scene
  // comes.
  fx.Seconds(1.0f);
  EXPECT_EQ(MenuScreensFixture::ActiveScene(), scenes::kMenuSceneName);
  fx.Seconds(0.5f);
  EXPECT_EQ(MenuScreensFixture::ActiveScene(), scenes::kMatchSetupSceneName);
  EXPECT_EQ(fx.loadedScenes().back(), scenes::kMatchSetupSceneName);
}

TEST_F(MainMenuControllerTest, ACentrePressDuringTheIntroWaitsForItsEndAndWritesNoGuidedSwitch) {
  EnterMenu();
  ASSERT_TRUE(MenuScreensFixture::Press(scenes::kCentreModeButtonName));
  EXPECT_EQ(menu->pendingChoice, 1);
  EXPECT_FALSE(menu->choiceReady);
  // A second tap finds the button disabled and its listener gone.
  EXPECT_FALSE(MenuScreensFixture::Press(scenes::kCentreModeButtonName));
  EXPECT_TRUE(Blocked());
  EXPECT_FALSE(Button(scenes::kCentreModeButtonName)->interactable());
  fx.Seconds(1.3f);
  EXPECT_FALSE(app::ProtectedPrefsCopy::HasKey(S(cfg::kGuidedSwitchKey)));
  ExpectModeSettings(false);
  fx.Seconds(1.5f);
  EXPECT_EQ(MenuScreensFixture::ActiveScene(), scenes::kMatchSetupSceneName);
}

TEST_F(MainMenuControllerTest, LeftAndRightPressesWriteTheGuidedSwitchOffReadyOrNot) {
  for (bool ready : {false, true}) {
    app::ProtectedPrefsCopy::SetString(S(cfg::kGuidedSwitchKey), S(cfg::kGuidedOnText));
    EnterMenu();
    if (ready) fx.Seconds(1.3f);
    ASSERT_TRUE(MenuScreensFixture::Press(scenes::kRightModeButtonName));
    EXPECT_EQ(app::ProtectedPrefsCopy::GetString(S(cfg::kGuidedSwitchKey)), cfg::kGuidedOffText) << ready;
    EXPECT_EQ(menu->pendingChoice, ready ? -1 : 2);
    app::ProtectedPrefsCopy::SetString(S(cfg::kGuidedSwitchKey), S(cfg::kGuidedOnText));
    ASSERT_TRUE(MenuScreensFixture::Press(scenes::kLeftModeButtonName));
    EXPECT_EQ(app::ProtectedPrefsCopy::GetString(S(cfg::kGuidedSwitchKey)), cfg::kGuidedOffText) << ready;
  }
}

TEST_F(MainMenuControllerTest, TheLeftButtonOpensTheOnlineMenuAndItsReturnRestoresTheMenu) {
  MenuScreensFixture::SoundOn();
  EnterMenu();
  Music(cfg::kMenuMusicName)->Play();
  fx.Seconds(1.3f);
  ASSERT_TRUE(MenuScreensFixture::Press(scenes::kLeftModeButtonName));
  EXPECT_FALSE(Music(cfg::kMenuMusicName)->IsPlaying());
  EXPECT_TRUE(Music(cfg::kOnlineMusicName)->IsPlaying());
  fx.Seconds(2.4f);
  EXPECT_FALSE(menu->onlineMenuOpen);
  fx.Seconds(0.2f);
  // The online menu has opened and told the menu so.
  EXPECT_TRUE(menu->onlineMenuOpen);
  // The banners are gone and the panel container has moved up.
  EXPECT_FLOAT_EQ(menu->bannerOne->gameObject()->GetComponent<platform::CanvasGroup>()->alpha(), 0.0f);
  EXPECT_NEAR(platform::GameObject::Find(cfg::kMenuPanelContainerName)->transform().As<platform::RectTransform>()->anchoredPosition().y,
              2300, 0.5f);
  // Home does nothing while the online menu is open.
  menu->OnHomeButton();
  fx.Frames(2);
  EXPECT_EQ(MenuScreensFixture::ActiveScene(), scenes::kMenuSceneName);

  // The online menu closes: the menu music returns, the menu comes back.
  menu->SetOnlineMenuOpen(false);
  menu->ReturnFromOnlineMenu();
  EXPECT_TRUE(Music(cfg::kMenuMusicName)->IsPlaying());
  EXPECT_FALSE(Music(cfg::kOnlineMusicName)->IsPlaying());
  fx.Seconds(2.6f);
  EXPECT_TRUE(menu->choiceReady);
  EXPECT_FALSE(Blocked());
  EXPECT_TRUE(Button(scenes::kLeftModeButtonName)->interactable());
  EXPECT_NEAR(menu->leftModeButton->localPosition().x, menu->leftHome.x, 0.5f);
  EXPECT_FLOAT_EQ(menu->homeButton->gameObject()->GetComponent<platform::CanvasGroup>()->alpha(), 1.0f);
  // And the home button goes back to the title.
  ASSERT_TRUE(MenuScreensFixture::Press(scenes::kHomeButtonName));
  fx.Frames(2);
  EXPECT_EQ(MenuScreensFixture::ActiveScene(), scenes::kTitleSceneName);
}

TEST_F(MainMenuControllerTest, TheRightButtonStoresTheCardDetailModeAndLoadsItsScene) {
  EnterMenu();
  fx.Seconds(1.3f);
  ASSERT_TRUE(MenuScreensFixture::Press(scenes::kRightModeButtonName));
  fx.Seconds(1.1f);
  ExpectModeSettings(true);
  EXPECT_FALSE(ProtectedPrefs::HasKey(S(cfg::kGameModeKey)));  // the right choice leaves it
  fx.Seconds(1.7f);
  EXPECT_EQ(MenuScreensFixture::ActiveScene(), scenes::kCardDetailSceneName);
}

TEST_F(MainMenuControllerTest, WithTheSoundOffNoEmitterIsTouchedAndTheSettingsAreTheSame) {
  platform::PlayerPrefs::SetString(S(cfg::kSoundSwitchKey), S(cfg::kSoundOff));
  EnterMenu();
  fx.Seconds(1.3f);
  platform::RuntimeManager::ClearCalls();
  menu->optionToggle->set_isOn(false);
  ASSERT_TRUE(MenuScreensFixture::Press(scenes::kCentreModeButtonName));
  EXPECT_EQ(platform::RuntimeManager::Calls().size(), 0u);
  EXPECT_EQ(app::ProtectedPrefsCopy::GetString(S(cfg::kGuidedSwitchKey)), cfg::kGuidedOffText);
  ExpectModeSettings(false);
}

TEST_F(MainMenuControllerTest, TheReturnToOnlineFlagOpensTheOnlineMenuOnceWithoutTheIntro) {
  ProtectedPrefs::SetString(S(cfg::kReturnToOnlineKey), S(cfg::kSwitchOn));
  EnterMenu();
  fx.Frames(3);
  EXPECT_TRUE(menu->onlineMenuOpen);
  EXPECT_EQ(Get(cfg::kReturnToOnlineKey), cfg::kSwitchOff);
  EXPECT_TRUE(menu->choiceReady);
  // No intro: the buttons stay where the scene put them.
  EXPECT_NEAR(menu->centreModeButton->localPosition().y, menu->centreHome.y, 0.5f);
}

TEST_F(MainMenuControllerTest, CarriedOverObjectsStayOnlyWithTheKeepFlag) {
  for (bool keep : {false, true}) {
    for (std::string_view name : {cfg::kCarriedObjectFirst, cfg::kCarriedObjectSecond}) {
      if (platform::GameObject::Find(name) != nullptr) continue;
      platform::Object::DontDestroyOnLoad(platform::GameObject::New(S(name)));
    }
    ProtectedPrefs::SetString(S(cfg::kKeepFlagKey), S(keep ? cfg::kSwitchOn : cfg::kSwitchOff));
    EnterMenu();
    fx.Frames(1);
    EXPECT_EQ(platform::GameObject::Find(cfg::kCarriedObjectFirst) != nullptr, keep);
    EXPECT_EQ(platform::GameObject::Find(cfg::kCarriedObjectSecond) != nullptr, keep);
  }
}

TEST_F(MainMenuControllerTest, AChoiceOutsideTheThreeOnlyHidesHome) {
  EnterMenu();
  fx.Seconds(1.3f);
  menu->OpenChoice(5);
  fx.Frames(2);
  EXPECT_FLOAT_EQ(menu->homeButton->gameObject()->GetComponent<platform::CanvasGroup>()->alpha(), 0.0f);
  EXPECT_TRUE(menu->choiceReady);
  EXPECT_FALSE(Blocked());
}

TEST_F(MainMenuControllerTest, CancelMakesTheMenuReadyAgainButDoesNotStopTheLoadAlreadyStarted) {
  EnterMenu();
  fx.Seconds(1.3f);
  ASSERT_TRUE(MenuScreensFixture::Press(scenes::kCentreModeButtonName));
  fx.Frames(1);
  ASSERT_TRUE(MenuScreensFixture::Press(scenes::kCancelButtonName));
  EXPECT_FALSE(Button(scenes::kCancelButtonName)->interactable());
  fx.Seconds(1.05f);
  EXPECT_TRUE(menu->choiceReady);
  EXPECT_FALSE(menu->cancelGroup->blocksRaycasts());
  fx.Seconds(0.5f);
  EXPECT_EQ(MenuScreensFixture::ActiveScene(), scenes::kMatchSetupSceneName);
}

}  // namespace
}  // namespace game
