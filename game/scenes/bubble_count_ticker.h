#pragma once
// The turn bubble's count-down event: while the bubble on this object is
// shown, it counts down once a second, as the bubble's pop animation does on
// a device. At zero the bubble hides itself and the turn change goes on.
#include "platform/core/object.h"

namespace game::scenes {

class BubbleCountTicker : public platform::MonoBehaviour {
 public:
  static constexpr float kStepSeconds = 1.0f;
  void Update() override;

 private:
  float elapsed_ = 0;
};

}  // namespace game::scenes
