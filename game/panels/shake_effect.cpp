// The worker model's hop.
#include "game/panels/shake_effect.h"

#include <string>

#include "platform/tween/lean_tween.h"

namespace game {

namespace cfg = shake_effect_config;
using platform::LeanTween;
using platform::Vector3;

// The function-local static makes the registration run once, at the first construction, however
// many effects are made. The name has to be known before Begin starts the routine by it.
ShakeEffect::ShakeEffect() {
  static const bool registered = [] {
    RegisterCoroutine<ShakeEffect>(std::string(cfg::kHopRoutineName), &ShakeEffect::HopRoutine);
    return true;
  }();
  (void)registered;
}

// Only the heading (y) of the rotation is kept; x and z are saved as 0, so Restore also stands a
// tilted model upright. The pose is saved before the routine starts, because the hop measures its
// heights from it.
void ShakeEffect::Begin(platform::Ref<platform::GameObject> model) {
  target = std::move(model);
  if (target != nullptr) {
    savedEuler = {0.0f, target->transform()->localEulerAngles().y, 0.0f};
    savedLocalPosition = target->transform()->localPosition();
  }
  StartCoroutine(std::string(cfg::kHopRoutineName));
}

void ShakeEffect::Restore() {
  stopped = true;
  // The tweens are cancelled before the pose is written back; one still running would move the
  // model away again on a later frame.
  if (target != nullptr) LeanTween::cancel(target);
  StopAllCoroutines();
  if (target != nullptr) {
    target->transform()->set_localPosition(savedLocalPosition);
    target->transform()->set_localEulerAngles(savedEuler);
  }
}

void ShakeEffect::Stop() {
  Restore();
  platform::Object::Destroy(gameObject());
}

platform::IEnumerator ShakeEffect::HopRoutine() {
  co_yield platform::WaitForSeconds(cfg::kRestTime);
  // Restore may have run, or the model gone, during a wait, so both are checked again before new
  // tweens are started.
  if (stopped || target == nullptr) co_return;
  LeanTween::rotateAroundLocal(target, Vector3::back(), cfg::kTiltDegrees, cfg::kHopTime).setEaseInQuad();
  LeanTween::moveLocalY(target, savedLocalPosition.y + cfg::kLift, cfg::kHopTime).setEaseInQuad();
  co_yield platform::WaitForSeconds(cfg::kHopTime);
  if (stopped || target == nullptr) co_return;
  // Both heights come from the saved position and not from the present one, so rounding does not
  // add up from hop to hop. The tilt is relative and is undone by the same angle with the opposite
  // sign.
  LeanTween::moveLocalY(target, savedLocalPosition.y, cfg::kHopTime).setEaseOutBounce();
  LeanTween::rotateAroundLocal(target, Vector3::back(), -cfg::kTiltDegrees, cfg::kHopTime).setEaseOutBounce();
  co_yield platform::WaitForSeconds(cfg::kLandWait);
  if (stopped) co_return;
  StartCoroutine(std::string(cfg::kHopRoutineName));
  co_yield nullptr;
}

}  // namespace game
