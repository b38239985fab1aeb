/*
 * Puts the state that title and menu tests share into a known condition, registers the scenes and
 * records each load by name. Tests enter a scene, act on it by object name and let frames pass
 * themselves. The destructor undoes the listener, language and time scale.
 */
#include "game/testing/menu_screens_fixture.h"

#include "app/localization/localization.h"
#include "game/menu/menu_config.h"
#include "game/menu/title/sound_settings_panel.h"
#include "game/menu/title/title_screen.h"
#include "game/scenes/menu_scene.h"
#include "game/names/scene_names.h"
#include "game/scenes/title_scene.h"
#include "game/panels/settings_screen.h"
#include "platform/render/screen_capture.h"

#include <cstdlib>
#include <filesystem>

namespace game::testing {

// The engine is a member, so it is already up when this body runs and still there during the
// destructor's.
MenuScreensFixture::MenuScreensFixture() {
  platform::RuntimeManager::Reset();
  platform::Time::set_timeScale(1);
  language_ = app::Localization::CurrentLanguage();
  app::Localization::SetCurrentLanguage(std::string(menu_config::kEnglishLanguage));
  // These flags are static and would otherwise carry over from an earlier test.
  TitleScreen::introReady = false;
  SoundSettingsPanel::anyOpen = false;
  SettingsScreen::IsOpen = false;
  scenes::RegisterTitleScene();
  scenes::RegisterMenuScene();
  // The builder runs later, at load time, so it captures the name by value; a reference to the
  // loop variable would dangle.
  for (std::string_view name : {scenes::kMatchSetupSceneName, scenes::kCardDetailSceneName, scenes::kOnlineSceneName})
    platform::SceneManager::RegisterScene(std::string(name), [name] { platform::GameObject::New(std::string(name) + "Root"); });
  listener_ = platform::SceneManager::AddSceneLoadedListener(
      [this](const platform::Scene& scene, platform::LoadSceneMode) { loaded_.push_back(scene.name); });
}

MenuScreensFixture::~MenuScreensFixture() {
  // The listener holds this, so it goes before loaded_ is destroyed.
  platform::SceneManager::RemoveSceneLoadedListener(listener_);
  app::Localization::SetCurrentLanguage(language_);
  platform::Time::set_timeScale(1);
}

void MenuScreensFixture::Enter(std::string_view scene) {
  platform::SceneManager::LoadScene(std::string(scene));
  Frames(2);  // the load happens at the end of a frame; Start runs in the next
}

// Steps no frame itself; a scene load started by the press needs Frames or Seconds before it shows
// in loadedScenes().
bool MenuScreensFixture::Press(std::string_view objectName) {
  platform::Ref<platform::Button> button = Find<platform::Button>(objectName);
  return button != nullptr && button->Press();
}

void MenuScreensFixture::SoundOn() {
  platform::PlayerPrefs::SetString(std::string(menu_config::kSoundSwitchKey), std::string(menu_config::kSoundOn));
}

std::string MenuScreensFixture::Capture(const std::string& name) {
  platform::ScreenCapture::CaptureScreenshot(name);
  const auto& written = platform::ScreenCapture::written();
  if (written.empty()) return {};
  if (const char* keep = std::getenv("TOWERS_KEEP_CAPTURES"); keep != nullptr && *keep != 0) {
    std::error_code ec;
    std::filesystem::copy_file(written.back(), std::filesystem::path(keep) / name,
                               std::filesystem::copy_options::overwrite_existing, ec);
  }
  // The path of the original capture, whether or not the copy succeeded.
  return written.back();
}

}  // namespace game::testing
