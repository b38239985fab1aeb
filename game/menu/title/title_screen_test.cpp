// The title scene as a player meets it: the first launch with the banks
// still to load, the defaults it writes, the intro's timings and end poses,
// a bank that fails, a return from the settings screen and the by-name
// starts that must not add a second idle sway.
#include <gtest/gtest.h>

#include "app/localization/localization.h"
#include "app/manager/app_links.h"
#include "app/protected_prefs.h"
#include "classlib/log.h"
#include "game/menu/menu_config.h"
#include "game/menu/title/title_screen.h"
#include "game/names/scene_names.h"
#include "game/scenes/title_scene.h"
#include "game/testing/menu_screens_fixture.h"
#include "game/panels/settings_screen.h"
#include "platform/audio/emitter.h"
#include "platform/tween/lean_tween.h"

namespace game {
namespace {

namespace cfg = menu_config;
using app::ProtectedPrefs;
using platform::Ref;
using platform::Vector3;
using testing::MenuScreensFixture;

std::string S(std::string_view v) { return std::string(v); }

void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
  EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
  EXPECT_NEAR(actual.z, expected.z, 0.01f) << what;
}

class TitleScreenTest : public ::testing::Test {
 protected:
  Ref<TitleScreen> Screen() { return MenuScreensFixture::Find<TitleScreen>(cfg::kTitleScreenName); }
  bool SoundSwitchOn() { return platform::PlayerPrefs::GetString(S(cfg::kSoundSwitchKey)) == cfg::kSoundOn; }
  std::string SoundSwitch() { return platform::PlayerPrefs::GetString(S(cfg::kSoundSwitchKey)); }
  static float PopupScale(std::string_view name) {
    return platform::GameObject::Find(name)->transform()->localScale().x;
  }
  MenuScreensFixture fx;
};

TEST_F(TitleScreenTest, AFirstLaunchLoadsTheBanksWritesTheDefaultsAndPlaysTheIntroToItsEndPoses) {
  // A volume left from an earlier install is reset by a first launch.
  ProtectedPrefs::SetFloat(S(cfg::kMusicVolumeKey), 0.3f);
  fx.Enter(scenes::kTitleSceneName);
  Ref<TitleScreen> screen = Screen();
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(screen->reentered);
  EXPECT_EQ(platform::RuntimeManager::Count("loadNativeLibrary"), 1u);
  EXPECT_LT(platform::RuntimeManager::Count("loadBank"), 3u);  // one bank a frame or two
  EXPECT_FALSE(TitleScreen::introReady);
  // While the splash shows, the pop-up buttons are hidden and nothing presses.
  EXPECT_FALSE(platform::GameObject::Find(scenes::kTitlePlayButtonName));
  // Sound stays off until the last bank has loaded, a few frames later.
  EXPECT_EQ(SoundSwitch(), cfg::kSoundOff);
  fx.Frames(10);
  EXPECT_EQ(platform::RuntimeManager::Count("loadBank"), 3u);
  EXPECT_TRUE(SoundSwitchOn());
  EXPECT_TRUE(platform::RuntimeManager::HasBanksLoaded());

  fx.Seconds(3.2f);  // 3.4 s into the intro
  EXPECT_FALSE(TitleScreen::introReady);
  // The application manager's back key waits for the intro.
  ASSERT_TRUE(app::GetMenuLink().titleIntroFinished);
  EXPECT_FALSE(app::GetMenuLink().titleIntroFinished());
  EXPECT_FALSE(ProtectedPrefs::HasKey(S(cfg::kFirstChallengeStateKey)));
  fx.Seconds(0.2f);
  EXPECT_TRUE(TitleScreen::introReady);
  EXPECT_TRUE(app::GetMenuLink().titleIntroFinished());
  // The defaults of a first launch: both volumes 1 (the old 0.3 too), two
  // entries of the map open.
  EXPECT_FLOAT_EQ(ProtectedPrefs::GetFloat(S(cfg::kMusicVolumeKey)), 1.0f);
  EXPECT_FLOAT_EQ(ProtectedPrefs::GetFloat(S(cfg::kEffectsVolumeKey)), 1.0f);
  EXPECT_EQ(ProtectedPrefs::GetInt(S(cfg::kFirstChallengeStateKey)), 1);
  EXPECT_EQ(ProtectedPrefs::GetInt(S(cfg::kSecondChallengeStateKey)), 1);
  // The menu music plays at the music volume once the switch is on.
  fx.Frames(2);
  Ref<platform::StudioEventEmitter> menu = MenuScreensFixture::Find<platform::StudioEventEmitter>(cfg::kMenuMusicName);
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->IsPlaying());
  EXPECT_FLOAT_EQ(menu->EventInstance().volume(), 1.0f);

