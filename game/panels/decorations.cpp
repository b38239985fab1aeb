/*
 * Runs small animations on game objects: coroutines and tweens play timed sequences, while Update
 * methods compute a pose, scale or brightness from the clock. Start sets a component going, either
 * by launching a coroutine or by caching the references and base values that Update then reads.
 * Looping routines end by starting a fresh run of themselves, so a new run has to reset what the
 * last one left behind. Tweens run beside the coroutine that launched them, so waits and delays
 * must stay in step with tween durations.
 */
#include "game/panels/decorations.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/emitter.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/tween/ease.h"
#include "platform/tween/lean_tween.h"

namespace game {

namespace cfg = decorations_config;
using platform::LeanTween;
using platform::Mathf;
using platform::Random;
using platform::Ref;
using platform::Vector3;
using platform::WaitForSeconds;

// ---- IntroSpinAnimation ----

IntroSpinAnimation::IntroSpinAnimation() {
  // The local static registers the routine on the first construction, so the name is known before
  // Start or a restart asks for it.
  static const bool registered = [] {
    RegisterCoroutine<IntroSpinAnimation>(std::string(cfg::kIntroSpinRoutine), &IntroSpinAnimation::SpinRoutine);
    return true;
  }();
  (void)registered;
}

void IntroSpinAnimation::Start() { StartCoroutine(std::string(cfg::kIntroSpinRoutine)); }

platform::IEnumerator IntroSpinAnimation::SpinRoutine() {
  // Resetting the pose here also undoes the negative x scale that the previous run ended with.
  transform()->set_localEulerAngles({0, 0, 180});
  transform()->set_localScale({0.1f, 0.1f, 0.1f});
  // The fades reach index 3, so at least four frames are needed. With fewer, the 1.2 s of fading
  // is skipped and a cycle shrinks from about 1.6 s to 0.4 s.
  if (frames.size() > 3) {
    if (frames[0] != nullptr) frames[0]->set_alpha(1.0f);
    if (frames[3] != nullptr) frames[3]->set_alpha(0.0f);
    for (std::size_t k = 0; k < 3; ++k) {
      if (frames[k] != nullptr) LeanTween::alphaCanvas(frames[k], 0.0f, 0.4f).setEaseInQuad();
      if (frames[k + 1] != nullptr) LeanTween::alphaCanvas(frames[k + 1], 1.0f, 0.4f).setEaseInQuad();
      co_yield WaitForSeconds(0.4f);
    }
  }
  // Turns from 180 to 360 degrees. The two waits below add up to 0.4 s, so this 0.35 s turn is
  // over before the next run resets the angle.
  LeanTween::rotateZ(gameObject(), transform()->localEulerAngles().z + 180.0f, 0.35f).setEaseInOutBack();
  co_yield WaitForSeconds(0.15f);
  // A zero-length tween flips x at once, 0.15 s into the turn, while y and z stay at 0.1.
  LeanTween::scaleX(gameObject(), -0.1f, 0.0f);
  co_yield WaitForSeconds(0.25f);
  StartCoroutine(std::string(cfg::kIntroSpinRoutine));
  co_yield nullptr;
}

// ---- CyclingTextLabel ----

void CyclingTextLabel::Start() {
  label = GetComponent<platform::Text>();
  StartCoroutine(CycleRoutine());
}

platform::IEnumerator CyclingTextLabel::CycleRoutine() {
  // Holds one wait per entry of kCyclingTexts, by index, so both must change together. A full
  // cycle takes 2 s.
  const float waits[] = {0.5f, 0.5f, 1.0f};
  for (std::size_t i = 0; i < cfg::kCyclingTexts.size(); ++i) {
    if (label != nullptr) label->set_text(std::string(cfg::kCyclingTexts[i]));
    co_yield WaitForSeconds(waits[i]);
  }
  StartCoroutine(CycleRoutine());
}

// ---- PulseScatterEffect ----

void PulseScatterEffect::Start() { StartCoroutine(ScatterRoutine()); }

void PulseScatterEffect::Update() {
  if (pulseTime < 1.0f) {
    const float dt = platform::Time::deltaTime();
    pulsePhase += dt * (dt + 1.0f) * 30.0f;
    // The sine keeps the scale within 0.65 to 0.75. Its argument multiplies two values that both
    // grow with time, so the wobble speeds up. pulseTime is still 0 on the first frame, which
    // gives exactly 0.7.
    pulseScale = std::sin(pulseTime * pulsePhase) * 0.05f + 0.7f;
    pulseTime += dt;
    transform()->set_localScale(Vector3::one() * pulseScale);
  } else if (!settled) {
    // The flag makes the final scale a single write, after which Update leaves the transform
    // alone.
    settled = true;
    transform()->set_localScale({0.7f, 0.7f, 0.7f});
  }
}

// Throws the pieces outward from where they stand, evenly spaced around a circle from a random
// first angle; four pieces fly 90 degrees apart. Movement, spin and fade run as separate tweens,
// the fade covering the second second.
void PulseScatterEffect::Burst(const std::vector<Ref<platform::RectTransform>>& pieces, float distance,
                               float moveTime, float spin) {
  float a = Random::Range(0.0f, 360.0f);
  for (const Ref<platform::RectTransform>& piece : pieces) {
    if (piece != nullptr) {
      const Vector3 p = piece->position();
      const float r = a * Mathf::Deg2Rad;
      LeanTween::move(piece, {p.x + std::cos(r) * distance, p.y + std::sin(r) * distance, 0.0f}, moveTime).setEaseOutQuad();
      LeanTween::rotateZ(piece->gameObject(), Random::Range(-spin, spin), 3.0f).setEaseOutQuad();
      if (const auto group = piece->GetComponent<platform::CanvasGroup>(); group != nullptr) {
        LeanTween::alphaCanvas(group, 0.0f, 1.0f).setEaseInQuad().setDelay(1.0f);
      }
    }
    // Advances for null entries too, so a missing piece leaves a gap in the circle. An empty list
    // never gets here, so the division has no zero case.
    a += 360.0f / static_cast<float>(pieces.size());
  }
}

platform::IEnumerator PulseScatterEffect::ScatterRoutine() {
  co_yield WaitForSeconds(1.0f);
  Burst(piecesA, Random::Range(600.0f, 800.0f), 2.0f, 720.0f);
  co_yield WaitForSeconds(0.125f);
  Burst(piecesB, Random::Range(400.0f, 500.0f), 1.0f, 90.0f);
  // The second burst's spin lasts 3 s, so this wait lets it finish before the object is destroyed
  // at about 5.1 s.
  co_yield WaitForSeconds(4.0f);
  platform::Object::Destroy(gameObject());
}

// ---- BouncingElement ----

void BouncingElement::PlayEntrance() {
  if (swingPart != nullptr) {
    const Ref<platform::Transform> t = swingPart->transform();
    // Shifts the part first, so the slide's target is the moved x plus 15: a part at 2 jumps to
    // -13 and returns to 2.
    t->set_localPosition(t->localPosition() + Vector3{-15, 0, 0});
    LeanTween::moveLocalX(swingPart, t->localPosition().x + 15.0f, 0.4f).setEase(1).setOnComplete([this] { PlayBoing(); });
    // Pivoting on its own position tilts the part without moving it. The delayed tween turns the
    // same 30 degrees back once the slide is over.
    t->RotateAround(t->position(), {0, 0, 1}, -30.0f);
    LeanTween::rotateAround(swingPart, {0, 0, 1}, 30.0f, 0.4f).setEase(3).setDelay(0.4f).setOnComplete([this] {
      PlayBoing();
    });
  }
  if (dropPart != nullptr) {
    const Ref<platform::Transform> t = dropPart->transform();
    // Must be read before the lift, since it is the height the part lands on.
    const float startY = t->position().y;
    t->set_position(t->position() + Vector3{0, 5.1f, 0});
    LeanTween::moveY(dropPart, startY, 0.6f).setEase(3).setDelay(0.6f).setOnComplete([this] { PlayBoing(); });
  }
}

// Builds the samples on the first call and returns the same vector afterwards.
const std::vector<float>& BouncingElement::BoingSamples() {
  static const std::vector<float> samples = [] {
    const platform::AnimationCurve volume{{0.0f, 1.163155f, 0.0f, -1.0f}, {0.3098361f, 0.0f, 0.0f, 0.0f},
                                          {0.5f, 0.003524712f, 0.0f, 0.0f}};
    const platform::AnimationCurve period{{0.000819672f, 0.007666667f}, {0.01065573f, 0.002424242f},
                                          {0.02704918f, 0.007454545f}, {0.03770492f, 0.002575758f},
                                          {0.05245900f, 0.007090909f}, {0.06885245f, 0.002939394f},
                                          {0.08196720f, 0.006727273f}, {0.1040983f, 0.003181818f},
                                          {0.1188525f, 0.006212121f},  {0.1450820f, 0.004151515f},
                                          {0.1893443f, 0.005636364f}};
    // The frequency curve gives the wave's period at each time. Its one
    // vibrato entry (a 0.1 s period with no depth) leaves the pitch alone.
    const int n = static_cast<int>(cfg::kBoingSeconds * static_cast<float>(cfg::kBoingSampleRate));
    // 0.5 s at 11025 samples a second is 5512.5, truncated to 5512.
    std::vector<float> out(static_cast<std::size_t>(n));
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(cfg::kBoingSampleRate);
      const float p = std::max(period.Evaluate(t), 1e-4f);
      // Phase is summed in whole waves, so a changing period bends the pitch without a jump in the
      // signal. A period of 0.00767 s adds about 0.0118 per sample, or some 85 samples a wave.
      phase += 1.0 / (static_cast<double>(p) * cfg::kBoingSampleRate);
      // The volume curve starts at about 1.16, so the clamp is what keeps the first samples within
      // -1..1.
      out[static_cast<std::size_t>(i)] =
          std::clamp(volume.Evaluate(t), -1.0f, 1.0f) * static_cast<float>(std::sin(2.0 * 3.14159265358979 * phase));
    }
    return out;
  }();
  return samples;
}

