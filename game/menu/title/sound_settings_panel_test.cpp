// The sound settings panel of the title scene, used as a player does: open
// it, drag the sliders, close it; what it stores, what is heard and how
// scaled time stands while it is shown.
#include <gtest/gtest.h>

#include <cmath>

#include "app/manager/app_links.h"
#include "app/protected_prefs.h"
#include "game/menu/menu_config.h"
#include "game/menu/title/sound_settings_panel.h"
#include "game/scenes/menu_screens_common.h"
#include "game/names/scene_names.h"
#include "game/testing/menu_screens_fixture.h"
#include "platform/audio/emitter.h"

namespace game {
namespace {

namespace cfg = menu_config;
using app::ProtectedPrefs;
using platform::Ref;
using testing::MenuScreensFixture;

std::string S(std::string_view v) { return std::string(v); }

class SoundSettingsPanelTest : public ::testing::Test {
 protected:
  void EnterWith(float effects, float music) {
    ProtectedPrefs::SetFloat(S(cfg::kEffectsVolumeKey), effects);
    ProtectedPrefs::SetFloat(S(cfg::kMusicVolumeKey), music);
    Enter();
  }
  void Enter() {
    platform::RuntimeManager::SetBanksLoaded(true);
    MenuScreensFixture::SoundOn();
    fx.Enter(scenes::kTitleSceneName);
    panel = MenuScreensFixture::Find<SoundSettingsPanel>(scenes::kSoundPanelName);
    ASSERT_NE(panel, nullptr);
  }
  Ref<platform::CanvasGroup> Group() { return panel->gameObject()->GetComponent<platform::CanvasGroup>(); }
  float FrameY() { return panel->transform()->GetChild(1).As<platform::RectTransform>()->anchoredPosition().y; }
  std::size_t Clicks() { return platform::RuntimeManager::Count("start", S(cfg::kClickSound)); }
  // Real-time frames: scaled time may stand still.
  void RealSeconds(float s) { fx.Seconds(s); }

