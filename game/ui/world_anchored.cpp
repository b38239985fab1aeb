/*
 * Moves interface objects to the screen point of a world point frame by frame, while coroutines
 * run their show and hide animations. ShowAt stores the point and starts the timed routine; Update
 * reads that point again, so the object stays in place when the camera moves. Both routines end by
 * destroying their own object, so a caller must not count on it after the show. The text setter
 * stands apart and just passes texts on.
 */
#include "game/ui/world_anchored.h"

#include "platform/core/camera.h"
#include "platform/render/render.h"
#include "platform/tween/lean_tween.h"

namespace game {

using platform::LeanTween;
using platform::Ref;
using platform::Vector3;
using platform::WaitForSeconds;

namespace {

// The main camera's screen point of a world point; the point itself without
// a camera.
Vector3 ScreenPoint(const Vector3& world) {
  const Ref<platform::Camera> camera = platform::Camera::main();
  return camera != nullptr ? camera->WorldToScreenPoint(world) : world;
}

}  // namespace

// ---- WorldAnchoredPopup ----

void WorldAnchoredPopup::Start() {
  // Hides the inner group until ShowRoutine fades it in. The popup's own group is a different one,
  // which the routine resets itself.
  if (fadeGroup != nullptr) fadeGroup->set_alpha(0.0f);
}

// Runs before ShowAt too, with the point and tint the fields hold then. Saturation 0 and
// brightness 1 make that first tint white.
void WorldAnchoredPopup::Update() {
  if (body == nullptr) return;
  body->set_position(ScreenPoint(worldPoint));
  if (const Ref<platform::Image> image = body->GetComponent<platform::Image>()) {
    if (const Ref<platform::Material> material = image->material())
      material->SetColor(std::string(world_anchored_config::kTintProperty), Tint());
  }
}

void WorldAnchoredPopup::ShowAt(float x, float y, float z) {
  worldPoint = {x, y, z};
  StartCoroutine(ShowRoutine());
}

// Saturation falls from 1 to 0 while brightness rises from 0 to 1, so the body goes from black to
// white. At 0.5 and 0.5 it passes through a dull tone of the hue.
void WorldAnchoredPopup::SetTint(float value, float ratio) {
  saturation = value;
  brightness = ratio;
}

// Timeline in seconds: at 0 the own group fades in, at 0.5 the body grows and is tinted, at 1.5 it
// shrinks, and at 2.0 the object is destroyed. A changed tween length needs its wait changed too.
platform::IEnumerator WorldAnchoredPopup::ShowRoutine() {
  const Ref<platform::CanvasGroup> own = GetComponent<platform::CanvasGroup>();
  if (own != nullptr) {
    own->set_alpha(0.0f);
    LeanTween::alphaCanvas(own, 1.0f, 0.25f).setEaseInOutQuad();
  }
  if (body != nullptr) body->set_localScale(Vector3::zero());
  co_yield WaitForSeconds(0.5f);
  if (fadeGroup != nullptr) LeanTween::alphaCanvas(fadeGroup, 1.0f, 1.0f).setEaseInOutQuad();
  if (body != nullptr) LeanTween::scale(body, {0.5f, 0.5f, 0.5f}, 1.0f).setEaseLinear();
  // The callback holds a bare pointer to this popup. The tween lasts one second and so ends about
  // half a second before the object is destroyed.
  LeanTween::value(gameObject(), [this](float value, float ratio) { SetTint(value, ratio); }, 1.0f, 0.0f, 1.0f);
  co_yield WaitForSeconds(0.5f);
  co_yield WaitForSeconds(0.5f);
  if (body != nullptr) LeanTween::scale(body, Vector3::zero(), 0.5f).setEaseInBack();
  if (fadeGroup != nullptr) LeanTween::alphaCanvas(fadeGroup, 0.0f, 0.5f).setEaseInOutQuad();
  co_yield WaitForSeconds(0.5f);
  platform::Object::Destroy(gameObject());
  co_yield nullptr;
}

// ---- WorldAnchoredLabel ----

void WorldAnchoredLabel::Start() { StartCoroutine(HideAtStart()); }

platform::IEnumerator WorldAnchoredLabel::HideAtStart() {
  transform()->set_localScale(Vector3::zero());
  // The yield is what makes this function a coroutine; the scale is already zero by then.
  co_yield nullptr;
}

void WorldAnchoredLabel::Update() {
  if (showing) transform()->set_position(ScreenPoint(worldPoint));
}

void WorldAnchoredLabel::ShowAt(float x, float y, float z) {
  if (showing) return;
  // Nothing sets this back, so a later ShowAt returns at once and keeps the first point. Update
  // also waits for it, which leaves an unshown label where it was placed.
  showing = true;
  worldPoint = {x, y, z};
  StartCoroutine(ShowRoutine());
}

// The one-second growth lies inside the two-second wait, and the shrinking takes one more second:
// three in all.
platform::IEnumerator WorldAnchoredLabel::ShowRoutine() {
  const Ref<platform::RectTransform> rect = GetComponent<platform::RectTransform>();
  if (rect != nullptr) LeanTween::scale(rect, Vector3::one(), 1.0f).setEaseOutElastic();
  co_yield WaitForSeconds(2.0f);
  if (rect != nullptr) LeanTween::scale(rect, Vector3::zero(), 1.0f).setEaseInElastic();
  co_yield WaitForSeconds(1.0f);
  platform::Object::Destroy(gameObject());
  co_yield nullptr;
}

// ---- TextSetter ----

void TextSetter::Init() {
  initialised = true;
  text = GetComponent<platform::Text>();
}

void TextSetter::SetText(const std::string& value) {
  // Looking the text up here lets SetText work before the object's first frame. The search is made
  // once, even if it finds nothing; texts are then dropped silently.
  if (!initialised) Init();
  if (text != nullptr) text->set_text(value);
}

}  // namespace game
