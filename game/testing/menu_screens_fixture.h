#pragma once
// Test support for the menu screens: a fresh engine with the title and the
// mode menu scenes registered by their real builders, empty stand-in scenes
// for the scenes they lead to (set-up, card detail, online) whose loads are
// recorded, and helpers that act as a person: enter a scene, let seconds
// pass frame by frame, press a button found by its object name.
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/core/testing.h"
#include "platform/ui/ui.h"

namespace game::testing {

class MenuScreensFixture {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  MenuScreensFixture();
  ~MenuScreensFixture();

  // Loads the scene and steps until its behaviours have started.
  void Enter(std::string_view scene);
  // Lets `seconds` of frames pass (at 60 frames a second).
  void Seconds(float seconds) { platform::Engine::RunFrames(static_cast<int>(std::lround(seconds / kFrame)), kFrame); }
  void Frames(int n) { platform::Engine::RunFrames(n, kFrame); }
  // Presses the active, interactable button on the named object; false when
  // there is none or it does not take the press.
  static bool Press(std::string_view objectName);
  template <class T>
  static platform::Ref<T> Find(std::string_view objectName) {
    platform::Ref<platform::GameObject> go = platform::GameObject::Find(objectName);
    return go ? go->GetComponent<T>() : platform::Ref<T>();
  }
  // The scenes loaded since the fixture began, in order.
  const std::vector<std::string>& loadedScenes() const { return loaded_; }
  // The sound switch on, as after a bank load.
  static void SoundOn();
  // Captures the main camera's view as a PNG in the data folder and returns
  // its path (empty on failure). With TOWERS_KEEP_CAPTURES naming a folder,
  // a copy is kept there for a person to look at.
  static std::string Capture(const std::string& name);
  static std::string ActiveScene() { return platform::SceneManager::GetActiveScene().name; }

 private:
  platform::testing::ScopedEngine engine_;
  std::vector<std::string> loaded_;
  std::string language_;
  int listener_ = -1;
};

}  // namespace game::testing