  MenuScreensFixture fx;
  Ref<SoundSettingsPanel> panel;
};

TEST_F(SoundSettingsPanelTest, SlidersShowTheSquareRootAndStoreTheSquare) {
  EnterWith(0.25f, 0.64f);
  EXPECT_FLOAT_EQ(panel->effectsSlider->value(), 0.5f);
  EXPECT_FLOAT_EQ(panel->musicSlider->value(), 0.8f);
  EXPECT_EQ(Clicks(), 0u);  // showing the stored values plays no preview
  for (float position : {0.5f, 0.0f, 1.0f, 0.3f}) {
    panel->effectsSlider->set_value(position);
    panel->musicSlider->set_value(position);
    EXPECT_NEAR(ProtectedPrefs::GetFloat(S(cfg::kEffectsVolumeKey)), position * position, 0.001f) << position;
    EXPECT_NEAR(ProtectedPrefs::GetFloat(S(cfg::kMusicVolumeKey)), position * position, 0.001f) << position;
  }
}

TEST_F(SoundSettingsPanelTest, FreshSettingsBecomeFullVolumeWithBothSlidersAtTheEnd) {
  Enter();
  EXPECT_FLOAT_EQ(ProtectedPrefs::GetFloat(S(cfg::kEffectsVolumeKey)), 1.0f);
  EXPECT_FLOAT_EQ(ProtectedPrefs::GetFloat(S(cfg::kMusicVolumeKey)), 1.0f);
  EXPECT_FLOAT_EQ(panel->effectsSlider->value(), 1.0f);
  EXPECT_FLOAT_EQ(panel->musicSlider->value(), 1.0f);
}

TEST_F(SoundSettingsPanelTest, OpeningStopsScaledTimeUntilClosedAndTheTweensStillRun) {
  Enter();
  platform::Time::set_timeScale(0.5f);  // whatever it was before, closing gives exactly 1
  MenuScreensFixture::Press(scenes::kSoundCloseButtonName);  // not listening while closed
  EXPECT_EQ(Clicks(), 0u);
  ASSERT_TRUE(MenuScreensFixture::Press(scenes::kSoundOpenButtonName));
  EXPECT_TRUE(SoundSettingsPanel::anyOpen);
  EXPECT_TRUE(app::GetMenuLink().anyMenuPanelOpen());  // the back key is ignored meanwhile
  EXPECT_TRUE(panel->isOpen);
  EXPECT_FLOAT_EQ(platform::Time::timeScale(), 0.0f);
  // A second press plays the click again but shows the panel once.
  ASSERT_TRUE(MenuScreensFixture::Press(scenes::kSoundOpenButtonName));
  EXPECT_EQ(Clicks(), 2u);
  const float before = platform::Time::time();
  RealSeconds(0.6f);
  EXPECT_FLOAT_EQ(platform::Time::time(), before);  // scaled time stood still
  EXPECT_FLOAT_EQ(Group()->alpha(), 1.0f);
  EXPECT_NEAR(FrameY(), 0.0f, 0.01f);
  EXPECT_TRUE(Group()->blocksRaycasts());
  // The close button listens only now.
  ASSERT_TRUE(MenuScreensFixture::Press(scenes::kSoundCloseButtonName));
  EXPECT_FALSE(SoundSettingsPanel::anyOpen);
  EXPECT_TRUE(panel->isOpen);  // until the hide has run
  RealSeconds(0.6f);
  EXPECT_FALSE(panel->isOpen);
  EXPECT_FLOAT_EQ(platform::Time::timeScale(), 1.0f);
  EXPECT_FLOAT_EQ(Group()->alpha(), 0.0f);
  EXPECT_NEAR(FrameY(), 1080.0f, 0.01f);
  EXPECT_FALSE(Group()->blocksRaycasts());
  EXPECT_EQ(Clicks(), 3u);
}

TEST_F(SoundSettingsPanelTest, DisablingTheOpenPanelGivesBackTimeAndTheBackKey) {
  Enter();
  ASSERT_TRUE(MenuScreensFixture::Press(scenes::kSoundOpenButtonName));
  RealSeconds(0.2f);
  ASSERT_FLOAT_EQ(platform::Time::timeScale(), 0.0f);
  panel->gameObject()->SetActive(false);
  EXPECT_FLOAT_EQ(platform::Time::timeScale(), 1.0f);
  EXPECT_FALSE(SoundSettingsPanel::anyOpen);
  EXPECT_FALSE(panel->isOpen);
  // Enabled again it opens as before.
  panel->gameObject()->SetActive(true);
  ASSERT_TRUE(MenuScreensFixture::Press(scenes::kSoundOpenButtonName));
  RealSeconds(0.6f);
  EXPECT_FLOAT_EQ(Group()->alpha(), 1.0f);
}

TEST_F(SoundSettingsPanelTest, DraggingTheEffectsSliderPreviewsAtMostEvery600MsOrWhenTheClickEnds) {
  struct Case {
    double clickLength;
    std::size_t least, most;
  };
  // Dragging for two seconds: a long click repeats every 600 ms (4 times);
  // a 0.2 s click every time the last one has ended (about ten times).
  for (const Case& c : {Case{2.0, 4, 4}, Case{0.2, 8, 11}}) {
    platform::RuntimeManager::RegisterEvent({S(cfg::kClickSound), c.clickLength, false, {}});
    Enter();
    const std::size_t before = Clicks();
    for (int frame = 0; frame < 120; ++frame) {
      panel->effectsSlider->set_value(0.5f + 0.5f * std::sin(frame * 0.1f));
      fx.Frames(1);
    }
    EXPECT_GE(Clicks() - before, c.least) << c.clickLength;
    EXPECT_LE(Clicks() - before, c.most) << c.clickLength;
  }
}

TEST_F(SoundSettingsPanelTest, TheMusicSliderSetsTheKeptEmittersOnlyWhileTheSoundIsOn) {
  Enter();
  for (std::string_view name : {cfg::kMenuMusicName, cfg::kSecondMusicName, cfg::kThirdMusicName, cfg::kOnlineMusicName})
    MenuScreensFixture::Find<platform::StudioEventEmitter>(name)->Play();
  panel->musicSlider->set_value(0.5f);
  for (std::string_view name : {cfg::kMenuMusicName, cfg::kSecondMusicName, cfg::kThirdMusicName, cfg::kOnlineMusicName})
    EXPECT_FLOAT_EQ(MenuScreensFixture::Find<platform::StudioEventEmitter>(name)->EventInstance().volume(), 0.25f) << name;
  platform::PlayerPrefs::SetString(S(cfg::kSoundSwitchKey), S(cfg::kSoundOff));
  panel->musicSlider->set_value(1.0f);
  EXPECT_FLOAT_EQ(ProtectedPrefs::GetFloat(S(cfg::kMusicVolumeKey)), 1.0f);  // stored all the same
  EXPECT_FLOAT_EQ(MenuScreensFixture::Find<platform::StudioEventEmitter>(cfg::kMenuMusicName)->EventInstance().volume(), 0.25f);
  // With the switch off no click and no preview.
  const std::size_t clicks = Clicks();
  ASSERT_TRUE(MenuScreensFixture::Press(scenes::kSoundOpenButtonName));
  panel->effectsSlider->set_value(0.2f);
  fx.Frames(3);
  EXPECT_EQ(Clicks(), clicks);
}

}  // namespace
}  // namespace game
