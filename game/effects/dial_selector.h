#pragma once
// The dial over the board: fades in, pops up, spins three turns and one step
// to its position (1 to 5), fades its face, grows away and removes itself,
// four seconds after it was set.
//
// Main thread only.
#include <string_view>

#include "platform/core/coroutine.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace game {

namespace dial_selector_config {
inline constexpr std::string_view kSpinRoutineName = "DialSelector.SpinRoutine";
inline constexpr float kStepDegrees = -72.0f;
inline constexpr float kTurnsDegrees = -1080.0f;
}  // namespace dial_selector_config

class DialSelector : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::CanvasGroup> innerGroup;  // the dial face
  platform::Ref<platform::Transform> popTarget;     // scaled in and out
  platform::Ref<platform::GameObject> dial;         // turned
  platform::Vector3 point;
  int position = 0;

  DialSelector();
  void SetPosition(int n, float x, float y, float z);
  platform::IEnumerator SpinRoutine();
};

}  // namespace game
