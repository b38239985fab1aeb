/*
 * Handles a tap that pops an object, copies a caption, sets a cover's alpha and keeps an object at
 * a viewport point. The pop and its sound run as coroutines guarded by two flags: spawned is never
 * cleared here, while soundPlaying is handed to WatchedSoundRoutine. The placer must adjust its
 * point before it first places its object.
 */
#include "game/panels/utility_behaviours.h"

#include <string>

#include "app/protected_prefs.h"
#include "game/panels/watched_sound.h"
#include "platform/core/camera.h"
#include "platform/core/debug.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/events.h"
#include "platform/core/scene.h"
#include "platform/render/render.h"
#include "platform/services/video.h"

namespace game {

namespace cfg = utility_config;
using platform::Ref;

namespace {
std::string S(std::string_view v) { return std::string(v); }
}  // namespace

// ---- SoundVisibilityHelper ----

void SoundVisibilityHelper::Update() { holdTime += platform::Time::deltaTime(); }

void SoundVisibilityHelper::OnMouseDown() { holdTime = 0.0f; }

void SoundVisibilityHelper::OnMouseUp() {
  if (platform::EventSystem::current()->IsPointerOverGameObject()) return;
  if (holdTime < cfg::kQuickTapSeconds && !spawned) {
    StartCoroutine(PopRoutine());
    // The pop routine has already tried to start the sound; the flag keeps this from being a
    // second one.
    if (!soundPlaying) StartCoroutine(WatchedSoundRoutine(S(cfg::kPopSound), &soundPlaying));
  }
}

platform::IEnumerator SoundVisibilityHelper::PopRoutine() {
  if (!soundPlaying) StartCoroutine(WatchedSoundRoutine(S(cfg::kPopSound), &soundPlaying));
  // Set before the prefab is loaded, so a missing prefab still uses up the single pop.
  spawned = true;
  if (const auto prefab = platform::Resources::Load<platform::GameObject>(S(cfg::kPopEffectPrefab)); prefab != nullptr) {
    platform::Object::Instantiate(prefab, transform());
  } else {
    platform::Debug::LogError("No effect prefab \"" + S(cfg::kPopEffectPrefab) + "\" to spawn");
  }
  // Hides only this object's own renderer; the effect, a child, stays visible.
  if (const auto r = GetComponent<platform::Renderer>(); r != nullptr) r->set_enabled(false);
  co_yield nullptr;
}

// ---- TextMeshValueLabel ----

void TextMeshValueLabel::Refresh() {
  if (textMesh != nullptr && source != nullptr) textMesh->set_text(source->CurrentText());
}

// ---- PrefsAlphaToggle ----

void PrefsAlphaToggle::Start() {
  if (coverGroup == nullptr) return;
  // Hidden unless the stored text matches exactly, so a missing setting leaves 0.
  coverGroup->set_alpha(0.0f);
  if (app::ProtectedPrefs::GetString(S(cfg::kLoadingCoverKey)) == cfg::kLoadingCoverShown) coverGroup->set_alpha(1.0f);
}

// ---- DeviceViewportPlacer ----

void DeviceViewportPlacer::AdjustForDevice() {
  float s = static_cast<int>(platform::iOS::Device::generation()) == cfg::kNotchedGeneration ? cfg::kNotchInset : 0.0f;
  // Points right of the middle move left, the others right: 0.9 becomes 0.85 and 0.5 becomes 0.55.
  // Each call shifts the point again, so it must run once.
  if (viewportPoint.x > 0.5f) s = -s;
  viewportPoint.x += s;
}

void DeviceViewportPlacer::Place() {
  if (const Ref<platform::Camera> camera = platform::Camera::main(); camera != nullptr) {
    transform()->set_position(camera->ViewportToWorldPoint(viewportPoint));
  }
}

}  // namespace game
