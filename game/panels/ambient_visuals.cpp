/*
 * Animates small decorations from the frame clock; the classes don't depend on one another. Those
 * that write to materials or children look their targets up in Start, keep them in members and
 * skip null ones in Update, so they do nothing until Start has run. The fade and the spins add up
 * frame time, while the flicker and the scroll are computed from absolute time and store no
 * progress.
 */
#include "game/panels/ambient_visuals.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/tween/lean_tween.h"

namespace game {

namespace cfg = ambient_config;
using platform::Ref;
using platform::Vector3;

namespace {
std::string S(std::string_view v) { return std::string(v); }
}  // namespace

// ---- ShaderSwap ----

void ShaderSwap::Start() {
  const Ref<platform::Shader> shader = platform::Shader::Find(S(cfg::kFadeShaderName));
  renderers = GetComponentsInChildren<platform::Renderer>();
  for (const Ref<platform::Renderer>& r : renderers) {
    const Ref<platform::Material> m = r->material();
    if (m == nullptr) continue;
    const Ref<platform::Shader> current = m->shader();
    // A substring test: "Custom/FadeInSoft" keeps its own shader, while a material without a
    // shader counts as not fading and gets one.
    const bool already = current != nullptr && current->name().find(cfg::kFadeShaderTest) != std::string::npos;
    if (!already) m->set_shader(shader);
  }
}

void ShaderSwap::Update() {
  fade = std::min(fade + platform::Time::deltaTime(), 1.0f);
  for (const Ref<platform::Renderer>& r : renderers) {
    // A renderer destroyed after Start stays in the list and compares equal to null here.
    if (r == nullptr) continue;
    if (const Ref<platform::Material> m = r->material(); m != nullptr) m->SetFloat(S(cfg::kFadeProperty), fade);
  }
}

// ---- ColorFlicker ----

platform::Color ColorFlicker::FlickerColour(float noise) {
  // Noise 0.4 gives the factor 0, which is black; 1 gives 1.5 and 0 gives -1.
  const float c = noise * 2.5f - 1.0f;
  return {c * 197.0f / 255.0f, c * 83.0f / 255.0f, c * 29.0f / 255.0f, 1.0f};
}

void ColorFlicker::Start() {
  if (const auto r = GetComponent<platform::Renderer>(); r != nullptr) material = r->material();
}

void ColorFlicker::Update() {
  if (material == nullptr) return;
  const float n = platform::Mathf::PerlinNoise(0.0f, platform::Time::time() * speed);
  material->SetColor(S(cfg::kFlickerColourProperty), FlickerColour(n));
}

// ---- TextureScroll ----

void TextureScroll::Start() {
  if (const auto r = GetComponent<platform::Renderer>(); r != nullptr) material = r->material();
}

void TextureScroll::Update() {
  if (material == nullptr) return;
  const float t = platform::Time::time();
  material->SetTextureOffset(S(cfg::kScrollTextureProperty), {offsetX, offsetY + t * scrollSpeed});
  // Only the vertical tiling breathes: with the defaults it stays between 9.5 and 10.5, one cycle
  // taking about 126 s.
  material->SetTextureScale(S(cfg::kScrollTextureProperty),
                            {tiling, tiling * (pulseBase + pulseAmount * std::sin(t * pulseFrequency))});
}

// ---- Billboard ----

void Billboard::Start() { StartCoroutine(SwingRoutine()); }

void Billboard::Update() {
  const Ref<platform::Transform> pivot = transform()->parent();
  const Ref<platform::Camera> camera = platform::Camera::main();
  if (pivot == nullptr || camera == nullptr) return;
  pivot->LookAt(camera->transform());
  // The turn is about the pivot's own up axis, which LookAt may have tilted, so it must follow
  // LookAt and precede the levelling below.
  pivot->set_rotation(pivot->rotation() * platform::Quaternion::Euler(0.0f, 60.0f, 0.0f));
  pivot->set_localEulerAngles({0.0f, pivot->localEulerAngles().y, 0.0f});
}

platform::IEnumerator Billboard::SwingRoutine() {
  platform::LeanTween::rotateAroundLocal(gameObject(), Vector3::left(), 60.0f, 1.0f).setEaseInOutQuad();
  co_yield platform::WaitForSeconds(1.0f);
  platform::LeanTween::rotateAroundLocal(gameObject(), Vector3::left(), -60.0f, 1.0f).setEaseInOutQuad();
  co_yield platform::WaitForSeconds(1.0f);
  // Each run hands over to a new one after its two opposite swings, which keeps the sign moving
  // without a loop.
  StartCoroutine(SwingRoutine());
  co_yield nullptr;
}

// ---- ChildSpinner ----

void ChildSpinner::Start() {
  if (transform()->childCount() > 0) firstChild = transform()->GetChild(0)->gameObject();
  if (transform()->childCount() > 1) secondChild = transform()->GetChild(1)->gameObject();
}

void ChildSpinner::Update() {
  const float dt = platform::Time::deltaTime();
  if (firstChild != nullptr) {
    const Ref<platform::Transform> t = firstChild->transform();
    // Pitch and roll are written as 0, so a tilt the child started with is lost on the first
    // frame.
    t->set_localEulerAngles({0.0f, t->localEulerAngles().y + dt * 20.0f, 0.0f});
  }
  if (secondChild != nullptr) {
    const Ref<platform::Transform> t = secondChild->transform();
    t->set_localEulerAngles({0.0f, t->localEulerAngles().y + dt * 10.0f, 0.0f});
  }
}

// ---- PositionLock ----

void PositionLock::Update() {
  const Vector3 p = transform()->position();
  transform()->set_position({p.x, p.z, lockedZ});
}

}  // namespace game
