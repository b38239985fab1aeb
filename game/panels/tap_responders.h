#pragma once
// Responders to touches on scene objects and controls: the object that flies
// away once tapped, the object that plays a sound on a short tap, the sound
// switch's toggle with its two sprites, and the setter that changes a
// control's value without raising its change event.
//
// Main thread only.
#include <string_view>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace game {

namespace tap_responders_config {
inline constexpr std::string_view kTapTargetSound = "event:/UI/Pick";
inline constexpr std::string_view kTapSound = "event:/UI/Tap";
inline constexpr std::string_view kClickSound = "event:/UI/Click";
inline constexpr std::string_view kToggleIconName = "Icon";
inline constexpr float kQuickTapSeconds = 0.1f;
inline constexpr float kRayLength = 1000.0f;
}  // namespace tap_responders_config

// Flies up and away once tapped, then is no longer drawn. A tap whose ray
// first meets an object marked with MarkerBehaviour is ignored; the flight
// switches off the object's IdleBob.
class TapTarget : public platform::MonoBehaviour {
 public:
  bool triggered = false;
  bool soundPlaying = false;

  void OnMouseUp() override;
  platform::IEnumerator FlyAwayRoutine();
};

// Plays its sound on a tap shorter than 0.1 s, one sound at a time.
class TapSound : public platform::MonoBehaviour {
 public:
  float pressTime = 0.0f;
  bool soundPlaying = false;

  void Update() override;
  void OnMouseDown() override;
  void OnMouseUp() override;
};

// Beside a Toggle: clicks and shows the sprite of the toggle's state on its
// icon child. Wired to the toggle's change event.
class SoundToggleButton : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::Sprite> onSprite;
  platform::Ref<platform::Sprite> offSprite;

  void OnValueChanged(bool isOn);
};

// Sets a control's value; with notify false its change event is not raised.
// (The interface library has no scroll bar control.)
struct UiSilentSetter {
  static void SetToggle(const platform::Ref<platform::Toggle>& toggle, bool on, bool notify);
  static void SetSlider(const platform::Ref<platform::Slider>& slider, float value, bool notify);
  // An index outside the options is refused (logged) and changes nothing.
  static bool SetDropdown(const platform::Ref<platform::Dropdown>& dropdown, int index);
};

}  // namespace game
