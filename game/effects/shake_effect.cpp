// The worker model's hop.
#include "game/effects/shake_effect.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/tween/lean_tween.h"

namespace game {

namespace cfg = shake_effect_config;
using platform::LeanTween;
using platform::Vector3;

ShakeEffect::ShakeEffect() {
  // Registered once for the class. Both Begin and the routine itself start the hop by this name.
  static const bool registered = [] {
    RegisterCoroutine<ShakeEffect>(std::string(cfg::kHopRoutineName), &ShakeEffect::HopRoutine);
    return true;
  }();
  (void)registered;
}

void ShakeEffect::Begin(platform::Ref<platform::GameObject> model) {
  target = std::move(model);
  if (target != nullptr) {
    // Only the turn about y is kept, so the model comes back upright: (10, 40, 5) is saved as (0,
    // 40, 0).
    savedEuler = {0.0f, target->transform()->localEulerAngles().y, 0.0f};
    savedLocalPosition = target->transform()->localPosition();
  }
  // Starts even without a model; the routine then ends at its first check after the rest.
  StartCoroutine(std::string(cfg::kHopRoutineName));
}

void ShakeEffect::Restore() {
  stopped = true;
  // The tweens act on the model, not on this component, so stopping the coroutines would not end
  // them. They must be cancelled before the pose is put back, or they would move the model again.
  if (target != nullptr) LeanTween::cancel(target);
  StopAllCoroutines();
  if (target != nullptr) {
    target->transform()->set_localPosition(savedLocalPosition);
    target->transform()->set_localEulerAngles(savedEuler);
  }
}

void ShakeEffect::Stop() {
  Restore();
  // Removes the object this component sits on, not the model.
  platform::Object::Destroy(gameObject());
}

platform::IEnumerator ShakeEffect::HopRoutine() {
  // One cycle is 1.5 s of rest, 0.2 s up and 0.3 s to land, 2 s in all.
  co_yield platform::WaitForSeconds(cfg::kRestTime);
  // Checked again after the waits, since the hop may have been stopped or the model destroyed
  // meanwhile.
  if (stopped || target == nullptr) co_return;
  LeanTween::rotateAroundLocal(target, Vector3::back(), cfg::kTiltDegrees, cfg::kHopTime).setEaseInQuad();
  // Heights are worked out from the saved position, not the current one, so they do not drift over
  // many hops.
  LeanTween::moveLocalY(target, savedLocalPosition.y + cfg::kLift, cfg::kHopTime).setEaseInQuad();
  co_yield platform::WaitForSeconds(cfg::kHopTime);
  if (stopped || target == nullptr) co_return;
  LeanTween::moveLocalY(target, savedLocalPosition.y, cfg::kHopTime).setEaseOutBounce();
  // The tilt is relative, so this turn of -15 degrees has to undo the earlier 15.
  LeanTween::rotateAroundLocal(target, Vector3::back(), -cfg::kTiltDegrees, cfg::kHopTime).setEaseOutBounce();
  // Outlasts the 0.2 s landing tweens, so they are done before the next cycle starts.
  co_yield platform::WaitForSeconds(cfg::kLandWait);
  if (stopped) co_return;
  StartCoroutine(std::string(cfg::kHopRoutineName));
  co_yield nullptr;
}

// ---- ScatterPopElement ----

void ScatterPopElement::Start() { StartCoroutine(PopRoutine()); }

platform::IEnumerator ScatterPopElement::PopRoutine() {
  offsetX = platform::Random::Range(-75.0f, 75.0f);
  offsetY = platform::Random::Range(-130.0f, 130.0f);
  targetScale = platform::Random::Range(0.025f, 0.065f);
  angle = platform::Random::Range(0.0f, 360.0f);
  const platform::Vector3 euler = transform()->localEulerAngles();
  transform()->set_localEulerAngles({euler.x, euler.y, angle});
  transform()->set_localScale(platform::Vector3::zero());
  const platform::Ref<platform::CanvasGroup> group = GetComponent<platform::CanvasGroup>();
  if (group != nullptr) group->set_alpha(platform::Random::Range(0.0f, 1.0f));
  // The fixed shift makes the spread uneven: x moves by -10 to 140 and y by -160 to 100 from the
  // starting place.
  platform::LeanTween::moveLocal(gameObject(), transform()->localPosition() + platform::Vector3{offsetX + 65.0f, offsetY - 30.0f, 0.0f},
                                 0.0f);
  platform::LeanTween::scale(gameObject(), {targetScale, targetScale, targetScale}, 0.25f);
  if (group != nullptr) platform::LeanTween::alphaCanvas(group, 1.0f, 0.25f);
  // The growth and the fade in take the same 0.25 s, so the shrink starts as they end.
  co_yield platform::WaitForSeconds(0.25f);
  platform::LeanTween::scale(gameObject(), platform::Vector3::zero(), 0.25f);
  if (group != nullptr) platform::LeanTween::alphaCanvas(group, 0.0f, 0.25f);
  co_yield platform::WaitForSeconds(0.25f);
  Destroy(gameObject());
  co_yield nullptr;
}

// ---- TextureSpinner ----

void TextureSpinner::Awake() {
  graphic = GetComponent<platform::Graphic>();
  // Without a graphic the material stays null, and SpinRoutine keeps running but sets nothing.
  material = graphic != nullptr ? graphic->material() : nullptr;
}

void TextureSpinner::Start() { StartCoroutine(SpinRoutine()); }

platform::IEnumerator TextureSpinner::SpinRoutine() {
  for (;;) {
    // Angles come from the running time, not from a sum over frames, so frame rate does not
    // matter. At 90 degrees per second, 2 s gives 180; changing a speed makes the angle jump.
    const float t = platform::Time::time();
    if (material != nullptr)
      material->SetMatrix(std::string(kMatrixProperty),
                          platform::Matrix4x4::TRS(platform::Vector3::zero(),
                                                   platform::Quaternion::Euler(t * spinX, t * spinY, t * spinZ),
                                                   platform::Vector3::one()));
    // Hands control back once per turn of the loop, which otherwise would not end.
    co_yield nullptr;
  }
}

}  // namespace game
