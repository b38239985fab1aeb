/*
 * Reacts to releases of the pointer on scene objects and sets interface controls. Both tap
 * behaviours drop a release that lies over the interface, then start coroutines. Each passes
 * WatchedSoundRoutine a pointer to its own soundPlaying flag and tests that flag first, so its
 * sound does not overlap itself. The toggle button and the setter keep no state of their own
 * between calls.
 */
#include "game/panels/tap_responders.h"

#include <cmath>
#include <string>

#include "game/controller/game_manager.h"
#include "game/panels/decorations.h"
#include "game/panels/small_effects.h"
#include "game/panels/watched_sound.h"
#include "platform/core/camera.h"
#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "platform/core/events.h"
#include "platform/core/input.h"
#include "platform/render/render.h"
#include "platform/tween/lean_tween.h"

namespace game {

namespace cfg = tap_responders_config;
using platform::LeanTween;
using platform::Ref;

namespace {
// A string_view does not turn into a std::string by itself, so the config names are copied
// explicitly.
std::string S(std::string_view v) { return std::string(v); }
}  // namespace

// ---- TapTarget ----

void TapTarget::OnMouseUp() {
  if (platform::EventSystem::current()->IsPointerOverGameObject()) return;
  // The ray can only veto the tap: without a main camera, or when it hits nothing, the tap still
  // counts.
  if (const Ref<platform::Camera> camera = platform::Camera::main(); camera != nullptr) {
    platform::RaycastHit hit;
    if (platform::Physics::Raycast(camera->ScreenPointToRay(platform::Input::mousePosition()), hit, cfg::kRayLength)) {
      const Ref<platform::GameObject> hitObject = hit.gameObject();
      platform::Debug::Log("tap target ray hit " + (hitObject != nullptr ? hitObject->name() : std::string("nothing")));
      if (hitObject != nullptr && hitObject->GetComponent<MarkerBehaviour>() != nullptr) return;
    }
  }
  // Nothing here clears triggered, so the flight happens once in the object's life. Disabling the
  // collider also takes the object out of later rays.
  if (triggered) return;
  triggered = true;
  if (const Ref<platform::Collider> collider = GetComponent<platform::Collider>(); collider != nullptr) {
    collider->set_enabled(false);
  }
  StartCoroutine(FlyAwayRoutine());
}

// Flies in two legs to world positions, 1 and then 2 units from the vertical axis in one random
// direction. With a = 0 the object goes to (1, 3, 0) and then to (2, -3, 0).
platform::IEnumerator TapTarget::FlyAwayRoutine() {
  if (!soundPlaying) StartCoroutine(WatchedSoundRoutine(S(cfg::kTapTargetSound), &soundPlaying));
  if (const Ref<IdleBob> idle = GetComponentInChildren<IdleBob>(); idle != nullptr) idle->set_enabled(false);
  const float a = platform::Random::Range(0.0f, 6.2831855f);
  LeanTween::move(gameObject(), {std::cos(a), 3.0f, std::sin(a)}, 0.5f).setEaseOutQuad();
  // The wait equals the first tween's length; if it were shorter, two tweens would move the object
  // at once.
  co_yield platform::WaitForSeconds(0.5f);
  LeanTween::move(gameObject(), {2.0f * std::cos(a), -3.0f, 2.0f * std::sin(a)}, 1.0f).setEaseInQuad();
  co_yield platform::WaitForSeconds(1.0f);
  // The object stays in the scene and is merely no longer drawn.
  if (const Ref<platform::Renderer> r = GetComponent<platform::Renderer>(); r != nullptr) r->set_enabled(false);
  co_yield nullptr;
}

// ---- TapSound ----

void TapSound::Update() { pressTime += platform::Time::deltaTime(); }

// pressTime runs on between presses, so it measures a press only because it is zeroed here.
void TapSound::OnMouseDown() { pressTime = 0.0f; }

void TapSound::OnMouseUp() {
  if (platform::EventSystem::current()->IsPointerOverGameObject()) return;
  if (pressTime < cfg::kQuickTapSeconds && !soundPlaying) {
    StartCoroutine(WatchedSoundRoutine(S(cfg::kTapSound), &soundPlaying));
  }
}

// ---- SoundToggleButton ----

void SoundToggleButton::OnValueChanged(bool /*isOn*/) {
  // Plays before the checks, so a toggle without an icon still clicks.
  GameManager::PlaySoundOneShot(S(cfg::kClickSound));
  const Ref<platform::Toggle> toggle = GetComponent<platform::Toggle>();
  const Ref<platform::Transform> icon = transform()->Find(cfg::kToggleIconName);
  const Ref<platform::Image> image = icon != nullptr ? icon->GetComponent<platform::Image>() : nullptr;
  if (toggle == nullptr || image == nullptr) {
    platform::Debug::LogError("The sound toggle " + gameObject()->name() + " has no toggle or no icon");
    return;
  }
  // The sprite follows the toggle's own state, not the ignored argument.
  image->set_sprite(toggle->isOn() ? onSprite : offSprite);
}

// ---- UiSilentSetter ----

void UiSilentSetter::SetToggle(const Ref<platform::Toggle>& toggle, bool on, bool notify) {
  if (toggle == nullptr) return;
  if (notify) {
    toggle->set_isOn(on);
  } else {
    toggle->SetIsOnWithoutNotify(on);
  }
}

void UiSilentSetter::SetSlider(const Ref<platform::Slider>& slider, float value, bool notify) {
  if (slider == nullptr) return;
  if (notify) {
    slider->set_value(value);
  } else {
    slider->SetValueWithoutNotify(value);
  }
}

// Never raises the change event. Valid indices run from 0 to the option count less one: with three
// options, 3 and -1 are refused and logged, while a null dropdown returns false without a log.
bool UiSilentSetter::SetDropdown(const Ref<platform::Dropdown>& dropdown, int index) {
  if (dropdown == nullptr) return false;
  // The size is cast to int to keep the comparison signed.
  if (index < 0 || index >= static_cast<int>(dropdown->options().size())) {
    platform::Debug::LogError("Dropdown " + dropdown->gameObject()->name() + " has no option " + std::to_string(index) +
                              "; its value stays " + std::to_string(dropdown->value()));
    return false;
  }
  dropdown->SetValueWithoutNotify(index);
  dropdown->RefreshShownValue();
  return true;
}

}  // namespace game