  // 6 s: the panels are shown, the pop-up buttons start to grow.
  fx.Seconds(2.7f);
  ASSERT_TRUE(platform::GameObject::Find(scenes::kTitlePlayButtonName));
  EXPECT_FLOAT_EQ(screen->newsGuideGroup->alpha(), 1.0f);
  EXPECT_FALSE(screen->titlePlayButton->GetComponent<platform::Button>()->enabled());
  fx.Seconds(2.8f);
  // The pop-up buttons reach 0.8 on a wide screen; the buttons work again.
  EXPECT_NEAR(PopupScale(scenes::kTitlePlayButtonName), 0.8f, 0.01f);
  EXPECT_NEAR(PopupScale(scenes::kTitleRecordsButtonName), 0.8f, 0.01f);
  EXPECT_TRUE(screen->titlePlayButton->GetComponent<platform::Button>()->enabled());
  EXPECT_TRUE(screen->cardGuideButton->GetComponent<platform::Button>()->enabled());

  // 13.75 s: every layer has flown in; the idle sway runs on.
  fx.Seconds(5.0f);
  EXPECT_FALSE(MenuScreensFixture::Capture("title.png").empty());
  for (int i = 0; i < TitleScreen::kLayerCount; ++i) {
    if (i == 7 || i == 8 || i == 11) continue;  // these three bob from here on
    ExpectNear(screen->layers[i]->anchoredPosition3D(), TitleScreen::FlyInTargets()[i], "layer");
  }
  const float ninth = screen->layers[8]->localPosition().y;
  EXPECT_TRUE(ninth <= 137.01f && ninth >= 127.0f) << ninth;
  ExpectNear(screen->risingPanel->anchoredPosition3D(), Vector3::zero(), "rising panel");
  EXPECT_TRUE(screen->idleStarted);
  EXPECT_TRUE(platform::LeanTween::isTweening(screen->layers[11]->gameObject()));
  EXPECT_FALSE(platform::LeanTween::isTweening(screen->layers[0]->gameObject()));
}

TEST_F(TitleScreenTest, OnlyAMissingOrZeroFirstStateCountsAsAFirstLaunch) {
  struct Case {
    bool stored;
    int firstState;
    float expectedVolume;
  };
  for (const Case& c : {Case{true, 2, 0.25f}, Case{true, 0, 1.0f}, Case{false, 0, 1.0f}}) {
    ProtectedPrefs::DeleteAll();
    ProtectedPrefs::SetFloat(S(cfg::kMusicVolumeKey), 0.25f);
    ProtectedPrefs::SetFloat(S(cfg::kEffectsVolumeKey), 0.25f);
    if (c.stored) ProtectedPrefs::SetInt(S(cfg::kFirstChallengeStateKey), c.firstState);
    TitleScreen::WriteFirstLaunchDefaults();
    EXPECT_FLOAT_EQ(ProtectedPrefs::GetFloat(S(cfg::kMusicVolumeKey)), c.expectedVolume) << c.firstState;
    EXPECT_FLOAT_EQ(ProtectedPrefs::GetFloat(S(cfg::kEffectsVolumeKey)), c.expectedVolume) << c.firstState;
    EXPECT_EQ(ProtectedPrefs::GetInt(S(cfg::kFirstChallengeStateKey)), c.stored && c.firstState == 2 ? 2 : 1);
    EXPECT_EQ(ProtectedPrefs::GetInt(S(cfg::kSecondChallengeStateKey)), 1);
  }
}

TEST_F(TitleScreenTest, ABankThatFailsLeavesTheSoundOffForTheRunAndNamesTheBank) {
  // A manifest whose music bank is missing: its load answers "file not found".
  platform::RuntimeManager::UseManifest(platform::AudioManifest::Parse(
      "bank Master\nbank Master.strings\nevent event:/UI/Click 0.2\nevent event:/Music/Menu loop\n"
      "event event:/Music/Node loop\nevent event:/Music/Map loop\nevent event:/Music/Ambient loop\n"));
  classlib::LogCapture log;
  fx.Enter(scenes::kTitleSceneName);
  fx.Seconds(8.0f);
  EXPECT_EQ(SoundSwitch(), cfg::kSoundOff);
  EXPECT_FALSE(MenuScreensFixture::Find<platform::StudioEventEmitter>(cfg::kMenuMusicName)->IsPlaying());
  bool named = false;
  for (const classlib::LogCapture::Line& line : log.Lines())
    named = named || (line.text.find("music bank") != std::string::npos &&
                      line.text.find("ERR_FILE_NOTFOUND") != std::string::npos);
  EXPECT_TRUE(named);
  // The intro still runs to its end.
  EXPECT_TRUE(TitleScreen::introReady);
}

