/*
 * Turns prefab paths into placed scene objects and gives effect code small operations on them:
 * layer switching, reparenting, yaw, particle loops, ambient light and sounds. The spawners all go
 * through LoadPrefab, so a missing prefab comes back as a null reference instead of an error. Most
 * helpers accept null objects and then do nothing or return null, which lets a caller chain them
 * without checks. Prefabs and layers are registered on demand, so no setup call has to come first.
 */
#include "game/effects/effect_support.h"

#include <string>

#include "app/protected_prefs.h"
#include "platform/audio/audio.h"
#include "platform/core/debug.h"
#include "platform/core/prefs.h"
#include "platform/core/scene.h"
#include "platform/render/render.h"
#include "platform/tween/lean_tween.h"
#include "game/effects/board_effects.h"
#include "game/effects/effect_config.h"

namespace game::effects {

using platform::Object;
using platform::Transform;

Ref<GameObject> LoadPrefab(std::string_view path) {
  const std::string key(path);
  Ref<GameObject> prefab = platform::Resources::Load<GameObject>(key);
  // A miss triggers registration and one more lookup. A path still unknown after that gives null,
  // and the next call for it goes through registration again.
  if (prefab == nullptr) {
    RegisterEffectPrefabs();
    prefab = platform::Resources::Load<GameObject>(key);
  }
  return prefab;
}

Ref<GameObject> SpawnFree(std::string_view path) {
  Ref<GameObject> prefab = LoadPrefab(path);
  if (prefab == nullptr) return nullptr;
  return Object::Instantiate(prefab);
}

Ref<GameObject> SpawnFreeAt(std::string_view path, const Vector3& position) {
  Ref<GameObject> made = SpawnFree(path);
  if (made != nullptr) made->transform()->set_position(position);
  return made;
}

Ref<GameObject> SpawnUnder(std::string_view path, const Ref<GameObject>& parent) {
  Ref<GameObject> prefab = LoadPrefab(path);
  if (prefab == nullptr) return nullptr;
  // A null parent becomes an empty transform, which puts the instance at the scene root. The false
  // keeps the prefab's local pose relative to the parent instead of preserving its world pose.
  return Object::Instantiate(prefab, parent != nullptr ? parent->transform() : Ref<Transform>(), false);
}

Ref<GameObject> SpawnUnderAt(std::string_view path, const Ref<GameObject>& parent, const Vector3& localPosition,
                             const Vector3& localEuler) {
  Ref<GameObject> made = SpawnUnder(path, parent);
  if (made == nullptr) return nullptr;
  made->transform()->set_localPosition(localPosition);
  made->transform()->set_localEulerAngles(localEuler);
  return made;
}

// Looks at direct children only and takes the first with a renderer. With none it falls back to
// the object itself, so a non-null argument never yields null.
Ref<GameObject> ModelChild(const Ref<GameObject>& object) {
  if (object == nullptr) return nullptr;
  const Ref<Transform> t = object->transform();
  for (int i = 0; i < t->childCount(); ++i) {
    Ref<GameObject> child = t->GetChild(i)->gameObject();
    if (child->GetComponent<platform::Renderer>() != nullptr) return child;
  }
  return object;
}

void LiftLayer(const Ref<GameObject>& object) {
  RegisterEffectLayers();
  if (object == nullptr) return;
  // Objects on other layers are left alone, so a second lift changes nothing, and RestoreLayer
  // undoes only what sits on the moving layer.
  if (object->layer() == platform::LayerMask::NameToLayer(kRestingLayerName))
    object->set_layer(platform::LayerMask::NameToLayer(kMovingLayerName));
}

void RestoreLayer(const Ref<GameObject>& object) {
  RegisterEffectLayers();
  if (object == nullptr) return;
  if (object->layer() == platform::LayerMask::NameToLayer(kMovingLayerName))
    object->set_layer(platform::LayerMask::NameToLayer(kRestingLayerName));
}

Ref<GameObject> SpawnTrail(const Ref<GameObject>& model) {
  return SpawnUnderAt(prefabs::kTrail, model, {0, 2.5f, 0}, {90, 0, 0});
}

Ref<GameObject> Grandparent(const Ref<GameObject>& object) {
  if (object == nullptr) return nullptr;
  Ref<Transform> parent = object->transform()->parent();
  if (parent == nullptr) return nullptr;
  Ref<Transform> grand = parent->parent();
  return grand != nullptr ? grand->gameObject() : Ref<GameObject>();
}

Ref<GameObject> SpawnLanding(std::string_view path, const Ref<GameObject>& model, const Ref<GameObject>& object,
                             float localY) {
  // Spawning under the model first resolves the offset in the model's frame. With an unrotated,
  // unscaled model at height 2, localY -0.75 gives world height 1.25, which the reparenting below
  // keeps. The landing then no longer follows the model; without a grandparent it moves to the
  // scene root.
  Ref<GameObject> landing = SpawnUnderAt(path, model, {0, localY, 0});
  if (landing == nullptr) return nullptr;
  Ref<GameObject> grand = Grandparent(object);
  landing->transform()->SetParent(grand != nullptr ? grand->transform() : Ref<Transform>(), true);
  return landing;
}

void DestroyIfAlive(const Ref<GameObject>& object) {
  if (object != nullptr) Object::Destroy(object);
}

void StopLoop(const Ref<GameObject>& object) {
  if (object == nullptr) return;
  // The true argument includes inactive children. Ending the loop lets a running system finish its
  // current cycle rather than cutting it off.
  for (const Ref<platform::ParticleSystem>& system : object->GetComponentsInChildren<platform::ParticleSystem>(true))
    system->main().set_loop(false);
}

void AmbientTween(const Ref<GameObject>& host, float v, float t) {
  if (host == nullptr) return;
  static const std::function<void(float)> setter = [](float value) { BoardEffects::SetAmbientIntensity(value); };
  // The start value is read at the call, so a tween begun while the light is partway through a
  // change continues from that level without a jump.
  platform::LeanTween::value(host, setter, platform::RenderSettings::ambientIntensity(), v, t);
}

void FaceYaw(const Ref<GameObject>& object, float yaw) {
  if (object == nullptr) return;
  const Vector3 e = object->transform()->localEulerAngles();
  object->transform()->set_localEulerAngles({e.x, yaw, e.z});
}

void PlaySoundOnce(std::string_view path, bool checkSwitch) {
  // With checkSwitch set, any stored value other than kSoundOnValue returns before the event is
  // registered or created.
  if (checkSwitch && platform::PlayerPrefs::GetString(std::string(kSoundSwitchKey)) != kSoundOnValue) return;
  const std::string event(path);
  // The effect sounds ship with the game; a build without them stays silent.
  if (!platform::RuntimeManager::HasEvent(event)) platform::RuntimeManager::RegisterEvent({event, 0.5, false, {}});
  // Standard exceptions from creating, setting or starting the sound are logged here, so a failed
  // sound does not interrupt the calling effect.
  try {
    platform::fmod::EventInstance sound = platform::RuntimeManager::CreateInstance(event);
    sound.setVolume(app::ProtectedPrefs::GetFloat(std::string(kSoundVolumeKey)));
    sound.start();
  } catch (const std::exception& e) {
    platform::Debug::LogException(e);
  }
}

void RegisterEffectLayers() {
  // The static initialiser runs once per process. A negative index means the name is undefined; a
  // layer already defined under that name keeps its existing number.
  static const bool done = [] {
    if (platform::LayerMask::NameToLayer(kRestingLayerName) < 0)
      platform::LayerMask::DefineLayer(kRestingLayer, std::string(kRestingLayerName));
    if (platform::LayerMask::NameToLayer(kMovingLayerName) < 0)
      platform::LayerMask::DefineLayer(kMovingLayer, std::string(kMovingLayerName));
    return true;
  }();
  (void)done;
}

}  // namespace game::effects
