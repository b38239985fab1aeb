/*
 * Runs the small decorations, mostly as coroutines that start tweens and then wait, since starting
 * a tween does not hold the routine up. The waits therefore set the rhythm and have to fit the
 * tween times beside them. The two endless motions are registered by name and start themselves
 * anew at the end of each round. The video light has no routine: the player's frame event drives
 * it, from reading a strip of the frame to averaging it and colouring the lights.
 */
#include "game/panels/small_effects.h"

#include <algorithm>
#include <cmath>

#include "app/shared_types.h"
#include "game/ai/ai_config.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/render/render_texture.h"
#include "platform/services/video.h"
#include "platform/services/video_player.h"
#include "platform/tween/lean_tween.h"
#include "platform/ui/ui.h"

namespace game {

namespace cfg = small_effects_config;
using platform::LeanTween;
using platform::Random;
using platform::Ref;
using platform::Vector3;
using platform::WaitForSeconds;

// ---- SparkleEffect ----

void SparkleEffect::Start() { StartCoroutine(SparkleRoutine()); }

platform::IEnumerator SparkleEffect::SparkleRoutine() {
  const float dx = Random::Range(-20.0f, 1200.0f);
  const float dy = Random::Range(10.0f, 300.0f);
  const float s = Random::Range(0.125f, 0.25f);
  const float angle = Random::Range(0.0f, 360.0f);
  const Vector3 e = transform()->localEulerAngles();
  transform()->set_localEulerAngles({e.x, e.y, angle});
  transform()->set_localScale({s, s, s});
  const Ref<platform::CanvasGroup> group = GetComponent<platform::CanvasGroup>();
  if (group != nullptr) group->set_alpha(Random::Range(0.0f, 1.0f));
  LeanTween::moveLocal(gameObject(), transform()->localPosition() + Vector3{dx, dy, 0}, 4.0f);
  LeanTween::scale(gameObject(), {2 * s, 2 * s, 2 * s}, 4.0f);
  if (group != nullptr) LeanTween::alphaCanvas(group, 0.0f, 1.0f);
  co_yield WaitForSeconds(1.0f);
  platform::Object::Destroy(gameObject());
}

// ---- ParticleAutoDestroy ----

void ParticleAutoDestroy::Start() { particles = GetComponent<platform::ParticleSystem>(); }

void ParticleAutoDestroy::Update() {
  // With no particle system found at Start the object is left alone.
  if (particles != nullptr && !particles->IsAlive()) platform::Object::Destroy(gameObject());
}

// ---- FlagObjectToggle ----

void FlagObjectToggle::Update() {
  // Neither object is touched until the source and both components are set.
  if (source == nullptr || shownWhenPaused == nullptr || shownWhenPlaying == nullptr) return;
  const bool paused = source->paused();
  const Ref<platform::GameObject> show = (paused ? shownWhenPaused : shownWhenPlaying)->gameObject();
  const Ref<platform::GameObject> hide = (paused ? shownWhenPlaying : shownWhenPaused)->gameObject();
  show->SetActive(true);
  hide->SetActive(false);
}

// ---- HoverSpin ----

HoverSpin::HoverSpin() {
  static const bool registered = [] {
    RegisterCoroutine<HoverSpin>(std::string(cfg::kHoverSpinRoutine), &HoverSpin::SpinRoutine);
    return true;
  }();
  (void)registered;
}

void HoverSpin::Start() { StartCoroutine(std::string(cfg::kHoverSpinRoutine)); }

platform::IEnumerator HoverSpin::SpinRoutine() {
  // Each pass measures from where the object is now: from height 5 it sinks to 4, then rises back
  // to 5, while two half turns make a full one. No base is stored, so an object moved from outside
  // goes on hovering at its new place.
  for (const float rise : {-1.0f, 1.0f}) {
    LeanTween::rotateY(gameObject(), transform()->localEulerAngles().y + 180.0f, 3.0f);
    LeanTween::moveY(gameObject(), transform()->position().y + rise, 3.0f).setEaseInOutSine();
    co_yield WaitForSeconds(3.0f);
  }
  StartCoroutine(std::string(cfg::kHoverSpinRoutine));
}

// ---- DoubleHop ----

DoubleHop::DoubleHop() {
  static const bool registered = [] {
    RegisterCoroutine<DoubleHop>(std::string(cfg::kDoubleHopRoutine), &DoubleHop::HopRoutine);
    return true;
  }();
  (void)registered;
}

void DoubleHop::Start() { StartCoroutine(std::string(cfg::kDoubleHopRoutine)); }

// Glides to the base height in 0.1 s, then removes this component only; the object itself stays.
platform::IEnumerator DoubleHop::Settle() {
  LeanTween::moveLocalY(gameObject(), basePosition.y, 0.1f);
  co_yield WaitForSeconds(0.1f);
  platform::Object::Destroy(this);
}

platform::IEnumerator DoubleHop::HopRoutine() {
  // The base is taken from the object only while it still holds the unset mark. Later rounds, and
  // a base set beforehand, keep their value, so the hops do not drift.
  if (basePosition == Vector3{cfg::kUnsetBase, cfg::kUnsetBase, cfg::kUnsetBase}) {
    basePosition = transform()->localPosition();
  }
  const float base = basePosition.y;
  LeanTween::moveLocalY(gameObject(), base + 0.1f, 0.25f).setEaseInOutQuad();
  co_yield WaitForSeconds(0.25f);
  // Stop only raises a flag, which is read 0.25 s, 0.625 s and 1.875 s into a round. At the first
  // two the object is at the top of a hop and has to be settled first.
  if (stopRequested) {
    co_yield Settle();
    co_return;
  }
  LeanTween::moveLocalY(gameObject(), base, 0.25f).setEaseInOutQuad();
  co_yield WaitForSeconds(0.25f);
  LeanTween::moveLocalY(gameObject(), base + 0.05f, 0.125f).setEaseOutQuad();
  co_yield WaitForSeconds(0.125f);
  if (stopRequested) {
    co_yield Settle();
    co_return;
  }
  LeanTween::moveLocalY(gameObject(), base, 0.125f).setEaseInOutQuad();
  // The wait covers the 0.125 s fall and leaves 1.125 s of rest, so at the check below the object
  // is already at its base and needs no settling.
  co_yield WaitForSeconds(1.25f);
  if (stopRequested) {
    platform::Object::Destroy(this);
    co_return;
  }
  StartCoroutine(std::string(cfg::kDoubleHopRoutine));
}

// ---- ParticleDim ----

void ParticleDim::Start() { StartCoroutine(DimRoutine()); }

platform::IEnumerator ParticleDim::DimRoutine() {
  co_yield WaitForSeconds(1.0f);
  // The systems are gathered after the wait, so those added during the first second are dimmed
  // too.
  for (const Ref<platform::ParticleSystem>& p : GetComponentsInChildren<platform::ParticleSystem>(true)) {
    p->main().set_startColor(platform::MinMaxGradient(platform::Color{1, 1, 1, 0.2f}));
  }
}

// ---- VideoLightSampler ----

void VideoLightSampler::Start() {
  if (videoPlayer == nullptr) return;
  // The player is subscribed to only here, so it has to be set before Start runs.
  videoPlayer->frameReady.AddListener(this, &VideoLightSampler::Sample);
  videoPlayer->set_sendFrameReadyEvents(true);
}

void VideoLightSampler::OnDestroy() {
  // Unsubscribes so that the player does not call a destroyed sampler.
  if (videoPlayer != nullptr) videoPlayer->frameReady.RemoveListener(this, &VideoLightSampler::Sample);
}

// The strips are 20 pixels thick and run along half an edge. For a 1920 by 1080 frame, region 0
// gives x 960, y 0, 960 by 20; region 2 gives x 1900, y 0, 20 by 540; a value outside 0 to 3 gives
// the 540 square at x 690, y 270.
platform::Rect VideoLightSampler::ReadRegion(int region, int width, int height) {
  const int w2 = width / 2, h2 = height / 2;
  int x = 0, y = 0, w = 0, h = 0;
  switch (region) {
    case 0: x = w2, y = 0, w = w2, h = 20; break;
    case 1: x = 0, y = 0, w = 20, h = h2; break;
    case 2: x = width - 20, y = 0, w = 20, h = h2; break;
    case 3: x = w2, y = height - 20, w = w2, h = 20; break;
    default: {
      // A square of half the height, centred in the frame.
      const int side = std::min(h2, width);
      x = (width - side) / 2, y = (height - side) / 2, w = side, h = side;
      break;
    }
  }
  // Inside the frame, whatever its size.
  x = std::clamp(x, 0, std::max(0, width));
  y = std::clamp(y, 0, std::max(0, height));
  // The size is limited after the corner, since the room left depends on it: in a frame 12 wide,
  // region 2 starts at -8, is moved to 0, and its width of 20 becomes 12.
  w = std::clamp(w, 0, width - x);
  h = std::clamp(h, 0, height - y);
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)};
}

