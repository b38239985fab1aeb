#pragma once
// Stand-ins for the UI panels that the HUD drives, until the panels are built:
// the side panel that slides in (it counts its slide-ins) and the turn
// bubble's pop-up operations, applied to the HUD's record of the bubble and
// its animator. The real panels replace this header; the names stay.
#include <vector>

#include "platform/core/object.h"
#include "platform/render/render.h"
#include "game/board/board_config.h"
#include "game/board/turn_bubble.h"

namespace game {

class SlidingPanel : public platform::MonoBehaviour {
 public:
  std::vector<int> slideIns;  // the panel index of every slide-in
  void SlideIn(int panel) { slideIns.push_back(panel); }
};

struct AnimatedPopup {
  static void Play(const platform::Ref<platform::Animator>& animator, std::string_view state) {
    if (animator != nullptr) animator->Play(std::string(state));
  }
  static void UpdateCountLabels(TurnBubble& b, int count) { b.countLabel = count; }
  static void Hide(TurnBubble& b, const platform::Ref<platform::Animator>& animator) {
    Play(animator, board_config::kBubbleHideState);
    b.parentAlpha = 0.0f;
  }
  static void PlayShowState(TurnBubble& b, const platform::Ref<platform::Animator>& animator) {
    Play(animator, board_config::kBubbleShowState);
    b.shown = true;
    b.parentAlpha = 1.0f;
  }
  static void PlayParentState(TurnBubble& b, const platform::Ref<platform::Animator>& animator) {
    Play(animator, board_config::kBubbleParentState);
    b.shown = false;
  }
  static void ResetParent(TurnBubble& b, const platform::Ref<platform::Animator>& animator) {
    Play(animator, board_config::kBubbleResetState);
    b.parentAlpha = 0.0f;
  }
};

}  // namespace game
