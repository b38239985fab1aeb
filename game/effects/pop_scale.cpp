// The popping interface text.
#include "game/effects/pop_scale.h"

#include <string>

#include "platform/core/math.h"
#include "platform/tween/lean_tween.h"

namespace game {

namespace cfg = pop_scale_config;
using platform::LeanTween;
using platform::Vector3;

PopScale::PopScale() {
  // The static local registers the routine once, at the first construction, so that Play can start
  // it by name.
  static const bool registered = [] {
    RegisterCoroutine<PopScale>(std::string(cfg::kPopRoutineName), &PopScale::PopRoutine);
    return true;
  }();
  (void)registered;
}

void PopScale::Start() { transform()->set_localScale(Vector3::zero()); }

void PopScale::Play() { StartCoroutine(std::string(cfg::kPopRoutineName)); }

platform::IEnumerator PopScale::PopRoutine() {
  transform()->set_localScale(Vector3::zero());
  LeanTween::scale(gameObject(), {cfg::kPopScale, cfg::kPopScale, cfg::kPopScale}, cfg::kGrowTime).setEaseOutElastic();
  // Counted from the start of the growth, not its end: 1 s growing leaves 0.5 s at full size. With
  // the 0.25 s shrink the text lasts 1.75 s.
  co_yield platform::WaitForSeconds(cfg::kHoldTime);
  LeanTween::scale(gameObject(), Vector3::zero(), cfg::kShrinkTime).setEaseOutQuad();
  co_yield platform::WaitForSeconds(cfg::kShrinkTime);
  transform()->set_localScale(Vector3::zero());
  platform::Object::Destroy(gameObject());
}

}  // namespace game
