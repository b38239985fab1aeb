#pragma once
// A worker model's hop: every two seconds the model lifts a little and tilts,
// then bounces back, until it is stopped. The component sits on a small effect
// object under the model; stopping puts the model back and removes that object.
//
// Main thread only.
#include <string_view>

#include "platform/core/coroutine.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace game {

namespace shake_effect_config {
inline constexpr std::string_view kHopRoutineName = "ShakeEffect.HopRoutine";
inline constexpr float kRestTime = 1.5f;
inline constexpr float kHopTime = 0.2f;
inline constexpr float kLandWait = 0.3f;
inline constexpr float kTiltDegrees = 15.0f;
inline constexpr float kLift = 0.1f;
}  // namespace shake_effect_config

class ShakeEffect : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::GameObject> target;
  platform::Vector3 savedEuler;
  platform::Vector3 savedLocalPosition;
  bool stopped = false;

  ShakeEffect();
  void Begin(platform::Ref<platform::GameObject> model);
  // Puts the model back and removes the effect object.
  void Stop();
  // Puts the model back; the effect object stays.
  void Restore();
  platform::IEnumerator HopRoutine();
};

// A short-lived interface particle: it pops up at a random offset, size and
// angle, fades in and out over half a second and removes itself.
class ScatterPopElement : public platform::MonoBehaviour {
 public:
  // The values drawn when it starts.
  float offsetX = 0, offsetY = 0, targetScale = 0, angle = 0;
  void Start() override;
  platform::IEnumerator PopRoutine();
};

// Turns its graphic's material texture matrix about the three axes at the
// given degrees per second of running time, for ever.
class TextureSpinner : public platform::MonoBehaviour {
 public:
  static constexpr std::string_view kMatrixProperty = "_TextureRotation";
  float spinX = 0, spinY = 0, spinZ = 0;
  platform::Ref<platform::Graphic> graphic;
  platform::Ref<platform::Material> material;
  void Awake() override;
  void Start() override;
  platform::IEnumerator SpinRoutine();
};

}  // namespace game
