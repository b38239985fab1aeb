/*
 * Times the shown popup's countdown in frame time, starting afresh whenever it is hidden.
 */
#include "game/scenes/bubble_count_ticker.h"

#include "game/board/animated_popup.h"
#include "platform/core/engine.h"

namespace game::scenes {

void BubbleCountTicker::Update() {
  const auto popup = GetComponent<AnimatedPopup>();
  if (popup == nullptr || !popup->shown) {
    elapsed_ = 0;
    return;
  }
  elapsed_ += platform::Time::deltaTime();
  if (elapsed_ >= kStepSeconds) {
    // Keeps the overshoot: 1.25 leaves 0.25 towards the next step.
    elapsed_ -= kStepSeconds;
    popup->CountDown();
  }
}

}  // namespace game::scenes
