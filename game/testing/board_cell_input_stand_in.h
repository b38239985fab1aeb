#pragma once
// Stand-in for the board cell's tap input `BoardCellInput` until the board
// input is built: what the controller hands it and asks of it. The real
// component replaces this header.
#include "platform/core/object.h"

namespace game {

class BoardCellInput : public platform::MonoBehaviour {
 public:
  float cellSize = 1.0f;
  platform::Ref<platform::Object> target;
  bool particlesPlaying = false;
  void StopParticles() { particlesPlaying = false; }
  void DestroySelf() { platform::Object::Destroy(gameObject()); }
};

}  // namespace game
