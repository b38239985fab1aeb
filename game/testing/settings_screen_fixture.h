/*
 * Sets up an engine, builds the title panels on a 1920 x 1080 canvas and lets a test act on them
 * as a player would. Construction only prepares the engine; the test stores its preferences first
 * and then calls Build(), which fills the public refs that the position readers depend on. Tap()
 * turns an object's name into a screen point, injects a click and steps frames, after which the
 * test reads toggles, stored values, panel positions or sound counts. Most helpers are static and
 * work on the engine's shared state.
 */
#pragma once
// The title scene's settings panel and mode menu on a fresh engine, with a
// stand-in title, its opener button, its side panel and the menu music,
// driven by taps on screen points and frames stepped.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/protected_prefs.h"
#include "game/panels/settings_screen.h"
#include "game/ui/sliding_panels.h"
#include "game/panels/title_panels_config.h"
#include "game/names/scene_names.h"
#include "game/scenes/title_panels.h"
#include "game/menu/title/title_screen.h"
#include "platform/audio/audio.h"
#include "platform/audio/emitter.h"
#include "platform/core/camera.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/core/testing.h"
#include "platform/render/screen_capture.h"
#include "platform/ui/ui.h"

namespace game::testing {

class SettingsScreenFixture {
 public:
  static constexpr float kFrame = 1.0f / 50.0f;
  static constexpr std::string_view kMusicEvent = "event:/Music/Menu";

  SettingsScreenFixture() { Prepare(); }

  // The scenes the panels load and the sounds they play; again after an engine reset.
  static void Prepare() {
    // Build() gives the canvas this same size; change both together, or taps no longer land on the
    // controls.
    platform::Screen::SetResolution(1920, 1080);
    for (std::string_view name : {scenes::kMatchSetupSceneName, scenes::kRecordsSceneName})
      platform::SceneManager::RegisterScene(std::string(name), [] {});
    platform::RuntimeManager::RegisterEvent({std::string(title_config::kClickSound), 0.2, false, {}});
    platform::RuntimeManager::RegisterEvent(
        {std::string(kMusicEvent), 100.0, true, {std::string(title_config::kMenuMusicParameter)}});
    // This flag is static and outlives the engine, so a test that ended with the panel open would
    // otherwise pass that state on to the next one.
    SettingsScreen::IsOpen = false;
  }

  // Does not rebuild the panels: the refs still point to what the previous Build() made until it
  // is called again.
  static void ResetEngine() {
    platform::Engine::Reset();
    Prepare();
  }

  // Builds the title's panels (after the test has stored what it needs).
  void Build() {
    auto cameraObject = platform::GameObject::New("Main Camera");
    cameraObject->set_tag("MainCamera");
    cameraObject->AddComponent<platform::Camera>();
    canvas = platform::GameObject::NewUI(std::string(kCanvasName));
    canvas->AddComponent<platform::Canvas>();
    auto root = canvas->GetComponent<platform::RectTransform>();
    root->set_sizeDelta({1920, 1080});
    // The centre of the screen: with a centred pivot the canvas spans 0..1920 by 0..1080, so world
    // positions on it equal screen points, which CentreOf() relies on.
    root->set_position({960, 540, 0});
    // The title and the music object are not passed to BuildTitlePanels(), but carry their
    // configured names and exist before it runs.
    title = platform::GameObject::New(std::string(title_config::kTitleObjectName))->AddComponent<TitleScreen>();
    auto openerObject = platform::GameObject::NewUI("TitleOpener");
    openerObject->transform()->SetParent(canvas->transform(), false);
    openerObject->AddComponent<platform::Image>();
    opener = openerObject->AddComponent<platform::Button>();
    auto side = platform::GameObject::NewUI("SidePanel");
    side->transform()->SetParent(canvas->transform(), false);
    sidePanel = side->AddComponent<AspectLayoutHelper>();
    auto musicObject = platform::GameObject::New(std::string(title_config::kMenuMusicObject));
    music = musicObject->AddComponent<platform::StudioEventEmitter>();
    music->set_eventPath(std::string(kMusicEvent));
    panels = scenes::BuildTitlePanels(canvas, opener, sidePanel);
    Wait(0.1f);
  }