void VideoLightSampler::Sample(platform::VideoPlayer* player, long /*frame*/) {
  if (player == nullptr) return;
  const Ref<platform::RenderTexture> frame = player->texture();
  if (frame == nullptr) return;
  const platform::Rect r = ReadRegion(region, frame->width(), frame->height());
  if (r.width < 1 || r.height < 1) return;
  // The texture is made at the first usable frame, in the size of that region, and reused
  // afterwards; it is made again only if the reference has become null.
  if (!textureMade || sampleTexture == nullptr) {
    sampleTexture = platform::Texture2D::New(static_cast<int>(r.width), static_cast<int>(r.height));
    textureMade = true;
  }
  // ReadPixels takes its pixels from the active render texture, which is shared state, so the
  // previous one is put back right after the read.
  const Ref<platform::RenderTexture> before = platform::RenderTexture::active();
  platform::RenderTexture::set_active(frame);
  platform::ReadPixels(*sampleTexture, r, 0, 0);
  platform::RenderTexture::set_active(before);
  sampleTexture->Apply();
  const auto& pixels = sampleTexture->GetPixels32();
  if (pixels.empty()) return;
  long long red = 0, green = 0, blue = 0;
  for (const platform::Color32& p : pixels) red += p.r, green += p.g, blue += p.b;
  const auto n = static_cast<long long>(pixels.size());
  // Integer division drops the fraction: red values 10 and 13 average to 11. Alpha is fixed at
  // 255, whatever the frame holds.
  sampledColour = platform::Color32{static_cast<std::uint8_t>(red / n), static_cast<std::uint8_t>(green / n),
                                    static_cast<std::uint8_t>(blue / n), 255};
  for (const Ref<platform::Light>& light : lights) {
    if (light != nullptr) light->set_color(sampledColour);
  }
}

// ---- NamedConstant ----

const NamedConstant NamedConstant::LevelZero{std::string(1, ai_config::kWorkerSymbols[0][0]), 1};
// The text is a single character, and the value is one more than its index in the symbol row:
// index 1 has value 2.
const NamedConstant NamedConstant::LevelOne{std::string(1, ai_config::kWorkerSymbols[0][1]), 2};
const NamedConstant NamedConstant::LevelTwo{std::string(1, ai_config::kWorkerSymbols[0][2]), 3};
const int NamedConstant::SpareA = 4;
const int NamedConstant::SpareB = 9;

// These point to the static objects above, so a caller must not delete them.
std::vector<const NamedConstant*> NamedConstant::DeclaredConstants() { return {&LevelZero, &LevelOne, &LevelTwo}; }

std::vector<const NamedConstant*> NamedConstant::Members() {
  std::vector<const NamedConstant*> all;
  for (const auto& [member, same] : app::NamedConstant::GetAll<NamedConstant>()) all.push_back(member);
  // Sorting by value makes the result independent of the order in which GetAll hands the members
  // over.
  std::sort(all.begin(), all.end(), [](const NamedConstant* a, const NamedConstant* b) { return a->value < b->value; });
  return all;
}

}  // namespace game
