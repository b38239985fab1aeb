#pragma once
// Lifts its object to a fixed height above the match music object, keeping
// its own horizontal position and depth.
#include "platform/core/object.h"

namespace game {

class HeightPlacer : public platform::MonoBehaviour {
 public:
  void Start() override;
  void Update() override {}
};

}  // namespace game
