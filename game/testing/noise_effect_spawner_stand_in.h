#pragma once
// Stand-in for the noise-path item spawner (NoiseEffectSpawner) until it is
// built: it keeps the first call's arguments (later calls are ignored, as
// the real one's busy flag does) and destroys itself after a bounded time.
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace game {

class NoiseEffectSpawner : public platform::MonoBehaviour {
 public:
  bool busy = false;
  platform::Ref<platform::GameObject> target;
  int firstIndex = 0;
  int count = 0;
  platform::Ref<platform::Transform> anchor;

  void Spawn(const platform::Ref<platform::GameObject>& to, int first, int n,
             const platform::Ref<platform::Transform>& slots) {
    if (busy) return;
    busy = true;
    target = to;
    firstIndex = first;
    count = n;
    anchor = slots;
    Destroy(gameObject(), 3.0f);
  }
};

}  // namespace game
