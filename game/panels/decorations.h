#pragma once
// Animated decorations, each starting from its own callbacks: the hourglass
// intro spin, the cycling label, the pulse that scatters its pieces, the
// entrance bounce with its generated sound, the idle bob, the dying light,
// the noise flicker and the scale fitted to the grandparent.
//
// Main thread only; waits in scaled game time.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/coroutine.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace game {

namespace decorations_config {
inline constexpr std::string_view kIntroSpinRoutine = "IntroSpinAnimation.SpinRoutine";
inline constexpr std::array<std::string_view, 3> kCyclingTexts = {"o..", ".o.", "..o"};
// The bounce sound: samples per second and its length (the volume curve's end).
inline constexpr int kBoingSampleRate = 11025;
inline constexpr float kBoingSeconds = 0.5f;
inline constexpr std::string_view kBoingClipName = "Boing";
}  // namespace decorations_config

class IntroSpinAnimation : public platform::MonoBehaviour {
 public:
  std::vector<platform::Ref<platform::CanvasGroup>> frames;

  IntroSpinAnimation();
  void Start() override;
  platform::IEnumerator SpinRoutine();
};

class CyclingTextLabel : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::Text> label;

  void Start() override;
  platform::IEnumerator CycleRoutine();
};

class PulseScatterEffect : public platform::MonoBehaviour {
 public:
  std::vector<platform::Ref<platform::RectTransform>> piecesA;
  std::vector<platform::Ref<platform::RectTransform>> piecesB;
  float pulseScale = 1.0f;
  float pulseTime = 0.0f;
  float pulsePhase = 1.0f;
  bool settled = false;

  void Start() override;
  void Update() override;
  platform::IEnumerator ScatterRoutine();

 private:
  void Burst(const std::vector<platform::Ref<platform::RectTransform>>& pieces, float distance, float moveTime,
             float spin);
};

class BouncingElement : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::GameObject> dropPart;
  platform::Ref<platform::GameObject> swingPart;
  // Bounce sounds played so far (tests read it).
  int boings = 0;

  void Start() override { PlayEntrance(); }
  void PlayEntrance();
  void PlayBoing();
  // The bounce sound's samples in -1..1, generated from its volume and
  // frequency curves.
  static const std::vector<float>& BoingSamples();
};

class IdleBob : public platform::MonoBehaviour {
 public:
  platform::Vector3 positionFrequency, positionAmplitude, positionPhase;
  platform::Vector3 rotationFrequency, rotationAmplitude, rotationPhase, rotationSpeed;
  platform::Vector3 basePosition, baseAngles;

  void Start() override;
  void Update() override;
};

class LightFlicker : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::Light> flickerLight;
  float intensity = 20.0f;

  void Start() override;
  void Update() override;
};

class NoiseFlicker : public platform::MonoBehaviour {
 public:
  float seed = 0.0f;
  float noiseSpeed = 6.0f;
  float baseScale = 3.0f;
  float scaleAmplitude = 1.0f;
  float baseAlpha = 0.35f;
  float alphaAmplitude = 0.0f;
  platform::Ref<platform::CanvasGroup> group;

  void Start() override;
  void Update() override;
};

class ScaleToParent : public platform::MonoBehaviour {
 public:
  void Start() override;
  platform::IEnumerator FitRoutine();
};

}  // namespace game
