// The label over a worker.
#include "game/effects/floating_world_label.h"

#include <string>

#include "platform/core/math.h"
#include "platform/render/render.h"
#include "platform/tween/lean_tween.h"
#include "platform/ui/ui.h"

namespace game {

namespace cfg = floating_world_label_config;
using platform::LeanTween;
using platform::Vector3;

// Show starts the dismissal by name, so the name must be registered before then. Doing it in the
// constructor guarantees that, and the static limits it to the first label built.
FloatingWorldLabel::FloatingWorldLabel() {
  static const bool registered = [] {
    RegisterCoroutine<FloatingWorldLabel>(std::string(cfg::kDismissRoutineName), &FloatingWorldLabel::DismissRoutine);
    return true;
  }();
  (void)registered;
}

// Zero alpha and zero scale keep the label invisible until Present animates both up.
void FloatingWorldLabel::Awake() {
  group = GetComponent<platform::CanvasGroup>();
  if (group != nullptr) group->set_alpha(0.0f);
  transform()->set_localScale(Vector3::zero());
}

void FloatingWorldLabel::Update() {
  if (target == nullptr) return;
  const platform::Ref<platform::Camera> camera = platform::Camera::main();
  if (camera == nullptr) return;
  // The height is added in world space before projection: a target at y 0 is projected from y 4.5.
  transform()->set_position(camera->WorldToScreenPoint(target->transform()->position() + Vector3{0, cfg::kHeightAbove, 0}));
}

void FloatingWorldLabel::Present(platform::Ref<platform::GameObject> followed, int shownValue) {
  target = std::move(followed);
  value = shownValue;
  if (group != nullptr) LeanTween::alphaCanvas(group, 1.0f, 0.5f);
  // The ease overshoots kShownScale slightly before settling on it.
  LeanTween::scale(gameObject(), {cfg::kShownScale, cfg::kShownScale, cfg::kShownScale}, 0.5f).setEaseOutBack();
}

void FloatingWorldLabel::Show() { StartCoroutine(std::string(cfg::kDismissRoutineName)); }

// Shrinking runs from 0 to 0.5 s and fading from 0.25 to 0.5 s, so both finish together.
// Destruction follows at about 0.75 s, after the tweens are done with the object; shortening the
// waits could destroy it under them.
platform::IEnumerator FloatingWorldLabel::DismissRoutine() {
  LeanTween::scale(gameObject(), Vector3::zero(), 0.5f).setEaseInBack();
  co_yield platform::WaitForSeconds(0.25f);
  if (group != nullptr) LeanTween::alphaCanvas(group, 0.0f, 0.25f);
  co_yield platform::WaitForSeconds(0.5f);
  platform::Object::Destroy(gameObject());
  co_yield nullptr;
}

}  // namespace game
