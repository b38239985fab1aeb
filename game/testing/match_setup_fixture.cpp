/*
 * Drives the match set-up scene through engine frames and reads back what the screen shows. SetUp
 * pins the language, the local date and the network state before a test body runs. Open then loads
 * the scene and keeps the screen component, which the entry lookups, item taps and typing
 * dereference, so it comes before them. TearDown puts back the language and takes away the fixed
 * date.
 */
#include "game/testing/match_setup_fixture.h"

#include <cstdlib>
#include <filesystem>

#include "app/localization/localization.h"
#include "app/message_hub.h"
#include "app/protected_prefs.h"
#include "game/menu/match_setup/local_clock.h"
#include "game/menu/match_setup/match_setup_config.h"
#include "game/scenes/match_scene.h"
#include "game/scenes/match_setup_scene.h"
#include "game/names/scene_names.h"
#include "platform/core/camera.h"
#include "platform/core/core.h"
#include "platform/render/screen_capture.h"
#include "platform/ui/ui.h"

namespace game::testing {

namespace cfg = match_setup_config;
using platform::GameObject;
using platform::Ref;

void MatchSetupFixture::SetUp() {
  // Read before the next line overwrites it; TearDown hands this value back.
  previousLanguage_ = app::Localization::CurrentLanguage();
  app::Localization::SetCurrentLanguage(std::string(cfg::kEnglishLanguage));
  // A fixed week: day 80 at 10 o'clock.
  match_setup::SetLocalDateSource([] { return match_setup::LocalDate{80, 10}; });
  platform::Application::set_internetReachability(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
}

void MatchSetupFixture::TearDown() {
  match_setup::SetLocalDateSource(nullptr);
  app::Localization::SetCurrentLanguage(previousLanguage_);
}

void MatchSetupFixture::Store(std::string_view key, std::string_view value) {
  app::ProtectedPrefs::SetString(std::string(key), std::string(value));
}

std::string MatchSetupFixture::Stored(std::string_view key) { return app::ProtectedPrefs::GetString(std::string(key)); }

void MatchSetupFixture::Open(std::string_view gameMode) {
  // The mode is stored before the load because the screen reads its settings as it opens. Other
  // settings a test needs go in before Open for the same reason.
  Store(cfg::kGameModeKey, gameMode);
  app::MessageHub::RegisterPrefab();
  scenes::RegisterMatchScene();
  scenes::RegisterMatchSetupScene();
  platform::SceneManager::LoadScene(std::string(scenes::kMatchSetupSceneName));
  platform::Engine::RunFrames(2, kFrame);  // the scene loads at the end of a frame; Start runs in the next
  const Ref<platform::Camera> camera = platform::Camera::main();
  // A failed ASSERT leaves only Open, not the test that called it, so the caller goes on without a
  // usable screen_ unless it checks HasFatalFailure().
  ASSERT_TRUE(camera);
  screen_ = camera->GetComponent<MatchSetupScreen>();
  ASSERT_TRUE(screen_);
}

// The first match wins when names repeat; -1 means not listed.
int MatchSetupFixture::IndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < entries().entries.size(); ++i)
    if (entries().entries[i].name == name) return static_cast<int>(i);
  return -1;
}

// Relies on item objects being numbered in entry order: the entry at index 3 is looked up as the
// prefix followed by "3".
Ref<GameObject> MatchSetupFixture::Item(std::string_view name) const {
  const int index = IndexOf(name);
  return index < 0 ? nullptr : GameObject::Find(std::string(cfg::kListItemPrefix) + std::to_string(index));
}

// Takes the world position as the screen point and drops z, with no camera projection, so it fits
// objects whose world units are screen pixels.
platform::Vector2 MatchSetupFixture::ScreenPointOf(const Ref<GameObject>& object) const {
  const platform::Vector3 at = object->transform()->position();
  return {at.x, at.y};
}

// Each phase gets its own frame, so the screen meets the start and the end separately. No Moved
// phase is sent, even when the points differ.
void MatchSetupFixture::Touch(platform::Vector2 from, platform::Vector2 to) {
  platform::Input::InjectTouch(0, platform::TouchPhase::Began, from);
  platform::Engine::Step(kFrame);
  platform::Input::InjectTouch(0, platform::TouchPhase::Ended, to);
  platform::Engine::Step(kFrame);
}

void MatchSetupFixture::TapItem(std::string_view name, platform::Vector2 drift) {
  const Ref<GameObject> item = Item(name);
  ASSERT_TRUE(item) << name;
  // A person scrolls the list to the card first.
  scenes::RevealSetupListItem(item);
  // Read after the reveal, since scrolling moves the item. With the item at (200, 400) and a drift
  // of (0, 30), the touch ends at (200, 430).
  const platform::Vector2 at = ScreenPointOf(item);
  Touch(at, at + drift);
}

bool MatchSetupFixture::Press(std::string_view objectName) {
  const Ref<GameObject> object = GameObject::Find(objectName);
  if (object == nullptr) return false;
  const Ref<platform::Button> button = object->GetComponent<platform::Button>();
  const bool pressed = button != nullptr && button->Press();
  // The frame passes even when the button refused the press, but not when the object is missing.
  platform::Engine::Step(kFrame);
  return pressed;
}

void MatchSetupFixture::Type(const std::string& text) {
  screen().searchField->ActivateInputField();
  platform::Engine::Step(kFrame);
  // One char per frame, so the screen can react to each keystroke; this suits ASCII text, as a
  // multi-byte character would be split.
  for (char c : text) {
    screen().searchField->SimulateTyping(std::string(1, c));
    platform::Engine::Step(kFrame);
  }
}

void MatchSetupFixture::StepSeconds(float seconds) {
  // Adding 0.5 rounds to the nearest frame: 0.5 s gives about 30, and a quotient of 29.9999 still
  // runs 30 frames.
  platform::Engine::RunFrames(static_cast<int>(seconds / kFrame + 0.5f), kFrame);
}

std::string MatchSetupFixture::Shown(std::string_view labelObjectName) const {
  const Ref<GameObject> object = GameObject::Find(labelObjectName);
  // The two markers let a failed comparison tell a missing object from one without a text
  // component.
  if (object == nullptr) return "<missing>";
  const Ref<platform::Text> text = object->GetComponent<platform::Text>();
  return text != nullptr ? text->text() : "<no text>";
}

std::string MatchSetupFixture::CaptureFrame(const std::string& name) {
  platform::ScreenCapture::CaptureScreenshot(name);
  platform::Engine::Step(kFrame);
  const auto& written = platform::ScreenCapture::written();
  if (written.empty()) return {};
  // The capture lives in the test's temporary folder; TOWERS_CAPTURE_DIR
  // keeps a copy for a person to look at.
  if (const char* keep = std::getenv("TOWERS_CAPTURE_DIR"); keep != nullptr && *keep != '\0') {
    std::error_code ignored;
    // A failed copy only sets the error code, so it neither throws nor fails the test.
    std::filesystem::copy_file(written.back(), std::filesystem::path(keep) / name,
                               std::filesystem::copy_options::overwrite_existing, ignored);
  }
  return written.back();
}

}  // namespace game::testing
