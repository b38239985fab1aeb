#pragma once
// Small scene components that the board effects create, start and remove:
// the on-screen follower of a worker with its idle glance-and-blink loop, the
// projectile on a raised arc, the two-material switch of a cell, and the
// stepwise spinner that stops on request.
#include "platform/core/coroutine.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace game {

// Stays above a world object on screen; removed with its linked object.
class ScreenFollower : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::GameObject> target;
  platform::Ref<platform::GameObject> linkedObject;
  platform::Ref<platform::RectTransform> glanceRect;
  platform::Ref<platform::Component> blinkPart;

  void Begin(platform::Ref<platform::GameObject> followed, platform::Ref<platform::GameObject> linked);
  void Update() override;
  // Removes the linked object and the follower; the target stays.
  void DestroyWithTarget();
  platform::IEnumerator IdleRoutine();
};

// Flies from one point to another on a raised arc in 0.5 s, spinning, and
// removes itself.
class ArcMoveAndDestroy : public platform::MonoBehaviour {
 public:
  float yaw = 0.0f;

  void Launch(const platform::Vector3& start, const platform::Vector3& end);
  void Update() override;
  // The arc's middle control point (used twice: a raised cubic curve).
  static platform::Vector3 ControlPoint(const platform::Vector3& start, const platform::Vector3& end);

 private:
  platform::IEnumerator DestroyRoutine();
};

// Switches its renderer between two materials.
class MaterialSwap : public platform::MonoBehaviour {
 public:
  bool initialOn = true;
  platform::Ref<platform::Renderer> targetRenderer;
  platform::Ref<platform::Material> onMaterial;
  platform::Ref<platform::Material> offMaterial;

  void Start() override;
  void SetState(bool on);
};

// Turns its object about the vertical axis, 11.25 degrees every 0.375 s,
// until stopped; then removes itself (the object stays where it turned to).
class SpinThenDestroy : public platform::MonoBehaviour {
 public:
  void Start() override;
  void StopAndDestroy();
  platform::IEnumerator SpinRoutine();
};

}  // namespace game
