#pragma once
// Stand-ins for the UI panels that the HUD drives, until the panels are built:
// the turn bubble's pop-up operations, applied to the HUD's record of the bubble and
// its animator. The real panels replace this header; the names stay.
#include <array>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "game/board/board_config.h"
#include "game/board/turn_bubble.h"

namespace game {

struct AnimatedPopup {
  // The count that the turn bubbles' count labels show.
  static inline int sharedCount = 3;
  // A bubble of the HUD is showing its pop-up.
  static bool AnyShown(const std::array<TurnBubble, 2>& bubbles) { return bubbles[0].shown || bubbles[1].shown; }
  static void SetAllAlpha(std::array<TurnBubble, 2>& bubbles, float alpha) {
    for (TurnBubble& b : bubbles) b.parentAlpha = alpha;
  }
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

// The notice formatter of the tutorial's notices: the kind and text it was
// given, written into the notice's text child.
class NoticeTextFormatter : public platform::MonoBehaviour {
 public:
  int type = 0;
  std::string text;
  void Format(int kind, std::string value) {
    type = kind;
    text = std::move(value);
    if (auto child = transform()->Find("Text")) {
      if (auto label = child->GetComponent<platform::Text>()) label->set_text(text);
    }
  }
};

// The in-game menu panel of the second kind: its two panels, whose first
// children are made opaque when the end panel asks for it.
class InGameMenuPanelB : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::GameObject> panelA;
  platform::Ref<platform::GameObject> panelB;
  bool opaque = false;
  void SetPanelsOpaque() {
    opaque = true;
    for (const auto& panel : {panelA, panelB}) {
      if (panel == nullptr || panel->transform()->childCount() == 0) continue;
      if (auto group = panel->transform()->GetChild(0)->GetComponent<platform::CanvasGroup>()) group->set_alpha(1.0f);
    }
  }
};

}  // namespace game
