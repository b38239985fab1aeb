#pragma once
// Steps shared by the effect coroutines: prefab loading and spawning, the
// model child, the worker layers, trails and landings, the ambient tween and
// the sound one-shot.
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace game::effects {

using platform::GameObject;
using platform::Ref;
using platform::Vector3;

// The effect prefab at the path (registered on first need), or null.
Ref<GameObject> LoadPrefab(std::string_view path);
// An instance of the prefab as a free object (null when it is missing).
Ref<GameObject> SpawnFree(std::string_view path);
Ref<GameObject> SpawnFreeAt(std::string_view path, const Vector3& position);
// An instance under the parent at the prefab's own local place.
Ref<GameObject> SpawnUnder(std::string_view path, const Ref<GameObject>& parent);
// An instance under the parent at a local position and local Euler angles.
Ref<GameObject> SpawnUnderAt(std::string_view path, const Ref<GameObject>& parent, const Vector3& localPosition,
                             const Vector3& localEuler = Vector3::zero());

Ref<GameObject> ModelChild(const Ref<GameObject>& object);
// Resting to moving layer when the object is on the resting layer; back.
void LiftLayer(const Ref<GameObject>& object);
void RestoreLayer(const Ref<GameObject>& object);
// The worker trail under the model child at (0, 2.5, 0), Euler (90, 0, 0).
Ref<GameObject> SpawnTrail(const Ref<GameObject>& model);
// The landing prefab under the model child at (0, -0.75, 0), then moved
// under the object's grandparent keeping its world place.
Ref<GameObject> SpawnLanding(std::string_view path, const Ref<GameObject>& model, const Ref<GameObject>& object,
                             float localY = -0.75f);
// Destroys an object when it exists.
void DestroyIfAlive(const Ref<GameObject>& object);
// The particle loop of the object (and its children) off.
void StopLoop(const Ref<GameObject>& object);
// A float tween on `host` from the current ambient intensity to v over t s,
// every value through BoardEffects::SetAmbientIntensity.
void AmbientTween(const Ref<GameObject>& host, float v, float t);
// Face yaw: local Euler (x, yaw, z).
void FaceYaw(const Ref<GameObject>& object, float yaw);
// The grandparent transform's object of `object` (null when none).
Ref<GameObject> Grandparent(const Ref<GameObject>& object);
// Creates an event instance, sets the stored sound volume and starts it.
void PlaySoundOnce(std::string_view path, bool checkSwitch);

// Registers the spawned-effect and marker prefabs (part of the next).
void RegisterSpawnPrefabs();
// Registers every effect prefab (idempotent).
void RegisterEffectPrefabs();
// Registers the two worker layer names.
void RegisterEffectLayers();

}  // namespace game::effects
