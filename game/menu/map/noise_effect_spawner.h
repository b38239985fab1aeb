#pragma once
// A short-lived overlay: a row of token icons on the slots of an anchor,
// sent one after another along wavy paths to a target (or to a point in the
// upper middle of the screen); then the effect fades out and removes itself.
#include <vector>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace game {

class NoiseEffectSpawner : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::CanvasGroup> group;
  bool busy = false;
  std::vector<platform::Ref<platform::GameObject>> items;
  platform::Ref<platform::Transform> anchor;

  void Start() override;
  platform::IEnumerator StartRoutine();
  // Only the first call acts.
  void Spawn(const platform::Ref<platform::GameObject>& target, int firstIndex, int count,
             const platform::Ref<platform::Transform>& anchorTransform);
  void Prepare(int firstIndex, int count);
  platform::IEnumerator FlyRoutine(platform::Ref<platform::GameObject> target);
  // The flight path of one icon: its start, ten noisy points towards the
  // end, the end (the first and last act as the spline's control points).
  static std::vector<platform::Vector3> PathPoints(const platform::Vector3& start, const platform::Vector3& end,
                                                   int seed);
};

}  // namespace game