void BouncingElement::PlayBoing() {
  ++boings;
  (void)BoingSamples();
  // Played once at the world origin by a short-lived source.
  auto speaker = platform::GameObject::New(std::string(cfg::kBoingClipName));
  speaker->transform()->set_position(Vector3::zero());
  auto source = speaker->AddComponent<platform::AudioSource>();
  source->PlayOneShot(platform::Asset::Create<platform::AudioClip>(std::string(cfg::kBoingClipName), cfg::kBoingSeconds));
  // Every call makes its own speaker, so overlapping bounces do not share a source; the delay lets
  // the clip play out.
  platform::Object::Destroy(speaker, cfg::kBoingSeconds);
}

// ---- IdleBob ----

void IdleBob::Start() {
  basePosition = transform()->localPosition();
  baseAngles = transform()->localEulerAngles();
}

void IdleBob::Update() {
  const float t = platform::Time::time();
  constexpr float kPi = Mathf::PI;
  Vector3 p, e;
  for (int c = 0; c < 3; ++c) {
    // Phase counts whole waves but frequency counts half waves a second, so a frequency of 1
    // repeats every 2 s. The offset is added to the pose stored by Start, so position changes made
    // elsewhere are overwritten each frame.
    p[c] = basePosition[c] + positionAmplitude[c] * std::sin(2 * kPi * positionPhase[c] + kPi * positionFrequency[c] * t);
    e[c] = baseAngles[c] + rotationAmplitude[c] * std::sin(2 * kPi * rotationPhase[c] + kPi * rotationFrequency[c] * t) +
           rotationSpeed[c] * t;
  }
  transform()->set_localPosition(p);
  transform()->set_localEulerAngles(e);
}

