/*
 * Runs one icon effect from spawn to self-destruction. Spawn marks the object busy, lets Prepare
 * fill the icon list, then starts FlyRoutine, which fades the group in, gives each icon its own
 * noisy spline and finally destroys the object. Prepare has to come first, since FlyRoutine gives
 * up at once on an empty list.
 */
#include "game/menu/map/noise_effect_spawner.h"

#include "game/controller/game_manager.h"
#include "game/menu/map/map_config.h"
#include "game/panels/reward_effects.h"
#include "platform/core/core.h"
#include "platform/tween/lean_tween.h"
#include "platform/tween/spline.h"

namespace game {

namespace cfg = map_config;
using platform::LeanTween;
using platform::Ref;
using platform::Vector3;
using platform::WaitForSeconds;

void NoiseEffectSpawner::Start() { StartCoroutine(StartRoutine()); }

platform::IEnumerator NoiseEffectSpawner::StartRoutine() {
  if (group != nullptr) group->set_alpha(0.0f);
  co_yield nullptr;
}

void NoiseEffectSpawner::Spawn(const Ref<platform::GameObject>& target, int firstIndex, int count,
                               const Ref<platform::Transform>& anchorTransform) {
  // The flag is never cleared here, so one object serves one flight.
  if (busy) return;
  anchor = anchorTransform;
  busy = true;
  Prepare(firstIndex, count);
  StartCoroutine(FlyRoutine(target));
}

void NoiseEffectSpawner::Prepare(int firstIndex, int count) {
  GameManager::PlaySoundOneShot(std::string(cfg::kSpawnSound));
  // Leaves the list empty after the sound, so the flight ends before any fade and the object
  // stays.
  if (count == 0) return;
  items.clear();
  if (anchor == nullptr) {
    if (const Ref<platform::GameObject> o = platform::GameObject::Find(cfg::kDefaultAnchorName)) anchor = o->transform();
  }
  const Ref<platform::GameObject> prefab = platform::Resources::Load<platform::GameObject>(std::string(cfg::kIconPrefab));
  // The same index picks the picture and the slot: first 3 and count 2 give pictures 3 and 4 on
  // slots 3 and 4.
  for (int i = firstIndex; i < firstIndex + count; ++i) {
    if (prefab == nullptr) break;
    const Ref<platform::GameObject> icon = Instantiate(prefab, transform(), false);
    if (const Ref<OptionSwitcher> s = icon->GetComponent<OptionSwitcher>()) s->ShowIndex(i);
    // A slot the anchor lacks leaves the icon where it was made.
    if (anchor != nullptr && i >= 0 && i < anchor->childCount())
      icon->transform()->set_position(anchor->GetChild(i)->position());
    items.push_back(icon);
  }
}

std::vector<Vector3> NoiseEffectSpawner::PathPoints(const Vector3& start, const Vector3& end, int seed) {
  constexpr float kAmplitude = 150.0f;
  constexpr int kSteps = 10;
  std::vector<Vector3> points{start};
  for (int k = 0; k < kSteps; ++k) {
    const float f = static_cast<float>(k) / static_cast<float>(kSteps);
    const float s = static_cast<float>(seed);
    // Subtracting half the amplitude centres noise of 0 to 1 on the straight line, so a point
    // strays by about 75 at most. The seed shifts the sampling place, giving each icon another
    // wave.
    points.push_back({start.x + f * (end.x - start.x) - kAmplitude / 2 + platform::Mathf::PerlinNoise(f + s, 0) * kAmplitude,
                      start.y + f * (end.y - start.y) - kAmplitude / 2 + platform::Mathf::PerlinNoise(0, f + s) * kAmplitude,
                      0.0f});
  }
  points.push_back(end);
  return points;
}

platform::IEnumerator NoiseEffectSpawner::FlyRoutine(Ref<platform::GameObject> target) {
  if (items.empty()) co_return;
  if (group != nullptr) LeanTween::alphaCanvas(group, 0.5f, 0.5f);
  co_yield WaitForSeconds(0.5f);
  // A copy, because the loop is suspended between icons and the member list could change
  // meanwhile.
  const std::vector<Ref<platform::GameObject>> icons = items;
  for (const Ref<platform::GameObject>& icon : icons) {
    if (icon == nullptr) continue;
    const Vector3 start = icon->transform()->position();
    // Looked up anew for each icon, so a target lost midway sends the remaining ones to the screen
    // point.
    const Vector3 end = target != nullptr ? target->transform()->position()
                                          : Vector3(static_cast<float>(platform::Screen::width()) * 0.5f,
                                                    static_cast<float>(platform::Screen::height()) / 1.6f, 0.0f);
    const int seed = platform::Random::Range(0, 100000);
    const platform::LTSpline spline(PathPoints(start, end, seed), false);
    if (const Ref<OptionSwitcher> s = icon->GetComponent<OptionSwitcher>()) s->StartRoutine(spline, false);
    co_yield WaitForSeconds(0.125f);
  }
  // Lets the last flights finish before the fade. With two icons the object goes after 0.5 + 2 *
  // 0.125 + 1.25 + 0.5 = 2.5 seconds.
  co_yield WaitForSeconds(1.25f);
  if (group != nullptr) LeanTween::alphaCanvas(group, 0.0f, 0.5f);
  co_yield WaitForSeconds(0.5f);
  Destroy(gameObject());
}

}  // namespace game
