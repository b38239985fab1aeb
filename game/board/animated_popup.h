#pragma once
// The count bubble inside each player panel of the HUD: shows one number on
// two labels, pops in and out through its own animator, switches the player
// panel (its grandparent) between two animator states and fades its parent's
// canvas group. A scene event counts it down; at zero it hides and asks the
// HUD to lay the panels out again.
//
// Expected objects: own Animator, Text and CanvasGroup; first child Text;
// parent CanvasGroup; grandparent (the player panel) Animator. A missing one
// is skipped.
//
// Main thread only.
#include <array>
#include <string_view>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "game/names/board_config.h"
#include "game/names/turn_bubble_count.h"

namespace game {

class PlayerHud;

namespace animated_popup_config {
// Bubble's own animator.
inline constexpr std::string_view kHideState = board_config::kBubbleHideState;
inline constexpr std::string_view kPopState = board_config::kBubbleShownState;
// Player panel's animator.
inline constexpr std::string_view kPanelShowState = board_config::kPanelShownState;
inline constexpr std::string_view kPanelActiveState = board_config::kPanelActiveState;
inline constexpr std::string_view kShowRoutineName = "AnimatedPopup.ShowRoutine";
}  // namespace animated_popup_config

class AnimatedPopup : public platform::MonoBehaviour {
 public:
  // What every reset puts the count back to (the scripted sequence and the
  // replayer change it for their length): the shared start count.
  static inline int& StartCount = turnBubbleStartCount;

  int count = 0;
  std::array<platform::Ref<platform::Text>, 2> labels;
  platform::Ref<PlayerHud> hud;
  bool parentShown = false;
  bool shown = false;

  AnimatedPopup();
  void Start() override;
  void UpdateCountLabels();
  // The scene's count-down step.
  void CountDown();
  void Hide();
  void ResetParent();
  void PlayShowState();
  void PlayParentState();
  platform::IEnumerator ShowRoutine();

  static bool AnyShown();
  // Fades every bubble's own group (not its parent's).
  static void SetAllAlpha(bool visible);

 private:
  void ShowCount();
  void SetParentAlpha(float alpha);
  void PlayOwn(std::string_view state);
  void PlayPanel(std::string_view state);
};

}  // namespace game