// ---- LightFlicker ----

void LightFlicker::Start() { flickerLight = GetComponent<platform::Light>(); }

void LightFlicker::Update() {
  intensity -= 20.0f * platform::Time::deltaTime();
  if (flickerLight != nullptr) flickerLight->set_intensity(intensity);
  // Starting from 20 and losing 20 a second, the object lasts about one second, whether or not it
  // has a light.
  if (intensity < 0.0f) platform::Object::Destroy(gameObject());
}

// ---- NoiseFlicker ----

void NoiseFlicker::Start() {
  seed = static_cast<float>(Random::Range(0, 100));
  group = GetComponent<platform::CanvasGroup>();
}

void NoiseFlicker::Update() {
  const float t = platform::Time::time();
  // Walks the noise diagonally, with the seed choosing where the walk begins. Scale and alpha
  // share this one value, so they rise and fall together.
  const float n = Mathf::PerlinNoise(seed + t * noiseSpeed, seed + t * noiseSpeed);
  transform()->set_localScale(Vector3::one() * baseScale + Vector3::one() * (n * scaleAmplitude));
  if (group != nullptr) group->set_alpha(baseAlpha + n * alphaAmplitude);
}

// ---- ScaleToParent ----

void ScaleToParent::Start() { StartCoroutine(FitRoutine()); }

platform::IEnumerator ScaleToParent::FitRoutine() {
  co_yield WaitForSeconds(0.1f);
  const Ref<platform::Transform> parent = transform()->parent();
  const Ref<platform::Transform> grand = parent != nullptr ? parent->parent() : nullptr;
  if (grand != nullptr) {
    const Vector3 g = grand->localScale() * 0.8333333f;
    const Vector3 s = transform()->localScale();
    // A zero on any axis leaves the whole scale unchanged. The result replaces the current scale,
    // so a second run would divide it again.
    if (g.x != 0 && g.y != 0 && g.z != 0) transform()->set_localScale({s.x / g.x, s.y / g.y, s.z / g.z});
  }
  co_yield nullptr;
}

}  // namespace game
