#pragma once
// Small decorations of menus and the board, one job each: a drifting
// sparkle, particles that remove their object once spent, a play/pause
// indicator, a hovering spin, a double hop until stopped, dimmed particles,
// an empty marker, and a light coloured by the edge of a playing video. And
// NamedConstant, a text with a value, with its predefined members.
//
// Main thread only.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "game/names/text_holder.h"
#include "platform/core/coroutine.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/render/render.h"

namespace platform {
class VideoPlayer;
class VideoStreamPlayer;
class Texture2D;
}  // namespace platform

namespace game {

namespace small_effects_config {
inline constexpr std::string_view kHoverSpinRoutine = "HoverSpin.SpinRoutine";
inline constexpr std::string_view kDoubleHopRoutine = "DoubleHop.HopRoutine";
inline constexpr float kUnsetBase = -1000.0f;
}  // namespace small_effects_config

// Drifts, grows and fades once, then removes its object after 1 s.
class SparkleEffect : public platform::MonoBehaviour {
 public:
  void Start() override;
  platform::IEnumerator SparkleRoutine();
};

class ParticleAutoDestroy : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::ParticleSystem> particles;
  void Start() override;
  void Update() override;
};

// Shows one object while the video is paused and the other while it plays.
// It follows the player every frame.
class FlagObjectToggle : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::VideoStreamPlayer> source;
  platform::Ref<platform::Component> shownWhenPaused;
  platform::Ref<platform::Component> shownWhenPlaying;
  void Update() override;
};

// Turns half a turn while sinking 1, then half a turn while rising 1, for ever.
class HoverSpin : public platform::MonoBehaviour {
 public:
  HoverSpin();
  void Start() override;
  platform::IEnumerator SpinRoutine();
};

// A double bounce above its base height, repeated until Stop; then it puts
// the object back at its base height and removes itself.
class DoubleHop : public platform::MonoBehaviour {
 public:
  platform::Vector3 basePosition{small_effects_config::kUnsetBase, small_effects_config::kUnsetBase,
                                 small_effects_config::kUnsetBase};
  bool stopRequested = false;

  DoubleHop();
  void Start() override;
  void Stop() { stopRequested = true; }
  platform::IEnumerator HopRoutine();

 private:
  platform::IEnumerator Settle();
};

// After 1 s every particle system on the object and below starts white at 0.2 alpha.
class ParticleDim : public platform::MonoBehaviour {
 public:
  void Start() override;
  platform::IEnumerator DimRoutine();
};

class MarkerBehaviour : public platform::MonoBehaviour {};

// Colours its lights with the average colour of one edge strip of the
// playing video, every decoded frame.
class VideoLightSampler : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::VideoPlayer> videoPlayer;
  std::vector<platform::Ref<platform::Light>> lights;
  platform::Color sampledColour;
  platform::Ref<platform::Texture2D> sampleTexture;
  int region = 0;  // 0 bottom, 1 left, 2 right, 3 top, 4 a centred square
  bool textureMade = false;

  void Start() override;
  void OnDestroy() override;
  void Sample(platform::VideoPlayer* player, long frame);

  // The region read from a W by H frame (x, y, width, height), kept inside
  // the frame.
  static platform::Rect ReadRegion(int region, int width, int height);
};

// A text with a value. Its predefined members are the first three level
// symbols of the analysis board, valued 1 to 3.
struct NamedConstant : TextHolder {
  int value = 0;

  NamedConstant(std::string text, int v) : TextHolder(std::move(text)), value(v) {}

  static const NamedConstant LevelZero;
  static const NamedConstant LevelOne;
  static const NamedConstant LevelTwo;
  static const int SpareA;  // 4
  static const int SpareB;  // 9

  // The predefined members (what app::NamedConstant::GetAll collects).
  static std::vector<const NamedConstant*> DeclaredConstants();
  // Every predefined member, by value.
  static std::vector<const NamedConstant*> Members();
};

}  // namespace game
