// The HUD's count bubble.
#include "game/board/animated_popup.h"

#include <string>

#include "game/board/player_hud.h"

namespace game {

namespace cfg = animated_popup_config;

// The static initialiser runs once per process, on the first construction, so later bubbles do not
// register again. The name must be the one StartCoroutine and StopCoroutine are given below.
AnimatedPopup::AnimatedPopup() {
  static const bool registered = [] {
    RegisterCoroutine<AnimatedPopup>(std::string(cfg::kShowRoutineName), &AnimatedPopup::ShowRoutine);
    return true;
  }();
  (void)registered;
}

void AnimatedPopup::Start() {
  count = StartCount;
  labels = {};
  labels[0] = GetComponent<platform::Text>();
  SetParentAlpha(0.0f);
  // Without a child labels[1] stays null, and ShowCount passes over it.
  if (transform()->childCount() > 0) labels[1] = transform()->GetChild(0)->GetComponent<platform::Text>();
  ShowCount();
  parentShown = false;
}

void AnimatedPopup::ShowCount() {
  const std::string text = std::to_string(count);
  for (const auto& label : labels) {
    if (label != nullptr) label->set_text(text);
  }
}

void AnimatedPopup::SetParentAlpha(float alpha) {
  if (auto parent = transform()->parent()) {
    if (auto group = parent->GetComponent<platform::CanvasGroup>()) group->set_alpha(alpha);
  }
}

void AnimatedPopup::PlayOwn(std::string_view state) {
  if (auto animator = GetComponent<platform::Animator>()) animator->Play(std::string(state));
}

void AnimatedPopup::PlayPanel(std::string_view state) {
  auto parent = transform()->parent();
  auto panel = parent != nullptr ? parent->parent() : nullptr;
  if (panel == nullptr) return;
  if (auto animator = panel->GetComponent<platform::Animator>()) animator->Play(std::string(state));
}

void AnimatedPopup::UpdateCountLabels() {
  count = StartCount;
  ShowCount();
}

// From 2 a step just shows 1; from 1 it reaches 0, hides the bubble and has the HUD laid out. A
// further step from 0 goes to -1 and takes the same branch again, and the clamp brings it back to
// 0 before the labels are written.
void AnimatedPopup::CountDown() {
  count -= 1;
  if (count <= 0) {
    Hide();
    if (hud != nullptr) hud->SetupHudForMatch();
    count = 0;
  }
  ShowCount();
}

// Unlike ResetParent, this clears the flag that AnyShown reads and stops the routine.
void AnimatedPopup::Hide() {
  shown = false;
  StopCoroutine(std::string(cfg::kShowRoutineName));
  PlayOwn(cfg::kHideState);
  SetParentAlpha(0.0f);
}

void AnimatedPopup::ResetParent() {
  PlayOwn(cfg::kHideState);
  SetParentAlpha(0.0f);
}

void AnimatedPopup::PlayShowState() {
  PlayPanel(cfg::kPanelShowState);
  parentShown = true;
}

// The routine started here sets shown, so this call is what makes AnyShown true; the flag of the
// raised panel is dropped first.
void AnimatedPopup::PlayParentState() {
  PlayPanel(cfg::kPanelActiveState);
  parentShown = false;
  StartCoroutine(std::string(cfg::kShowRoutineName));
}

// All the work comes before the single yield, so nothing is left to do when the routine resumes.
platform::IEnumerator AnimatedPopup::ShowRoutine() {
  shown = true;
  PlayOwn(cfg::kPopState);
  SetParentAlpha(1.0f);
  co_yield nullptr;
}

bool AnimatedPopup::AnyShown() {
  for (const auto& popup : Object::FindObjectsOfType<AnimatedPopup>()) {
    if (popup->shown) return true;
  }
  return false;
}

void AnimatedPopup::SetAllAlpha(bool visible) {
  for (const auto& popup : Object::FindObjectsOfType<AnimatedPopup>()) {
    if (auto group = popup->GetComponent<platform::CanvasGroup>()) group->set_alpha(visible ? 1.0f : 0.0f);
  }
}

}  // namespace game
