#pragma once
// A label over a worker: pops in, follows the worker on screen (4.5 above
// it) and, when dismissed, shrinks, fades and removes itself (0.75 s).
//
// Main thread only.
#include <string_view>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace game {

namespace floating_world_label_config {
inline constexpr std::string_view kDismissRoutineName = "FloatingWorldLabel.DismissRoutine";
inline constexpr float kShownScale = 0.35f;
inline constexpr float kHeightAbove = 4.5f;
}  // namespace floating_world_label_config

class FloatingWorldLabel : public platform::MonoBehaviour {
 public:
  int value = 0;
  platform::Ref<platform::GameObject> target;
  // The label's own canvas group, taken when it is created.
  platform::Ref<platform::CanvasGroup> group;

  FloatingWorldLabel();
  void Awake() override;
  void Update() override;
  void Present(platform::Ref<platform::GameObject> followed, int shownValue);
  // Starts the dismissal: shrink, fade, destroy (0.75 s).
  void Show();
  platform::IEnumerator DismissRoutine();
};

}  // namespace game
