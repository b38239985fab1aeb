#pragma once
// Decorations that animate without input: a shader fade-in, a warm colour
// flicker, a drifting and breathing texture, a camera-facing swinging sign,
// two spinning children and a position lock.
//
// Main thread only.
#include <string_view>
#include <vector>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/render/render.h"

namespace game {

namespace ambient_config {
inline constexpr std::string_view kFadeShaderName = "Towers/FadeIn";
inline constexpr std::string_view kFadeShaderTest = "FadeIn";
inline constexpr std::string_view kFadeProperty = "_Fade";
inline constexpr std::string_view kFlickerColourProperty = "_EmissionColor";
inline constexpr std::string_view kScrollTextureProperty = "_MainTex";
}  // namespace ambient_config

class ShaderSwap : public platform::MonoBehaviour {
 public:
  float fade = 0.0f;
  std::vector<platform::Ref<platform::Renderer>> renderers;
  void Start() override;
  void Update() override;
};

class ColorFlicker : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::Material> material;
  float speed = 1.0f;
  void Start() override;
  void Update() override;
  // The colour of a noise value (components not clamped).
  static platform::Color FlickerColour(float noise);
};

class TextureScroll : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::Material> material;
  float scrollSpeed = 0.025f;
  float pulseFrequency = 0.05f;
  float pulseAmount = 0.05f;
  float pulseBase = 1.0f;
  float tiling = 10.0f;
  float offsetX = -0.5f;
  float offsetY = -0.4f;
  void Start() override;
  void Update() override;
};

// Its parent pivot faces the camera (yaw only, turned 60 degrees) while the
// sign swings forward and back every 2 s.
class Billboard : public platform::MonoBehaviour {
 public:
  void Start() override;
  void Update() override;
  platform::IEnumerator SwingRoutine();
};

class ChildSpinner : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::GameObject> firstChild;
  platform::Ref<platform::GameObject> secondChild;
  void Start() override;
  void Update() override;
};

// Writes (x, z, lockedZ) every frame: y takes the old z.
class PositionLock : public platform::MonoBehaviour {
 public:
  float lockedZ = 0.0f;
  void Update() override;
};

}  // namespace game