  static void Wait(float seconds) {
    // Adding 0.5 rounds to the nearest whole frame: 0.1 s is 0.1 / 0.02 + 0.5 = 5.5, cut to 5
    // frames. Anything clearly under 0.01 s runs none.
    platform::Engine::RunFrames(static_cast<int>(seconds / kFrame + 0.5f), kFrame);
  }
  static platform::Vector2 CentreOf(const platform::Ref<platform::GameObject>& o) {
    platform::Vector3 c[4];
    o->GetComponent<platform::RectTransform>()->GetWorldCorners(c);
    // Corners 0 and 2 are diagonally opposite, so their mean is the centre: (100, 200) and (300,
    // 260) give (200, 230).
    return {(c[0].x + c[2].x) / 2.0f, (c[0].y + c[2].y) / 2.0f};
  }
  static void Tap(std::string_view name) {
    // The object must exist and have a RectTransform; neither is checked.
    platform::Input::InjectClick(CentreOf(platform::GameObject::Find(name)));
    platform::Engine::RunFrames(2, kFrame);
  }
  static bool ToggleOn(std::string_view key) { return CardGroupToggle(key)->isOn(); }
  static std::string Stored(std::string_view key) { return app::ProtectedPrefs::GetString(std::string(key)); }
  static void Store(std::string_view key, std::string_view value) {
    app::ProtectedPrefs::SetString(std::string(key), std::string(value));
  }
  // The index must lie within kModeButtonNames.
  static bool ModeButtonUsable(std::size_t i) {
    return platform::GameObject::Find(settings_config::kModeButtonNames[i])
        ->GetComponent<platform::Button>()
        ->interactable();
  }
  // Anchored positions are relative to the panel's anchors, so they show movement but are not
  // points to tap; these two need Build() first.
  float SettingsY() const { return panels.settings->GetComponent<platform::RectTransform>()->anchoredPosition().y; }
  float MenuY() const { return panels.modeMenu->GetComponent<platform::RectTransform>()->anchoredPosition().y; }
  // Counts starts of the click sound, not injected taps.
  static std::size_t Clicks() { return platform::RuntimeManager::Count("start", title_config::kClickSound); }
  static void SoundOn() {
    // Written straight to the backend, beneath the layer that Store() and Stored() go through.
    app::ProtectedPrefs::Store().Backend().SetString(std::string(title_config::kSoundSwitchKey),
                                                     std::string(title_config::kSoundOnText));
  }

  // A PNG of the screen now; TOWERS_KEEP_CAPTURES names a folder that keeps a copy.
  static std::string Capture(const std::string& name) {
    platform::ScreenCapture::CaptureScreenshot(name);
    const auto& written = platform::ScreenCapture::written();
    if (written.empty()) return std::string();
    if (const char* keep = std::getenv("TOWERS_KEEP_CAPTURES"); keep != nullptr && *keep != '\0') {
      std::error_code ec;
      // With the error code a failed copy does not throw, so an unusable folder cannot fail the
      // test; the path returned is the original capture's either way.
      std::filesystem::copy_file(written.back(), std::filesystem::path(keep) / name,
                                 std::filesystem::copy_options::overwrite_existing, ec);
    }
    return written.back();
  }

  static constexpr std::string_view kCanvasName = "Canvas";
  platform::Ref<platform::GameObject> canvas;
  platform::Ref<TitleScreen> title;
  platform::Ref<platform::Button> opener;
  platform::Ref<AspectLayoutHelper> sidePanel;
  platform::Ref<platform::StudioEventEmitter> music;
  scenes::TitlePanels panels;

 private:
  // Constructed before the constructor's body calls Prepare(), and as the last member destroyed
  // first, while the refs above still exist.
  platform::testing::ScopedEngine engine_;
};

}  // namespace game::testing
