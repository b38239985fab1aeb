// The dial over the board.
#include "game/effects/dial_selector.h"

#include <string>

#include "platform/tween/lean_tween.h"

namespace game {

namespace cfg = dial_selector_config;
using platform::LeanTween;
using platform::WaitForSeconds;

// SetPosition starts the routine by its name, so the name has to be registered first. The
// function-local static makes that happen once, however many dials are built.
DialSelector::DialSelector() {
  static const bool registered = [] {
    RegisterCoroutine<DialSelector>(std::string(cfg::kSpinRoutineName), &DialSelector::SpinRoutine);
    return true;
  }();
  (void)registered;
}

// Puts the dial one step short of its position: n = 1 starts at 0 degrees, n = 3 at -144.
void DialSelector::SetPosition(int n, float x, float y, float z) {
  point = {x, y, z};
  if (dial != nullptr) dial->transform()->set_localEulerAngles({0.0f, 0.0f, static_cast<float>(n - 1) * cfg::kStepDegrees});
  // Must be set before the routine starts, because SpinRoutine works out its end angle from it.
  position = n;
  StartCoroutine(std::string(cfg::kSpinRoutineName));
}

platform::IEnumerator DialSelector::SpinRoutine() {
  const platform::Ref<platform::CanvasGroup> whole = GetComponent<platform::CanvasGroup>();
  const platform::Ref<platform::GameObject> pop = popTarget != nullptr ? popTarget->gameObject() : nullptr;
  if (whole != nullptr) {
    whole->set_alpha(0.0f);
    LeanTween::alphaCanvas(whole, 1.0f, 0.5f).setEaseInOutQuad();
  }
  if (popTarget != nullptr) popTarget->set_localScale(platform::Vector3::zero());
  co_yield WaitForSeconds(0.5f);
  if (pop != nullptr) LeanTween::scale(pop, platform::Vector3::one(), 1.0f).setEaseOutBack();
  co_yield WaitForSeconds(0.5f);
  if (dial != nullptr) {
    // For n = 3 the end is -216 - 1080 = -1296. From the start at -144 that is -1152, the same
    // turn for any n.
    LeanTween::rotateZ(dial, static_cast<float>(position) * cfg::kStepDegrees + cfg::kTurnsDegrees, 1.5f)
        .setEaseInOutQuad();
  }
  co_yield WaitForSeconds(1.5f);
  if (innerGroup != nullptr) LeanTween::alphaCanvas(innerGroup, 0.0f, 0.5f).setEaseInOutQuad();
  co_yield WaitForSeconds(0.5f);
  // The growth takes 0.75 s and the fade 1 s, so the wait before Destroy follows the longer one.
  if (pop != nullptr) LeanTween::scale(pop, {4.0f, 4.0f, 4.0f}, 0.75f).setEaseInBack();
  if (whole != nullptr) LeanTween::alphaCanvas(whole, 0.0f, 1.0f).setEaseInOutQuad();
  co_yield WaitForSeconds(1.0f);
  platform::Object::Destroy(gameObject());
  co_yield nullptr;
}

}  // namespace game
