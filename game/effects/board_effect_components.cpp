/*
 * Drives small visual effects: a screen element that follows a world object and glances about, a
 * thrown object that flies along an arc, a material switch and a slow spin. Timing comes from
 * tweens paired with coroutine waits, and the two looping routines restart themselves by name.
 * That is why they are registered before use.
 */
#include "game/effects/board_effect_components.h"

#include <cmath>
#include <string>

#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/tween/lean_tween.h"

namespace game {

using platform::LeanTween;
using platform::Random;
using platform::Ref;
using platform::Vector3;
using platform::WaitForSeconds;

namespace {

// Runs during static initialisation, so the names are known before a component starts a routine by
// string. DestroyRoutine is started directly and needs no entry.
const bool kRegistered = [] {
  platform::MonoBehaviour::RegisterCoroutine<ScreenFollower>("IdleRoutine", &ScreenFollower::IdleRoutine);
  platform::MonoBehaviour::RegisterCoroutine<SpinThenDestroy>("SpinRoutine", &SpinThenDestroy::SpinRoutine);
  return true;
}();

}  // namespace

// ---- ScreenFollower ----

void ScreenFollower::Begin(Ref<platform::GameObject> followed, Ref<platform::GameObject> linked) {
  target = std::move(followed);
  linkedObject = std::move(linked);
  StartCoroutine(std::string("IdleRoutine"));
}

void ScreenFollower::Update() {
  if (target == nullptr) return;
  const Ref<platform::Camera> camera = platform::Camera::main();
  if (camera == nullptr) return;
  transform()->set_position(camera->WorldToScreenPoint(target->transform()->position() + Vector3{0, 5, 0}));
}

void ScreenFollower::DestroyWithTarget() {
  if (linkedObject != nullptr) platform::Object::Destroy(linkedObject);
  platform::Object::Destroy(gameObject());
}

platform::IEnumerator ScreenFollower::IdleRoutine() {
  struct Glance {
    float x, y, time, waitMin, waitMax;
  };
  static constexpr Glance kGlances[] = {
      {25, 0, 0.1f, 1.0f, 2.0f},   {24, 5, 0.01f, 0.4f, 0.8f},   {24, -5, 0.02f, 0.6f, 1.2f},
      {25, 0, 0.01f, 0.8f, 1.6f},  {-25, 0, 0.1f, 1.0f, 2.0f},   {-24, 5, 0.01f, 0.4f, 0.8f},
      {-24, -5, 0.02f, 0.6f, 1.2f}, {-25, 0, 0.01f, 0.8f, 1.6f}, {0, 0, 0.05f, 1.0f, 2.0f}};
  for (const Glance& g : kGlances) {
    if (glanceRect != nullptr) LeanTween::move(glanceRect, {g.x, g.y, 0}, g.time);
    // The wait starts together with the move, so it covers the tween's time. All nine waits add up
    // to between 6.6 and 13.2 seconds.
    co_yield WaitForSeconds(Random::Range(g.waitMin, g.waitMax));
  }
  const Ref<platform::GameObject> blink = blinkPart != nullptr ? blinkPart->gameObject() : nullptr;
  if (blink != nullptr) LeanTween::scaleY(blink, 0.1f, 0.1f);
  co_yield WaitForSeconds(0.1f);
  // Looked up again because the part may have gone during the wait.
  if (blinkPart != nullptr) LeanTween::scaleY(blinkPart->gameObject(), 1.0f, 0.1f);
  co_yield WaitForSeconds(Random::Range(0.5f, 1.0f));
  StartCoroutine(std::string("IdleRoutine"));
  co_yield nullptr;
}

// ---- ArcMoveAndDestroy ----

Vector3 ArcMoveAndDestroy::ControlPoint(const Vector3& start, const Vector3& end) {
  // The point lies 5 above the middle, but the curve only approaches it: from (0, 0, 0) to (4, 0,
  // 0) the top is at (2, 3.75, 0).
  return (start + end) * 0.5f + Vector3{0, 5, 0};
}

void ArcMoveAndDestroy::Launch(const Vector3& start, const Vector3& end) {
  yaw = std::atan2(end.x - start.x, end.z - start.z) * 180.0f / 3.1415927f;
  transform()->set_position(start);
  const Vector3 c = ControlPoint(start, end);
  const Ref<platform::Transform> t = transform();
  // The cubic curve start, c, c, end.
  LeanTween::value(
      gameObject(),
      [t, start, c, end](float u) {
        // The tween runs on after Launch has returned, hence the captured copies and this check.
        if (t == nullptr) return;
        const float v = 1.0f - u;
        t->set_position(start * (v * v * v) + c * (3.0f * v * v * u) + c * (3.0f * v * u * u) + end * (u * u * u));
      },
      0.0f, 1.0f, 0.5f);
  StartCoroutine(DestroyRoutine());
}

void ArcMoveAndDestroy::Update() {
  // Computed from the clock and not added up per frame, so the speed of five turns a second does
  // not depend on the frame rate.
  transform()->set_localEulerAngles({0.0f, yaw - 90.0f, platform::Time::time() * -1800.0f});
}

platform::IEnumerator ArcMoveAndDestroy::DestroyRoutine() {
  // Must match the tween's 0.5 seconds, or the object would vanish early or linger at the end.
  co_yield WaitForSeconds(0.5f);
  platform::Object::Destroy(gameObject());
}

// ---- MaterialSwap ----

void MaterialSwap::Start() {
  targetRenderer = GetComponent<platform::Renderer>();
  SetState(initialOn);
}

void MaterialSwap::SetState(bool on) {
  // Lets SetState work before Start has run. Start then applies initialOn over it.
  if (targetRenderer == nullptr) targetRenderer = GetComponent<platform::Renderer>();
  if (targetRenderer != nullptr) targetRenderer->set_material(on ? onMaterial : offMaterial);
}

// ---- SpinThenDestroy ----

void SpinThenDestroy::Start() { StartCoroutine(std::string("SpinRoutine")); }

void SpinThenDestroy::StopAndDestroy() {
  StopAllCoroutines();
  // Removes only this component; the object itself stays.
  platform::Object::Destroy(this);
}

platform::IEnumerator SpinThenDestroy::SpinRoutine() {
  // 11.25 degrees in 0.375 seconds is 30 degrees a second, a full turn in 12.
  LeanTween::rotateY(gameObject(), transform()->localEulerAngles().y + 11.25f, 0.375f);
  co_yield WaitForSeconds(0.375f);
  StartCoroutine(std::string("SpinRoutine"));
}

}  // namespace game
