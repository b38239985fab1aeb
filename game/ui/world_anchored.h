#pragma once
// Interface pieces that stand over a world point on screen: the short-lived
// popup of the card-power effects and the label over a worker's model; and
// the small text setter that other widgets show their texts through.
#include <string>
#include <string_view>

#include "platform/core/coroutine.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace game {

namespace world_anchored_config {
// The material colour property that takes the popup body's tint.
inline constexpr std::string_view kTintProperty = "_Color";
}  // namespace world_anchored_config

// Keeps its body over the screen point of `worldPoint`, fades and grows in,
// tints the body from black to white, shrinks away and removes itself after
// two seconds.
class WorldAnchoredPopup : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::CanvasGroup> fadeGroup;
  platform::Ref<platform::RectTransform> body;
  platform::Vector3 worldPoint;
  float hue = 0.5f;
  float saturation = 0.0f;
  float brightness = 1.0f;

  void Start() override;
  void Update() override;
  void ShowAt(float x, float y, float z);
  platform::IEnumerator ShowRoutine();
  // The tint tween's update: its value and elapsed ratio.
  void SetTint(float value, float ratio);
  // The tint the body shows now.
  platform::Color Tint() const { return platform::Color::HSVToRGB(hue, saturation, brightness); }
};

// Pops up over a world point with an elastic scale, stays two seconds, pops
// away and removes itself; it can be shown once.
class WorldAnchoredLabel : public platform::MonoBehaviour {
 public:
  platform::Vector3 worldPoint;
  bool showing = false;

  void Start() override;
  void Update() override;
  void ShowAt(float x, float y, float z);
  void ShowAt(const platform::Vector3& p) { ShowAt(p.x, p.y, p.z); }
  platform::IEnumerator ShowRoutine();

 private:
  platform::IEnumerator HideAtStart();
};

// Sets the text of the `Text` on its own object, found on first use.
class TextSetter : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::Text> text;
  bool initialised = false;

  void Init();
  void SetText(const std::string& value);
};

}  // namespace game