TEST_F(TitleScreenTest, BackFromTheSettingsScreenTheFlyInTakesNoTimeButThePopupsStillGrow) {
  fx.Enter(scenes::kTitleSceneName);
  fx.Seconds(15.0f);
  ProtectedPrefs::SetString(S(cfg::kSettingsReturnKey), S(cfg::kOnText));
  fx.Enter(scenes::kTitleSceneName);
  Ref<TitleScreen> screen = Screen();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->reentered);
  // The settings screen was put back in place for the title.
  ASSERT_NE(screen->settingsScreen, nullptr);
  EXPECT_FALSE(SettingsScreen::IsOpen);
  EXPECT_EQ(ProtectedPrefs::GetString(S(cfg::kSettingsReturnKey)), cfg::kOffText);  // used once
  EXPECT_TRUE(TitleScreen::introReady);  // kept across the load
  fx.Frames(2);
  for (int i = 0; i < TitleScreen::kLayerCount; ++i)
    ExpectNear(screen->layers[i]->anchoredPosition3D(), TitleScreen::FlyInTargets()[i], "layer");
  EXPECT_FLOAT_EQ(screen->newsGuideGroup->alpha(), 1.0f);
  // No splash and no particles on a later entry.
  EXPECT_FLOAT_EQ(screen->splash->GetComponent<platform::CanvasGroup>()->alpha(), 0.0f);
  EXPECT_FALSE(screen->titlePlayButtonEffect->GetComponent<platform::ParticleSystem>()->isPlaying());
  EXPECT_LT(PopupScale(scenes::kTitlePlayButtonName), 0.79f);
  fx.Seconds(2.0f);
  EXPECT_NEAR(PopupScale(scenes::kTitlePlayButtonName), 0.8f, 0.01f);
  // The banks were loaded on the first entry; this one does not touch sound.
  EXPECT_EQ(platform::RuntimeManager::Count("loadBank"), 3u);
  EXPECT_TRUE(SoundSwitchOn());
}

TEST_F(TitleScreenTest, ANarrowScreenScalesTheLogoAndTheFirstButtonAndTheLowerPopupSize) {
  platform::Screen::SetResolution(1350, 1000);  // aspect 1.35 counts as narrow
  app::Localization::SetCurrentLanguage("");    // and no language chosen yet
  fx.Enter(scenes::kTitleSceneName);
  EXPECT_EQ(app::Localization::CurrentLanguage(), cfg::kEnglishLanguage);
  Ref<TitleScreen> screen = Screen();
  EXPECT_FLOAT_EQ(screen->narrowScaledObject->transform()->localScale().x, 0.5f);
  EXPECT_FLOAT_EQ(screen->helpButton->transform()->localScale().x, 0.6375f);
  fx.Seconds(9.0f);
  EXPECT_NEAR(PopupScale(scenes::kTitlePlayButtonName), 0.6f, 0.01f);
}

TEST_F(TitleScreenTest, TheIdleSwayStartsOncePerScreenWhateverStartsItAgain) {
  fx.Enter(scenes::kTitleSceneName);
  fx.Seconds(16.0f);
  Ref<TitleScreen> screen = Screen();
  auto endless = [&] {
    int n = 0;
    for (const auto& layer : screen->layers)
      for (platform::LTDescr* d : platform::LeanTween::descriptions(layer->gameObject()))
        if (d->loopCount() < 0) ++n;
    return n;
  };
  EXPECT_EQ(endless(), 9);  // six sways and three bobs
  screen->PlayIntroByName(true);  // what the settings screen calls: nothing
  fx.Frames(2);
  EXPECT_EQ(endless(), 9);
  screen->PlayIntroByName(false);  // the replay flies in again, without a second sway
  fx.Seconds(12.0f);
  EXPECT_EQ(endless(), 9);
  screen->ResetToStartPose();  // starts the idle sway by name: already started
  fx.Seconds(11.0f);
  EXPECT_EQ(endless(), 9);
  // The dismissal cancels every tween; the sway does not come back.
  screen->StartNamedRoutine();
  fx.Seconds(0.5f);
  EXPECT_EQ(endless(), 0);
  EXPECT_FALSE(screen->titlePlayButton->activeSelf());
  screen->ResetToStartPose();
  fx.Seconds(11.0f);
  EXPECT_EQ(endless(), 0);
  for (int i = 0; i < TitleScreen::kLayerCount; ++i)
    ExpectNear(screen->layers[i]->localPosition(), TitleScreen::StartPoses()[i], "layer");
}

}  // namespace
}  // namespace game
