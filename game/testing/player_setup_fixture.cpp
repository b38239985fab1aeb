/*
 * Drives the player set-up scene from a test: the constructor stores the mode, Load brings the
 * scene up, and the other methods find widgets by name under the canvas or inject input and then
 * step frames. Settings have to be stored before Load, because the screen reads them as it starts.
 * screen() and catalog(), and the card methods built on them, dereference a reference that only
 * Load fills.
 */
#include "game/testing/player_setup_fixture.h"

#include <cstdlib>
#include <stdexcept>

#include "app/protected_prefs.h"
#include "game/menu/player_setup/player_setup_config.h"
#include "game/scenes/player_setup_scene.h"
#include "game/names/scene_names.h"
#include "platform/render/screen_capture.h"

namespace game::testing {

namespace cfg = player_setup_config;
using platform::GameObject;
using platform::Ref;

PlayerSetupFixture::PlayerSetupFixture(Mode mode, int cards, int width, int height) : cards_(cards) {
  platform::Screen::SetResolution(width, height, false);
  // All three mode keys are written each time, so at most one is on: Mode::Online stores off, on,
  // off, and Mode::None turns all three off.
  Store(cfg::kLocalMatchModeKey, mode == Mode::Local ? cfg::kModeOnText : cfg::kModeOffText);
  Store(cfg::kOnlineModeKey, mode == Mode::Online ? cfg::kModeOnText : cfg::kModeOffText);
  Store(cfg::kCardDealModeKey, mode == Mode::CardDeal ? cfg::kModeOnText : cfg::kModeOffText);
  // Load asks for the scene by name, so its builder has to be registered by then.
  scenes::RegisterPlayerSetupScene();
}

PlayerSetupFixture::~PlayerSetupFixture() = default;

void PlayerSetupFixture::Store(std::string_view key, std::string_view value) {
  app::ProtectedPrefs::SetString(std::string(key), std::string(value));
}

std::string PlayerSetupFixture::Stored(std::string_view key) { return app::ProtectedPrefs::GetString(std::string(key)); }

void PlayerSetupFixture::Load() {
  // The catalogue's range is set as the scene loads, before the screen's
  // Start reads it.
  const int cards = cards_;
  // The listener captures a copy of the count instead of the fixture. A count of 5 gives the range
  // {1, 5}, while 0 leaves the catalogue's own range alone.
  const int listener = platform::SceneManager::AddSceneLoadedListener([cards](const platform::Scene&, auto) {
    const Ref<GameObject> object = GameObject::Find(cfg::kScreenObjectName);
    if (object != nullptr && cards > 0) object->GetComponent<CardCatalog>()->baseRange = {1, cards};
  });
  platform::SceneManager::LoadScene(std::string(scenes::kPlayerSetupSceneName));
  platform::Engine::Step();  // the scene is built and started at the end of this frame
  // Removed before the check that can throw, so a failed load leaves no listener behind to act on
  // a later scene.
  platform::SceneManager::RemoveSceneLoadedListener(listener);
  const Ref<GameObject> object = GameObject::Find(cfg::kScreenObjectName);
  if (object == nullptr) throw std::runtime_error("the player set-up scene did not load");
  screen_ = object->GetComponent<PlayerSetupScreen>();
  platform::Engine::Step();  // its first Update
}

// Gives null when the canvas or the child is missing. Press and Click turn that into false, while
// PickerName and TypeName dereference the widget and so need a loaded scene that has it.
Ref<GameObject> PlayerSetupFixture::Child(std::string_view name) {
  const Ref<GameObject> canvas = GameObject::Find(cfg::kCanvasName);
  if (canvas == nullptr) return nullptr;
  const Ref<platform::Transform> child = canvas->transform()->Find(name);
  return child != nullptr ? child->gameObject() : nullptr;
}

Ref<platform::Text> PlayerSetupFixture::Label(int player) { return Get<platform::Text>(cfg::PlayerName(player)); }

std::string PlayerSetupFixture::PickerName() { return Get<platform::Text>(cfg::kPickerNameText)->text(); }

bool PlayerSetupFixture::ButtonShown(std::string_view name) {
  const Ref<platform::Button> button = Get<platform::Button>(name);
  const Ref<platform::Text> caption = Child(name)->GetComponentInChildren<platform::Text>(true);
  // A button without a caption is judged by its own enabled state alone.
  return button != nullptr && button->enabled() && (caption == nullptr || caption->enabled());
}

// Steps no frame, and neither does Click, so a test that expects a later Update to react calls
// Frames afterwards.
bool PlayerSetupFixture::Press(std::string_view name) {
  const Ref<platform::Button> button = Get<platform::Button>(name);
  return button != nullptr && button->Press();
}

bool PlayerSetupFixture::Click(std::string_view name) {
  const Ref<platform::Toggle> toggle = Get<platform::Toggle>(name);
  return toggle != nullptr && toggle->Click();
}

void PlayerSetupFixture::TypeName(int player, const std::string& text) {
  Get<platform::InputField>(cfg::NameField(player))->set_text(text);
}

void PlayerSetupFixture::Frames(int frames) { platform::Engine::RunFrames(frames); }

void PlayerSetupFixture::Seconds(float seconds) {
  // Counts 60 frames to the second and rounds to the nearest: 0.33 seconds is 19.8 frames, and the
  // added half makes it 20 where plain truncation would give 19.
  Frames(static_cast<int>(seconds * 60.0f + 0.5f));
}

void PlayerSetupFixture::Key(platform::KeyCode key) {
  platform::Input::InjectKeyPress(key);
  Frames(2);
}

// Each touch phase gets a frame of its own, so the screen sees them in turn. With x 800 and dx
// -400 the finger goes down at 800, moves to 600 and lifts at 400, all at half the screen's
// height.
void PlayerSetupFixture::Swipe(float x, float dx, int finger) {
  const float y = static_cast<float>(platform::Screen::height()) / 2.0f;
  platform::Input::InjectTouch(finger, platform::TouchPhase::Began, {x, y});
  Frames(1);
  platform::Input::InjectTouch(finger, platform::TouchPhase::Moved, {x + dx / 2.0f, y});
  Frames(1);
  platform::Input::InjectTouch(finger, platform::TouchPhase::Ended, {x + dx, y});
  Frames(2);
}

void PlayerSetupFixture::Tap(platform::Vector2 point) {
  platform::Input::InjectClick(point);
  Frames(3);
}

// The card is a zero-based index into cardObjects; at() throws for one outside the list, a
// negative one included, here and in the two methods below.
platform::Vector2 PlayerSetupFixture::CardPosition(int card) {
  return catalog().cardObjects.at(static_cast<std::size_t>(card))->GetComponent<platform::RectTransform>()->anchoredPosition();
}

platform::Vector2 PlayerSetupFixture::CardSize(int card) {
  return catalog().cardObjects.at(static_cast<std::size_t>(card))->GetComponent<platform::RectTransform>()->sizeDelta();
}

platform::Vector2 PlayerSetupFixture::CardPoint(int card) {
  platform::Vector3 corners[4];
  catalog().cardObjects.at(static_cast<std::size_t>(card))->GetComponent<platform::RectTransform>()->GetWorldCorners(corners);
  // Corners 0 and 2 lie diagonally opposite, so their mean is the middle: (100, 50) and (300, 350)
  // give (200, 200). The result can go straight to Tap.
  return {(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f};
}

// Read from the canvas's own rect, not from the pixel size passed to the constructor.
float PlayerSetupFixture::CanvasWidth() {
  return GameObject::Find(cfg::kCanvasName)->GetComponent<platform::RectTransform>()->rect().width;
}

float PlayerSetupFixture::CanvasHeight() {
  return GameObject::Find(cfg::kCanvasName)->GetComponent<platform::RectTransform>()->rect().height;
}

std::string PlayerSetupFixture::Capture(const std::string& name) {
  // TOWERS_CAPTURE_DIR keeps the pictures for a person to look at.
  const char* keep = std::getenv("TOWERS_CAPTURE_DIR");
  // An unset variable and an empty one are treated alike: the bare name is used, with no folder or
  // slash put in front.
  platform::ScreenCapture::CaptureScreenshot(keep != nullptr && *keep != '\0' ? std::string(keep) + "/" + name : name);
  const auto& written = platform::ScreenCapture::written();
  // The path comes from the capture's own list of written files, and is empty when nothing has
  // been written.
  return written.empty() ? std::string() : written.back();
}

}  // namespace game::testing
