#pragma once
// Component types that the effects add to objects or find them by. They
// carry no behaviour of their own beyond what is written here.
#include "platform/core/object.h"

namespace game {

// On a worker's model: the flag the worker animations read.
class ModelFlag : public platform::MonoBehaviour {
 public:
  bool flag = false;
};

// A passing effect (a landing puff, a burst, a take-off mark) removes itself
// this many seconds after it appears, so that effects left on the board do
// not pile up over a match.
class EffectLifetime : public platform::MonoBehaviour {
 public:
  float seconds = 3.0f;
  void Start() override { platform::Object::Destroy(gameObject(), seconds); }
};

// Carried by the looping effect objects that the particle-loop sweep calms.
class EffectLoop : public platform::MonoBehaviour {};

// A spark effect's shape shows while its sparks do: once its loop is switched
// off (the effect calmed by a sweep) and its last spark has died, the shape
// is hidden as well, so calmed marks (a direction's prompt arrows among them)
// do not stay on the board turn after turn.
class ShapeGoesWithItsSparks : public platform::MonoBehaviour {
 public:
  void LateUpdate() override;
};

// The three component types the type sweeps remove.
class LowStuckEffectMark : public platform::MonoBehaviour {};
class HoldNearPairMark : public platform::MonoBehaviour {};
class ShakenOffPieceMark : public platform::MonoBehaviour {};

// Added when a camera focus has finished: on the worker and on the camera rig.
class FocusFollowWorker : public platform::MonoBehaviour {};
class FocusFollowRig : public platform::MonoBehaviour {};

// A behaviour of the main camera that the swap spin pauses while it turns
// the camera about the board.
class CameraOrbitControl : public platform::MonoBehaviour {};

// Added by the board theme: to the themed ground and to the board's rim.
class ThemedGroundMark : public platform::MonoBehaviour {};
class ThemedRimMark : public platform::MonoBehaviour {};

}  // namespace game
