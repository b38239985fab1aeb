#pragma once
// The player set-up scene on a fresh engine, built by its real builder and
// driven as a person would: buttons and toggles pressed, keys, taps and
// swipes injected, frames stepped; with read access to what the screen shows.
#include <string>
#include <string_view>

#include "platform/core/core.h"
#include "platform/core/testing.h"
#include "platform/ui/ui.h"
#include "game/menu/player_setup/player_setup_screen.h"
#include "game/records/card_catalog.h"

namespace game::testing {

class PlayerSetupFixture {
 public:
  enum class Mode { Local, Online, CardDeal, None };
  // A screen of `width` by `height` pixels; the catalogue holds its first
  // `cards` cards (0: all of them).
  explicit PlayerSetupFixture(Mode mode = Mode::Local, int cards = 0, int width = 1000, int height = 600);
  ~PlayerSetupFixture();
  PlayerSetupFixture(const PlayerSetupFixture&) = delete;
  PlayerSetupFixture& operator=(const PlayerSetupFixture&) = delete;

  // Stores a setting before Load (protected store).
  static void Store(std::string_view key, std::string_view value);
  static std::string Stored(std::string_view key);
  // Loads the scene and runs the screen's start.
  void Load();

  PlayerSetupScreen& screen() { return *screen_; }
  CardCatalog& catalog() { return *screen_->cardCatalog; }

  // Widgets by name (children of the canvas, active or not).
  static platform::Ref<platform::GameObject> Child(std::string_view name);
  template <class T>
  static platform::Ref<T> Get(std::string_view name) {
    const platform::Ref<platform::GameObject> object = Child(name);
    return object != nullptr ? object->GetComponent<T>() : nullptr;
  }
  static platform::Ref<platform::Text> Label(int player);
  static std::string PickerName();
  // A button shown as SetButtonShown shows it (enabled, visible caption).
  static bool ButtonShown(std::string_view name);

  // A tap on a button or a toggle (false when it did not react).
  bool Press(std::string_view name);
  bool Click(std::string_view name);
  void TypeName(int player, const std::string& text);

  void Frames(int frames);
  void Seconds(float seconds);
  // A key pressed and released (two frames).
  void Key(platform::KeyCode key);
  // Finger `finger` down at x, moved to x + dx, lifted there; frames stepped.
  void Swipe(float x, float dx, int finger = 0);
  // A mouse click (press and release) at a screen point.
  void Tap(platform::Vector2 point);

  // A card's place and size on the canvas, and the screen point of its middle.
  platform::Vector2 CardPosition(int card);
  platform::Vector2 CardSize(int card);
  platform::Vector2 CardPoint(int card);
  float CanvasWidth();
  float CanvasHeight();

  // Captures the frame as a PNG in the data folder (or in the folder
  // TOWERS_CAPTURE_DIR names); its path.
  std::string Capture(const std::string& name);

 private:
  platform::testing::ScopedEngine engine_;
  int cards_;
  platform::Ref<PlayerSetupScreen> screen_;
};

}  // namespace game::testing
