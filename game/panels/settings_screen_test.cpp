// The title's settings panel and mode menu played through taps: the hand-over
// between them, the five card-group toggles changed and put back, the mode
// actions storing them, the return flag and the scene actions.
#include "game/panels/settings_screen.h"

#include <gtest/gtest.h>

#include "game/testing/settings_screen_fixture.h"

namespace game {
namespace {

namespace tc = title_config;
using testing::SettingsScreenFixture;

class SettingsScreenTest : public ::testing::Test, public SettingsScreenFixture {
 protected:
  void OpenSettings() {
    Tap(scenes::kSettingsButtonName);
    Wait(1.4f);  // the menu leaves (0.5 s), the panel comes (0.75 s)
  }
};

TEST_F(SettingsScreenTest, AFreshInstallShowsEveryToggleOn) {
  Build();
  for (std::string_view key : tc::kCardGroupKeys) EXPECT_TRUE(ToggleOn(key)) << key;
  OpenSettings();
  Tap(scenes::kSettingsBackButtonName);
  Wait(1.1f);
  for (std::string_view key : tc::kCardGroupKeys) EXPECT_TRUE(ToggleOn(key)) << key;
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(ModeButtonUsable(i));
}

TEST_F(SettingsScreenTest, TheMenuHandsOverToTheSettingsAndTheTogglesComeBackToWhatIsStored) {
  Store(tc::kCardGroupKeys[1], tc::kToggleOffText);
  SoundOn();
  Build();
  EXPECT_NEAR(MenuY(), 0.0f, 0.5f);
  EXPECT_NEAR(SettingsY(), settings_config::kHiddenY, 0.5f);
  OpenSettings();
  EXPECT_TRUE(SettingsScreen::IsOpen);
  EXPECT_NEAR(SettingsY(), 0.0f, 0.5f);
  EXPECT_NEAR(MenuY(), settings_config::kHiddenY, 0.5f);
  EXPECT_FALSE(opener->interactable());
  EXPECT_FALSE(title->reentered);  // the title's intro is not replayed
  EXPECT_TRUE(sidePanel->shown);
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_FALSE(ToggleOn(tc::kCardGroupKeys[1]));
  EXPECT_FALSE(Capture("settings_panel.png").empty());

  // Changed on the panel, not stored: back to the menu puts them back.
  Tap(tc::kCardGroupKeys[0]);
  Tap(tc::kCardGroupKeys[1]);
  Tap(tc::kCardGroupKeys[4]);
  EXPECT_FALSE(ToggleOn(tc::kCardGroupKeys[0]));
  EXPECT_TRUE(ToggleOn(tc::kCardGroupKeys[1]));
  const std::size_t clicks = Clicks();
  Tap(scenes::kSettingsBackButtonName);
  EXPECT_EQ(Clicks(), clicks + 1);
  Wait(1.1f);
  EXPECT_TRUE(ToggleOn(tc::kCardGroupKeys[0]));
  EXPECT_FALSE(ToggleOn(tc::kCardGroupKeys[1]));
  EXPECT_TRUE(ToggleOn(tc::kCardGroupKeys[4]));  // never stored: shown on
  EXPECT_NEAR(SettingsY(), settings_config::kHiddenY, 0.5f);
  EXPECT_NEAR(MenuY(), 0.0f, 0.5f);
  // Closing to the menu keeps the backdrop blocking and the panel open.
  EXPECT_TRUE(panels.settings->screenGroup->blocksRaycasts());
  EXPECT_TRUE(SettingsScreen::IsOpen);
}

TEST_F(SettingsScreenTest, TheModeButtonsNeedOneOfTheFourCardGroups) {
  struct Case {
    std::array<bool, 4> on;
    bool usable;
  };
  for (const Case& c : {Case{{false, false, false, false}, false}, Case{{false, false, true, false}, true},
                        Case{{false, false, false, true}, true}}) {
    for (std::size_t k = 0; k < 4; ++k) Store(tc::kCardGroupKeys[k], c.on[k] ? tc::kToggleOnText : tc::kToggleOffText);
    panels.settings = nullptr;
    Build();
    OpenSettings();
    Tap(scenes::kSettingsBackButtonName);
    Wait(1.1f);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(ModeButtonUsable(i), c.usable) << i;
    // The settings button is never switched off.
    EXPECT_TRUE(platform::GameObject::Find(scenes::kSettingsButtonName)->GetComponent<platform::Button>()->interactable());
    ResetEngine();
  }
}

TEST_F(SettingsScreenTest, AModeActionStoresAllFiveTogglesAndLoadsTheMatchSetup) {
  Build();
  // The toggles are changed on the panel, then the player closes to the title
  // and starts a mode from the menu: the changed toggles are what is stored.
  OpenSettings();
  Tap(tc::kCardGroupKeys[2]);
  Tap(tc::kCardGroupKeys[4]);
  Tap(scenes::kSettingsTitleButtonName);
  Wait(1.1f);
  EXPECT_FALSE(SettingsScreen::IsOpen);
  EXPECT_FALSE(panels.settings->screenGroup->blocksRaycasts());
  EXPECT_TRUE(opener->interactable());
  EXPECT_FALSE(title->reentered);
  panels.modeMenu->StartShow();
  Wait(0.8f);
  Tap(settings_config::kModeButtonNames[1]);
  Wait(0.05f);
  EXPECT_EQ(Stored(tc::kGameModeKey), tc::kModeValues[1]);
  EXPECT_EQ(platform::SceneManager::GetActiveScene().name, scenes::kMatchSetupSceneName);
  const std::array<std::string_view, 5> expected = {tc::kToggleOnText, tc::kToggleOnText, tc::kToggleOffText,
                                                    tc::kToggleOnText, tc::kToggleOffText};
  for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(Stored(tc::kCardGroupKeys[k]), expected[k]) << k;
}

// Closed to the title and opened again before the close has played out (a
// quick second tap), the panel still comes fully in and its back button
// takes the tap; before, the close's last step faded the panel's cover and
// left the backdrop deaf to taps.
TEST_F(SettingsScreenTest, OpenedAgainWhileItClosesToTheTitleThePanelTakesTaps) {
  for (const float gap : {0.05f, 0.3f, 0.45f, 0.6f}) {
    SCOPED_TRACE(gap);
    Build();
    panels.settings->Open();
    Wait(1.0f);
    Tap(scenes::kSettingsTitleButtonName);
    Wait(gap);
    panels.settings->Open();
    Wait(1.2f);
    EXPECT_TRUE(SettingsScreen::IsOpen);
    EXPECT_NEAR(SettingsY(), 0.0f, 0.5f);
    EXPECT_TRUE(panels.settings->screenGroup->blocksRaycasts());
    EXPECT_TRUE(panels.settings->panelGroup->blocksRaycasts());
    for (const auto& g : {panels.settings->screenGroup, panels.settings->panelGroup, panels.settings->coverGroup})
      EXPECT_NEAR(g->alpha(), 1.0f, 0.01f);
    Tap(scenes::kSettingsBackButtonName);
    Wait(1.1f);
    EXPECT_NEAR(MenuY(), 0.0f, 0.5f) << "the back button took no tap";
    EXPECT_NEAR(SettingsY(), settings_config::kHiddenY, 0.5f);
    ResetEngine();
  }
}

TEST_F(SettingsScreenTest, EachModeButtonWritesItsOwnMode) {
  for (std::size_t i = 0; i < 3; ++i) {
    Build();
    Tap(settings_config::kModeButtonNames[i]);
    Wait(0.05f);
    EXPECT_EQ(Stored(tc::kGameModeKey), tc::kModeValues[i]);
    EXPECT_EQ(platform::SceneManager::GetActiveScene().name, scenes::kMatchSetupSceneName);
    ResetEngine();
  }
}

TEST_F(SettingsScreenTest, ComingBackWithTheReturnFlagShowsTheMenuAtOnceWithoutASound) {
  Store(tc::kReturnToModeMenuKey, tc::kFlagOnText);
  SoundOn();
  const std::size_t clicks = Clicks();
  Build();
  Wait(1.1f);
  EXPECT_EQ(Clicks(), clicks);
  EXPECT_EQ(Stored(tc::kReturnToModeMenuKey), tc::kFlagOffText);
  EXPECT_EQ(Stored(tc::kGameModeKey), tc::kMenuModeValue);
  EXPECT_NEAR(MenuY(), 0.0f, 0.5f);
  EXPECT_FALSE(panels.settings->refreshLayoutOnReset);
  sidePanel->SlideOut();
  panels.settings->ResetPanels();
  Wait(0.3f);
  EXPECT_FALSE(sidePanel->shown);
  EXPECT_EQ(panels.settings->panelGroup->alpha(), 1.0f);
  EXPECT_NEAR(SettingsY(), 0.0f, 0.5f);
}

TEST_F(SettingsScreenTest, TheRecordsActionMarksTheSecondSceneAndASecondTapDoesNothing) {
  Build();
  OpenSettings();
  panels.settings->secondSceneButton->Press();
  // The actions are off before the load: a second tap reaches nothing.
  EXPECT_EQ(panels.settings->secondSceneButton->onClick().listenerCount(), 0);
  EXPECT_EQ(panels.settings->modeSceneButton->onClick().listenerCount(), 0);
  EXPECT_EQ(Stored(tc::kSecondSceneKey), tc::kFlagOnText);
  EXPECT_EQ(Stored(tc::kGameModeKey), tc::kModeValues[2]);
  Wait(0.05f);
  EXPECT_EQ(platform::SceneManager::GetActiveScene().name, scenes::kRecordsSceneName);
}

TEST_F(SettingsScreenTest, AToggleChangeRefreshesTheModeButtonsAtOnce) {
  for (std::size_t k = 0; k < 4; ++k) Store(tc::kCardGroupKeys[k], k == 0 ? tc::kToggleOnText : tc::kToggleOffText);
  Build();
  EXPECT_TRUE(ModeButtonUsable(0));
  CardGroupToggle(tc::kCardGroupKeys[0])->set_isOn(false);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(ModeButtonUsable(i));
  CardGroupToggle(tc::kCardGroupKeys[3])->set_isOn(true);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(ModeButtonUsable(i));
}

TEST_F(SettingsScreenTest, UnsetMenuButtonsAreTakenFromTheMenusChildren) {
  Build();
  EXPECT_EQ(panels.modeMenu->modeButton1->gameObject()->name(), settings_config::kModeButtonNames[0]);
  EXPECT_EQ(panels.modeMenu->modeButton3->gameObject()->name(), settings_config::kModeButtonNames[2]);
  EXPECT_EQ(panels.modeMenu->settingsButton->gameObject()->name(), scenes::kSettingsButtonName);

  // A field set in the scene keeps its button.
  ResetEngine();
  auto other = platform::GameObject::NewUI("Elsewhere")->AddComponent<platform::Button>();
  auto menuObject = platform::GameObject::NewUI("Menu");
  for (int i = 0; i < 5; ++i) {
    auto c = platform::GameObject::NewUI("Child" + std::to_string(i));
    c->transform()->SetParent(menuObject->transform(), false);
    c->AddComponent<platform::Button>();
  }
  auto menu = menuObject->AddComponent<ModeMenuScreen>();
  menu->modeButton2 = other;
  Wait(0.05f);
  EXPECT_EQ(menu->modeButton1->gameObject()->name(), "Child1");
  EXPECT_EQ(menu->modeButton2, other);
  EXPECT_EQ(menu->settingsButton->gameObject()->name(), "Child4");
}

}  // namespace
}  // namespace game
