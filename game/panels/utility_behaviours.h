#pragma once
// Small behaviours that no other code calls: the tappable object that pops
// into an effect with a sound, the label that copies the video player's
// text, the loading cover shown by a stored setting, the point placed in
// viewport coordinates (moved in from the notch on one phone), and an
// empty placeholder.
//
// Main thread only.
#include <string_view>

#include "platform/core/coroutine.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace platform {
class VideoStreamPlayer;
}

namespace game {

namespace utility_config {
inline constexpr std::string_view kPopEffectPrefab = "Effects/TapPop";
inline constexpr std::string_view kPopSound = "event:/UI/Pick";
inline constexpr std::string_view kLoadingCoverKey = "LoadingCover";
inline constexpr std::string_view kLoadingCoverShown = "shown";
inline constexpr std::string_view kLoadingCoverHidden = "hidden";
// The phone with a notch whose viewport points move inwards.
inline constexpr int kNotchedGeneration = 39;
inline constexpr float kNotchInset = 0.05f;
inline constexpr float kQuickTapSeconds = 0.1f;
}  // namespace utility_config

class SoundVisibilityHelper : public platform::MonoBehaviour {
 public:
  float holdTime = 0.0f;
  bool spawned = false;
  bool soundPlaying = false;

  void Update() override;
  void OnMouseDown() override;
  void OnMouseUp() override;
  platform::IEnumerator PopRoutine();
};

// Copies the video player's current text every frame.
class TextMeshValueLabel : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::TextMesh> textMesh;
  platform::Ref<platform::VideoStreamPlayer> source;

  void Update() override { Refresh(); }
  void Refresh();
};

class PrefsAlphaToggle : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::CanvasGroup> coverGroup;
  void Start() override;
};

// Adjusts its point once when it starts and places its object there every
// frame.
class DeviceViewportPlacer : public platform::MonoBehaviour {
 public:
  platform::Vector3 viewportPoint;

  void Start() override { AdjustForDevice(); }
  void LateUpdate() override { Place(); }
  void AdjustForDevice();
  void Place();
};

class EmptyBehaviour : public platform::MonoBehaviour {};

}  // namespace game
